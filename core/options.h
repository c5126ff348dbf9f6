// The command line beyond the legacy switches.
#pragma once

#include <string>

#include "pm.h"

struct Options {
    bool help = false;
    bool version = false;
    int display = 0;  // which monitor, from 0
    bool listDisplays = false;
    bool verify = false;  // read the screen back and compare (X11)
    bool render = false;
    std::string renderFile;
    bool sizeGiven = false;
    LONG width = 0, height = 0;
    bool backgroundGiven = false;
    LONG background = 0;
    bool patternGiven = false;
    LONG pattern = 0;
    bool lineColorGiven = false;
    LONG lineColor = 0;
    LONG cycleSeconds = 0;  // a slideshow at start, 0 for none
};

// Reads the options in the GNU style, the legacy switches among them; on an
// unknown option, a bad value or an operand (the program takes none) returns
// false with one line in *error.
bool ParseOptions(int argc, char* argv[], Options* options, std::string* error);
void PrintUsage();
void PrintVersion();
