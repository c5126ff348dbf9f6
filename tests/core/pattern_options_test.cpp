// --pattern takes every pattern the settings dialog offers, by name in any
// case or by number, and nothing beyond them.
#include <gtest/gtest.h>

#include <string>

#include "core/options.h"

namespace {

// Runs the parser on a full command line with value as the argument of --pattern. The strings are
// local copies because argv needs writable characters; the count of 5 includes the null program
// name but not the closing null.
bool Parse(std::string value, Options* o, std::string* error) {
    std::string render = "--render", file = "a.png", pattern = "--pattern";
    char* argv[] = {nullptr, render.data(), file.data(), pattern.data(), value.data(), nullptr};
    return ParseOptions(5, argv, o, error);
}

TEST(PatternOption, NamesAndNumbersOfEveryPattern) {
    const struct {
        const char* value;
        LONG pattern;
    } cases[] = {{"None", 0},        {"circle 1", 3}, {"Ramps", 4}, {"LINES", 5}, {"checkerboard", 6},
                 {"Colour Bars", 7}, {"levels", 8},   {"Text", 9},  {"9", 9},     {"4", 4}};
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_TRUE(Parse(c.value, &o, &error)) << c.value << ": " << error;
        EXPECT_EQ(o.pattern, c.pattern) << c.value;
    }
    // One past the last number, a negative one, a mere prefix of a name and another spelling. The
    // message must list the choices as far as the last, "9 Text".
    for (const char* bad : {"10", "-1", "Colour", "Color bars"}) {
        Options o;
        std::string error;
        EXPECT_FALSE(Parse(bad, &o, &error)) << bad;
        EXPECT_NE(error.find("9 Text"), std::string::npos) << error;
    }
}

}  // namespace
