// Resources bound into a module, as the resource compiler would leave them:
// menus and dialog templates as tables, pictures and help tables as the
// system's binary formats. A module registers its set once; the window
// system finds entries by module and id.
#pragma once

#include <span>

#include "pm.h"

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19
#define RT_DLGINCLUDE 20

namespace pm::res {

struct MenuItem {
    USHORT id;
    PCSZ text;
    USHORT style;  // MIS_*
    USHORT attr;   // MIA_*
    std::span<const MenuItem> submenu;
};

struct MenuTemplate {
    ULONG id;
    std::span<const MenuItem> items;
};

// Positions and sizes in dialog units; a control's relative to its dialog.
struct DialogItem {
    PCSZ cls;  // WC_* or a registered class name
    LONG id;   // -1 for controls nobody addresses
    PCSZ text;
    ULONG style;
    LONG x, y, cx, cy;
};

struct DialogTemplate {
    ULONG id;
    PCSZ text;
    ULONG style;       // frame style (WS_*, FS_*)
    ULONG frameFlags;  // FCF_*
    LONG x, y, cx, cy;
    std::span<const DialogItem> items;
};

// Any resource held in the system's binary layout (bitmaps, pointers,
// help tables, the dialog-include name). Help tables are little-endian
// USHORT triples (window id, subtable id, extended help panel id) ended by a
// window id of 0; a help subtable is a USHORT item size in words, then items
// of that many USHORTs (window id, panel id, ...), ended by a window id of 0.
struct BinaryResource {
    ULONG type;  // RT_*
    ULONG id;
    std::span<const BYTE> data;
};

struct ModuleResources {
    std::span<const MenuTemplate> menus;
    std::span<const DialogTemplate> dialogs;
    std::span<const BinaryResource> binaries;
};

// NULLHANDLE names the executable itself. Registering again replaces the set.
void RegisterModule(HMODULE hmod, const ModuleResources* resources);
const MenuTemplate* FindMenu(HMODULE hmod, ULONG id);
const DialogTemplate* FindDialog(HMODULE hmod, ULONG id);
const BinaryResource* FindBinary(HMODULE hmod, ULONG type, ULONG id);

}  // namespace pm::res
