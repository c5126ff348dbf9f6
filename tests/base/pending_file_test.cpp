// A file replaced through PendingFile (a saved profile, a rendered image):
// its data reaches the disk before the new name does, and it keeps every
// bit of the mode of the file it replaces.
#include "base/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The calls that make a replacement durable, as the test binary links them
// (-Wl,--wrap): each is noted with the file it reached, then done.
namespace {
struct Call {
    std::string what;  // "fsync" or "rename"
    ino_t inode;       // the file synced, or the one renamed
};
std::vector<Call> calls;
}  // namespace

extern "C" {
int __real_fsync(int fd);
int __real_renameat(int olddir, const char* oldname, int newdir, const char* newname);

int __wrap_fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    calls.push_back({"fsync", st.st_ino});
    return __real_fsync(fd);
}

int __wrap_renameat(int olddir, const char* oldname, int newdir, const char* newname) {
    struct stat st {};
    ::fstatat(olddir, oldname, &st, AT_SYMLINK_NOFOLLOW);
    calls.push_back({"rename", st.st_ino});
    return __real_renameat(olddir, oldname, newdir, newname);
}
}

namespace {

class Replace : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pending-file-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fd_ = ::open(tmpl, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd_, 0);
        calls.clear();
    }
    void TearDown() override {
        ::close(fd_);
        std::filesystem::remove_all(dir_);
    }
    // Replaces "file" with new bytes, in the mode of `like` where given.
    void ReplaceFile(const struct stat* like) {
        auto file = pm::PendingFile::Create(fd_, "file.tmp", "file", like,
                                            [](const char* step, int e) { return std::string(step) + ": " + strerror(e); });
        ASSERT_TRUE(file) << file.Error().message;
        ASSERT_EQ(::write(file->Fd(), "new", 3), 3);
        auto done = file->Commit();
        ASSERT_TRUE(done) << done.Error().message;
    }
    std::string Path() const { return dir_ + "/file"; }

    std::string dir_;
    int fd_ = -1;
};

// The new file's data is synced before it takes the name (else a crash just
// after the save can leave an empty file under it), and the folder after.
TEST_F(Replace, DataSyncedBeforeTheRenameAndTheFolderAfter) {
    ReplaceFile(nullptr);
    struct stat file {}, dir {};
    ASSERT_EQ(::stat(Path().c_str(), &file), 0);
    ASSERT_EQ(::fstat(fd_, &dir), 0);
    std::vector<std::string> seen;
    for (const Call& c : calls)
        seen.push_back(c.what + (c.inode == file.st_ino ? " file" : c.inode == dir.st_ino ? " folder" : " other"));
    EXPECT_EQ(seen, (std::vector<std::string>{"fsync file", "rename file", "fsync folder"}));
}

// Every bit of the old mode, the set-id and sticky bits too: a replaced
// file is the same file to its users.
TEST_F(Replace, KeepsEveryModeBitOfTheFileItReplaces) {
    for (mode_t mode : {0600, 0644, 0640, 0755, 04755, 02750, 01644, 06711, 07777}) {
        SCOPED_TRACE(std::to_string(mode));
        const int fd = ::open(Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fchmod(fd, mode), 0);
        ::close(fd);
        struct stat old {};
        ASSERT_EQ(::stat(Path().c_str(), &old), 0);
        ASSERT_EQ(old.st_mode & 07777, mode);
        ReplaceFile(&old);
        struct stat now {};
        ASSERT_EQ(::stat(Path().c_str(), &now), 0);
        EXPECT_NE(now.st_ino, old.st_ino) << "replaced, not rewritten";
        EXPECT_EQ(now.st_mode & 07777, mode);
    }
}

}  // namespace
