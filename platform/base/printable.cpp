/*
 * Scans text byte by byte and escapes what would break or blur a one-line message; Printable
 * returns the text unchanged unless some byte calls for Quoted.
 */
#include "base/printable.h"

namespace pm {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string Quoted(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "'";
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and pass for control bytes.
    for (unsigned char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\'': out += "\\'"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (IsControl(c)) {
                    out += "\\x";
                    // High nibble first: byte 0x1B becomes \x1b.
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "'";
}

std::string Printable(std::string_view text) {
    for (unsigned char c : text)
        if (IsControl(c) || c == ' ' || c == '\'' || c == '"' || c == '\\') return Quoted(text);
    return std::string(text);
}

}  // namespace pm
