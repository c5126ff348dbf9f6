// Where a program's settings live on Linux: the user's configuration folder
// of the XDG rules, or a file of that name in the current folder where an
// earlier version left one.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/printable.h"
#include "pmhost.h"

namespace pm::host {

namespace {

// The XDG rules: a value that is empty or not an absolute path is ignored.
std::string AbsoluteFrom(const char* value) { return value && value[0] == '/' ? value : ""; }

std::string HomeFolder() {
    std::string home = AbsoluteFrom(std::getenv("HOME"));
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid())) home = AbsoluteFrom(pw->pw_dir);
    return home;
}

std::string CurrentFolder() {
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? cwd : "";
}

}  // namespace

SettingsPlace FindSettingsFile(std::string_view folder, std::string_view file) {
    SettingsPlace kept;
    std::string config = AbsoluteFrom(std::getenv("XDG_CONFIG_HOME"));
    if (config.empty()) {
        const std::string home = HomeFolder();
        if (!home.empty()) config = (home == "/" ? "" : home) + "/.config";
    }
    if (!config.empty()) kept.path = kept.usual = config + "/" + std::string(folder) + "/" + std::string(file);
    struct stat st;
    const std::string here = CurrentFolder();
    const std::string local = (here == "/" ? "" : here) + "/" + std::string(file);
    if (!here.empty() && local != kept.path && ::lstat(std::string(file).c_str(), &st) == 0)
        return {local, kept.usual, true};
    return kept;
}

bool MakeSettingsFolder(const std::string& path, std::string* error) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    // Each folder from the top down: one that is there keeps its mode.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *error = Printable(folder) + " is not a folder";
                return false;
            }
        } else if (errno != ENOENT || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
            *error = "cannot make the folder " + Printable(folder) + ": " + std::strerror(errno);
            return false;
        }
        if (end == slash) return true;
    }
}

}  // namespace pm::host
