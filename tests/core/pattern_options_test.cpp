// --pattern, --background and --line-colour take every choice the settings
// dialog offers, by name in any case or by number, and nothing beyond them.
#include <gtest/gtest.h>

#include <string>

#include "core/options.h"
#include "ui/ui.h"

namespace {

// Runs ParseOptions on five arguments: a null program name, "--render a.png", then the option and
// its value, with a null pointer closing argv as in main. The strings are copies because argv
// needs writable characters, and they live only until this returns.
bool Parse(std::string option, std::string value, Options* o, std::string* error) {
    std::string render = "--render", file = "a.png";
    char* argv[] = {nullptr, render.data(), file.data(), option.data(), value.data(), nullptr};
    return ParseOptions(5, argv, o, error);
}

// Names are matched with their spaces and signs but in any case, and "--line-color" reaches the
// same field as "--line-colour".
TEST(ChoiceOptions, NamesAndNumbersOfEveryChoice) {
    const struct {
        const char* option;
        const char* value;
        // A pointer to member, so that one table and one loop can check three different fields of
        // Options.
        LONG Options::*field;
        LONG want;
    } cases[] = {
        {"--pattern", "None", &Options::pattern, 0},
        {"--pattern", "circle 1", &Options::pattern, 3},
        {"--pattern", "LINES", &Options::pattern, 5},
        {"--pattern", "Colour Bars", &Options::pattern, 7},
        {"--pattern", "Text", &Options::pattern, 9},
        {"--pattern", "geometry", &Options::pattern, 10},
        {"--pattern", "Gamma", &Options::pattern, 11},
        {"--pattern", "broadcast BARS", &Options::pattern, 12},
        {"--pattern", "Flicker", &Options::pattern, 13},
        {"--pattern", "9", &Options::pattern, 9},
        {"--background", "Blue", &Options::background, 4},
        {"--background", "grey 50 %", &Options::background, 5},
        {"--background", "Grey 25 %", &Options::background, 6},
        {"--background", "7", &Options::background, 7},
        {"--line-colour", "automatic", &Options::lineColor, 0},
        {"--line-colour", "Red", &Options::lineColor, 3},
        {"--line-color", "5", &Options::lineColor, 5},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a value set by an earlier one can't satisfy a later one.
        Options o;
        std::string error;
        EXPECT_TRUE(Parse(c.option, c.value, &o, &error)) << c.option << " " << c.value << ": " << error;
        EXPECT_EQ(o.*c.field, c.want) << c.option << " " << c.value;
    }
}

// Choices count from 0, so the count itself is the first number too high and -1 the first too low.
// "Colour" and "Grey" are only the beginnings of names such as "Colour Bars" and "Grey 50 %", and
// a part of a name must not be taken for it.
TEST(ChoiceOptions, OthersAreRefusedNamingTheLastChoice) {
    const struct {
        const char* option;
        PSZ* names;
        LONG count;
    } options[] = {
        {"--pattern", apszPattern, NUM_PATTERNS},
        {"--background", apszBackground, NUM_BACKGROUNDS},
        {"--line-colour", apszLineColor, NUM_LINECOLORS},
    };
    for (const auto& opt : options) {
        // Number, space, name: for a list ending with Flicker at 13 the message must contain "13
        // Flicker".
        const std::string last = std::to_string(opt.count - 1) + " " + opt.names[opt.count - 1];
        for (std::string bad : {std::to_string(opt.count), std::string("-1"), std::string("Colour"), std::string("Grey")}) {
            Options o;
            std::string error;
            EXPECT_FALSE(Parse(opt.option, bad, &o, &error)) << opt.option << " " << bad;
            EXPECT_NE(error.find(last), std::string::npos) << error;
        }
    }
}

}  // namespace
