// Where --render puts the image: files are replaced whole and keep their mode
// and owner, anything else at the path is written to or refused, never replaced.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cstdio>
#include <functional>

#include "cli/binary_fixture.h"

namespace fs = std::filesystem;

namespace {

// What a FIFO or a socket holds once its writer is gone. The image is small
// enough to wait in the pipe or socket buffer, so no reader thread is needed
// (and a fault that never writes cannot make the test wait).
std::string Drain(int fd) {
    std::string bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, size_t(n));
    ::close(fd);
    return bytes;
}

int Listen(const fs::path& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0) return -1;
    return s;
}

class OutputPath : public BinaryInFolder {
protected:
    // /dev/NAME, or as root a node of its own in the folder, so that a fault
    // cannot replace the system's.
    std::string Device(const char* name, unsigned minor) {
        if (geteuid() != 0) return std::string("/dev/") + name;
        EXPECT_EQ(::mknod((dir_ / name).c_str(), S_IFCHR | 0666, makedev(1, minor)), 0);
        return (dir_ / name).string();
    }
};

TEST_F(OutputPath, FilesAreReplacedWholeAndEverythingElseIsWrittenToOrRefused) {
    const bool root = geteuid() == 0;
    if (!root) std::printf("[ note     ] not root: the output owned by another user is one of ours here\n");
    struct stat st;
    int peer = -1;  // the reading end of a FIFO, or a listening socket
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
             EXPECT_EQ(st.st_mode & 07777, 0644u);
         }},
        {"an existing 0600 file of another owner",
         [&] {
             WriteFile(dir_ / "old.png", "old");
             ::chmod((dir_ / "old.png").c_str(), 0600);
             if (root) {
                 EXPECT_EQ(::chown((dir_ / "old.png").c_str(), 65534, 65534), 0);
             }
             return "old.png";
         },
         0,
         [&](const std::string& p, const Result&) {
             EXPECT_TRUE(IsPng(ReadAll(dir_ / p)));
             ASSERT_EQ(::stat((dir_ / p).c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             EXPECT_EQ(st.st_uid, root ? 65534u : geteuid());
         }},
        {"the longest name a file system takes", [] { return std::string(251, 'n') + ".png"; }, 0,
         [&](const std::string& p, const Result&) { EXPECT_TRUE(IsPng(ReadAll(dir_ / p))); }},
        {"a link to a file",
         [&] {
             WriteFile(dir_ / "target.png", "old");
             fs::create_symlink("target.png", dir_ / "link.png");
             return "link.png";
         },
         0,
         [&](const std::string& p, const Result&) {
             EXPECT_TRUE(fs::is_symlink(dir_ / p));
             EXPECT_TRUE(IsPng(ReadAll(dir_ / "target.png")));
         }},
        {"a FIFO with a reader",
         [&] {
             ::mkfifo((dir_ / "fifo").c_str(), 0644);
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
             int connection = ::accept4(peer, nullptr, nullptr, SOCK_NONBLOCK);
             ::close(peer);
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
             return "dangling";
         },
         2, [&](const std::string& p, const Result&) { EXPECT_FALSE(fs::exists(dir_ / "nothing")); }},
        {"a full device", [&] { return Device("full", 7); }, 2,
         [&](const std::string& p, const Result& r) {
             EXPECT_NE(r.err.find("No space left"), std::string::npos) << r.err;
             EXPECT_TRUE(fs::is_character_file(p));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        std::vector<std::string> expected = Names();
        if (c.status == 0 && path != "-" && !fs::exists(dir_ / path)) expected.push_back(path);
        Result r = Run({"--render", path, "--size", "16x12"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(c.status == 0 ? r.err.empty() : OneLine(r.err)) << r.err;
        c.check(path, r);
        EXPECT_EQ(Names(), expected) << "nothing left beside it";
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
}

}  // namespace
