/*
 * Turns the command line into an Options record and prints the help and version texts.
 * ParseOptions walks the arguments once, cuts a long option at its "=", checks each value through
 * the small parsers above it and fills the record as it goes, then tests the combinations when all
 * options are known. The first problem ends the walk with one line in *error, and the record may
 * by then be partly filled. The name tables of the settings dialog serve both the parser and the
 * help, so the choices listed are the ones accepted.
 */
#include "core/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "pmhost.h"
#include "ui/ui.h"

namespace {

// An hour an image at most; the timer counts milliseconds in 32 bits anyway.
constexpr LONG kMaxCycleSeconds = 3600;

// The whole text must be one decimal number within low..high. from_chars skips no blanks and takes
// no plus sign, so " 5", "+5", "5s" and the empty text all fail, as does a number too large for
// LONG. *value is written only on success, so a caller's default survives a bad text.
bool ParseNumber(std::string_view text, LONG low, LONG high, LONG* value) {
    LONG v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    *value = v;
    return true;
}

// Compares byte by byte with tolower, which needs the casts to unsigned char: a negative char
// other than EOF is undefined there.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// An index or one of the names the settings dialog shows.
bool ParseChoice(std::string_view text, PSZ* names, LONG count, LONG* value) {
    // The number is tried first. One out of range is not refused here but goes on to the names,
    // and fails when none of them matches.
    if (ParseNumber(text, 0, count - 1, value)) return true;
    for (LONG i = 0; i < count; ++i)
        if (EqualsIgnoringCase(text, names[i])) {
            *value = i;
            return true;
        }
    return false;
}

// Splits at the first x, so "640x480" gives 640 and 480, while "640x" and "640x480x2" fail in the
// second ParseNumber. With a good width and a bad height *width has already been written, so the
// result counts only when true is returned.
bool ParseSize(std::string_view text, LONG* width, LONG* height) {
    size_t x = text.find_first_of("xX");
    const LONG most = pm::host::kMaxScreenSide;
    return x != std::string_view::npos && ParseNumber(text.substr(0, x), 1, most, width) &&
           ParseNumber(text.substr(x + 1), 1, most, height);
}

// -V, -d, -x and their "/" forms: accepted everywhere, with no effect.
bool IsLegacySwitch(std::string_view arg) {
    // Exactly two characters and case-sensitive: "-v" or "-dx" is not taken here and ends as an
    // unrecognized option.
    return arg.size() == 2 && (arg[0] == '-' || arg[0] == '/') && (arg[1] == 'V' || arg[1] == 'd' || arg[1] == 'x');
}

// Builds the list for messages and help in the form "0 name, 1 name". PrintRow breaks its lines at
// the ", " between entries.
std::string Choices(PSZ* names, LONG count) {
    std::string s;
    for (LONG i = 0; i < count; ++i) s += (i ? ", " : "") + std::to_string(i) + " " + names[i];
    return s;
}

}  // namespace

bool ParseOptions(int argc, char* argv[], Options* o, std::string* error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty argument and a lone "-" count as operands, as does whatever follows "--". A "/"
        // opens an option here, so a path such as /tmp/a.png is reported as an unrecognized
        // option, not as an operand.
        if (optionsEnded || !(arg.starts_with("-") || arg.starts_with("/")) || arg == "-") {
            *error = "extra operand " + pm::host::Quoted(arg);
            return false;
        }
        if (arg == "--") {
            // As operands are refused, "--" passes only as the last argument.
            optionsEnded = true;
            continue;
        }
        // Tested before the name is looked up. A legacy switch standing where an option's value is
        // due does not get here, because takeValue has already stepped over it.
        if (IsLegacySwitch(arg)) continue;
        std::string_view value;
        bool hasValue = false;
        if (arg.starts_with("--")) {
            // Only the first "=" splits, so "--render=a=b.png" names the file a=b.png. hasValue is
            // kept apart from value so that "--render=" counts as given but empty.
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasValue = true;
            }
        }
        // Taken after the cut, so messages name the option without its value.
        const std::string name(arg);
        // Gives the option its value: the part after "=", or else the next argument, which is
        // consumed by moving the loop's i. That argument is taken even when it looks like an
        // option: "--render --verify" writes to a file called --verify.
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                *error = "option " + pm::host::Quoted(name) + " requires an argument";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // For options that are plain flags: "--help=" is refused too, since an empty value is
        // still a value.
        auto noValue = [&]() -> bool {
            if (hasValue) *error = "option " + pm::host::Quoted(name) + " doesn't allow an argument";
            return !hasValue;
        };
        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            // Only noted, and the walk goes on, so a bad option after --help is still an error.
            o->help = true;
        } else if (arg == "--version") {
            if (!noValue()) return false;
            o->version = true;
        } else if (arg == "--debug") {
            // known here, acted on by doargs, which turns the debug log on
            if (!noValue()) return false;
        } else if (arg == "--list-displays") {
            if (!noValue()) return false;
            o->listDisplays = true;
        } else if (arg == "--verify") {
            if (!noValue()) return false;
            o->verify = true;
        } else if (arg == "--display") {
            // ParseNumber writes a LONG and the field is an int, hence the detour through n.
            // Whether the monitor exists shows only when the display is opened or asked for its
            // size.
            LONG n = 0;
            if (!takeValue()) return false;
            if (!ParseNumber(value, 0, 63, &n)) {
                *error = "--display takes a monitor number from 0, not " + pm::host::Quoted(value);
                return false;
            }
            o->display = n;
        } else if (arg == "--render") {
            if (!takeValue()) return false;
            // Catches both "--render=" and an empty next argument.
            if (value.empty()) {
                *error = "--render needs a file name";
                return false;
            }
            o->render = true;
            o->renderFile = value;
        } else if (arg == "--size") {
            if (!takeValue()) return false;
            if (!ParseSize(value, &o->width, &o->height)) {
                *error = "--size takes WIDTHxHEIGHT, each 1 to " + std::to_string(pm::host::kMaxScreenSide) +
                         ", not " + pm::host::Quoted(value);
                return false;
            }
            // Set only once both sides are good; without it the caller takes the size from the
            // display.
            o->sizeGiven = true;
        } else if (arg == "--background") {
            if (!takeValue()) return false;
            if (!ParseChoice(value, apszBackground, NUM_BACKGROUNDS, &o->background)) {
                *error = "--background takes one of " + Choices(apszBackground, NUM_BACKGROUNDS) + ", not " +
                         pm::host::Quoted(value);
                return false;
            }
            // The flag tells a chosen 0 from no choice at all, since 0 is a valid index as well as
            // the field's default.
            o->backgroundGiven = true;
        } else if (arg == "--pattern") {
            if (!takeValue()) return false;
            if (!ParseChoice(value, apszPattern, NUM_PATTERNS, &o->pattern)) {
                *error = "--pattern takes one of " + Choices(apszPattern, NUM_PATTERNS) + ", not " +
                         pm::host::Quoted(value);
                return false;
            }
            o->patternGiven = true;
        } else if (arg == "--line-colour" || arg == "--line-color") {
            if (!takeValue()) return false;
            // Both spellings fill the same field, and the message repeats the one the user typed.
            if (!ParseChoice(value, apszLineColor, NUM_LINECOLORS, &o->lineColor)) {
                *error = std::string(arg) + " takes one of " + Choices(apszLineColor, NUM_LINECOLORS) + ", not " +
                         pm::host::Quoted(value);
                return false;
            }
            o->lineColorGiven = true;
        } else if (arg == "--cycle") {
            if (!takeValue()) return false;
            // The least is 1, so 0 in the field keeps meaning that no slideshow was asked for,
            // which the check after the loop relies on.
            if (!ParseNumber(value, 1, kMaxCycleSeconds, &o->cycleSeconds)) {
                *error = "--cycle takes the seconds each image shows, 1 to " + std::to_string(kMaxCycleSeconds) +
                         ", not " + pm::host::Quoted(value);
                return false;
            }
        } else {
            *error = "unrecognized option " + pm::host::Quoted(argv[i]);
            return false;
        }
    }
    // The combinations are checked after the loop because the options may come in either order,
    // --size before --render for instance.
    if (!o->render && o->sizeGiven) {
        *error = "--size goes with --render FILE.png";
        return false;
    }
    if (o->render && (o->verify || o->listDisplays || o->cycleSeconds)) {
        *error = "--verify, --list-displays and --cycle go with the display, not with --render";
        return false;
    }
    return true;
}

namespace {

// One entry of the help's table: the name in a column of its own, the text
// beside it, wrapped after a comma so that no choice is split.
void PrintRow(const char* name, const std::string& text) {
    const size_t kColumn = 24, kWidth = 100;
    std::string line = std::string("  ") + name;
    if (text.empty()) {
        std::printf("%s\n", line.c_str());
        return;
    }
    // Pads the name to the text column; a name that reaches it or runs past it still gets one
    // blank before the text.
    line.resize(std::max(line.size() + 1, kColumn), ' ');
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.size();
        if (end - start > kWidth - kColumn) {
            // Looks backwards for the last ", " starting at most 76 characters (100 - 24) into the
            // rest.
            size_t comma = text.rfind(", ", start + kWidth - kColumn);
            // The comma stays at the end of its line. With no comma to break at, the whole rest
            // goes on one line, however long. Requiring comma > start makes each round move
            // forward.
            end = comma != std::string::npos && comma > start ? comma + 1 : end;
        }
        std::printf("%s%s\n", line.c_str(), text.substr(start, end - start).c_str());
        // Drops the blank after the comma; past the end of the text it finds nothing and the loop
        // stops.
        start = text.find_first_not_of(' ', end);
        if (start == std::string::npos) break;
        line.assign(kColumn, ' ');
    }
}

}  // namespace

// The rows for choices and for --cycle are built from the tables and the limit the parser uses, so
// they follow a change there; the other texts are fixed and must be kept in step by hand.
void PrintUsage() {
    std::printf(
        "Usage: kaldovir [--display N] [--verify] [--debug] [--cycle SECONDS] [CHOICE...]\n"
        "       kaldovir --list-displays\n"
        "       kaldovir --render FILE.png [--size WxH] [CHOICE...]\n"
        "CHOICE: --background N|NAME, --pattern N|NAME, --line-colour N|NAME (the window starts on it)\n"
        "\n"
        "Fills the whole display with a test image, one image pel on every physical pixel.\n"
        "\nOptions:\n");
    PrintRow("--display N", "fill monitor N (from 0; default 0)");
    PrintRow("--list-displays", "list the monitors with their number, native mode, position and scale");
    PrintRow("--verify", "read the screen back after each frame and say whether it shows the image exactly "
                         "(X11 without a compositor); exit status 1 when it once did not");
    PrintRow("--debug", "write a debug log to kaldovir.dbg");
    PrintRow("--render FILE.png", "write the screen-sized test image to FILE.png and quit, without a display");
    PrintRow("--size WxH", "size of that image (default: the display's size)");
    PrintRow("--background B", Choices(apszBackground, NUM_BACKGROUNDS) + " (default: the stored choice)");
    PrintRow("--pattern P", Choices(apszPattern, NUM_PATTERNS) + " (default: the stored choice)");
    PrintRow("--line-colour L", Choices(apszLineColor, NUM_LINECOLORS) + " (default: the stored choice)");
    PrintRow("--cycle SECONDS", "show each image for SECONDS (1 to " + std::to_string(kMaxCycleSeconds) +
                                    ") in turn; any key stops");
    PrintRow("--help, --version", "");
    PrintRow("-V, -d, -x", "accepted for compatibility; no effect");
    std::printf("\nKeys and mouse:\n");
    PrintRow("Arrow keys", "shift the image by one pel; on Motion and Flicker Up and Down set their pace");
    PrintRow("P, Shift+P", "next, previous pattern");
    PrintRow("B, Shift+B", "next, previous background");
    PrintRow("C, Shift+C", "next, previous line colour");
    PrintRow("Space, Enter", "on Flicker: start or stop the flashing");
    PrintRow("Tab", "on Flicker: the inversion test or a blink of the whole screen");
    PrintRow("S", "start the slideshow (5 seconds an image unless --cycle says); any key stops it");
    PrintRow("Left or right click", "open the settings (the image changes at once)");
    PrintRow("F1, H, ?", "show the keys, the image and the screen; any key closes it");
    PrintRow("Esc, Exit", "save the settings and quit");
    std::printf("\nFiles:\n");
    PrintRow("kaldovir.ini", "the stored choices (one the command line made only once changed), in "
                             "~/.config/kaldovir/ ($XDG_CONFIG_HOME/kaldovir/ where that is set), or in the current "
                             "directory where one is there");
    PrintRow("kaldovir.dbg", "the debug log in the current directory, with --debug");
}

void PrintVersion() {
    std::printf("kaldovir %s\n"
                "Copyright (C) %s\n"
                "License MIT: <https://opensource.org/licenses/MIT>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                KALDOVIR_VERSION, KALDOVIR_COPYRIGHT);
}
