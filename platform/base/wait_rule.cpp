/*
 * Keeps one flag per thread, so a thread's wait is checked only against its own hold of the lock.
 */
#include "base/wait_rule.h"

#include <cassert>

namespace pm {

namespace {

thread_local bool held = false;

}  // namespace

bool WindowLockHeld() { return held; }

void NoteWindowLock(bool taken) { held = taken; }

void AssertMayWaitForDisplay() {
    assert(!held && "the display waits while the window system's lock is held");
}

}  // namespace pm
