// Profile files.
#pragma once

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);
// Copies at most *pulBufferLength bytes and sets it to the bytes copied. A null
// key answers with the application's key names, a null application with the
// application names (each closed by a NUL, one more NUL at the end).
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength);
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// Creates application and key as needed; null data deletes the key, a null key
// the whole application.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLength);
