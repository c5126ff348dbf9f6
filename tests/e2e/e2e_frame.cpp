// A frame window the way the application makes one (client covering the
// screen, decorations outside it) that paints a fixed picture, marks clicks
// and logs the key and button messages it gets. With --sdl it runs on the
// real display; with --headless it replays a script as injected input and
// writes a screenshot, so that both runs can be compared pel for pel.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/headless/headless.h"
#include "display/sdl/sdl_display.h"
#include "display/sdl/sdl_keys.h"
#include "image/png.h"
#include "pm.h"

namespace {

// Log writes to it without a test for null, so main opens it before the window that can send
// messages exists.
FILE* logFile = nullptr;
// Click positions in client coordinates. They are kept for the whole run, because each repaint
// draws the marks again from these lists.
std::vector<POINTL> leftMarks, rightMarks;

// Turns a virtual key into a fixed name for the log. Keys without a case, such as VK_ENTER, all
// come out as VK_OTHER.
const char* VkName(USHORT vk) {
    switch (vk) {
        case 0: return "0";
        case VK_LEFT: return "VK_LEFT";
        case VK_RIGHT: return "VK_RIGHT";
        case VK_UP: return "VK_UP";
        case VK_DOWN: return "VK_DOWN";
        case VK_ESC: return "VK_ESC";
        case VK_SHIFT: return "VK_SHIFT";
        case VK_ALT: return "VK_ALT";
        case VK_CTRL: return "VK_CTRL";
        case VK_NEWLINE: return "VK_NEWLINE";
        case VK_SPACE: return "VK_SPACE";
        case VK_TAB: return "VK_TAB";
        case VK_F4: return "VK_F4";
        default: return "VK_OTHER";
    }
}

// The attribute makes the compiler check the arguments against the format, as it does for printf.
// It stands on a separate declaration because GCC does not take it in this place on a definition.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(logFile, fmt, args);
    va_end(args);
    std::fputc('\n', logFile);
    // Flushed after each line, so that someone following the file sees it at once and nothing is
    // lost if the process is killed.
    std::fflush(logFile);
}

// Also serves as the test for button messages: null means the message is none of them.
const char* ButtonMessageName(ULONG msg) {
    switch (msg) {
        case WM_BUTTON1DOWN: return "WM_BUTTON1DOWN";
        case WM_BUTTON1UP: return "WM_BUTTON1UP";
        case WM_BUTTON1CLICK: return "WM_BUTTON1CLICK";
        case WM_BUTTON1DBLCLK: return "WM_BUTTON1DBLCLK";
        case WM_BUTTON2DOWN: return "WM_BUTTON2DOWN";
        case WM_BUTTON2UP: return "WM_BUTTON2UP";
        case WM_BUTTON2CLICK: return "WM_BUTTON2CLICK";
        case WM_BUTTON2DBLCLK: return "WM_BUTTON2DBLCLK";
        case WM_BUTTON3DOWN: return "WM_BUTTON3DOWN";
        case WM_BUTTON3UP: return "WM_BUTTON3UP";
        case WM_BUTTON3CLICK: return "WM_BUTTON3CLICK";
        case WM_BUTTON3DBLCLK: return "WM_BUTTON3DBLCLK";
        default: return nullptr;
    }
}

void Box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {  // corners included
    POINTL a{x0, y0}, b{x1, y1};
    GpiSetColor(hps, rgb);
    // GpiBox draws from the current position to the corner it is given, so the first corner has to
    // be set by a move.
    GpiMove(hps, &a);
    GpiBox(hps, DRO_FILL, &b, 0, 0);
}

// Eight stripes, a checker block in the middle, one-pel edges of their own
// colour (a misplaced client shows at once), and the click marks.
void Paint(HWND hwnd) {
    RECTL update;
    // Beginning and ending the paint marks the area as valid; without that pair WM_PAINT would
    // keep coming.
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    // Switches the presentation space from colour indices to RGB values, which the calls to Box
    // below pass.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    const LONG w = r.xRight, h = r.yTop;
    static constexpr LONG kStripes[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                        0xFF00FF, 0xFF0000, 0x0000FF, 0x202020};
    // Multiplying before dividing lets neighbouring stripes meet without a gap at widths that 8
    // does not divide. For w = 100 the first covers 0 to 11 and the second 12 to 24.
    for (LONG i = 0; i < 8; ++i) Box(hps, w * i / 8, 0, w * (i + 1) / 8 - 1, h - 1, kStripes[i]);
    // The block is 16 squares of 8 pels, so 128 a side, and starts 64 before the centre.
    const LONG cx = w / 2 - 64, cy = h / 2 - 64;
    for (LONG j = 0; j < 16; ++j)
        for (LONG i = 0; i < 16; ++i)
            Box(hps, cx + 8 * i, cy + 8 * j, cx + 8 * i + 7, cy + 8 * j + 7, (i + j) % 2 ? 0x000000 : 0xC08040);
    // Drawn after the stripes so that they stay visible. The columns come after the rows and
    // therefore own the corners: both left ones are red, both right ones green.
    Box(hps, 0, 0, w - 1, 0, 0x0000FF);          // bottom row
    Box(hps, 0, h - 1, w - 1, h - 1, 0xFFFF00);  // top row
    Box(hps, 0, 0, 0, h - 1, 0xFF0000);          // left column
    Box(hps, w - 1, 0, w - 1, h - 1, 0x00FF00);  // right column
    // Marks are 5 by 5 pels around the click and come last, on top of everything.
    for (const POINTL& p : leftMarks) Box(hps, p.x - 2, p.y - 2, p.x + 2, p.y + 2, 0x000000);
    for (const POINTL& p : rightMarks) Box(hps, p.x - 2, p.y - 2, p.x + 2, p.y + 2, 0xFFFFFF);
    WinEndPaint(hps);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        Paint(hwnd);
        return 0;
    }
    if (msg == WM_CHAR) {
        const USHORT fs = SHORT1FROMMP(mp1);
        // The virtual key field counts only when KC_VIRTUALKEY is set, otherwise "0" is logged.
        // The double negation reduces each flag to 0 or 1, and fs gives the raw bits as well.
        Log("WM_CHAR up=%d prev=%d rep=%u scan=%u ch=0x%02x vk=%s shift=%d ctrl=%d alt=%d fs=0x%04x",
            !!(fs & KC_KEYUP), !!(fs & KC_PREVDOWN), CHAR3FROMMP(mp1), CHAR4FROMMP(mp1), SHORT1FROMMP(mp2),
            (fs & KC_VIRTUALKEY) ? VkName(SHORT2FROMMP(mp2)) : "0", !!(fs & KC_SHIFT), !!(fs & KC_CTRL),
            !!(fs & KC_ALT), fs);
        return MRFROMLONG(TRUE);
    }
    if (const char* name = ButtonMessageName(msg)) {
        // The cast to a signed type keeps positions left of or below the client negative: 0xFFFF
        // becomes -1.
        const SHORT x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
        Log("%s x=%d y=%d kc=0x%04x", name, x, y, SHORT2FROMMP(mp2));
        // Only the plain down messages of buttons 1 and 2 leave a mark. Button 3 and the double
        // clicks are just logged.
        if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN) {
            (msg == WM_BUTTON1DOWN ? leftMarks : rightMarks).push_back({x, y});
            // The right and top edges of a RECTL are exclusive, hence + 3: for x = 10 it covers 8
            // to 12, the same pels that Paint fills for the mark.
            RECTL mark{x - 2, y - 2, x + 3, y + 3};
            WinInvalidateRect(hwnd, &mark, FALSE);
        }
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Script keys by their X keysym names, as the SDL driver would see them.
bool SdlKey(const std::string& name, SDL_Keycode& sym, SDL_Scancode& scan) {
    static const struct { const char* name; SDL_Keycode sym; SDL_Scancode scan; } kKeys[] = {
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT}, {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT},
        {"Up", SDLK_UP, SDL_SCANCODE_UP},          {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE}, {"Tab", SDLK_TAB, SDL_SCANCODE_TAB},
    };
    for (const auto& k : kKeys)
        if (name == k.name) {
            sym = k.sym;
            scan = k.scan;
            return true;
        }
    // The sizes of SDL's tables allow arithmetic here: key codes of letters are their ASCII codes
    // and the scan codes run on from A, so 'c' becomes SDL_SCANCODE_A + 2. Any other name returns
    // false and leaves sym and scan unset.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        sym = SDL_Keycode(name[0]);
        scan = SDL_Scancode(SDL_SCANCODE_A + (name[0] - 'a'));
        return true;
    }
    return false;
}

// Press or release is given by the state field alone; type and repeat stay zero.
pm::display::Event KeyEvent(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, bool down) {
    SDL_KeyboardEvent k{};
    k.state = down ? SDL_PRESSED : SDL_RELEASED;
    k.keysym.sym = sym;
    k.keysym.scancode = scan;
    k.keysym.mod = mod;
    return pm::display::KeyEventFromSdl(k);
}

// Replays the script (the harness feeds the same lines to xdotool), then
// takes the screenshot and closes the frame as the host would.
bool Replay(pm::display::HeadlessDisplay& d, const std::string& script, const std::string& png) {
    using pm::display::Event;
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "e2e_frame: cannot read %s\n", script.c_str());
        return false;
    }
    const LONG h = d.Height();
    // Lets the window finish its first painting before any input arrives.
    d.WaitIdle();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb, arg;
        words >> verb >> arg;
        if (verb.empty() || verb[0] == '#') continue;
        if (verb == "key") {
            // For "shift+a" the six characters of the prefix are cut off and the rest looked up as
            // the key.
            const bool shift = arg.rfind("shift+", 0) == 0;
            SDL_Keycode sym;
            SDL_Scancode scan;
            if (!SdlKey(shift ? arg.substr(6) : arg, sym, scan)) {
                std::fprintf(stderr, "e2e_frame: unknown key %s\n", arg.c_str());
                return false;
            }
            // xdotool releases the keys of a chord in the order it pressed them.
            const Uint16 mod = shift ? KMOD_LSHIFT : 0;
            if (shift) d.Inject(KeyEvent(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, true));
            d.Inject(KeyEvent(sym, scan, mod, true));
            // Shift goes up before the key, so the key's own release below is built without a
            // modifier although its press had one.
            if (shift) d.Inject(KeyEvent(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, false));
            d.Inject(KeyEvent(sym, scan, 0, false));
        } else if (verb == "click") {
            LONG x, y;
            words >> x >> y;
            // Any word other than left and right is taken as button 3.
            const int button = arg == "left" ? 1 : arg == "right" ? 2 : 3;
            // The pointer is moved first, so the press comes where it already is. Script rows
            // count from the top and events from the bottom: row 0 becomes h - 1.
            d.Inject(Event{.kind = Event::Kind::Motion, .x = x, .y = h - 1 - y});
            d.Inject(Event{.kind = Event::Kind::Button, .down = true, .button = button, .x = x, .y = h - 1 - y});
            d.Inject(Event{.kind = Event::Kind::Button, .down = false, .button = button, .x = x, .y = h - 1 - y});
        } else {
            std::fprintf(stderr, "e2e_frame: bad script line: %s\n", line.c_str());
            return false;
        }
        // The next line starts only when this one has been worked off, so the log and the final
        // picture do not depend on timing.
        if (!d.WaitIdle()) {
            std::fprintf(stderr, "e2e_frame: the platform did not come back idle after: %s\n", line.c_str());
            return false;
        }
    }
    pm::Surface shot = d.Screenshot();
    if (auto written = pm::image::WritePng(shot, RECTL{0, 0, shot.Width(), shot.Height()}, png); !written) {
        std::fprintf(stderr, "e2e_frame: %s\n", written.Error().message.c_str());
        return false;
    }
    return true;
}

// Returns the exit code so that main can leave with it directly; 2 is for bad arguments, 1 for a
// run that failed.
int Usage() {
    std::fprintf(stderr,
                 "usage: e2e_frame --sdl --log FILE\n"
                 "       e2e_frame --headless WxH:DEPTH --script FILE --png FILE --log FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool sdl = false;
    std::string headless, script, png, log;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so that the loop does not read
        // it as an option itself.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--sdl") sdl = true;
        else if (a == "--headless") headless = value();
        else if (a == "--script") script = value();
        else if (a == "--png") png = value();
        else if (a == "--log") log = value();
        else return Usage();
    }
    // Exactly one mode must be chosen. With both given the comparison is true == true, with
    // neither false == false, and either way the usage is shown.
    if (log.empty() || sdl == !headless.empty()) return Usage();

    // Stays null in the SDL mode; further down this decides whether a script is replayed.
    pm::display::HeadlessDisplay* memory = nullptr;
    if (sdl) {
        auto display = pm::display::OpenSdl({});
        if (!display) {
            std::fprintf(stderr, "e2e_frame: %s\n", display.Error().message.c_str());
            return 1;
        }
        pm::display::Install(std::move(*display));
    } else {
        int w = 0, h = 0, depth = 0;
        // All three numbers must be there, as in 640x480:16, and only the two depths with a pel
        // format below are accepted.
        if (std::sscanf(headless.c_str(), "%dx%d:%d", &w, &h, &depth) != 3 || (depth != 24 && depth != 16) ||
            script.empty() || png.empty())
            return Usage();
        memory = pm::display::InstallHeadless(
            w, h, depth == 24 ? pm::PixelFormat::Xrgb8888 : pm::PixelFormat::Rgb565);
        if (!memory) return Usage();
    }
    logFile = std::fopen(log.c_str(), "w");
    if (!logFile) {
        std::fprintf(stderr, "e2e_frame: cannot write %s\n", log.c_str());
        return 1;
    }

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // CS_SIZEREDRAW invalidates the whole client when its size changes, which the picture needs
    // because its stripes and edges depend on the size.
    WinRegisterClass(hab, "E2EClient", ClientProc, CS_SIZEREDRAW, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "E2EClient", "E2E frame", 0, NULLHANDLE, 0,
                                    &client);
    // The client covers the screen; border, title bar and menu lie outside it.
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // Starts as a client rectangle one pel larger than the screen and becomes the frame around it.
    // With a border of one pel and a screen 640 wide, 641 grows to 642; a frame 642 wide placed at
    // -1 then leaves its client exactly 0 to 639.
    RECTL r{0, 0, cx + 1, cy + 1};
    WinCalcFrameRect(frame, &r, FALSE);
    // The stacking order is not changed, as SWP_ZORDER is not among the flags and HWND_BOTTOM is
    // ignored without it.
    WinSetWindowPos(frame, HWND_BOTTOM, -1, -1, r.xRight, r.yTop, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE);
    if (!frame || !client) {
        std::fprintf(stderr, "e2e_frame: the window system made no frame\n");
        return 1;
    }

    // Written by the replay thread and read here only after the join, so it needs no lock.
    bool replayed = true;
    std::thread replay;
    if (memory) {
        // The script runs on a thread of its own because this one has to dispatch the messages
        // that the replay waits for.
        replay = std::thread([&] {
            replayed = Replay(*memory, script, png);
            // Sent even after a failed replay, since the message loop below would otherwise go on
            // waiting.
            memory->Inject(pm::display::Event{.kind = pm::display::Event::Kind::Close});
        });
    } else {
        // Tells whoever follows the log that the window exists and input may be sent. The headless
        // log has no such line.
        Log("ready");
    }
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    // The thread refers to local variables of main and to the display, so it must have ended
    // before anything is taken down.
    if (replay.joinable()) replay.join();

    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    // Closed last, as the window procedure can still log while the window is being destroyed.
    std::fclose(logFile);
    return replayed ? 0 : 1;
}
