/*
 * Replaces a file by way of a temporary one. Create opens the temporary file and settles its owner
 * and mode, the caller writes through Fd(), and Commit syncs, closes and renames. Until the rename
 * succeeds `pending_` stays set and the destructor unlinks the temporary name, so the folder
 * descriptor must outlive the object.
 */
#include "base/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace pm {

namespace {

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// Owner and mode of `like`, as far as this process may give them; in words,
// what it could not.
std::string TakeOwnerAndMode(int fd, const struct stat& like) {
    // Changing the owner usually needs privilege, but a user may give a file to a group they
    // belong to.
    if (::fchown(fd, like.st_uid, like.st_gid) != 0) {
        // Then the group alone where we may; the mode below follows the group it ends with.
        const int groupGiven = ::fchown(fd, uid_t(-1), like.st_gid);
        (void)groupGiven;
    }
    mode_t mode = like.st_mode & 07777;
    struct stat now;
    if (::fstat(fd, &now) != 0) return "";
    // Those rights were meant for another group: 0664 becomes 0604 when the group could not be
    // kept.
    if (now.st_gid != like.st_gid) mode &= ~mode_t(S_IRWXG | S_ISGID);
    (void)::fchmod(fd, mode);  // after fchown, which may clear the set-id bits
    if (now.st_uid == like.st_uid && now.st_gid == like.st_gid) return "";
    std::string was, is;
    auto add = [](std::string& to, const std::string& part) { to += (to.empty() ? "" : " and ") + part; };
    if (now.st_uid != like.st_uid) {
        add(was, "owner user " + std::to_string(like.st_uid));
        add(is, "user " + std::to_string(now.st_uid));
    }
    if (now.st_gid != like.st_gid) {
        add(was, "group " + std::to_string(like.st_gid));
        add(is, "group " + std::to_string(now.st_gid));
    }
    std::string text = "could not keep its " + was + ": it now belongs to " + is;
    if (mode != (like.st_mode & 07777)) text += ", mode " + Octal(mode) + " (was " + Octal(like.st_mode) + ")";
    return text;
}

}  // namespace

std::string NameBeside(int dir, std::string_view name, std::string_view prefix, std::string_view suffix) {
    long most = ::fpathconf(dir, _PC_NAME_MAX);
    if (most <= 0) most = 255;  // what Linux file systems take
    // With a limit of 255, prefix "." and suffix ".tmp" leave 250 bytes; at least one byte of the
    // name is kept.
    const size_t room = size_t(most) > prefix.size() + suffix.size() ? size_t(most) - prefix.size() - suffix.size() : 1;
    if (name.size() > room) {
        // Steps back while the first byte dropped continues a character: "aé" cut to 2 bytes
        // becomes "a".
        size_t cut = room;
        while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut);
    }
    return std::string(prefix).append(name).append(suffix);
}

Result<PendingFile> PendingFile::Create(int dir, std::string temp, std::string name, const struct stat* like,
                                        DescribeFileError describe) {
    // Starts with the owner's bits alone, 0644 giving 0600, so nobody else can open the file
    // before its group is settled.
    const mode_t mode = like ? (like->st_mode & 0777) & ~mode_t(S_IRWXG | S_IRWXO) : 0666;
    UniqueFd fd(::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // Returns before a PendingFile exists, so a name already taken is not unlinked.
    if (!fd.Valid()) return Failure{describe("create", errno)};
    std::string dropped = like ? TakeOwnerAndMode(fd.Get(), *like) : "";
    PendingFile file(dir, std::move(fd), std::move(temp), std::move(name), std::move(describe));
    file.dropped_ = std::move(dropped);
    return file;
}

// Clears `pending_` in the source, or its destructor would unlink the file the new object still
// needs.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : dir_(other.dir_),
      fd_(std::move(other.fd_)),
      temp_(std::move(other.temp_)),
      name_(std::move(other.name_)),
      describe_(std::move(other.describe_)),
      dropped_(std::move(other.dropped_)),
      pending_(std::exchange(other.pending_, false)) {}

PendingFile::~PendingFile() {
    if (pending_) ::unlinkat(dir_, temp_.c_str(), 0);
}

Result<void> PendingFile::Commit() {
    // the destructor removes the temporary file
    auto fail = [&](const char* step) { return Failure{describe_(step, errno)}; };
    // The contents must reach the disk before the rename, or a crash could leave `name` on an
    // incomplete file.
    if (::fsync(fd_.Get()) != 0) return fail("sync");
    // Some file systems report a write error only at close, so this is checked while the old file
    // still stands.
    if (fd_.Close() != 0) return fail("close");
    if (::renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) return fail("rename");
    pending_ = false;
    (void)::fsync(dir_);  // makes the rename itself durable
    return {};
}

}  // namespace pm
