#include "prf/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "base/fd.h"
#include "base/links.h"
#include "base/pending_file.h"
#include "base/printable.h"
#include "base/warning.h"

namespace pm::prf {

using pm::UniqueFd;

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

Stamp StampFromStat(const struct stat& st) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

testing::WriteFunction writeFunction = nullptr;

std::string CannotRead(int err) {
    if (err == ELOOP) return "it became a symbolic link; left as it is";
    return "cannot read it: " + ErrnoText(err) + "; left as it is";
}

}  // namespace

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Stamp StampOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    return StampFromStat(st);
}

Result<std::string> ProfileLocation(const std::string& path) {
    Result<std::string> at = FollowTrustedLinks(path);
    if (!at) return Failure{at.Error().message + "; left alone"};
    return at;
}

Result<Loaded> ReadProfileFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Loaded{};  // nothing stored yet
        return Failure{CannotRead(errno)};
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Failure{"not a regular file; left as it is"};
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
        return Failure{"larger than " + std::to_string(kMaxFileBytes >> 20) +
                       " MiB, so not a profile; not read and left as it is"};
    // Read to the end, but no further than the limit even if the file grows meanwhile.
    Loaded result;
    result.bytes.resize(kMaxFileBytes + 1);
    size_t got = 0;
    while (got < result.bytes.size()) {
        ssize_t n = ::read(fd.Get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure{CannotRead(errno)};
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > kMaxFileBytes)
        return Failure{"grew larger than " + std::to_string(kMaxFileBytes >> 20) +
                       " MiB while being read; left as it is"};
    result.bytes.resize(got);
    result.bytes.shrink_to_fit();
    result.found = true;
    result.stamp = StampFromStat(st);
    result.meta = st;
    return result;
}

namespace {

// One wait for a folder's lock, shared by the caller and the thread that waits.
struct LockWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;       // the thread's flock returned
    bool abandoned = false;  // the caller went on without it
    int error = 0;
};

// A thread that blocks in flock on fd until it gets the lock, then tells
// the caller, or, once the caller went on without it, lets go of it.
void StartWaiter(const std::shared_ptr<LockWait>& wait, int fd) {
    std::thread([wait, fd] {
        int rc;
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        const int error = rc == 0 ? 0 : errno;
        std::lock_guard guard(wait->mutex);
        if (wait->abandoned) {
            ::close(fd);
            return;
        }
        wait->done = true;
        wait->error = error;
        wait->ended.notify_one();
    }).detach();
}

// How often the lock is tried where no thread can be started to wait for it.
constexpr int kRetryMs = 20;

// Blocks in flock on a thread of its own, so that waiters are served in turn
// (a polling waiter can starve behind a process that saves again and again)
// and the caller can stop waiting. Returns 0 when fd is locked, else an errno
// value: EWOULDBLOCK after waitMs, when fd is closed or kept by the thread,
// which goes on waiting and lets go of the lock as soon as it gets it.
int LockWithin(int fd, int waitMs) {
    auto wait = std::make_shared<LockWait>();
    try {
        StartWaiter(wait, fd);
    } catch (const std::exception&) {  // no thread to be had: the lock is tried now and then
        for (int waited = 0; waited < waitMs; waited += kRetryMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
            if (errno != EWOULDBLOCK && errno != EINTR) return errno;
        }
        ::close(fd);
        return EWOULDBLOCK;
    }
    std::unique_lock guard(wait->mutex);
    if (wait->ended.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return wait->done; })) return wait->error;
    wait->abandoned = true;
    return EWOULDBLOCK;
}

}  // namespace

Result<FolderLock> FolderLock::Take(const std::string& path, int waitMs) {
    const std::string folder = FolderOf(path);
    auto openFolder = [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
    auto cannotOpen = [&] { return Failure{"cannot open its folder " + Printable(folder) + ": " + ErrnoText(errno)}; };
    int fd = openFolder();
    if (fd < 0) return cannotOpen();
    int error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if ((error == EWOULDBLOCK || error == EINTR) && waitMs > 0) error = LockWithin(fd, waitMs);
    if (error == 0) return FolderLock(fd, true, folder);
    if (error != EWOULDBLOCK && error != EINTR) {
        ::close(fd);
        return Failure{"cannot lock its folder " + Printable(folder) + ": " + ErrnoText(error)};
    }
    if (waitMs > 0) fd = openFolder();  // the first one is closed or kept by the waiting thread
    if (fd < 0) return cannotOpen();
    return FolderLock(fd, false, folder);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

Result<std::string> ReplaceFile(const FolderLock& lock, const std::string& name, std::string_view bytes,
                                const struct stat* like) {
    // One fixed name is enough while the folder is locked: only the holder
    // writes it, and a leftover from a writer that died is removed first.
    const std::string temp =
        NameBeside(lock.fd(), name, "", lock.locked() ? std::string(".tmp") : ".tmp" + std::to_string(::getpid()));
    const std::string shown = Printable(lock.folder() + "/" + temp);
    if (lock.locked() && ::unlinkat(lock.fd(), temp.c_str(), 0) != 0 && errno != ENOENT)
        return Failure{"cannot remove the old " + shown + ": " + ErrnoText(errno)};
    auto cannot = [shown](const char* step, int error) {
        return std::string("cannot ") + step + " " + shown + ": " + ErrnoText(error);
    };
    Result<PendingFile> file = PendingFile::Create(lock.fd(), temp, name, like, cannot);
    if (!file) return file.Error();
    if (!WriteAll(file->Fd(), bytes, writeFunction)) return Failure{cannot("write", errno)};
    if (Result<void> done = file->Commit(); !done) return done.Error();
    return file->Dropped();
}

namespace {
// At namespace scope, made before main: the profiles save at exit and may warn then.
std::mutex toldMutex;
std::set<std::string> told;
}  // namespace

std::string BackupNameOf(int folder, const std::string& name) { return NameBeside(folder, name, "", ".bak"); }

void WarnOnce(const std::string& line) {
    std::lock_guard guard(toldMutex);
    if (!told.insert(line).second) return;
    Warn(line);
}

namespace testing {
void SetWriteFunction(WriteFunction f) { writeFunction = f; }
}  // namespace testing

}  // namespace pm::prf
