// Profile files on disk: bounded reads, a lock around read-modify-write, and
// replacement that never leaves a half-written file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace pm::prf {

// Anything larger is not a profile we wrote; it is refused and left alone.
inline constexpr size_t kMaxFileBytes = size_t{4} << 20;

// What identifies one version of the file, to notice when another process replaced it.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

// The stamp of path now, not following a link; an empty stamp when nothing is there.
Stamp StampOf(const std::string& path);

// Where the profile named by path (absolute) is read and written: path with
// its links followed as FollowTrustedLinks allows. Otherwise fails with the
// reason: another user's link is not followed.
Result<std::string> ProfileLocation(const std::string& path);

struct Loaded {
    bool found = false;  // false: nothing stored yet
    std::string bytes;
    Stamp stamp;
    struct stat meta = {};  // of the file read, when found
};

// Reads a profile file; a link in its place is not followed. A failure is
// one line of warning.
Result<Loaded> ReadProfileFile(const std::string& path);

// An exclusive advisory lock on the folder holding a profile. Locking the
// folder, not the file, holds across the rename that replaces the file and
// leaves no lock file behind. Anyone who may read the folder can hold that
// lock, so it is waited for only so long: after that the folder is open but
// not locked, and a replacement still never tears the file (it only may lose
// what the holder writes at the same moment).
class FolderLock {
public:
    static constexpr int kWaitMs = 1500;

    // Fails, with the reason, when the folder cannot be opened.
    static Result<FolderLock> Take(const std::string& path, int waitMs);
    FolderLock(FolderLock&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), locked_(other.locked_), folder_(std::move(other.folder_)) {}
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock();
    int fd() const { return fd_; }
    bool locked() const { return locked_; }
    const std::string& folder() const { return folder_; }

private:
    FolderLock(int fd, bool locked, std::string folder) : fd_(fd), locked_(locked), folder_(std::move(folder)) {}
    int fd_;
    bool locked_;
    std::string folder_;
};

// Writes bytes as `name` in the folder through a temporary file beside it
// (of this process alone when the folder is not locked) that is synced and
// renamed over it; on failure the file is untouched and
// the temporary file removed. The new file takes the mode and, where it can,
// the owner of `like` (the file it replaces or keeps a copy of), so it is
// never more open than that one; without one, 0666 less the umask. Gives
// what of the owner and group could not be kept, in words (empty: all kept).
Result<std::string> ReplaceFile(const FolderLock& lock, const std::string& name, std::string_view bytes,
                                const struct stat* like);

// The name the damaged original of `name` is kept under in the open folder:
// NAME.bak, or as much of NAME as leaves room for ".bak".
std::string BackupNameOf(int folder, const std::string& name);

// The last part of a path, the name in its folder.
std::string NameOf(const std::string& path);

// Each distinct line once per process to the host's warnings, so a problem
// that every call meets is told once.
void WarnOnce(const std::string& line);

namespace testing {
// Replaces write(2) for the temporary file, to fail a write midway; null restores it.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunction(WriteFunction f);
}  // namespace testing

}  // namespace pm::prf
