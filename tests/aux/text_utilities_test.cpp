/*
 * Checks randomfrom, random, parse and rmallws, mostly with tables of inputs and wanted results.
 * randomfrom takes the draw as an argument, which makes its cases repeatable, while random is
 * compared with it over the same rand() sequence. parse fills buffers the caller supplies and
 * rmallws edits the string in place, so the tests own that memory and inspect it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "auxiliary/auxiliary.h"

struct RandomCase {
    SHORT a, b;
    int r;
    LONG expected;
};

TEST(Random, FormulaForGivenDraws) {
    // The expected values follow a + (b - a + 1) * r / 32767, truncated toward zero, with b + 1
    // brought back to b. For 1 to 6 and r = 16383 that is 1 + 2.9999, hence 3; r = 32767 gives 7,
    // hence 6.
    const RandomCase cases[] = {
        {1, 6, 0, 1},
        {1, 6, 16383, 3},
        {1, 6, 32766, 6},
        {10, 10, 0, 10},
        {10, 10, 12345, 10},
        {10, 10, 32766, 10},
        {-3, 3, 0, -3},
        {-3, 3, 1000, -2},  // h is about -2.79: truncation toward zero
        {-3, 3, 20000, 1},
        {5, 2, 0, 5},  // reversed bounds: width -2
        {5, 2, 32766, 3},
        {-32768, 32767, 32766, 32766},
        // one above the range is never returned
        {1, 6, 32767, 6},
        {10, 10, 32767, 10},
        {-32768, 32767, 32767, 32767},
        {32767, 32767, 32766, 32767},  // the sum rounds up to b + 1
        {-3, -1, 30000, -1},           // h is about -0.25, truncated to 0
    };
    for (const RandomCase& c : cases)
        EXPECT_EQ(randomfrom(c.a, c.b, c.r), c.expected) << "random(" << c.a << ", " << c.b << ") r=" << c.r;
}

TEST(Random, StaysWithinBoundsForEveryDraw) {
    // The ranges include one wholly below zero, where truncation moves values up, and ones ending
    // at the top of SHORT, where rounding can step past the bound.
    const SHORT bounds[][2] = {{1, 6}, {-3, 3}, {-3, -1}, {-32768, 32767}, {32760, 32767}, {0, 0}};
    for (const auto& ab : bounds)
        for (int r = 0; r <= 32767; ++r) {
            LONG v = randomfrom(ab[0], ab[1], r);
            ASSERT_GE(v, ab[0]) << r;
            ASSERT_LE(v, ab[1]) << r;
        }
}

TEST(Random, DrawsFromTheUnseededGenerator) {
    // In C, srand(1) gives the same sequence as never seeding. The second call rewinds the
    // generator, so that random meets the very draw kept in r.
    srand(1);
    int r = rand();
    srand(1);
    EXPECT_EQ(random(-100, 100), randomfrom(-100, 100, r));
}

struct ParseCase {
    const char* text;
    const char* token;
    const char* before;
    const char* after;
};

TEST(Parse, SplitsAtTheFirstOccurrence) {
    const ParseCase cases[] = {
        {"key=value", "=", "key", "value"},
        {"no separator", ";", "no separator", ""},
        {"empty token", "", "empty token", ""},
        {"::rest", "::", "", "rest"},
        {"front::", "::", "front", ""},
        {"a, b, c", ", ", "a", "b, c"},
        {"aab", "ab", "a", ""},  // a partial match hides no later occurrence
        {"abab", "abb", "abab", ""},
        {"", "x", "", ""},
        {"", "", "", ""},
        {"x", "longer than text", "x", ""},
    };
    for (const ParseCase& c : cases) {
        // Neither half can be longer than the text, so strlen + 1 bytes are enough for each. The
        // '#' filling makes a missing terminator visible in the comparison.
        std::string before(strlen(c.text) + 1, '#');
        std::string after(strlen(c.text) + 1, '#');
        parse(c.text, c.token, before.data(), after.data());
        EXPECT_STREQ(before.c_str(), c.before) << c.text << " / " << c.token;
        EXPECT_STREQ(after.c_str(), c.after) << c.text << " / " << c.token;
    }
}

TEST(Parse, WritesNoMoreThanTheTextNeeds) {
    // Guard bytes right behind strlen(text) + 1 stay untouched.
    const char* text = "left|right";
    size_t need = strlen(text) + 1;
    std::string before(need + 4, '#'), after(need + 4, '#');
    parse(text, "|", before.data(), after.data());
    EXPECT_EQ(before.substr(need), "####");
    EXPECT_EQ(after.substr(need), "####");
    EXPECT_STREQ(before.c_str(), "left");
    EXPECT_STREQ(after.c_str(), "right");
}

TEST(Rmallws, DropsExactlyTheSixClassicWhiteSpaceBytes) {
    // every byte from 1 to 255, white space included
    std::string all;
    for (int c = 1; c <= 255; ++c) all.push_back(static_cast<char>(c));
    std::string kept;
    // Space and the five bytes from tab to carriage return make six. Bytes such as 0x85 and 0xA0,
    // which some locales count as space, must stay. Zero is not among the inputs because it would
    // end the string.
    for (int c = 1; c <= 255; ++c)
        if (c != ' ' && !(c >= 0x09 && c <= 0x0D)) kept.push_back(static_cast<char>(c));

    PSZ result = rmallws(all.data());
    EXPECT_EQ(result, all.data());
    EXPECT_EQ(std::string(result), kept);
    EXPECT_EQ(strlen(result), 255u - 6u);
}

TEST(Rmallws, WhiteSpaceOnlyAndNone) {
    // These are arrays, not pointers to literals, because rmallws writes into its argument.
    char blank[] = " \t\n\v\f\r  ";
    EXPECT_STREQ(rmallws(blank), "");
    char word[] = "unchanged";
    EXPECT_STREQ(rmallws(word), "unchanged");
    char mixed[] = " a b\tc\r\n";
    EXPECT_STREQ(rmallws(mixed), "abc");
}
