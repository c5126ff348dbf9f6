#include "core/profile.h"

#include "core/prgdata.h"

// Each setting is stored as 4 bytes, little-endian, whatever the host's order.
#define SETTING_BYTES 4

static void QuerySetting(PCSZ pszKey, LONG* plValue) {
    BYTE abValue[SETTING_BYTES];
    ULONG ulValue = (ULONG)*plValue;
    for (int i = 0; i < SETTING_BYTES; i++) abValue[i] = (BYTE)(ulValue >> (8 * i));
    ULONG ulSize = SETTING_BYTES;
    // A shorter stored value replaces only the low bytes; a missing one leaves the field.
    PrfQueryProfileData(pPrgData->hini, pPrgData->szAppName, pszKey, abValue, &ulSize);
    ulValue = 0;
    for (int i = 0; i < SETTING_BYTES; i++) ulValue |= (ULONG)abValue[i] << (8 * i);
    *plValue = (LONG)ulValue;
}

static void WriteSetting(PCSZ pszKey, LONG lValue) {
    BYTE abValue[SETTING_BYTES];
    for (int i = 0; i < SETTING_BYTES; i++) abValue[i] = (BYTE)((ULONG)lValue >> (8 * i));
    PrfWriteProfileData(pPrgData->hini, pPrgData->szAppName, pszKey, abValue, SETTING_BYTES);
}

void ReadProfile(void) {
    QuerySetting("PATTERN", &pPrgData->lPattern);
    QuerySetting("BACKGROUND", &pPrgData->lBackground);
    QuerySetting("LINECOLOUR", &pPrgData->lLineColor);
}

void SaveProfile(void) {
    ULONG fl = pPrgData->flKeepStored;
    if (!(fl & KS_PATTERN)) WriteSetting("PATTERN", pPrgData->lPattern);
    if (!(fl & KS_BACKGROUND)) WriteSetting("BACKGROUND", pPrgData->lBackground);
    if (!(fl & KS_LINECOLOR)) WriteSetting("LINECOLOUR", pPrgData->lLineColor);
}
