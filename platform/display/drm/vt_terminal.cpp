#include "display/drm/vt_terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

namespace pm::display::drm {

namespace {

constexpr unsigned kVtMajor = 4;  // /dev/tty1 .. /dev/tty63
constexpr unsigned kMostVts = 63;

// The signals that end the process at once (the termination signals are
// HostWait's): before they do, the terminal gets its text and keyboard back,
// or the console would stay dark and deaf. A handler reaches nothing but
// globals.
constexpr int kFatal[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,   SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
                          SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS};
struct Taken {
    int keyboard = 0, mode = 0;
    termios saved{};
};
std::atomic<int> takenFd{-1};
Taken taken;
struct sigaction beforeFatal[std::size(kFatal)];

void GiveBackOn(int fd, const Taken& t) {
    ioctl(fd, KDSETMODE, t.mode);
    ioctl(fd, KDSKBMODE, t.keyboard);
    tcflush(fd, TCIFLUSH);  // key codes still queued are no input for the shell
    tcsetattr(fd, TCSANOW, &t.saved);
}

void OnFatal(int signo) {
    const int fd = takenFd.exchange(-1);
    if (fd >= 0) GiveBackOn(fd, taken);
    for (size_t i = 0; i < std::size(kFatal); ++i)
        if (kFatal[i] == signo) sigaction(signo, &beforeFatal[i], nullptr);
    raise(signo);  // delivered as before once this returns; a fault comes again by itself
}

void WatchFatal(int fd, const Taken& t) {
    taken = t;
    takenFd = fd;
    struct sigaction sa {};
    sa.sa_handler = OnFatal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatal); ++i) {
        sigaction(kFatal[i], nullptr, &beforeFatal[i]);
        if (beforeFatal[i].sa_handler != SIG_IGN) sigaction(kFatal[i], &sa, nullptr);
    }
}

void UnwatchFatal() {
    for (size_t i = 0; i < std::size(kFatal); ++i)
        if (beforeFatal[i].sa_handler != SIG_IGN) sigaction(kFatal[i], &beforeFatal[i], nullptr);
    takenFd = -1;
}

}  // namespace

Result<std::unique_ptr<Terminal>> Terminal::Open() {
    UniqueFd fd(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid())
        return Failure{"the console needs the program to run on a virtual terminal (as its controlling terminal): "
                       "start it on a text console after logging in there, not from a service"};
    unsigned int dev = 0;
    char type = 0;
    if (ioctl(fd.Get(), TIOCGDEV, &dev) != 0 || major(dev) != kVtMajor || minor(dev) < 1 || minor(dev) > kMostVts ||
        ioctl(fd.Get(), KDGKBTYPE, &type) != 0)
        return Failure{"the program's terminal is no virtual terminal: on the console, start it on a text console "
                       "after logging in there, not in a terminal window or over ssh"};
    const std::string name = "tty" + std::to_string(minor(dev));
    vt_stat state{};
    if (ioctl(fd.Get(), VT_GETSTATE, &state) == 0 && state.v_active != minor(dev))
        return Failure{"the virtual terminal " + name + " is not the one shown (tty" + std::to_string(state.v_active) +
                       " is): start the program on the console you see"};
    std::unique_ptr<Terminal> t(new Terminal(std::move(fd)));
    if (auto took = t->Take(name); !took) return took.Error();
    return t;
}

Result<void> Terminal::Take(const std::string& name) {
    const int fd = fd_.Get();
    if (tcgetattr(fd, &saved_) != 0 || ioctl(fd, KDGKBMODE, &keyboard_) != 0 || ioctl(fd, KDGETMODE, &mode_) != 0)
        return Failure{"cannot read the state of " + name + ": " + std::strerror(errno)};
    ioctl(fd, KDGKBLED, &leds_);
    // The map as the terminal translates now (before medium-raw mode: a
    // Unicode map gives its code points only to a Unicode terminal).
    static constexpr int kTables[] = {K_NORMTAB, K_SHIFTTAB, K_ALTTAB, K_ALTSHIFTTAB};
    for (size_t t = 0; t < std::size(kTables); ++t)
        for (int i = 0; i < kMapKeys; ++i) {
            kbentry e{uint8_t(kTables[t]), uint8_t(i), K_HOLE};
            map_.tables[t][size_t(i)] = ioctl(fd, KDGKBENT, &e) == 0 ? e.kb_value : uint16_t(K_HOLE);
        }

    termios raw = saved_;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    // Read without blocking (the descriptor says so) and with no time-out,
    // so that no input reads as EAGAIN and only a hung-up terminal as 0.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return Failure{"cannot set " + name + " up: " + std::strerror(errno)};
    taken_ = true;
    WatchFatal(fd, Taken{keyboard_, mode_, saved_});
    if (ioctl(fd, KDSKBMODE, K_MEDIUMRAW) != 0)
        return Failure{"cannot take the keyboard of " + name + ": " + std::strerror(errno) +
                       " (the program needs " + name + " as its controlling terminal: log in there and start it)"};
    if (ioctl(fd, KDSETMODE, KD_GRAPHICS) != 0)
        return Failure{"cannot hide the text of " + name + ": " + std::strerror(errno)};
    return {};
}

Terminal::~Terminal() {
    if (!taken_) return;
    GiveBackOn(fd_.Get(), Taken{keyboard_, mode_, saved_});
    UnwatchFatal();
}

bool Terminal::CapsLock() const { return leds_ & K_CAPSLOCK; }
bool Terminal::NumLock() const { return leds_ & K_NUMLOCK; }

}  // namespace pm::display::drm
