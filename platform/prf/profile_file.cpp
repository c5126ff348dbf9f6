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

#include "base/fd.h"
#include "base/pending_file.h"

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

}  // namespace

Stamp StampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return StampFromStat(st);
}

Loaded ReadProfileFile(const std::string& path) {
    Loaded result;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;  // nothing stored yet
        result.status = LoadStatus::Failed;
        result.problem = "cannot read it: " + ErrnoText(errno) + "; left as it is";
        return result;
    }
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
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
        ssize_t n = ::read(fd.Get(), result.bytes.data() + got, result.bytes.size() - got);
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
    struct stat old;
    bool replaces = ::stat(path.c_str(), &old) == 0;  // keep the owner's choice
    FileError error;
    std::optional<PendingFile> file = PendingFile::Create(AT_FDCWD, temp, path, replaces ? &old : nullptr, error);
    if (file && !WriteAll(file->Fd(), bytes, writeFunction)) error = {"write", errno};
    else if (file && file->Commit(error)) {
        ::fsync(lock.fd());
        return true;
    }
    problem = std::string("cannot ") + error.step + " " + temp + ": " + ErrnoText(error.error);
    return false;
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
