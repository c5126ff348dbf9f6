// The text layout of a profile file, kept apart from any file handling so it
// can be tested and fuzzed on bytes alone.
//
//   # a comment (also ';'); blank lines are ignored
//   [APPLICATION]
//   KEY = hex:04 00 00 00
//   NAME = "some text\0"
//
// A value is either "hex:" and its bytes as hex digit pairs, or a quoted string
// with the escapes \\ \" \n \r \t \0 \xHH, both standing for exactly those bytes.
// Names that would not survive bare (blanks at the ends, '=', ']', '"' first,
// control bytes ...) are written quoted the same way.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace pm::prf {

// application -> key -> value bytes; an application always holds a key.
using Keys = std::map<std::string, std::string>;
using Content = std::map<std::string, Keys>;

struct ParseResult {
    Content content;     // everything that could be read
    size_t badLines = 0;  // lines not understood and skipped
    size_t firstBadLine = 0;  // 1-based, 0 when none
};

// Reads what it can: a line it does not understand is skipped (and keys under
// a damaged section header with it, so they are not filed under another one).
// A UTF-8 byte-order mark at the start is skipped; Serialize writes none.
ParseResult Parse(std::string_view text);

// The canonical text of a content; Parse gives the same content back.
std::string Serialize(const Content& content);

}  // namespace pm::prf
