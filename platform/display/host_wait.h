// What every real host's wait for input has besides its own connection: a
// wake-up from another thread, and the termination signals (SIGTERM, SIGINT,
// SIGHUP). While a HostWait lives those signals only mark it, so that the
// program can end as a close from the desktop would, keeping the user's
// choice; their default action would end the process on the spot.
#pragma once

#include <poll.h>

#include <span>

#include "base/fd.h"

namespace pm::display {

class HostWait {
public:
    // One at a time: the signals have one handler.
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
