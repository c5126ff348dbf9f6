// Modules register their resource sets once; lookups may come from any thread.
#include <map>
#include <mutex>
#include <shared_mutex>

#include "pmres.h"

namespace pm::res {
namespace {

// Holds borrowed pointers: a registered set must outlive its entry and any lookup result still in
// use.
struct Registry {
    std::shared_mutex mutex;
    std::map<HMODULE, const ModuleResources*> modules;
};

Registry& TheRegistry() {
    // Built on first use: static initialisers of other files register into it.
    static Registry registry;
    return registry;
}

// The lock covers the map search only. Callers walk the set after it is released, so a set must
// not change while registered.
const ModuleResources* Module(HMODULE hmod) {
    Registry& r = TheRegistry();
    std::shared_lock lock(r.mutex);
    auto it = r.modules.find(hmod);
    return it == r.modules.end() ? nullptr : it->second;
}

}  // namespace

// Registering a module again replaces its set; a null `resources` removes the entry, and does
// nothing if there is none.
void RegisterModule(HMODULE hmod, const ModuleResources* resources) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    if (resources)
        r.modules[hmod] = resources;
    else
        r.modules.erase(hmod);
}

// The result points into the registered set; with duplicate ids the first one wins.
const MenuTemplate* FindMenu(HMODULE hmod, ULONG id) {
    if (const ModuleResources* m = Module(hmod))
        for (const MenuTemplate& t : m->menus)
            if (t.id == id) return &t;
    return nullptr;
}

const DialogTemplate* FindDialog(HMODULE hmod, ULONG id) {
    if (const ModuleResources* m = Module(hmod))
        for (const DialogTemplate& t : m->dialogs)
            if (t.id == id) return &t;
    return nullptr;
}

// Type and id must both match, so the same id can be used once per type.
const BinaryResource* FindBinary(HMODULE hmod, ULONG type, ULONG id) {
    if (const ModuleResources* m = Module(hmod))
        for (const BinaryResource& b : m->binaries)
            if (b.type == type && b.id == id) return &b;
    return nullptr;
}

}  // namespace pm::res
