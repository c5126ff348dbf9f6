#include "base/links.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include "base/printable.h"

namespace pm {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows on one path

std::string Owner(uid_t uid) { return "user " + std::to_string(uid); }

// The parts of a path, without empty ones and ".".
std::deque<std::string> Parts(std::string_view path) {
    std::deque<std::string> parts;
    // `at` may equal the size, which yields one empty part that is dropped: "a//b/." gives "a" and
    // "b". ".." is kept for the walk to resolve.
    for (size_t at = 0; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        at = end + 1;
    }
    return parts;
}

// A sticky folder that all may write to, where anyone can plant a link.
bool Shared(const std::string& folder, uid_t& owner) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0) return false;
    owner = st.st_uid;
    return S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
}

// Asks the file system for its type, so /proc is recognised wherever it is mounted.
bool InProc(const std::string& folder) {
    struct statfs fs;
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

std::string Joined(std::string at, const std::deque<std::string>& rest) {
    for (const std::string& part : rest) at.append("/").append(part);
    return at;
}

}  // namespace

bool TrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

Result<std::string> FollowTrustedLinks(const std::string& path) {
    std::string done;  // the folders walked so far, without links; "" for the root
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return path;  // the caller's own open tells why
        done = cwd;
        // The root is kept as "" so that adding "/" and a name never gives "//name".
        if (done == "/") done.clear();
    }
    std::deque<std::string> todo = Parts(path);
    bool viaLink = false;  // the file's own name came from a link
    int links = 0;
    while (!todo.empty()) {
        std::string name = std::move(todo.front());
        todo.pop_front();
        if (name == "..") {
            // Cutting the last part gives the real parent only because `done` holds no links:
            // "/a/b" becomes "/a", "/a" becomes "", and the root stays "".
            done.resize(done.rfind('/') == std::string::npos ? 0 : done.rfind('/'));
            continue;
        }
        const std::string folder = done.empty() ? "/" : done;
        const std::string at = done + "/" + name;
        const bool last = todo.empty();
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0) {
            if (last && viaLink && errno == ENOENT)
                return Failure{"a symbolic link to " + Printable(at) + ", which does not exist"};
            return Joined(at, todo);  // a new file, or the caller's own open tells why
        }
        if (!S_ISLNK(st.st_mode)) {
            if (last && viaLink && !TrustedOwner(st.st_uid))
                return Failure{"a symbolic link to " + Printable(at) + ", which belongs to " + Owner(st.st_uid) +
                               ", not to you or root"};
            done = at;
            continue;
        }
        uid_t folderOwner = 0;
        // In a /tmp owned by root, user 1000 may pass links of user 1000 and of root, while one of
        // user 1001 fails, even in mid-path.
        if (Shared(folder, folderOwner) && st.st_uid != ::geteuid() && st.st_uid != folderOwner)
            return Failure{"a symbolic link in " + Printable(folder) + ", a folder all may write to, that belongs to " +
                           Owner(st.st_uid)};
        if (last && !TrustedOwner(st.st_uid))
            return Failure{(viaLink ? "a symbolic link through " + Printable(at) : std::string("a symbolic link")) +
                           " that belongs to " + Owner(st.st_uid) + ", not to you or root"};
        // The 41st link fails, which also ends links that lead back to each other.
        if (++links > kMaxLinks) return Failure{"too many symbolic links on the way"};
        if (InProc(folder)) return Joined(at, todo);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n < 0)
            return Failure{"cannot read the symbolic link " + Printable(at) + ": " + std::strerror(errno)};
        target[n] = '\0';
        // Stays set once the final name was a link, so whatever stands at the end must exist and
        // pass the owner check.
        viaLink = viaLink || last;
        std::deque<std::string> more = Parts(target);
        todo.insert(todo.begin(), more.begin(), more.end());
        // A relative target goes on from the link's folder, as `done` never took in the link's
        // name: "/a/l" to "../b" gives "/b". An absolute one starts again at the root.
        if (target[0] == '/') done.clear();
    }
    return done.empty() ? std::string("/") : done;
}

UniqueFd OpenFolderWithoutLinks(const std::string& folder) {
    UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::deque<std::string> parts = Parts(folder);
    for (size_t i = 0; at.Valid() && i < parts.size(); ++i) {
        // O_PATH needs no read permission on the folders passed through; the last is opened for
        // reading, as fsync does not work on an O_PATH descriptor.
        const int flags = (i + 1 == parts.size() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        at = UniqueFd(::openat(at.Get(), parts[i].c_str(), flags));
    }
    // For "/" the loop never runs, so the O_PATH descriptor is exchanged for a readable one here.
    if (at.Valid() && parts.empty()) at = UniqueFd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return at;
}

}  // namespace pm
