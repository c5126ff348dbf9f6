#include "display/drm/console_display.h"

#include <unistd.h>
#include <xf86drm.h>

#include <cerrno>
#include <chrono>
#include <deque>

#include "display/drm/drm_scanout.h"
#include "display/drm/vt_terminal.h"
#include "display/host_wait.h"

namespace pm::display {

namespace {

class ConsoleDisplay final : public Display {
public:
    ConsoleDisplay(std::unique_ptr<drm::Terminal> terminal, std::unique_ptr<drm::Scanout> scanout, std::string card)
        : terminal_(std::move(terminal)), scanout_(std::move(scanout)), card_(std::move(card)),
          keys_(terminal_->Map(), terminal_->CapsLock(), terminal_->NumLock()) {}

    LONG Width() const override { return scanout_->Width(); }
    LONG Height() const override { return scanout_->Height(); }
    PixelFormat Format() const override { return scanout_->Format(); }
    ShownAs Shown() const override { return {.scale = 1, .refreshMilliHz = scanout_->RefreshMilliHz()}; }

    // The buffer is the one scanned out: the frame is written in place.
    PelView BeginFrame(std::vector<RECTL>& damage) override {
        if (lost_) return {};
        if (fresh_) damage.assign(1, RECTL{0, 0, Width(), Height()});
        fresh_ = false;
        return scanout_->View();
    }

    void Present(std::span<const RECTL> damage) override {
        if (lost_ || scanout_->Flush(damage)) return;
        lost_ = true;
        failure_ = "the console display " + card_ + " was lost";
        pending_.push_back(Event{.kind = Event::Kind::Lost});
    }

    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override { wait_.Wake(); }

    // A console has no task list and nothing to minimise to.
    void SetTitle(std::string_view) override {}
    void Minimize() override {}
    void Restore() override {}

    std::string Failure() const override { return failure_; }

private:
    bool NextEvent(Event& event);
    void ReadKeys();

    // Given back in the reverse order: the output's CRTC first, then the
    // terminal's text over it.
    std::unique_ptr<drm::Terminal> terminal_;
    std::unique_ptr<drm::Scanout> scanout_;
    const std::string card_;
    HostWait wait_;
    drm::MediumRaw raw_;
    drm::VtKeys keys_;
    std::deque<Event> pending_;
    bool fresh_ = true;   // nothing composed into the buffer yet
    bool lost_ = false;
    bool hungUp_ = false;  // the terminal is gone (the session ended)
    std::string failure_;
};

void ConsoleDisplay::ReadKeys() {
    uint8_t bytes[256];
    std::vector<drm::MediumRaw::Key> keys;
    for (;;) {
        const ssize_t n = read(terminal_->Fd(), bytes, sizeof bytes);
        if (n > 0) {
            raw_.Feed(bytes, size_t(n), keys);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // A hung-up terminal reads as its end: the session is over, as on SIGHUP.
            hungUp_ = true;
            keys.clear();
            pending_.push_back(Event{.kind = Event::Kind::Terminate});
        }
        break;
    }
    for (const auto& k : keys) {
        const auto key = keys_.Key(k.code, k.down);
        if (!key) continue;
        const Event& e = *key;
        const bool press = e.down && !e.repeat;
        // Ctrl+C ends the program as it would from the terminal (which
        // sends no signal while the keyboard is the program's), keeping the
        // choice; without a desktop nobody turns Alt+F4 into a close request.
        if ((e.kc & (KC_CTRL | KC_ALT)) == KC_CTRL && (e.ch == 'c' || e.ch == 'C')) {
            if (press) pending_.push_back(Event{.kind = Event::Kind::Terminate});
            continue;
        }
        if (e.vk == VK_F4 && (e.kc & KC_ALT)) {
            if (press) pending_.push_back(Event{.kind = Event::Kind::Close});
            continue;
        }
        pending_.push_back(e);
    }
}

bool ConsoleDisplay::NextEvent(Event& event) {
    if (pending_.empty() && !hungUp_) ReadKeys();
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    if (wait_.TakeSignal()) {
        event = Event{.kind = Event::Kind::Terminate};
        return true;
    }
    return false;
}

bool ConsoleDisplay::WaitEvent(Event& event, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (NextEvent(event)) return true;
        if (wait_.TakeWake()) return false;
        int left = -1;
        if (timeoutMs >= 0) {
            left = int(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return false;
        }
        pollfd keyboard{terminal_->Fd(), POLLIN, 0};
        if (hungUp_)
            wait_.Wait({}, left);
        else
            wait_.Wait({&keyboard, 1}, left);
    }
}

// Why the card cannot be the program's to set modes on, or nothing.
Result<void> BeMaster(int fd, const std::string& card) {
    if (drmIsMaster(fd)) return {};
    drmSetMaster(fd);  // allowed where nobody holds it (or as root)
    if (drmIsMaster(fd)) return {};
    return Failure{"another program shows on the console display " + card +
                   " (a desktop, or a program on another console): end it first"};
}

}  // namespace

Result<std::unique_ptr<Display>> OpenConsole(int monitor, std::vector<std::string>* warnings) {
    auto outputs = drm::FindOutputs();
    if (!outputs) return outputs.Error();
    if (monitor < 0 || size_t(monitor) >= outputs->size()) return NoSuchMonitor(monitor, outputs->size());
    const drm::Output& output = (*outputs)[size_t(monitor)];
    if (output.mode.hdisplay > host::kMaxScreenSide || output.mode.vdisplay > host::kMaxScreenSide)
        return Failure{"output " + output.name + " has no mode the program can fill"};
    auto card = drm::OpenCard(output.card);
    if (!card) return card.Error();
    if (auto master = BeMaster(card->Get(), output.card); !master) return master.Error();
    auto terminal = drm::Terminal::Open();
    if (!terminal) return terminal.Error();
    auto scanout = drm::Scanout::Start(std::move(*card), output);
    if (!scanout) return scanout.Error();
    if (!output.preferred && warnings)
        warnings->push_back("output " + output.name + " names no native mode; it shows " +
                            std::to_string(output.mode.hdisplay) + "x" + std::to_string(output.mode.vdisplay) +
                            ", the first mode it lists, which the monitor may scale");
    return std::unique_ptr<Display>(
        std::make_unique<ConsoleDisplay>(std::move(*terminal), std::move(*scanout), output.card));
}

Result<std::vector<host::Monitor>> ListConsoleOutputs() {
    auto outputs = drm::FindOutputs();
    if (!outputs) return outputs.Error();
    return drm::Monitors(*outputs);
}

}  // namespace pm::display
