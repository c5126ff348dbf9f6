#pragma once

#include "win/system.h"

namespace pm::win {

// The class a name stands for, preferring the given anchor block's own.
// The result stays valid until the next registration.
const WindowClass* FindClass(const Held& lock, PCSZ name, HAB hab);

}  // namespace pm::win
