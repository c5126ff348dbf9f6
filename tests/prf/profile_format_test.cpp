#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "prf/profile_format.h"

using pm::prf::Content;
using pm::prf::Parse;
using pm::prf::Serialize;

// The 12-byte value ends in a NUL and goes out quoted with \0 at its end, while the four-byte
// numbers go out as hex pairs. BACKGROUND comes before PATTERN although it is set second.
TEST(ProfileFormat, WritesSettingsAsHexBytes) {
    Content c;
    c["KALDOVIR"]["PATTERN"] = std::string("\x02\x00\x00\x00", 4);
    c["KALDOVIR"]["BACKGROUND"] = std::string("\xff\xff\xff\xff", 4);
    c["OTHER"]["Name"] = std::string("Hello \"you\"\0", 12);
    EXPECT_EQ(Serialize(c),
              "[KALDOVIR]\n"
              "BACKGROUND = hex:ff ff ff ff\n"
              "PATTERN = hex:02 00 00 00\n"
              "\n"
              "[OTHER]\n"
              "Name = \"Hello \\\"you\\\"\\0\"\n");
}

TEST(ProfileFormat, AnyBytesAndNamesSurviveTheRoundTrip) {
    Content c;
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    c["app"]["all bytes"] = all;
    c["app"]["empty"] = std::string();
    // Nine bytes: a, backslash, b, quote, c, newline, tab, carriage return and NUL. The explicit
    // length keeps the NUL, at which a plain literal would end.
    c["app"]["text with escapes"] = std::string("a\\b\"c\n\t\r\0", 9);
    c["app"]["nul only"] = std::string("\0", 1);
    // names that cannot go out bare
    for (const char* name : {" lead", "trail ", "a=b", "x]y", "#hash", ";semi", "[br", "\"q", "tab\there",
                             "line\nbreak", "\x7f", "\xc3\xbc-utf8"}) {
        // Each name serves as a header and as a key, since both places have to quote it.
        c[name][name] = std::string("v");
        c["app"][name] = std::string(name);
    }
    pm::prf::ParseResult r = Parse(Serialize(c));
    EXPECT_EQ(r.badLines, 0u) << Serialize(c);
    EXPECT_EQ(r.content, c);
}

TEST(ProfileFormat, ReadsWhatAPersonWrites) {
    pm::prf::ParseResult r = Parse(
        "# settings\r\n"
        "; another comment\n"
        "\n"
        "  [ KALDOVIR ]  \r\n"
        "PATTERN=hex:03000000\n"
        "\tBACKGROUND   =   hex: 01 00  00 00   \n"
        "\"quoted key\" = \"x\\x41\\0\"\n"
        "UPPER = hex:0A Bc fF 9E\n"  // digits in either case, as editors and people write them
        "ESCAPES = \"\\x4A\\x4b\\xEf\"\n"
        "[KALDOVIR]\n"  // a repeated header goes on with the same application
        "PATTERN = hex:04 00 00 00\n");  // and a repeated key wins
    EXPECT_EQ(r.badLines, 0u);
    Content want;
    want["KALDOVIR"]["PATTERN"] = std::string("\x04\0\0\0", 4);
    want["KALDOVIR"]["BACKGROUND"] = std::string("\x01\0\0\0", 4);
    want["KALDOVIR"]["quoted key"] = std::string("xA\0", 3);
    want["KALDOVIR"]["UPPER"] = std::string("\x0a\xbc\xff\x9e", 4);
    want["KALDOVIR"]["ESCAPES"] = std::string("JK\xef", 3);
    EXPECT_EQ(r.content, want);
}

TEST(ProfileFormat, SkipsWhatItCannotReadAndKeepsTheRest) {
    struct Case {
        std::string bad;
        const char* why;
    } cases[] = {
        {"NOEQUALS hex:00", "no ="},
        {"K = 5", "bare value"},
        {"K = hex:0", "odd digit count"},
        {"K = hex:0 0", "pair split"},
        {"K = hex:zz", "not hex"},
        {"K = \"open", "unclosed quote"},
        {"K = \"a\\q\"", "unknown escape"},
        {"K = \"a\\x4\"", "short \\x"},
        {"K = \"a\" junk", "text after the value"},
        {" = hex:00", "empty key"},
        {"\"\" = hex:00", "empty quoted key"},
        {"\"k = hex:00", "unclosed quoted key"},
        {std::string("K = hex:\0\x01", 10), "binary"},
    };
    for (const Case& c : cases) {
        std::string text = "[A]\nGOOD1 = hex:01\n";
        text += c.bad;
        text += "\nGOOD2 = hex:02\n";
        pm::prf::ParseResult r = Parse(text);
        EXPECT_EQ(r.badLines, 1u) << c.why;
        EXPECT_EQ(r.firstBadLine, 3u) << c.why;
        EXPECT_EQ(r.content["A"].size(), 2u) << c.why;
        EXPECT_EQ(r.content["A"]["GOOD2"], "\x02") << c.why;
    }
}

TEST(ProfileFormat, KeysUnderADamagedHeaderAreNotFiledElsewhere) {
    pm::prf::ParseResult r = Parse(
        "ORPHAN = hex:00\n"  // before any header
        "[A]\n"
        "K = hex:01\n"
        "[B\n"  // truncated header
        "K = hex:02\n"
        "[C]\n"
        "K = hex:03");  // last line without its line end
    // The three are ORPHAN, the header [B and the key below it. Were that header merely skipped,
    // its K would replace the 01 under [A] with 02.
    EXPECT_EQ(r.badLines, 3u);
    EXPECT_EQ(r.firstBadLine, 1u);
    Content want;
    want["A"]["K"] = std::string("\x01");
    want["C"]["K"] = std::string("\x03");
    EXPECT_EQ(r.content, want);
}

// Text that ends where readable memory ends: its last byte is the last of a
// page whose next page cannot be read, so a read one byte past the end of
// the last field stops the process (a heap buffer's slack and a string's
// closing NUL would hide it).
class AtTheEndOfMemory {
public:
    AtTheEndOfMemory() : page_(size_t(sysconf(_SC_PAGESIZE))) {
        void* m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED || mprotect(static_cast<char*>(m) + page_, page_, PROT_NONE) != 0) std::abort();
        end_ = static_cast<char*>(m) + page_;
    }
    std::string_view Place(std::string_view text) const {
        if (text.size() > page_) std::abort();
        std::memcpy(end_ - text.size(), text.data(), text.size());
        return {end_ - text.size(), text.size()};
    }

private:
    size_t page_;
    char* end_;
};

// Every prefix of lines good and bad, each ending the text: nothing is read
// past the end of a field cut short anywhere.
TEST(ProfileFormat, NothingIsReadPastTheEndOfTheText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string lines[] = {
        "[A]",
        "[ \"quoted section\" ]",
        "\xEF\xBB\xBF[A]",
        "K = hex:0A 0b ff",
        "\t\"quoted key\"\t=\thex:01 \t",
        "\"k\\\"q\" = \"v\"",
        "K = \"a\\x41\\x4\"",
        "K = \"\\x4",
        "K = \"\\",
        "K = \"a\\n\\t\\r\\0\\\\\\\"\"",
        "\"k = hex:00",
        "# comment\r",
        "; comment",
    };
    EXPECT_EXIT(
        {
            const AtTheEndOfMemory memory;
            for (const std::string& line : lines)
                for (size_t n = 0; n <= line.size(); ++n) {
                    (void)Parse(memory.Place(line.substr(0, n)));
                    (void)Parse(memory.Place("[A]\n" + line.substr(0, n)));
                    (void)Parse(memory.Place("[A]\n" + line.substr(0, n) + "\r"));
                }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
