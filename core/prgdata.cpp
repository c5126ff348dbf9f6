/*
 * Defines the program's shared globals, which start out null or zeroed.
 */
#include "core/prgdata.h"

PPRGDATA pPrgData = nullptr;
HWND hwndc1 = NULLHANDLE;
HMODULE hModPRG = NULLHANDLE;
HWND hwndHelpInstance = NULLHANDLE;
HELPINIT hmiHelpData = {};
