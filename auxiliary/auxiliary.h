// Routines of the program's own module that the application does not call:
// text and number utilities, help set-up, object-window threads.
#pragma once

#include "pm.h"

// A pseudo-random integer from a to b, drawn with rand().
LONG random(SHORT a, SHORT b);
// random's formula for one given draw r (0 .. 32767).
LONG randomfrom(SHORT a, SHORT b, int r);

// Splits text at the first occurrence of token: the text in front goes to
// before, the text behind to after. Each buffer needs strlen(text) + 1 bytes.
void parse(PCSZ text, PCSZ token, PSZ before, PSZ after);

// Removes every white-space byte from str in place; returns str.
PSZ rmallws(PSZ str);

// Creates a help instance from help table idHelpTable in module hmodHelpTable
// and associates it with hwnd; null (after a message box) on failure.
HWND InitializeIPF(HWND hwnd, SHORT idHelpTable, PSZ pszHelpLibrary, PSZ pszHelpTitle, HMODULE hmodHelpTable);

// Thread bodies giving a thread its own anchor block, queue and object
// window at idle-time priority until WM_QUIT reaches the queue.
VOID Thread0(PVOID);
VOID Thread1(PVOID);
MRESULT EXPENTRY ObjectWinTH0(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ObjectWinTH1(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
