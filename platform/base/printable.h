// Names and values as messages show them, so that one message stays one line
// and says exactly which name is meant.
#pragma once

#include <string>
#include <string_view>

namespace pm {

// In single quotes, with control bytes, the quote and the backslash escaped
// (\n \r \t \' \\ \xHH); other bytes, UTF-8 included, as they are.
std::string Quoted(std::string_view text);

// As it is when it holds no blank, quote, backslash or control byte, else Quoted.
std::string Printable(std::string_view text);

}  // namespace pm
