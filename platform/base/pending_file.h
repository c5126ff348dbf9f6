// A new version of a file that readers see whole or not at all: it is written
// under a temporary name in the file's folder, synced, and renamed over it.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/fd.h"
#include "base/result.h"

namespace pm {

// The one line a failed step gives, from the step ("create", "write", "sync",
// "close", "rename") and its errno value: each user names the file its own way.
using DescribeFileError = std::function<std::string(const char* step, int error)>;

// prefix + name + suffix, with name cut short (at the start of a UTF-8
// character) where the whole would be longer than the names the file system
// of the open folder `dir` takes: a temporary or backup name beside any file
// that folder can hold.
std::string NameBeside(int dir, std::string_view name, std::string_view prefix, std::string_view suffix);

class PendingFile {
public:
    // Creates `temp` in the open folder `dir` (kept open by the caller until
    // Commit) to become `name` there. The new file has the mode of `like` (the
    // file it replaces, or the one it keeps a copy of) from the start, and its
    // owner where the system allows; where the group cannot be kept, the group
    // gets no rights, so the file is never more open than `like`. Without
    // `like`: 0666 less the umask. Links are not followed. Failures, here and
    // in Commit, read as `describe` words them.
    static Result<PendingFile> Create(int dir, std::string temp, std::string name, const struct stat* like,
                                      DescribeFileError describe);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();  // the temporary file goes unless committed

    int Fd() const { return fd_.Get(); }
    // What of the owner and group of `like` the new file could not keep, in
    // words ("could not keep its owner user 0 ..."); empty when it kept them.
    const std::string& Dropped() const { return dropped_; }
    // Syncs and closes the file, renames it over `name` and syncs the folder.
    // On failure the temporary file is removed and `name` is untouched.
    Result<void> Commit();

private:
    PendingFile(int dir, UniqueFd fd, std::string temp, std::string name, DescribeFileError describe)
        : dir_(dir),
          fd_(std::move(fd)),
          temp_(std::move(temp)),
          name_(std::move(name)),
          describe_(std::move(describe)) {}
    int dir_;
    UniqueFd fd_;
    std::string temp_, name_;
    DescribeFileError describe_;
    std::string dropped_;
    bool pending_ = true;
};

}  // namespace pm
