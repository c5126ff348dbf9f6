// What every real host's wait for input has besides its own connection: a
// wake-up from another thread, and the termination signals (SIGTERM, SIGINT,
// SIGHUP). While any HostWait lives those signals only mark every one that
// lives, so that the program can end as a close from the desktop would,
// keeping the user's choice; their default action would end the process on
// the spot. The signal set-up is one for the process: made with the first
// HostWait, put back with the last.
#pragma once

#include <poll.h>

#include <span>

#include "base/fd.h"

namespace pm::display {

class HostWait {
public:
    // Up to eight at a time (a display being replaced, one opening).
    HostWait();
    ~HostWait();
    HostWait(const HostWait&) = delete;
    HostWait& operator=(const HostWait&) = delete;

    // False when its descriptors could not be had (the driver cannot wait then).
    bool Ready() const { return wake_.Valid() && signals_.Valid(); }

    // Ends a Wait on any thread, or the next one.
    void Wake();
    // Waits up to timeoutMs (-1: for ever) until one of the driver's own fds
    // has its events, a wake-up or a signal comes; their revents say which.
    // Never with the window system's lock held (debug builds stop).
    void Wait(std::span<pollfd> fds, int timeoutMs);
    // Whether a wake-up, or a signal, came since the last call.
    bool TakeWake();
    bool TakeSignal();

private:
    UniqueFd wake_;     // eventfd
    UniqueFd signals_;  // read end of the signal handler's pipe
    UniqueFd signalWrite_;
};

}  // namespace pm::display
