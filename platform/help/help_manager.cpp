// The help manager: instances with their help table and library, and the
// windows associated with them. Each instance is an object window of the
// thread that created it; panels are not displayed here.
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "base/last_error.h"
#include "help/help.h"
#include "help/help_table.h"

namespace pm::help {
namespace {

constexpr PCSZ kInstanceClass = "HelpManagerInstance";

struct Instance {
    HelpTable table;
    std::string libraryPath;
};

struct Registry {
    std::mutex mutex;
    std::map<HWND, Instance> instances;
    std::map<HWND, HWND> associations;  // application window -> instance
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Drops the instance and every association with it; false if it was unknown.
bool Forget(HWND hwndInstance) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.instances.erase(hwndInstance) == 0) return false;
    std::erase_if(r.associations, [&](const auto& a) { return a.second == hwndInstance; });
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

template <typename F>
auto WithInstance(HWND hwndInstance, F f) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.instances.find(hwndInstance);
    return f(it == r.instances.end() ? nullptr : &it->second);
}

}  // namespace

HWND AssociatedInstance(HWND hwndApp) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.associations.find(hwndApp);
    return it == r.associations.end() ? NULLHANDLE : it->second;
}

bool IsHelpInstance(HWND hwnd) {
    return WithInstance(hwnd, [](const Instance* i) { return i != nullptr; });
}

USHORT ExtendedHelpPanel(HWND hwndInstance, USHORT idWindow) {
    return WithInstance(hwndInstance, [&](const Instance* i) -> USHORT {
        if (!i) return 0;
        for (const HelpEntry& e : i->table)
            if (e.idAppWindow == idWindow) return e.idExtPanel;
        return 0;
    });
}

std::string HelpLibraryPath(HWND hwndInstance) {
    return WithInstance(hwndInstance, [](const Instance* i) { return i ? i->libraryPath : std::string(); });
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

    Instance instance{std::move(*table), {}};
    // A library that cannot be opened still leaves an instance; the return
    // code tells the caller.
    if (phinit->pszHelpLibraryName) {
        if (auto path = OpenLibrary(phinit->pszHelpLibraryName))
            instance.libraryPath = *path;
        else
            phinit->ulReturnCode = HMERR_OPEN_LIB_FILE;
    }
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.instances[hwnd] = std::move(instance);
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
    Registry& r = TheRegistry();
    // A window that does not exist cannot get help.
    if (!WinQueryWindow(hwndApp, QW_PARENT)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    std::lock_guard lock(r.mutex);
    // A null instance ends the window's association.
    if (hwndHelpInstance == NULLHANDLE) {
        r.associations.erase(hwndApp);
        return TRUE;
    }
    if (!r.instances.contains(hwndHelpInstance)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    r.associations[hwndApp] = hwndHelpInstance;
    return TRUE;
}
