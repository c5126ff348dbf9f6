// KALDOVIR: the resource and control ids of the program's module.
#pragma once

// main frame and its action bar
#define ID_MAINWND 100
#define IDM_EXIT 1000
#define IDM_ABOUT 1001
#define IDM_CONFIG 1003  // belongs to the settings dialog; the action bar holds no such item

// About dialog
#define IDD_ABOUT 101
#define IDB_ABOUT_OK 3000

// settings dialog
#define IDD_CONFIG 102
#define IDB_CONFIG_OK 3006
#define IDS_BACKGROUND 3200
#define IDS_PATTERN 3201
#define IDS_LINECOLOR 3202
#define IDT_RESOLUTION 1500
#define IDT_PIXELDEPTH 1501

// the help box: every key and click, and the image and screen as they are
#define IDD_HELP 103
#define IDT_HELP_IMAGE 1502
#define IDT_HELP_SCREEN 1503
#define IDT_HELP_SETTINGS 1504

// pictures
#define IDBMP_SUN 4000
#define IDPTR_ICON 5000

// online help: the table and one subtable per window
#define IDH_MAIN 17000
#define IDH_MAINWND 17001
#define IDH_ABOUT 17002
#define IDH_CONFIG 17003

// the dialog-include entry naming this header
#define ID_DLGINCLUDE 1
