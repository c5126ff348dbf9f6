#include "image/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/links.h"
#include "base/printable.h"
#include "base/warning.h"

namespace pm::image {

namespace {

std::string CannotWrite(const std::string& shown, int error) {
    return "cannot write " + shown + ": " + std::strerror(error);
}

// The kernel's own file systems, which show its state as files and take no
// new one: creating there fails with whatever errno each picks, so the cause
// is named instead. Null for any other.
const char* KernelFileSystem(int folder) {
    struct statfs fs;
    if (::fstatfs(folder, &fs) != 0) return nullptr;
    switch (fs.f_type) {
    case PROC_SUPER_MAGIC: return "proc";
    case SYSFS_MAGIC: return "sysfs";
    case DEBUGFS_MAGIC: return "debugfs";
    case TRACEFS_MAGIC: return "tracefs";
    case SECURITYFS_MAGIC: return "securityfs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: return "cgroup";
    default: return nullptr;
    }
}

// A connection to the listening socket at path.
UniqueFd Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero needs room too: where sun_path has 108 bytes, a path of 107 fits and
    // one of 108 is refused. errno is set by hand because Open builds its message from it.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return UniqueFd();
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Valid() && ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
    return fd;
}

// A fresh name beside `base` in its folder, hidden, so that the final rename
// stays on one file system.
std::string TempNameFor(int folder, const std::string& base) {
    static std::atomic<unsigned> counter{0};
    return NameBeside(folder, base, ".", ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

Result<OutputFile> OutputFile::Open(const std::string& path) {
    OutputFile out;
    out.shown_ = path == "-" ? "standard output" : Printable(path);
    if (path == "-") {
        if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) return Failure{CannotWrite(out.shown_, errno)};
        out.fd_ = STDOUT_FILENO;
        return out;
    }
    if (path.empty() || path.back() == '/') return Failure{out.shown_ + " is not a file name"};

    // Where the path leads, through the links that no other user can have planted.
    Result<std::string> followed = FollowTrustedLinks(path);
    if (!followed) return Failure{out.shown_ + ": " + followed.Error().message + "; not written"};
    const std::string& at = *followed;
    struct stat st;
    bool exists = ::stat(at.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Failure{CannotWrite(out.shown_, errno)};
    struct stat link;
    if (!exists && ::lstat(at.c_str(), &link) == 0)
        return Failure{out.shown_ + " is a symbolic link to nothing; not written"};
    if (exists && S_ISDIR(st.st_mode)) return Failure{out.shown_ + " is a folder; give a file name"};
    if (exists && S_ISBLK(st.st_mode)) return Failure{out.shown_ + " is a block device; not written"};

    if (exists && !S_ISREG(st.st_mode)) {
        out.stream_ = S_ISSOCK(st.st_mode) ? Connect(at)
                                           : UniqueFd(::open(at.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!out.stream_.Valid()) return Failure{CannotWrite(out.shown_, errno)};
        struct stat opened;
        if (::fstat(out.stream_.Get(), &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode))
            return Failure{out.shown_ + " changed while it was opened; not written"};
        out.fd_ = out.stream_.Get();
        return out;
    }

    // A regular file is replaced where it lies, at the end of any links
    // (one the system follows, under /proc, too).
    std::string target = at;
    if (exists) {
        char resolved[PATH_MAX];
        if (!::realpath(at.c_str(), resolved)) return Failure{CannotWrite(out.shown_, errno)};
        target = resolved;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    out.folder_ = OpenFolderWithoutLinks(folder);
    if (!out.folder_.Valid()) return Failure{CannotWrite(out.shown_, errno)};
    // A name left by an earlier process of the same number is passed over.
    std::string temp = TempNameFor(out.folder_.Get(), base);
    struct stat taken;
    for (int attempt = 1; attempt < 100; ++attempt, temp = TempNameFor(out.folder_.Get(), base))
        if (::fstatat(out.folder_.Get(), temp.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0) break;
    const std::string shown = out.shown_;
    if (const char* kernel = KernelFileSystem(out.folder_.Get()))
        return Failure{"cannot write " + shown + ": " + Printable(folder) + " is on the kernel's " + kernel +
                       " file system, which takes no files"};
    auto pending = PendingFile::Create(out.folder_.Get(), temp, base, exists ? &st : nullptr,
                                       [shown](const char*, int error) { return CannotWrite(shown, error); });
    if (!pending) return pending.Error();
    out.pending_.emplace(std::move(*pending));
    out.fd_ = out.pending_->Fd();
    return out;
}

Result<void> OutputFile::Finish() {
    if (pending_) {
        if (Result<void> done = pending_->Commit(); !done) return done;
        if (!pending_->Dropped().empty()) Warn(shown_ + ": written, but " + pending_->Dropped());
        return {};
    }
    if (stream_.Valid() && stream_.Close() != 0) return Failure{CannotWrite(shown_, errno)};
    return {};
}

}  // namespace pm::image
