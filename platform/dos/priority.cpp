// Thread priority on the host scheduler. The legacy classes map to Linux
// policies: idle time to SCHED_IDLE, regular and foreground server to
// SCHED_OTHER with a nice value from the level, time critical to SCHED_RR.
// SCHED_IDLE has no order among its threads, so the level within the idle
// class is kept but does not reach the host.
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "pm.h"

namespace pm::dos {
namespace {

constexpr LONG kMaxDelta = 31;
constexpr LONG kMaxLevel = 31;

struct Priority {
    ULONG cls = PRTYC_REGULAR;
    LONG level = 0;
};

// Every thread starts in the regular class at level 0.
thread_local Priority current;

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

bool SetPolicy(pid_t tid, int policy, int rtPriority) {
    sched_param param{};
    param.sched_priority = rtPriority;
    return sched_setscheduler(tid, policy, &param) == 0;
}

// Nice value for the two SCHED_OTHER classes: regular levels 0..31 give nice
// 0 .. -9, foreground server levels give -10 .. -19, so a foreground server
// always runs ahead of a regular thread.
int NiceFor(ULONG cls, LONG level) {
    int n = static_cast<int>(level * 10 / (kMaxLevel + 1));
    return cls == PRTYC_FOREGROUNDSERVER ? -10 - n : -n;
}

APIRET Apply(pid_t tid, Priority p) {
    switch (p.cls) {
    case PRTYC_IDLETIME:
        if (SetPolicy(tid, SCHED_IDLE, 0)) return NO_ERROR;
        // Where SCHED_IDLE is refused the lowest nice value comes closest.
        if (SetPolicy(tid, SCHED_OTHER, 0) && setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19) == 0)
            return NO_ERROR;
        return ERROR_ACCESS_DENIED;
    case PRTYC_TIMECRITICAL: {
        int lo = sched_get_priority_min(SCHED_RR);
        int hi = sched_get_priority_max(SCHED_RR);
        int prio = lo + static_cast<int>((hi - lo) * p.level / kMaxLevel);
        return SetPolicy(tid, SCHED_RR, prio) ? NO_ERROR : ERROR_ACCESS_DENIED;
    }
    default:
        // Leaving SCHED_IDLE or lowering the nice value needs privilege the
        // process may not have; then nothing changes.
        if (!SetPolicy(tid, SCHED_OTHER, 0)) return ERROR_ACCESS_DENIED;
        if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(p.cls, p.level)) != 0)
            return ERROR_ACCESS_DENIED;
        return NO_ERROR;
    }
}

}  // namespace
}  // namespace pm::dos

APIRET DosSetPriority(ULONG ulScope, ULONG ulClass, LONG lDelta, ULONG ulID) {
    using namespace pm::dos;
    if (ulScope != PRTYS_THREAD) return ERROR_INVALID_SCOPE;
    if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
    if (lDelta < -kMaxDelta || lDelta > kMaxDelta) return ERROR_INVALID_PDELTA;
    pid_t self = gettid();
    if (ulID != 0 && ulID != static_cast<ULONG>(self)) return ERROR_INVALID_THREADID;

    // A new class starts at the delta as its level; no change of class moves
    // the level by the delta.
    Priority next = current;
    if (ulClass == PRTYC_NOCHANGE) {
        next.level = Clamp(current.level + lDelta, 0, kMaxLevel);
    } else {
        next.cls = ulClass;
        next.level = Clamp(lDelta, 0, kMaxLevel);
    }
    APIRET rc = Apply(self, next);
    if (rc == NO_ERROR) current = next;
    return rc;
}
