// What a user feels of an arrow press on Wayland: from the key, pressed on
// a virtual keyboard of the compositor's seat, until the compositor holds
// the commit of the moved frame. The program runs in this process, its
// display watched (each present followed by a round trip, after which the
// compositor holds the commit); the minimal client copies one ready frame
// into a free buffer and commits it, with the same round trip. Each has a
// headless sway of its own.
#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/startup.h"
#include "display/display.h"
#include "display/wayland/wayland_display.h"
#include "figures.h"
#include "pmhost.h"
#include "sway_server.h"
#include "wayland_client.h"

namespace {

using kaldovir::bench::SwayServer;
using kaldovir::bench::VirtualKeyboard;

constexpr int kCx = 1920, kCy = 1080;
// The fastest refresh of the headless output: a buffer the compositor
// has shown is let go within a millisecond, as on a real display soon after
// the next refresh.
constexpr const char* kMode = "1920x1080@1000Hz";

KALDOVIR_FIGURE("latency.arrow.wayland.1920x1080/minimal", "BM_ArrowWayland/1920x1080",
                "BM_ArrowWaylandMinimal/1920x1080");

// Frames are watched at pel column 1 of a row off the grid lines: white once
// the image (a fine grid on black, its outline white) has moved one pel
// right, black once it is back.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;
constexpr int kWatchedRow = kCy / 3;  // from the bottom
constexpr auto kWait = std::chrono::seconds(20);

// The frames a compositor holds, and what each shows at the watched pel.
class HeldFrames {
public:
    void Held(uint32_t pel) {
        {
            std::lock_guard lock(m_);
            ++count_;
            pel_ = pel & 0xFFFFFF;
        }
        changed_.notify_all();
    }
    uint64_t Count() {
        std::lock_guard lock(m_);
        return count_;
    }
    // Until a frame after the first `after` shows pel; false after kWait.
    bool WaitFor(uint32_t pel, uint64_t after) {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, kWait, [&] { return count_ > after && pel_ == pel; });
    }
    bool WaitForAny(uint64_t after) {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, kWait, [&] { return count_ > after; });
    }

private:
    std::mutex m_;
    std::condition_variable changed_;
    uint64_t count_ = 0;
    uint32_t pel_ = 0;
};

// The program's display, passed through, with each present waited for until
// the compositor holds it.
class WatchedDisplay : public pm::display::Display {
public:
    WatchedDisplay(std::unique_ptr<pm::display::Display> d, HeldFrames& held) : d_(std::move(d)), held_(held) {}
    LONG Width() const override { return d_->Width(); }
    LONG Height() const override { return d_->Height(); }
    pm::PixelFormat Format() const override { return d_->Format(); }
    pm::PelView BeginFrame(std::vector<RECTL>& damage) override { return view_ = d_->BeginFrame(damage); }
    void Present(std::span<const RECTL> damage) override {
        uint32_t pel = ~0u;
        if (view_.Valid()) std::memcpy(&pel, view_.Row(kWatchedRow) + 4, 4);
        d_->Present(damage);
        d_->Sync(Until::Taken);
        held_.Held(pel);
    }
    void Sync(Until until) override { d_->Sync(until); }
    bool WaitEvent(pm::display::Event& event, int timeoutMs) override { return d_->WaitEvent(event, timeoutMs); }
    void Wake() override { d_->Wake(); }
    void SetTitle(std::string_view title) override { d_->SetTitle(title); }
    void Minimize() override { d_->Minimize(); }
    void Restore() override { d_->Restore(); }
    std::string Failure() const override { return d_->Failure(); }
    void Unserved() override { d_->Unserved(); }

private:
    std::unique_ptr<pm::display::Display> d_;
    HeldFrames& held_;
    pm::PelView view_;
};

// Presses arrows, right and left in turn, each until its frame is held.
void PressArrows(benchmark::State& state, VirtualKeyboard& keys, HeldFrames& held) {
    bool right = true;
    for (auto _ : state) {
        const uint64_t before = held.Count();
        keys.Press(right ? KEY_RIGHT : KEY_LEFT);
        if (!held.WaitFor(right ? kWhite : kBlack, before)) {
            state.SkipWithError("the image did not move");
            break;
        }
        right = !right;
    }
    // back where it started for the next turn
    if (!right) {
        const uint64_t before = held.Count();
        keys.Press(KEY_LEFT);
        held.WaitFor(kBlack, before);
    }
}

// A run of the program, past its About box.
void BM_ArrowWayland(benchmark::State& state) {
    static SwayServer sway(kMode);
    static VirtualKeyboard keys(sway.Ready() ? sway.Socket() : "");
    std::string error;
    if (!keys.Ready()) {
        state.SkipWithError("no sway with a virtual keyboard");
        return;
    }
    if (!pm::host::StartText(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sway.Use();
    auto opened = pm::display::OpenWayland(0, {}, nullptr);
    if (!opened) {
        state.SkipWithError(opened.Error().message.c_str());
        return;
    }
    HeldFrames held;
    pm::display::Install(std::make_unique<WatchedDisplay>(std::move(*opened), held));
    char tmpl[] = "/tmp/kaldovir-arrow-XXXXXX";
    const std::filesystem::path old = std::filesystem::current_path(), dir = mkdtemp(tmpl);
    std::ofstream(dir / "kaldovir.ini") << "[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\nPATTERN = hex:01 00 00 00\n";
    std::filesystem::current_path(dir);
    std::thread program([] {
        char name[] = "kaldovir";
        char* argv[] = {name, nullptr};
        PrgMain(1, argv);
    });
    // the About box, closed with Enter, then the image
    const bool shown = held.WaitForAny(0);
    uint64_t before = held.Count();
    keys.Press(KEY_ENTER);
    if (shown && held.WaitFor(kBlack, before))
        PressArrows(state, keys, held);
    else
        state.SkipWithError("the program did not show its image under sway");
    keys.Press(KEY_ESC);
    program.join();
    pm::display::Install(nullptr);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ArrowWayland)->Name("BM_ArrowWayland/1920x1080")->UseRealTime()->Unit(benchmark::kMillisecond);

// The least a client does for a key: one ready frame copied into a buffer
// the compositor has let go, committed, and a round trip.
class MinimalClient {
public:
    MinimalClient() {
        if (!keys_.Ready() || !window_.Ready() || window_.Width() != kCx || window_.Height() != kCy) return;
        for (int i = 0; i < 2; ++i) {
            frames_[i].assign(size_t(kCx) * kCy, kBlack);
            for (int y = 0; i == 1 && y < kCy; ++y) frames_[i][size_t(y) * kCx + 1] = kWhite;
        }
        wl_keyboard_add_listener(wl_seat_get_keyboard(client_.seat), &kKeys, this);
        ShowNext();  // the first frame: black
        pump_ = std::thread([this] {
            while (wl_display_dispatch(client_.display) >= 0)
                while (pressed_) {
                    pressed_ = false;
                    ShowNext();
                }
        });
        ready_ = held_.WaitForAny(0);
    }
    ~MinimalClient() {
        if (!pump_.joinable()) return;
        shutdown(wl_display_get_fd(client_.display), SHUT_RDWR);  // ends the pump's dispatch
        pump_.join();
    }
    MinimalClient(const MinimalClient&) = delete;
    MinimalClient& operator=(const MinimalClient&) = delete;
    bool Ready() const { return ready_; }
    VirtualKeyboard& Keys() { return keys_; }
    HeldFrames& Held() { return held_; }

private:
    void ShowNext() {
        const int b = window_.Free();
        if (b < 0) return;
        std::copy(frames_[next_].begin(), frames_[next_].end(), window_.Pels(b));
        window_.Show(b);
        wl_display_roundtrip(client_.display);
        held_.Held(frames_[next_][size_t(kCy - 1 - kWatchedRow) * kCx + 1]);
        next_ ^= 1;
    }
    static void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
    static void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<MinimalClient*>(data)->pressed_ = true;
    }
    static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
    static constexpr wl_keyboard_listener kKeys = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

    SwayServer sway_{kMode};
    VirtualKeyboard keys_{sway_.Ready() ? sway_.Socket() : ""};  // before the window: the seat then has a keyboard
    kaldovir::bench::WaylandClient client_{sway_.Ready() ? sway_.Socket() : ""};
    kaldovir::bench::FullScreenWindow window_{client_};
    std::vector<uint32_t> frames_[2];  // rows top first
    int next_ = 0;
    bool pressed_ = false;  // on the pump thread alone
    HeldFrames held_;
    std::thread pump_;
    bool ready_ = false;
};

void BM_ArrowWaylandMinimal(benchmark::State& state) {
    static MinimalClient client;
    if (!client.Ready()) {
        state.SkipWithError("the minimal client did not show its frame under sway");
        return;
    }
    PressArrows(state, client.Keys(), client.Held());
}
BENCHMARK(BM_ArrowWaylandMinimal)
    ->Name("BM_ArrowWaylandMinimal/1920x1080")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
