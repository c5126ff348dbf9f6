// Profile files on disk: bounded reads, a lock around read-modify-write, and
// replacement that never leaves a half-written file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The stamp of path now; an empty stamp when it does not exist.
Stamp StampOf(const std::string& path);

enum class LoadStatus { Read, Missing, Failed };

struct Loaded {
    LoadStatus status = LoadStatus::Missing;
    std::string bytes;
    Stamp stamp;
    std::string problem;  // set when Failed: what went wrong, for one line on stderr
};

Loaded ReadProfileFile(const std::string& path);

// An exclusive advisory lock on the folder holding a profile. Locking the
// folder, not the file, holds across the rename that replaces the file and
// leaves no lock file behind.
class FolderLock {
public:
    static std::optional<FolderLock> Take(const std::string& path, std::string& problem);
    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&&) = delete;
    ~FolderLock();
    int fd() const { return fd_; }

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Writes bytes to path through a temporary file in the same folder that is
// synced and renamed over it; on failure path is untouched and the temporary
// file removed. lock is the lock on the folder.
bool ReplaceFile(const FolderLock& lock, const std::string& path, std::string_view bytes,
                 std::string& problem);

// Each distinct line once per process on stderr, so a problem that every call
// meets is told once.
void WarnOnce(const std::string& line);

namespace testing {
// Replaces write(2) for the temporary file, to fail a write midway; null restores it.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetWriteFunction(WriteFunction f);
}  // namespace testing

}  // namespace pm::prf
