// Where --render puts the image: files are replaced whole and keep their mode
// and owner, anything else at the path is written to or refused, never replaced.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "cli/binary_fixture.h"

namespace fs = std::filesystem;

namespace {

// What a FIFO or a socket holds once its writer is gone. The image is small
// enough to wait in the pipe or socket buffer, so no reader thread is needed
// (and a fault that never writes cannot make the test wait).
std::string Drain(int fd) {
    // Takes over fd and closes it. Call it after the program has ended: reading then stops at 0
    // once the last writer is gone, or at -1 when a non-blocking descriptor has nothing to give.
    std::string bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
    ::close(fd);
    return bytes;
}

// Gives a listening socket that the caller closes, or -1 if bind or listen fails. It does not
// block, so accepting when nobody has connected returns at once instead of hanging the test.
int Listen(const fs::path& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    // The queue lets the program connect, write and exit before the test accepts. No second thread
    // is needed for that.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0) return -1;
    return s;
}

class OutputPath : public BinaryInFolder {
protected:
    // /dev/NAME, or as root a node of its own in the folder, so that a fault
    // cannot replace the system's.
    std::string Device(const char* name, unsigned minor) {
        // Making a device node takes root, so other users get the system's own, which they cannot
        // replace anyway.
        if (geteuid() != 0) return std::string("/dev/") + name;
        // Major number 1 is Linux's memory devices: minor 3 is null and minor 7 is full.
        EXPECT_EQ(::mknod((dir_ / name).c_str(), S_IFCHR | 0666, makedev(1, minor)), 0);
        // The path is absolute in both cases. Joining an absolute path to dir_ gives that path
        // unchanged, so the loop's existence check works for devices too.
        return (dir_ / name).string();
    }
};

// Each case prepares the folder, notes the names in it, runs the program, checks the result and
// compares the names again. The last step catches temporary files left beside the output, whatever
// the outcome was.
TEST_F(OutputPath, FilesAreReplacedWholeAndEverythingElseIsWrittenToOrRefused) {
    const bool root = geteuid() == 0;
    if (!root) std::printf("[ note     ] not root: the output owned by another user is one of ours here\n");
    struct stat st;
    // Set by a case's make and used by its check, which works because both capture by reference
    // and run in that order.
    int peer = -1;  // the reading end of a FIFO, or a listening socket
    // The case with the longest name uses 251 + 4 = 255 bytes, the usual limit for one name. A
    // temporary name built by adding to the output's name would be too long there.
    struct Case {
        const char* what;
        std::function<std::string()> make;  // prepares the folder, gives the path
        int status;
        std::function<void(const std::string& path, const Result&)> check;
    } cases[] = {
        {"a new name", [] { return "new.png"; }, 0,
         [&](const std::string& p, const Result&) {
             EXPECT_TRUE(IsPng(ReadAll(dir_ / p)));
             ASSERT_EQ(::stat((dir_ / p).c_str(), &st), 0);
             // The mask drops the file type bits. 0644 is what 0666 leaves under a umask of 022,
             // so the tests expect to run with that umask.
             EXPECT_EQ(st.st_mode & 07777, 0644u);
         }},
        {"an existing 0600 file of another owner",
         [&] {
             // Mode and owner are set after the file is made, since a new file's mode depends on
             // the umask and its owner is whoever runs the test.
             WriteFile(dir_ / "old.png", "old");
             ::chmod((dir_ / "old.png").c_str(), 0600);
             // Only root can give a file away. Otherwise the owner stays ours and the case still
             // checks the mode.
             if (root) {
                 EXPECT_EQ(::chown((dir_ / "old.png").c_str(), 65534, 65534), 0);
             }
             return "old.png";
         },
         0,
         [&](const std::string& p, const Result&) {
             EXPECT_TRUE(IsPng(ReadAll(dir_ / p)));
             ASSERT_EQ(::stat((dir_ / p).c_str(), &st), 0);
             // A fresh file would have 0644, as in the case above, so 0600 shows that the old mode
             // was carried over.
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             EXPECT_EQ(st.st_uid, root ? 65534u : geteuid());
         }},
        {"the longest name a file system takes", [] { return std::string(251, 'n') + ".png"; }, 0,
         [&](const std::string& p, const Result&) { EXPECT_TRUE(IsPng(ReadAll(dir_ / p))); }},
        {"a link to a file",
         [&] {
             WriteFile(dir_ / "target.png", "old");
             // The target is relative to the link's own folder.
             fs::create_symlink("target.png", dir_ / "link.png");
             return "link.png";
         },
         0,
         [&](const std::string& p, const Result&) {
             // Renaming a finished file over the link would leave a regular file here and the old
             // bytes in target.png.
             EXPECT_TRUE(fs::is_symlink(dir_ / p));
             EXPECT_TRUE(IsPng(ReadAll(dir_ / "target.png")));
         }},
        {"a FIFO with a reader",
         [&] {
             ::mkfifo((dir_ / "fifo").c_str(), 0644);
             // The reader must be open before the program runs, or the program's open for writing
             // would wait for one. O_NONBLOCK lets this open succeed while there is no writer yet.
             peer = ::open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
             return "fifo";
         },
         0,
         [&](const std::string& p, const Result&) {
             EXPECT_TRUE(IsPng(Drain(peer)));
             EXPECT_TRUE(fs::is_fifo(dir_ / p));
         }},
        {"a listening socket",
         [&] {
             peer = Listen(dir_ / "socket");
             return "socket";
         },
         0,
         [&](const std::string& p, const Result&) {
             // The program has already exited, but its connection still waits in the queue with
             // its bytes. The flag is given again because on Linux an accepted socket does not
             // inherit it.
             int connection = ::accept4(peer, nullptr, nullptr, SOCK_NONBLOCK);
             ::close(peer);
             // If nobody connected, the first half is false and Drain is never given -1.
             EXPECT_TRUE(connection >= 0 && IsPng(Drain(connection)));
             EXPECT_TRUE(fs::is_socket(dir_ / p));
         }},
        {"a character device", [&] { return Device("null", 3); }, 0,
         [&](const std::string& p, const Result&) { EXPECT_TRUE(fs::is_character_file(p)); }},
        {"standard output", [] { return "-"; }, 0,
         [&](const std::string&, const Result& r) { EXPECT_TRUE(IsPng(r.out)); }},
        {"a folder",
         [&] {
             fs::create_directory(dir_ / "folder");
             return "folder";
         },
         2, [&](const std::string& p, const Result&) { EXPECT_TRUE(fs::is_empty(dir_ / p)); }},
        {"a link to nothing",
         [&] {
             fs::create_symlink("nothing", dir_ / "dangling");
             // Following the link would create "nothing", so the refusal must come before any file
             // is made at its end.
             return "dangling";
         },
         2, [&](const std::string& p, const Result&) { EXPECT_FALSE(fs::exists(dir_ / "nothing")); }},
        {"a full device", [&] { return Device("full", 7); }, 2,
         [&](const std::string& p, const Result& r) {
             // Each write to the full device fails with ENOSPC, so the program has to notice a
             // failed write and pass on the system's reason.
             EXPECT_NE(r.err.find("No space left"), std::string::npos) << r.err;
             EXPECT_TRUE(fs::is_character_file(p));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must run before Names(), so that what the case itself puts in the folder counts as
        // expected.
        const std::string path = c.make();
        std::vector<std::string> expected = Names();
        // Only a successful run to a path that was free adds a name. For "new.png" the list goes
        // from empty to that one name; for a FIFO, a link or a refused folder it stays as it was.
        if (c.status == 0 && path != "-" && !fs::exists(dir_ / path)) expected.push_back(path);
        Result r = Run({"--render", path, "--size", "16x12"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(c.status == 0 ? r.err.empty() : OneLine(r.err)) << r.err;
        c.check(path, r);
        EXPECT_EQ(Names(), expected) << "nothing left beside it";
        // Links are removed as links, not followed, so clearing the folder touches nothing outside
        // it.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
}

// Links are followed only where no other user can have planted them: links
// of the runner or root, to files of the runner or root; in a sticky folder
// that all may write to, only the runner's links and the folder owner's.
// A user's file replaced by another user says what of its rights it lost.
TEST_F(OutputPath, LinksPlantedByAnotherUserAreNotFollowed) {
    // Changing owners and running as another user both need root, and without them no case here
    // would mean anything.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make links and files of other users";
    // Two ordinary users distinct from root and from each other, so a case can have runner, link
    // owner and folder owner all different.
    constexpr uid_t kUser = 65534, kOther = 65533;
    // lchown changes a link itself; chown would follow it and give away the target instead.
    auto own = [](const fs::path& p, uid_t uid) { EXPECT_EQ(::lchown(p.c_str(), uid, uid), 0) << p; };
    // The mode is set separately because the umask would cut the one given at creation. 01777 is a
    // sticky folder that all may write to, like a shared temporary folder.
    auto folder = [&](const fs::path& p, mode_t mode, uid_t uid) {
        fs::create_directory(p);
        ::chmod(p.c_str(), mode);
        own(p, uid);
    };
    auto link = [&](const fs::path& to, const fs::path& at, uid_t uid) {
        fs::create_symlink(to, at);
        own(at, uid);
    };
    struct Case {
        const char* what;
        std::optional<uid_t> runAs;  // root when unset
        // Runs as root whoever runAs names, so it can set up files that the program's user could
        // not make.
        std::function<void()> make;  // the folder's state around "old.png" (holding "old")
        std::string path;            // given to --render, under the folder
        int status;
        std::string written;         // the file that must hold the image, or "" for none
        std::string said;            // in the one line on stderr, or "" for no line
    } cases[] = {
        {"root's own link", {}, [&] { link("old.png", dir_ / "link.png", 0); }, "link.png", 0, "old.png", ""},
        {"another user's link", {}, [&] { link("old.png", dir_ / "link.png", kUser); }, "link.png", 2, "",
         "a symbolic link that belongs to user 65534, not to you or root; not written"},
        {"another user's link in a sticky folder that all may write to", {},
         [&] {
             folder(dir_ / "tmp", 01777, 0);
             // Relative to tmp, so it leads back to the prepared old.png one level up.
             link("../old.png", dir_ / "tmp" / "link.png", kUser);
         },
         "tmp/link.png", 2, "", "a folder all may write to, that belongs to user 65534; not written"},
        {"root's link in root's sticky folder", {},
         [&] {
             folder(dir_ / "tmp", 01777, 0);
             link("../old.png", dir_ / "tmp" / "link.png", 0);
         },
         "tmp/link.png", 0, "old.png", ""},
        {"another user's link to nothing", {}, [&] { link("new.png", dir_ / "link.png", kUser); }, "link.png", 2, "",
         "not to you or root; not written"},
        {"another user's link to a device", {},
         [&] {
             ASSERT_EQ(::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             link("null", dir_ / "link.png", kUser);
         },
         "link.png", 2, "", "not to you or root; not written"},
        {"another user's link to a folder, in a sticky folder", {},
         [&] {
             folder(dir_ / "tmp", 01777, 0);
             folder(dir_ / "secret", 0700, 0);
             // Here the link is a folder in the middle of the path, not its last part. Checking
             // only the final name would let the image into secret.
             link("../secret", dir_ / "tmp" / "into", kUser);
         },
         "tmp/into/old.png", 2, "", "a folder all may write to, that belongs to user 65534; not written"},
        {"a user's own link to their own file", kUser,
         [&] {
             folder(dir_ / "mine", 0755, kUser);
             // Moves the prepared file where the user may write, since dir_ itself belongs to root
             // with mode 0755.
             fs::rename(dir_ / "old.png", dir_ / "mine" / "old.png");
             own(dir_ / "mine" / "old.png", kUser);
             link("old.png", dir_ / "mine" / "link.png", kUser);
         },
         "mine/link.png", 0, "mine/old.png", ""},
        {"root's link, for a user, in another user's sticky folder", kUser,
         [&] {
             // Runner, folder owner and link owner all differ. Root's link is refused here
             // although root is trusted elsewhere, because in such a folder only the runner's and
             // the folder owner's links count.
             folder(dir_ / "tmp", 01777, kOther);
             folder(dir_ / "mine", 0755, kUser);
             fs::rename(dir_ / "old.png", dir_ / "mine" / "old.png");
             own(dir_ / "mine" / "old.png", kUser);
             link("../mine/old.png", dir_ / "tmp" / "link.png", 0);
         },
         "tmp/link.png", 2, "", "a folder all may write to, that belongs to user 0; not written"},
        {"root's file replaced by a user in the user's folder", kUser,
         [&] {
             // The file stays root's, but owning the folder is enough to replace it. The user
             // cannot give the new file to root, so owner and group change, and 0444 becomes 0404:
             // the group's read bit is not passed to a different group.
             folder(dir_ / "mine", 0755, kUser);
             fs::rename(dir_ / "old.png", dir_ / "mine" / "old.png");
             ::chmod((dir_ / "mine" / "old.png").c_str(), 0444);
         },
         "mine/old.png", 0, "mine/old.png",
         "written, but could not keep its owner user 0 and group 0: it now belongs to user 65534 and group 65534, "
         "mode 0404 (was 0444)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from nothing each time, since the cases leave folders and links of several owners
        // behind.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        ::chmod(dir_.c_str(), 0755);
        // Must precede make, which in some cases moves this file or changes its owner.
        WriteFile(dir_ / "old.png", "old");
        c.make();
        RunOptions options;
        options.user = c.runAs;
        Result r = Run({"--render", (dir_ / c.path).string(), "--size", "16x12"}, options);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.said.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(OneLine(r.err)) << r.err;
            // Only the telling part is compared, as the full line also holds the path of the
            // folder.
            EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        }
        if (!c.written.empty()) {
            EXPECT_TRUE(IsPng(ReadAll(dir_ / c.written)));
        }
        // Looks for writes that went astray. The iterator does not descend through links to
        // folders, so each real folder is visited once, secret among them.
        for (const fs::path& p : fs::recursive_directory_iterator(dir_)) {
            // Links are skipped first because is_regular_file follows them and would report the
            // target's type.
            if (fs::is_symlink(p) || !fs::is_regular_file(p) || p == dir_ / c.written) continue;
            EXPECT_EQ(ReadAll(p), "old") << p << " was written";
        }
        // Says plainly what went wrong in the case of the link to nothing, whose target is
        // new.png.
        EXPECT_FALSE(fs::exists(dir_ / "new.png")) << "made at the end of a link to nothing";
    }
}

}  // namespace
