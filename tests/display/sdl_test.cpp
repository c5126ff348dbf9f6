/*
 * Exercises the SDL display driver, from the translation of single keys up to the pels a real X
 * server shows. Key translation is called directly. The event tests open SDL's dummy driver and
 * push events into SDL's queue. The Xvfb tests start a private server, point DISPLAY at it and
 * compare its captured screen with what was drawn. DISPLAY belongs to the whole process, so it is
 * set through ScopedEnv, and only after the server is ready and has a name. Server, environment
 * and display are declared in that order, so the display closes first.
 */
#include "display/sdl/sdl_display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>

#include "display/sdl/sdl_keys.h"
#include "display/sdl/sdl_window.h"
#include "display/xvfb_server.h"

namespace pm::display {
namespace {

// The display, or null with the reason as the host tells it.
std::unique_ptr<Display> Open(const SdlOptions& options, host::DisplayError* error) {
    // The error is written only on failure. A caller that reuses one DisplayError still sees the
    // older text after a later success.
    auto opened = OpenSdl(options);
    if (!opened) {
        *error = ForHost(opened.Error());
        return nullptr;
    }
    // A unique_ptr cannot be copied, so it is moved out of the result that holds it.
    return std::move(*opened);
}

// Nothing ties the modifiers to the key: an event for Shift itself carries KMOD_LSHIFT only if the
// caller passes it. The scan code is looked up from the key code, so a test that depends on its
// exact value sets it afterwards.
SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = 0, bool down = true, bool repeat = false) {
    SDL_KeyboardEvent k{};
    k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    k.state = down ? SDL_PRESSED : SDL_RELEASED;
    k.repeat = repeat;
    k.keysym.sym = sym;
    k.keysym.scancode = SDL_GetScancodeFromKey(sym);
    k.keysym.mod = mod;
    return k;
}

TEST(SdlKeys, VirtualKeysCharactersAndFlags) {
    // The first two fields are the input, the other three the expected virtual key, character and
    // flags. Keys such as Left have a virtual key and character 0, letters the reverse, and Escape
    // or Space have both. The flags follow the modifier state and not the key: right Alt with no
    // modifier set expects 0. Caps Lock and Shift cancel out, so 'a' with both stays 'a', and
    // Ctrl+Alt+q keeps the plain 'q'.
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        USHORT vk, ch, kc;
    } cases[] = {
        {SDLK_ESCAPE, 0, VK_ESC, 0x1B, 0},
        {SDLK_SPACE, 0, VK_SPACE, ' ', 0},
        {SDLK_RETURN, 0, VK_NEWLINE, '\r', 0},
        {SDLK_KP_ENTER, 0, VK_ENTER, '\r', 0},
        {SDLK_TAB, 0, VK_TAB, '\t', 0},
        {SDLK_TAB, KMOD_LSHIFT, VK_BACKTAB, 0, KC_SHIFT},
        {SDLK_BACKSPACE, 0, VK_BACKSPACE, '\b', 0},
        {SDLK_LEFT, 0, VK_LEFT, 0, 0},
        {SDLK_DOWN, KMOD_RCTRL, VK_DOWN, 0, KC_CTRL},
        {SDLK_PAGEUP, 0, VK_PAGEUP, 0, 0},
        {SDLK_DELETE, 0, VK_DELETE, 0, 0},
        {SDLK_F1, 0, VK_F1, 0, 0},
        {SDLK_F12, KMOD_LALT, VK_F12, 0, KC_ALT},
        {SDLK_LSHIFT, KMOD_LSHIFT, VK_SHIFT, 0, KC_SHIFT},
        {SDLK_RALT, 0, VK_ALT, 0, 0},
        {SDLK_CAPSLOCK, 0, VK_CAPSLOCK, 0, 0},
        {SDLK_NUMLOCKCLEAR, 0, VK_NUMLOCK, 0, 0},
        {SDLK_a, 0, 0, 'a', 0},
        {SDLK_a, KMOD_LSHIFT, 0, 'A', KC_SHIFT},
        {SDLK_a, KMOD_CAPS, 0, 'A', 0},
        {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 0, 'a', KC_SHIFT},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, 0, 'q', KC_CTRL | KC_ALT},
        {SDLK_7, 0, 0, '7', 0},
        {SDLK_7, KMOD_LSHIFT, 0, '&', KC_SHIFT},
        {SDLK_SLASH, KMOD_LSHIFT, 0, '?', KC_SHIFT},
        {SDLK_KP_8, KMOD_NUM, 0, '8', 0},
        {SDLK_KP_8, 0, VK_UP, 0, 0},
        {SDLK_KP_PERIOD, 0, VK_DELETE, 0, 0},
        {SDLK_KP_PLUS, 0, 0, '+', 0},
    };
    for (const Case& c : cases) {
        Event e = KeyEventFromSdl(Key(c.sym, c.mod));
        // Puts the key's name into the message of a failing check, since the cases share the same
        // lines.
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        EXPECT_EQ(e.kind, Event::Kind::Key);
        EXPECT_EQ(e.vk, c.vk);
        EXPECT_EQ(e.ch, c.ch);
        EXPECT_EQ(e.kc, c.kc);
        EXPECT_TRUE(e.down);
    }
}

TEST(SdlKeys, RepeatReleaseAndScanCode) {
    Event repeat = KeyEventFromSdl(Key(SDLK_UP, 0, true, true));
    EXPECT_TRUE(repeat.down);
    EXPECT_TRUE(repeat.repeat);
    SDL_KeyboardEvent release = Key(SDLK_b, KMOD_LSHIFT, false);
    // Set by hand so that the expected scan code does not hang on SDL's lookup from key code to
    // scan code.
    release.keysym.scancode = SDL_SCANCODE_B;
    Event up = KeyEventFromSdl(release);
    EXPECT_FALSE(up.down);
    EXPECT_FALSE(up.repeat);
    EXPECT_EQ(up.ch, 'B') << "a release names the same key";
    // The event's scan code is compared as one byte, hence the narrowing of the SDL constant.
    EXPECT_EQ(up.scan, UCHAR(SDL_SCANCODE_B));
}

// Environment for one test, restored afterwards.
class ScopedEnv {
public:
    // A null value removes the variable for the object's lifetime instead of setting it.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // removes the first and restores the second.
    bool had_ = false;
};

TEST(SdlOpen, WithoutADisplayFailsWithOneLineAndNoVirtualFallback) {
    // The cast gives both list elements one type; a bare nullptr would leave the loop's list
    // without a common type to deduce.
    for (const char* x : {static_cast<const char*>(nullptr), ":9999"}) {  // unset, unreachable
        // Lives for one pass of the loop, so DISPLAY is back to its old value before the next case
        // saves it again.
        ScopedEnv display("DISPLAY", x);
        host::DisplayError error;
        EXPECT_FALSE(Open({}, &error));
        EXPECT_TRUE(error.none);
        EXPECT_NE(error.message.find("no display found"), std::string::npos) << error.message;
        EXPECT_EQ(error.message.find('\n'), std::string::npos);
        EXPECT_EQ(error.message.find("--render"), std::string::npos) << "the host decides what to suggest";
    }
}

TEST(SdlOpen, VirtualDriversOnlyWhenNamedAsSdlReadsTheList) {
    host::DisplayError error;
    // Naming the dummy driver is not enough: without allowVirtual the open fails as if there were
    // no display.
    EXPECT_FALSE(Open({.drivers = "dummy"}, &error));
    EXPECT_TRUE(error.none) << error.message;

    auto d = Open({.drivers = "dummy", .allowVirtual = true}, &error);
    ASSERT_TRUE(d) << error.message;
    EXPECT_GT(d->Width(), 0);
    EXPECT_GT(d->Height(), 0);

    // The list is split at commas and each entry compared whole and without regard to case.
    // OFFSCREEN therefore counts, offscreenx does not, and the gap in "wayland,,dummy" does not
    // hide the name after it. A null list names nothing.
    struct { const char* list; bool named; } cases[] = {
        {"x11,offscreen", true}, {"OFFSCREEN", true}, {"Dummy", true}, {"wayland,,dummy", true},
        {"x11", false}, {"offscreenx", false}, {"", false}, {nullptr, false},
    };
    // The null case is replaced in the message, as a null char pointer must not be streamed.
    for (auto [list, named] : cases) EXPECT_EQ(NamesVirtualDriver(list), named) << (list ? list : "null");
}

// Host events as the driver delivers them, fed through SDL's own queue.
TEST(SdlEvents, ButtonsMotionCloseAndWake) {
    host::DisplayError error;
    auto d = Open({.drivers = "dummy", .allowVirtual = true}, &error);
    ASSERT_TRUE(d) << error.message;
    // SDL counts rows from the top, the driver's events from the bottom, so a row y is expected
    // back as h - 1 - y.
    const LONG h = d->Height();
    // An ASSERT inside a lambda leaves only the lambda. After a failed push the test goes on, and
    // the time limit of the following wait keeps it from hanging.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };

    // One event is changed and pushed again and again; SDL_PushEvent copies it into the queue, so
    // later changes do not reach those already pushed.
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.state = SDL_PRESSED;
    // SDL numbers the middle button 2 and the right one 3; the expected events have them the other
    // way round.
    struct { Uint8 sdl; int button; } buttons[] = {{SDL_BUTTON_LEFT, 1}, {SDL_BUTTON_RIGHT, 2}, {SDL_BUTTON_MIDDLE, 3}};
    Event e;
    for (auto [sdl, button] : buttons) {
        b.button.button = sdl;
        b.button.x = 10;
        b.button.y = 0;  // the top row
        push(b);
        ASSERT_TRUE(d->WaitEvent(e, 1000));
        EXPECT_EQ(e.kind, Event::Kind::Button);
        EXPECT_TRUE(e.down);
        EXPECT_EQ(e.button, button);
        EXPECT_EQ(e.x, 10);
        EXPECT_EQ(e.y, h - 1);
    }
    b.type = SDL_MOUSEBUTTONUP;
    b.button.state = SDL_RELEASED;
    // This event and a left release are both queued before a single wait. The wait must pass over
    // the first and return the second, with nothing reported for the dropped button.
    b.button.button = SDL_BUTTON_X1;  // no such button in the system: dropped
    push(b);
    b.button.button = SDL_BUTTON_LEFT;
    // The bottom row in SDL's count, h - 1, must come back as 0.
    b.button.y = int(h - 1);
    push(b);
    ASSERT_TRUE(d->WaitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::Button);
    EXPECT_FALSE(e.down);
    EXPECT_EQ(e.y, 0);

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 5;
    m.motion.y = 7;
    push(m);
    ASSERT_TRUE(d->WaitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::Motion);
    EXPECT_EQ(e.x, 5);
    // Row 7 from the top: h - 1 - 7 is h - 8.
    EXPECT_EQ(e.y, h - 8);

    SDL_Event k{};
    // SDL_Event is a union whose members all begin with the type, so assigning the key member also
    // sets k.type.
    k.key = Key(SDLK_F4, KMOD_LALT);
    push(k);
    k.key = Key(SDLK_F4, KMOD_LALT, false);
    push(k);
    ASSERT_TRUE(d->WaitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::Close) << "Alt+F4";
    // A limit of 0 polls the queue without waiting.
    EXPECT_FALSE(d->WaitEvent(e, 0)) << "its release is swallowed";

    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    ASSERT_TRUE(d->WaitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::Close);

    // The wake comes before the wait, so it has to be remembered: the wait below has no time limit
    // and would otherwise not return. It ends with false, as a wake is no event.
    d->Wake();
    EXPECT_FALSE(d->WaitEvent(e, -1));
    EXPECT_FALSE(d->WaitEvent(e, 10));
}

// The host's termination signals end a wait for ever as a request to end,
// and no longer end the process.
TEST(SdlEvents, TerminationSignalsArriveAsTerminate) {
    host::DisplayError error;
    auto d = Open({.drivers = "dummy", .allowVirtual = true}, &error);
    ASSERT_TRUE(d) << error.message;
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        std::thread sender([signo] {
            // Gives the wait below time to begin, so that the signal has to end a wait already in
            // progress.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // A signal sent to the process may be delivered to whichever thread does not block it,
            // so its handler need not run on the thread that waits.
            kill(getpid(), signo);
        });
        Event e;
        ASSERT_TRUE(d->WaitEvent(e, -1)) << signo;
        EXPECT_EQ(e.kind, Event::Kind::Terminate) << signo;
        sender.join();
        EXPECT_FALSE(d->WaitEvent(e, 0)) << "once per signal";
    }
}

// Pairs the depth the server is started with and the pel format the driver must choose for it.
struct Depth {
    int bits;
    PixelFormat format;
};

class SdlXvfb : public testing::TestWithParam<Depth> {};

// 8-bit RGB reduced to the bits the format keeps, so that captures compare
// whatever way the tools widen 16-bit pels.
uint32_t Reduce(PixelFormat f, uint32_t rgb) { return f == PixelFormat::Rgb565 ? rgb & 0xF8FCF8 : rgb; }

TEST_P(SdlXvfb, NativeSizeFormatAndPresentedPels) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "no Xvfb";
    const Depth depth = GetParam();
    constexpr int W = 320, H = 200;
    XvfbServer x(std::to_string(W) + "x" + std::to_string(H) + "x" + std::to_string(depth.bits));
    ASSERT_TRUE(x.Ready());
    // The name is known only now, as the server picks its own display number.
    ScopedEnv display("DISPLAY", x.Name().c_str());

    host::DisplayError error;
    // Monitors count from 0, so on a server with one screen index 1 is already out of range, and
    // the message gives the valid range.
    EXPECT_FALSE(Open({.monitor = 1, .drivers = "x11"}, &error));
    EXPECT_EQ(error.message, "display 1 does not exist; 1 display found (0 .. 0)");

    auto d = Open({.drivers = "x11"}, &error);
    ASSERT_TRUE(d) << error.message;
    EXPECT_EQ(d->Width(), W);
    EXPECT_EQ(d->Height(), H);
    EXPECT_EQ(d->Format(), depth.format);

    const int bpp = BytesPerPel(depth.format);
    // Fills rows y0 to y1 - 1 over the full width, row 0 being the bottom one. Copying bpp bytes
    // from the start of the 32-bit value takes its low bytes on a little-endian machine, so one
    // loop serves both two-byte and four-byte pels.
    auto fill = [&](const PelView& screen, int y0, int y1, uint32_t rgb) {
        ASSERT_TRUE(screen.Valid());
        ASSERT_EQ(screen.Width(), W);
        ASSERT_EQ(screen.Height(), H);
        uint32_t pel = PelFromRgb(depth.format, rgb);
        for (int y = y0; y < y1; ++y)
            for (int x0 = 0; x0 < W; ++x0) std::memcpy(screen.Row(y) + size_t(x0) * bpp, &pel, bpp);
    };
    auto at = [&](const std::vector<unsigned char>& rgb, int sx, int sy) {  // screen coordinates
        // The capture starts with the top row while sy counts from the bottom. For the lower-left
        // corner (0, 0) the index is (199 * 320 + 0) * 3 = 191040, the start of the last row.
        size_t i = (size_t(H - 1 - sy) * W + sx) * 3;
        return Reduce(depth.format, uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    };
    // Presenting does not mean the server has already drawn, so captures are repeated until the
    // given pel has the colour, at most 100 times. The last capture is returned even if it never
    // matched; the caller has to check it.
    auto settle = [&](int x0, int y0, uint32_t rgb) {  // until the server shows the frame
        std::vector<unsigned char> shot;
        for (int tries = 0; tries < 100; ++tries) {
            Event e;
            d->WaitEvent(e, 0);
            shot = x.CaptureRgb();
            // The size is tested first, because a failed or short capture would make at() read
            // past its end.
            if (shot.size() == size_t(W) * H * 3 && at(shot, x0, y0) == Reduce(depth.format, rgb)) break;
        }
        return shot;
    };

    std::vector<RECTL> damage{{0, 0, W, H}};
    // The whole screen is presented green first, so that green found later outside the damage can
    // only be left from this frame.
    fill(d->BeginFrame(damage), 0, H, 0x00FF00);
    d->Present(damage);
    settle(0, 0, 0x00FF00);

    // Red everywhere, one blue pel at the lower-left corner, but only the
    // lower half damaged: the server is shown only that, the top stays green.
    damage = {{0, 0, W, H / 2}};
    PelView screen = d->BeginFrame(damage);
    // The list is checked after BeginFrame: were it any longer, more than the lower half would be
    // presented and the checks on the upper half would mean nothing.
    ASSERT_EQ(damage.size(), 1u) << "one buffer: nothing missed";
    // Red goes into the upper half of the buffer too, where presenting too much would make it
    // visible.
    fill(screen, 0, H, 0xFF0000);
    uint32_t blue = PelFromRgb(depth.format, 0x0000FF);
    std::memcpy(screen.Row(0), &blue, bpp);
    d->Present(damage);
    // Blue was nowhere on the screen before, so its arrival in the corner shows that the second
    // frame is there.
    std::vector<unsigned char> shot = settle(0, 0, 0x0000FF);
    ASSERT_EQ(shot.size(), size_t(W) * H * 3);
    EXPECT_EQ(at(shot, 0, 0), Reduce(depth.format, 0x0000FF));
    EXPECT_EQ(at(shot, 1, 0), Reduce(depth.format, 0xFF0000));
    // With H = 200 the damage covers rows 0 to 99: row 99 must be red and row 100 still green.
    EXPECT_EQ(at(shot, W - 1, H / 2 - 1), Reduce(depth.format, 0xFF0000));
    EXPECT_EQ(at(shot, W - 1, H / 2), Reduce(depth.format, 0x00FF00)) << "outside the damage";
    EXPECT_EQ(at(shot, 0, H - 1), Reduce(depth.format, 0x00FF00));
}

TEST(SdlXvfbDepth, OtherDepthsGetTheProgramsOwnLine) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "no Xvfb";
    // The server runs at these depths, so the refusal has to come from the driver after it has
    // looked at the display.
    for (int bits : {8, 30}) {
        XvfbServer x("64x48x" + std::to_string(bits));
        ASSERT_TRUE(x.Ready());
        ScopedEnv display("DISPLAY", x.Name().c_str());
        host::DisplayError error;
        EXPECT_FALSE(Open({.drivers = "x11"}, &error));
        EXPECT_EQ(error.message, "the X display " + x.Name() + " runs at depth " + std::to_string(bits) +
                                     "; the program shows depth 24 and 16 (start the X server at one of those)");
    }
}

// Killing the server: the driver says so once, and from then on neither
// blocks on the dead connection nor spins; closing it does not hang. SDL is
// left as the dead connection left it, so this runs in a process of its own.
std::string LoseTheServer() {
    // Returns the list of what went wrong, empty if nothing did. The ASSERT macros need a function
    // returning void, and the result has to leave the child process as text and exit code.
    XvfbServer x("64x48x24");
    if (!x.Ready()) return "no Xvfb";
    ScopedEnv display("DISPLAY", x.Name().c_str());
    host::DisplayError error;
    auto d = Open({.drivers = "x11"}, &error);
    if (!d) return error.message;
    // Returns once the server process has been reaped, so the connection is already dead when the
    // first wait begins. The server's name stays readable for the check of the message.
    x.Kill();
    std::string wrong;
    Event e;
    const auto t0 = std::chrono::steady_clock::now();
    if (!d->WaitEvent(e, 2000) || e.kind != Event::Kind::Lost) wrong += "no Lost event; ";
    if (d->Failure() != "the connection to the X display " + x.Name() + " was lost") wrong += d->Failure() + "; ";
    std::vector<RECTL> damage{{0, 0, 64, 48}};
    if (d->BeginFrame(damage).Valid()) wrong += "a frame on a lost display; ";
    if (d->WaitEvent(e, 50)) wrong += "another event; ";
    // std::clock counts processor time, not elapsed time. A wait that blocks for 200 ms uses next
    // to none of it, while a spinning one would use about 0.2 s, well over the limit of 0.1.
    const auto cpu0 = std::clock();
    d->WaitEvent(e, 200);
    if (double(std::clock() - cpu0) / CLOCKS_PER_SEC > 0.1) wrong += "it spins while waiting; ";
    d->SetTitle("after");
    // Closed before the clock is read, so that a slow close counts against the two seconds as
    // well.
    d.reset();
    if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(2)) wrong += "too slow; ";
    return wrong;
}

TEST(SdlXvfbLost, ALostServerIsOneLostEventAndNoHang) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "no Xvfb";
    // In this style the child starts the test binary afresh instead of going on from a bare fork,
    // so it inherits no SDL state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves through _Exit, which runs no exit handlers over the SDL state the dead
    // connection left. Its complaints go to stderr, and code 0 means there were none.
    EXPECT_EXIT(
        {
            const std::string wrong = LoseTheServer();
            std::fprintf(stderr, "%s", wrong.c_str());
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Two X screens of different sizes: SDL lists both at (0, 0), so the window
// must be placed where only the one asked for reaches, and RandR is asked
// about that screen. Of two screens the
// same size, the second cannot be had through SDL: said, not shown cropped.
TEST(SdlXvfbScreens, TheMonitorAskedForOrAClearRefusal) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "no Xvfb";
    {
        // The first argument describes screen 0, the added ones a larger screen 1. The enclosing
        // block ends this server and its display before the second server starts.
        XvfbServer x("320x200x24", {"-screen", "1", "400x300x24"});
        ASSERT_TRUE(x.Ready());
        ScopedEnv display("DISPLAY", x.Name().c_str());
        host::DisplayError error;
        auto d = Open({.monitor = 1, .drivers = "x11"}, &error);
        ASSERT_TRUE(d) << error.message;
        ASSERT_EQ(d->Width(), 400);
        ASSERT_EQ(d->Height(), 300);
        // RandR as the driver reads it, for the window's own screen: the
        // output at its corner, of its size, shown 1:1.
        X11Link* x11 = dynamic_cast<SdlWindow&>(*d).X11();
        ASSERT_TRUE(x11);
        OutputTransform shown;
        ASSERT_TRUE(x11->OutputAt(0, 0, &shown));
        EXPECT_EQ(shown.modeWidth, 400);
        EXPECT_EQ(shown.modeHeight, 300);
        // A default OutputTransform holds the matrix of an output shown unchanged, so it serves as
        // the expected value.
        EXPECT_EQ(shown.matrix, OutputTransform{}.matrix);
        // The point (1, 0) lies within the output, but only an exact corner may match.
        EXPECT_FALSE(x11->OutputAt(1, 0, &shown)) << "no output has its corner there";
        std::vector<RECTL> damage{{0, 0, 400, 300}};
        PelView v = d->BeginFrame(damage);
        // At depth 24 a pel takes four bytes: three colour bytes at full value and an unused
        // fourth.
        for (LONG y = 0; y < 300; ++y)
            for (LONG px = 0; px < 400; ++px) std::memcpy(v.Row(y) + px * 4, "\xff\xff\xff\x00", 4);
        d->Present(damage);
        std::vector<unsigned char> second;
        for (int tries = 0; tries < 100; ++tries) {  // until the server shows it
            Event e;
            d->WaitEvent(e, 0);
            second = x.CaptureRgb(1);
            // White has 0xFF in all three colour bytes, so a fully white screen counts 400 * 300 *
            // 3 = 360000 of them.
            if (std::count(second.begin(), second.end(), 0xFF) == 400 * 300 * 3) break;
        }
        // Taken after screen 1 has settled. The server starts with a black root window, so a
        // single 0xFF byte here would mean that something was drawn on the wrong screen.
        const std::vector<unsigned char> first = x.CaptureRgb(0);
        ASSERT_EQ(second.size(), 400u * 300 * 3);
        EXPECT_EQ(std::count(second.begin(), second.end(), 0xFF), 400 * 300 * 3) << "all of screen 1 white";
        EXPECT_EQ(std::count(first.begin(), first.end(), 0xFF), 0) << "screen 0 untouched";
    }
    XvfbServer x("320x200x24", {"-screen", "1", "320x200x24"});
    ASSERT_TRUE(x.Ready());
    ScopedEnv display("DISPLAY", x.Name().c_str());
    host::DisplayError error;
    EXPECT_FALSE(Open({.monitor = 1, .drivers = "x11"}, &error));
    EXPECT_EQ(error.message, "the window opened on display 0, not on display 1 as asked (SDL cannot place it there)");
}

// The last argument names the instances depth24 and depth16 instead of by index, so a failure
// tells its depth.
INSTANTIATE_TEST_SUITE_P(Depths, SdlXvfb,
                         testing::Values(Depth{24, PixelFormat::Xrgb8888}, Depth{16, PixelFormat::Rgb565}),
                         [](const auto& info) { return "depth" + std::to_string(info.param.bits); });

}  // namespace
}  // namespace pm::display
