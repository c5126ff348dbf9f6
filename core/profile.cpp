#include "core/profile.h"

#include <string>

#include "core/prgdata.h"
#include "core/warnings.h"
#include "pmhost.h"

// Each setting is stored as 4 bytes, little-endian, whatever the host's order.
#define SETTING_BYTES 4

static BOOL QuerySetting(PCSZ pszKey, LONG* plValue) {
    BYTE abValue[SETTING_BYTES];
    ULONG ulValue = (ULONG)*plValue;
    for (int i = 0; i < SETTING_BYTES; i++) abValue[i] = (BYTE)(ulValue >> (8 * i));
    ULONG ulSize = SETTING_BYTES;
    // A shorter stored value replaces only the low bytes; a missing one leaves the field.
    BOOL fStored = PrfQueryProfileData(pPrgData->hini, pPrgData->szAppName, pszKey, abValue, &ulSize);
    ulValue = 0;
    for (int i = 0; i < SETTING_BYTES; i++) ulValue |= (ULONG)abValue[i] << (8 * i);
    *plValue = (LONG)ulValue;
    return fStored;
}

static BOOL WriteSetting(PCSZ pszKey, LONG lValue) {
    BYTE abValue[SETTING_BYTES];
    for (int i = 0; i < SETTING_BYTES; i++) abValue[i] = (BYTE)((ULONG)lValue >> (8 * i));
    return PrfWriteProfileData(pPrgData->hini, pPrgData->szAppName, pszKey, abValue, SETTING_BYTES);
}

void ReadProfile(void) {
    BOOL fPattern = QuerySetting("PATTERN", &pPrgData->lPattern);
    BOOL fBackground = QuerySetting("BACKGROUND", &pPrgData->lBackground);
    BOOL fLineColor = QuerySetting("LINECOLOUR", &pPrgData->lLineColor);
    pPrgData->fFirstStart = !fPattern && !fBackground && !fLineColor;
}

BOOL SaveProfile(void) {
    if (!pPrgData->pszIniFile) {
        SayWarning("the settings are not saved: there is no home folder to keep them in");
        return FALSE;
    }
    std::string error;
    if (!pm::host::MakeSettingsFolder(pPrgData->pszIniFile, &error)) {
        SayWarning("the settings are not saved: " + error);
        return FALSE;
    }
    ULONG fl = pPrgData->flKeepStored;
    BOOL fSaved = TRUE;
    if (!(fl & KS_PATTERN)) fSaved = WriteSetting("PATTERN", pPrgData->lPattern) && fSaved;
    if (!(fl & KS_BACKGROUND)) fSaved = WriteSetting("BACKGROUND", pPrgData->lBackground) && fSaved;
    if (!(fl & KS_LINECOLOR)) fSaved = WriteSetting("LINECOLOUR", pPrgData->lLineColor) && fSaved;
    // The writes reach the file when the profile closes: closed here, while
    // a failure can still be told, and opened again, so it stays open.
    if (pPrgData->hini) {
        fSaved = PrfCloseProfile(pPrgData->hini) && fSaved;
        pPrgData->hini = PrfOpenProfile(pPrgData->hab, pPrgData->pszIniFile);
    }
    return fSaved;
}
