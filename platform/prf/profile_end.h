// The end of the program for its profiles.
#pragma once

namespace pm::prf {

// Writes what each open profile still holds in memory, one replacement per
// file, and closes every profile handle. Runs by itself when the process
// exits; a test that runs the whole program in its own process calls it
// where that program's process would end.
void EndOfProgram();

}  // namespace pm::prf
