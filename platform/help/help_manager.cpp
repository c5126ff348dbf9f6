// The help manager: instances with their help table and library, and the
// windows associated with them. Each instance is an object window of the
// thread that created it; panels are not displayed here.
#include <filesystem>
#include <fstream>

#include "base/last_error.h"
#include "help/help.h"
#include "help/help_table.h"
#include "win/controls/control_state.h"

namespace pm::help {
namespace {

constexpr PCSZ kInstanceClass = "HelpManagerInstance";

struct Instance {
    HelpTable table;
    std::string libraryPath;
};

// An instance's table and library live in its window's record; a window's
// association, the instance that gives it help, in its own.
constexpr pm::win::ControlStates<Instance> instances;
constexpr pm::win::ControlStates<HWND> associations;

// Drops the instance; false if it was none.
bool Forget(HWND hwndInstance) {
    if (!instances.Find(hwndInstance)) return false;
    instances.Destroy(hwndInstance);
    return true;
}

MRESULT EXPENTRY InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // An instance whose window goes with its queue ends with it.
    if (msg == WM_DESTROY) Forget(hwnd);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A library is any readable regular file, named by a path or by a name in the
// current directory.
std::optional<std::string> OpenLibrary(PCSZ name) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(name, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return path.string();
}

std::optional<HelpTable> ReadTable(const HELPINIT& init) {
    uintptr_t pht = reinterpret_cast<uintptr_t>(init.phtHelpTable);
    if (pht == 0) return HelpTable{};  // the application loads one later
    if ((pht >> 16) == 0xFFFF) return LoadHelpTable(init.hmodHelpTableModule, USHORT(pht));
    return CopyHelpTable(init.phtHelpTable);
}

}  // namespace

HWND AssociatedInstance(HWND hwndApp) {
    const auto instance = associations.Find(hwndApp);
    // An instance that has gone helps nobody.
    return instance && IsHelpInstance(*instance) ? *instance : NULLHANDLE;
}

bool IsHelpInstance(HWND hwnd) { return instances.Find(hwnd) != nullptr; }

USHORT ExtendedHelpPanel(HWND hwndInstance, USHORT idWindow) {
    const auto i = instances.Find(hwndInstance);
    if (!i) return 0;
    for (const HelpEntry& e : i->table)
        if (e.idAppWindow == idWindow) return e.idExtPanel;
    return 0;
}

std::string HelpLibraryPath(HWND hwndInstance) {
    const auto i = instances.Find(hwndInstance);
    return i ? i->libraryPath : std::string();
}

}  // namespace pm::help

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
    using namespace pm::help;
    if (!phinit || (phinit->cb != HELPINIT_LEGACY_SIZE && phinit->cb != sizeof(HELPINIT))) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return NULLHANDLE;
    }
    phinit->ulReturnCode = 0;
    std::optional<HelpTable> table = ReadTable(*phinit);
    if (!table) {
        phinit->ulReturnCode = HMERR_HELPTABLE_UNDEFINE;
        pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    // Registering again on the same anchor block is harmless; the window
    // creation below is what decides.
    WinRegisterClass(hab, kInstanceClass, InstanceProc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM, 0,
                                nullptr, nullptr);
    if (!hwnd) return NULLHANDLE;

    const auto instance = instances.Create(hwnd);
    instance->table = std::move(*table);
    // A library that cannot be opened still leaves an instance; the return
    // code tells the caller.
    if (phinit->pszHelpLibraryName) {
        if (auto path = OpenLibrary(phinit->pszHelpLibraryName))
            instance->libraryPath = *path;
        else
            phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
    }
    return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
    if (!pm::help::Forget(hwndHelpInstance)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    WinDestroyWindow(hwndHelpInstance);
    return TRUE;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    using namespace pm::help;
    // A window that does not exist cannot get help.
    if (!WinQueryWindow(hwndApp, QW_PARENT)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    // A null instance ends the window's association.
    if (hwndHelpInstance == NULLHANDLE) {
        associations.Destroy(hwndApp);
        return TRUE;
    }
    if (!IsHelpInstance(hwndHelpInstance)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    *associations.Create(hwndApp) = hwndHelpInstance;
    return TRUE;
}
