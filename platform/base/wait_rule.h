// One half of the lock rule (win/system.h): the window system's lock is
// never held while the display waits (for a buffer, a frame callback, the
// screen read back, input). The window system notes here which threads hold
// its lock; the drivers ask before they wait.
#pragma once

namespace pm {

// Whether the calling thread holds the window system's lock; the window
// system's lock token keeps it.
bool WindowLockHeld();
void NoteWindowLock(bool held);

// Stops a debug build when the calling thread holds the window system's
// lock: a display about to wait calls it first.
void AssertMayWaitForDisplay();

}  // namespace pm
