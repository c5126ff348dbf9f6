#include "prf/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace pm::prf {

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

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so a failing close can be reported.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

testing::WriteFunction writeFunction = nullptr;

bool WriteAll(int fd, std::string_view bytes) {
    testing::WriteFunction write = writeFunction ? writeFunction : ::write;
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

Stamp StampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return StampFromStat(st);
}

Loaded ReadProfileFile(const std::string& path) {
    Loaded result;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;  // nothing stored yet
        result.status = LoadStatus::Failed;
        result.problem = "cannot read it: " + ErrnoText(errno) + "; left as it is";
        return result;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = LoadStatus::Failed;
        result.problem = "not a regular file; left as it is";
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        result.status = LoadStatus::Failed;
        result.problem = "larger than " + std::to_string(kMaxFileBytes >> 20) +
                         " MiB, so not a profile; not read and left as it is";
        return result;
    }
    // Read to the end, but no further than the limit even if the file grows meanwhile.
    result.bytes.resize(kMaxFileBytes + 1);
    size_t got = 0;
    while (got < result.bytes.size()) {
        ssize_t n = ::read(fd.get(), result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = LoadStatus::Failed;
            result.problem = "cannot read it: " + ErrnoText(errno) + "; left as it is";
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > kMaxFileBytes) {
        result.status = LoadStatus::Failed;
        result.problem = "grew larger than " + std::to_string(kMaxFileBytes >> 20) +
                         " MiB while being read; left as it is";
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(got);
    result.bytes.shrink_to_fit();
    result.status = LoadStatus::Read;
    result.stamp = StampFromStat(st);
    return result;
}

std::optional<FolderLock> FolderLock::Take(const std::string& path, std::string& problem) {
    std::string folder = FolderOf(path);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open its folder " + folder + ": " + ErrnoText(errno);
        return std::nullopt;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        problem = "cannot lock its folder " + folder + ": " + ErrnoText(errno);
        ::close(fd);
        return std::nullopt;
    }
    return FolderLock(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

bool ReplaceFile(const FolderLock& lock, const std::string& path, std::string_view bytes,
                 std::string& problem) {
    // One fixed name is enough: only the holder of the folder lock writes it.
    // A leftover from a writer that died is removed first.
    const std::string temp = path + ".tmp";
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        problem = "cannot remove the old " + temp + ": " + ErrnoText(errno);
        return false;
    }
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) {
        problem = "cannot create " + temp + ": " + ErrnoText(errno);
        return false;
    }
    auto fail = [&](const char* what) {
        problem = std::string(what) + " " + temp + ": " + ErrnoText(errno);
        ::unlink(temp.c_str());
        return false;
    };
    struct stat old;
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);  // keep the owner's choice
    if (!WriteAll(fd.get(), bytes)) return fail("cannot write");
    if (::fsync(fd.get()) != 0) return fail("cannot sync");
    if (fd.Close() != 0) return fail("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    ::fsync(lock.fd());  // the rename itself is durable once the folder is synced
    return true;
}

void WarnOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard guard(mutex);
    if (!told.insert(line).second) return;
    std::fprintf(stderr, "%s\n", line.c_str());
}

namespace testing {
void SetWriteFunction(WriteFunction f) { writeFunction = f; }
}  // namespace testing

}  // namespace pm::prf
