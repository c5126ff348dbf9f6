// The virtual terminal the program runs on, while the image shows: its
// keyboard in medium-raw mode (press, repeat and release of each key, none
// of them typed into the terminal), its text hidden (KD_GRAPHICS, which
// also keeps the console from switching away). Both are given back at the
// end, also when the program dies of a fatal signal.
#pragma once

#include <termios.h>

#include <memory>
#include <vector>

#include "base/fd.h"
#include "base/result.h"
#include "display/drm/vt_keys.h"

namespace pm::display::drm {

class Terminal {
public:
    // The controlling terminal, which must be the virtual terminal shown.
    static Result<std::unique_ptr<Terminal>> Open();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int Fd() const { return fd_.Get(); }
    const Keymap& Map() const { return map_; }
    // The lock keys' state when the program took the keyboard.
    bool CapsLock() const;
    bool NumLock() const;

private:
    explicit Terminal(UniqueFd fd) : fd_(std::move(fd)) {}
    Result<void> Take(const std::string& name);

    UniqueFd fd_;
    Keymap map_;
    termios saved_{};
    int keyboard_ = 0, mode_ = 0;  // KDGKBMODE and KDGETMODE before
    char leds_ = 0;                // KDGKBLED
    bool taken_ = false;
};

}  // namespace pm::display::drm
