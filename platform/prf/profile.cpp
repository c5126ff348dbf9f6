// The profile calls over profile files of our own text layout. Every call
// takes the one lock of this part, so handles and their contents are only
// ever touched by one thread at a time.
//
// Writes are kept in memory and go to the file together, as one replacement,
// when the last handle of the file is closed or the program ends: a save of
// several keys is never seen half done. Every handle of one file in this
// process shares its contents, so a query sees every write made before it.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "base/handle_table.h"
#include "base/last_error.h"
#include "base/printable.h"
#include "pm.h"
#include "prf/profile_end.h"
#include "prf/profile_file.h"
#include "prf/profile_format.h"

namespace pm::prf {

namespace {

// One write not yet in the file: a value, or a deletion of the key (no
// value) or of the whole application (no key).
struct Change {
    std::string app;
    std::optional<std::string> key, value;
};

struct Profile {
    std::string name;     // as opened, made absolute, so a later change of folder does not move it
    std::string path;     // the file read and written: name, or the end of the link that name is
    std::string refusal;  // why name is left alone, when it is
    std::string unreadable;  // why the file could not be read the last time, when it could not
    Content content;      // the file as last read, with the changes applied
    Stamp stamp;          // of the file as last read
    std::vector<Change> changes;  // in the order made
    pid_t writer = 0;     // the process that made them: a child forked from it does not save them again
    int opens = 0;        // handles open on it
};

std::mutex& PartLock() {
    static std::mutex m;
    return m;
}

HandleTable<Profile>& Profiles() {
    static HandleTable<Profile> table(HandleTag::Profile);
    return table;
}

// The profiles open in this process, by the file they read and write.
std::map<std::string, std::shared_ptr<Profile>>& OpenFiles() {
    static std::map<std::string, std::shared_ptr<Profile>> files;
    return files;
}

// The full path tells the user which file is meant, and tells apart files of one name.
void Warn(const Profile& p, const std::string& problem) { WarnOnce("profile " + Printable(p.name) + ": " + problem); }

std::string AbsolutePath(const std::string& name) {
    if (name.front() == '/') return name;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return name;
    return std::string(cwd) + "/" + name;
}

void Report(const Profile& p, const ParseResult& parsed) {
    if (parsed.badLines == 0) return;
    std::string more = parsed.badLines > 1 ? " and " + std::to_string(parsed.badLines - 1) + " more" : "";
    Warn(p, "line " + std::to_string(parsed.firstBadLine) + more + " not understood; the rest is used");
}

// Applies one change to content.
void Apply(Content& content, const Change& change) {
    if (!change.key) {
        content.erase(change.app);
        return;
    }
    if (change.value) {
        content[change.app][*change.key] = *change.value;
        return;
    }
    auto a = content.find(change.app);
    if (a == content.end()) return;
    a->second.erase(*change.key);
    if (a->second.empty()) content.erase(a);
}

Content WithChanges(Content content, const std::vector<Change>& changes) {
    for (const Change& c : changes) Apply(content, c);
    return content;
}

// Brings the content up to date when another process has replaced the file;
// the changes not yet written stay on top. A file that cannot be read keeps
// what was read before.
void Refresh(Profile& p) {
    if (!p.refusal.empty()) return;
    Stamp now = StampOf(p.path);
    if (now == p.stamp) return;
    Result<Loaded> loaded = ReadProfileFile(p.path);
    if (!loaded) {
        p.unreadable = loaded.Error().message;
        Warn(p, p.unreadable);
        return;
    }
    p.unreadable.clear();
    if (!loaded->found) {
        p.content = WithChanges({}, p.changes);
        p.stamp = {};
    } else {
        ParseResult parsed = Parse(loaded->bytes);
        Report(p, parsed);
        p.content = WithChanges(std::move(parsed.content), p.changes);
        p.stamp = loaded->stamp;
    }
}

std::shared_ptr<Profile> Find(HINI hini) {
    std::shared_ptr<Profile> p = Profiles().Get(hini);
    if (!p) SetLastError(PMERR_INVALID_INI_FILE_HANDLE);
    return p;
}

// Names, each closed by a NUL, and one more NUL at the end.
template <typename Map>
std::string NameList(const Map& map) {
    std::string list;
    for (const auto& entry : map) {
        list += entry.first;
        list += '\0';
    }
    list += '\0';
    return list;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Names are matched in their case. One that would match but for its case is
// most likely a hand edit: it is named, and left as it is.
void WarnOfCaseOnlyMatch(const Profile& p, std::string_view app, PCSZ key) {
    auto section = [](std::string_view name) { return std::string(1, '[').append(Printable(name)).append("]"); };
    for (const auto& [a, keys] : p.content) {
        if (!EqualIgnoringCase(a, app)) continue;
        for (const auto& entry : keys) {
            if (key && !EqualIgnoringCase(entry.first, key)) continue;
            std::string line;
            if (a != app)
                line = section(a).append(" is not read as ").append(section(app));
            else if (entry.first != key)
                line = section(a).append(" ").append(Printable(entry.first)).append(" is not read as ").append(Printable(key));
            else
                continue;
            Warn(p, line.append(": names must match in case; left as it is"));
            return;
        }
    }
}

// The bytes a query answers with: a value, the keys of an application when no
// key is named, or the applications when none is named.
const std::string* Lookup(Profile& p, PCSZ app, PCSZ key, std::string& list) {
    Refresh(p);
    if (!app) {
        list = NameList(p.content);
        return &list;
    }
    auto a = p.content.find(app);
    auto k = a == p.content.end() || !key ? Keys::iterator() : a->second.find(key);
    if (a == p.content.end() || (key && k == a->second.end())) {
        WarnOfCaseOnlyMatch(p, app, key);
        return nullptr;
    }
    if (!key) {
        list = NameList(a->second);
        return &list;
    }
    return &k->second;
}

// How many waits for the folder's lock in a row, while its holders go on
// saving the file: they are alive, only busy (another instance saving as
// often as it can).
constexpr int kMaxWaits = 8;

// The folder's lock, waited for again as long as the file changed during
// the last wait; one held past a wait in which nothing changed (a stuck or
// hostile holder) is not waited for longer.
Result<FolderLock> LockFolder(const Profile& p) {
    for (int wait = 1;; ++wait) {
        const Stamp before = StampOf(p.path);
        Result<FolderLock> lock = FolderLock::Take(p.path, FolderLock::kWaitMs);
        if (!lock || lock->locked() || wait == kMaxWaits || StampOf(p.path) == before) return lock;
    }
}

// Keeps one write in memory, once it is known the file can take it.
bool Remember(Profile& p, Change change) {
    if (!p.refusal.empty()) {
        Warn(p, p.refusal);
        return false;
    }
    Refresh(p);
    if (!p.unreadable.empty()) {
        Warn(p, p.unreadable);
        return false;
    }
    Content next = p.content;
    Apply(next, change);
    if (Serialize(next).size() > kMaxFileBytes) {
        Warn(p, "not saved: it would grow larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return false;
    }
    p.content = std::move(next);
    p.changes.push_back(std::move(change));
    p.writer = ::getpid();
    return true;
}

// Writes the changes in one replacement. Read-modify-write under the folder
// lock: the file is read again first, so what another process saved in
// between is kept, but for the keys changed here.
bool Save(Profile& p) {
    if (p.changes.empty()) return true;
    const auto start = std::chrono::steady_clock::now();
    Result<FolderLock> lock = LockFolder(p);
    const long long waitedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!lock) {
        Warn(p, "not saved: " + lock.Error().message);
        return false;
    }
    Result<Loaded> read = ReadProfileFile(p.path);
    if (!read) {
        Warn(p, read.Error().message);
        return false;
    }
    const Loaded& loaded = *read;
    ParseResult parsed = Parse(loaded.bytes);
    Report(p, parsed);
    Content content = WithChanges(parsed.content, p.changes);
    if (content == parsed.content && parsed.badLines == 0) {  // nothing to write
        p.changes.clear();
        p.content = std::move(content);
        p.stamp = loaded.stamp;
        return true;
    }
    std::string text = Serialize(content);
    if (text.size() > kMaxFileBytes) {
        Warn(p, "not saved: it would grow larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return false;
    }
    if (parsed.badLines > 0) {
        // What could not be read is gone from the new file; the original stays beside it.
        // The copy is no more open than the original.
        const std::string backup = BackupNameOf(lock->fd(), NameOf(p.path));
        Result<std::string> kept = ReplaceFile(*lock, backup, loaded.bytes, &loaded.meta);
        if (!kept) {
            Warn(p, "not saved, since the damaged original could not be kept: " + kept.Error().message);
            return false;
        }
        Warn(p, "the damaged original is kept as " + Printable(lock->folder() + "/" + backup) +
                    (kept->empty() ? "" : ", but " + *kept));
    }
    const struct stat* replaced = loaded.found ? &loaded.meta : nullptr;
    Result<std::string> saved = ReplaceFile(*lock, NameOf(p.path), text, replaced);
    if (!saved) {
        Warn(p, "not saved: " + saved.Error().message);
        return false;
    }
    if (!saved->empty()) Warn(p, "saved, but " + *saved);
    if (!lock->locked())
        Warn(p, "another process kept its folder locked for " + std::to_string(waitedMs) +
                    " ms; saved without the lock");
    p.changes.clear();
    p.content = std::move(content);
    p.stamp = StampOf(p.path);
    return true;
}

}  // namespace

}  // namespace pm::prf

using namespace pm::prf;

namespace pm::prf {

namespace {

void AtExit() { EndOfProgram(); }

// Once, when the first profile opens: the statics that saving uses exist by
// then, so they outlive the call at exit.
void SaveAtExit() {
    static const bool registered = [] {
        (void)Profiles();
        (void)OpenFiles();
        std::atexit(AtExit);
        std::at_quick_exit(AtExit);
        return true;
    }();
    (void)registered;
}

}  // namespace

void EndOfProgram() {
    std::lock_guard guard(PartLock());
    Profiles().ForEach([](ULONG hini, Profile*) { Profiles().Remove(hini); });
    for (auto& [path, p] : OpenFiles())
        if (p->writer == ::getpid()) Save(*p);
    OpenFiles().clear();
}

}  // namespace pm::prf

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName) {
    // hab is not looked at: the profile is opened before the anchor block exists.
    if (!pszFileName || !*pszFileName) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return NULLHANDLE;
    }
    std::lock_guard guard(PartLock());
    const std::string name = AbsolutePath(pszFileName);
    pm::Result<std::string> path = ProfileLocation(name);
    std::shared_ptr<Profile> p;
    if (path) {
        std::shared_ptr<Profile>& open = OpenFiles()[*path];
        if (!open) {
            open = std::make_shared<Profile>();
            open->name = name;
            open->path = *path;
        }
        p = open;
        Refresh(*p);
    } else {
        p = std::make_shared<Profile>();
        p->name = name;
        p->refusal = path.Error().message;
        Warn(*p, p->refusal);
    }
    SaveAtExit();
    HINI hini = Profiles().Add(p);
    if (!hini) {
        pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
        return NULLHANDLE;
    }
    ++p->opens;
    return hini;
}

BOOL PrfCloseProfile(HINI hini) {
    std::lock_guard guard(PartLock());
    std::shared_ptr<Profile> p = Profiles().Remove(hini);
    if (!p) {
        pm::SetLastError(PMERR_INVALID_INI_FILE_HANDLE);
        return FALSE;
    }
    if (--p->opens > 0 || !p->refusal.empty()) return TRUE;
    if (auto open = OpenFiles().find(p->path); open != OpenFiles().end() && open->second == p) OpenFiles().erase(open);
    if (!Save(*p)) {
        pm::SetLastError(PMERR_INI_WRITE_FAIL);
        return FALSE;
    }
    return TRUE;
}

namespace {

// Lookup, or a length of 0 and PMERR_NOT_FOUND when nothing is stored there.
const std::string* LookupOrClear(Profile& p, PCSZ app, PCSZ key, std::string& list, PULONG length) {
    const std::string* value = Lookup(p, app, key, list);
    if (!value) {
        *length = 0;
        pm::SetLastError(PMERR_NOT_FOUND);
    }
    return value;
}

}  // namespace

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
    std::lock_guard guard(PartLock());
    std::shared_ptr<Profile> p = Find(hini);
    if (!p) return FALSE;
    if (!pulBufferLength || (!pBuffer && *pulBufferLength > 0)) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    std::string list;
    const std::string* value = LookupOrClear(*p, pszApp, pszKey, list, pulBufferLength);
    if (!value) return FALSE;
    ULONG copied = value->size() < *pulBufferLength ? ULONG(value->size()) : *pulBufferLength;
    if (copied > 0) std::memcpy(pBuffer, value->data(), copied);
    *pulBufferLength = copied;
    return TRUE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    std::lock_guard guard(PartLock());
    std::shared_ptr<Profile> p = Find(hini);
    if (!p) return FALSE;
    if (!pulReqLen) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    std::string list;
    const std::string* value = LookupOrClear(*p, pszApp, pszKey, list, pulReqLen);
    if (!value) return FALSE;
    *pulReqLen = ULONG(value->size());
    return TRUE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLength) {
    std::lock_guard guard(PartLock());
    std::shared_ptr<Profile> p = Find(hini);
    if (!p) return FALSE;
    if (!pszApp || !*pszApp || (pszKey && !*pszKey) || ulDataLength > kMaxFileBytes) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    Change change{pszApp, std::nullopt, std::nullopt};
    if (pszKey) change.key = pszKey;
    if (pData && pszKey) change.value.emplace(static_cast<const char*>(pData), ulDataLength);
    if (!Remember(*p, std::move(change))) {
        pm::SetLastError(PMERR_INI_WRITE_FAIL);
        return FALSE;
    }
    return TRUE;
}
