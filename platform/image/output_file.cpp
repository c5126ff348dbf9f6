#include "image/output_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/printable.h"

namespace pm::image {

namespace {

std::string CannotWrite(const std::string& shown, int error) {
    return "cannot write " + shown + ": " + std::strerror(error);
}

// A connection to the listening socket at path.
UniqueFd Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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
std::string TempNameFor(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    return "." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::optional<OutputFile> OutputFile::Open(const std::string& path, std::string& problem) {
    OutputFile out;
    out.shown_ = path == "-" ? "standard output" : Printable(path);
    if (path == "-") {
        if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) {
            problem = CannotWrite(out.shown_, errno);
            return std::nullopt;
        }
        out.fd_ = STDOUT_FILENO;
        return out;
    }
    if (path.empty() || path.back() == '/') {
        problem = out.shown_ + " is not a file name";
        return std::nullopt;
    }

    // Where the path leads: stat follows a link to what the image is for.
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        problem = CannotWrite(out.shown_, errno);
        return std::nullopt;
    }
    struct stat link;
    if (!exists && ::lstat(path.c_str(), &link) == 0) {
        problem = out.shown_ + " is a symbolic link to nothing; not written";
        return std::nullopt;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        problem = out.shown_ + " is a folder; give a file name";
        return std::nullopt;
    }
    if (exists && S_ISBLK(st.st_mode)) {
        problem = out.shown_ + " is a block device; not written";
        return std::nullopt;
    }

    if (exists && !S_ISREG(st.st_mode)) {
        out.stream_ = S_ISSOCK(st.st_mode) ? Connect(path)
                                           : UniqueFd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!out.stream_.Valid()) {
            problem = CannotWrite(out.shown_, errno);
            return std::nullopt;
        }
        struct stat opened;
        if (::fstat(out.stream_.Get(), &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
            problem = out.shown_ + " changed while it was opened; not written";
            return std::nullopt;
        }
        out.fd_ = out.stream_.Get();
        return out;
    }

    // A regular file is replaced where it lies, at the end of any links.
    std::string target = path;
    if (exists) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            problem = CannotWrite(out.shown_, errno);
            return std::nullopt;
        }
        target = resolved;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    out.folder_ = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!out.folder_.Valid()) {
        problem = CannotWrite(out.shown_, errno);
        return std::nullopt;
    }
    FileError error;
    for (int attempt = 0; attempt < 100 && !out.pending_; ++attempt) {
        auto pending = PendingFile::Create(out.folder_.Get(), TempNameFor(base), base, exists ? &st : nullptr, error);
        if (pending) out.pending_.emplace(std::move(*pending));
        else if (error.error != EEXIST) break;
    }
    if (!out.pending_) {
        problem = CannotWrite(out.shown_, error.error);
        return std::nullopt;
    }
    out.fd_ = out.pending_->Fd();
    return out;
}

bool OutputFile::Finish(std::string& problem) {
    if (pending_) {
        FileError error;
        if (pending_->Commit(error)) return true;
        problem = CannotWrite(shown_, error.error);
        return false;
    }
    if (stream_.Valid() && stream_.Close() != 0) {
        problem = CannotWrite(shown_, errno);
        return false;
    }
    return true;
}

}  // namespace pm::image
