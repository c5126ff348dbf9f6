/*
 * Turns profile text into a map of application, key and value bytes, and back. Parse cuts the text
 * into lines, keeps the current section and hands each part to the field readers, which return
 * nothing on bad input, so that a damaged line is counted and skipped while the rest is still
 * used. Serialize walks the map and picks for names and values a bare, quoted or hex form that
 * those readers turn back into the same bytes. A change to one direction therefore needs its match
 * in the other.
 */
#include "prf/profile_format.h"

#include <optional>

namespace pm::prf {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char kHex[] = "0123456789abcdef";

// A quoted string at the front of s (s starts with '"'); s is advanced past
// the closing quote. Nothing on a bad escape or a missing closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
    std::string out;
    // Starts past the opening quote; the loop then stops on the closing quote or at the end of s.
    size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        char c = s[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case '0': out += '\0'; break;
            case 'x': {
                // Both digits must lie inside s: \x41 gives 4 * 16 + 1 = 65. i is left on the
                // second digit, since the loop steps past it.
                if (i + 2 >= s.size()) return std::nullopt;
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    if (i == s.size()) return std::nullopt;
    // Reached only on success, so a failed call leaves s as it was.
    s.remove_prefix(i + 1);
    return out;
}

// A whole field that is a quoted string, or a bare one (trimmed, not empty).
std::optional<std::string> NameField(std::string_view s) {
    s = Trim(s);
    if (s.empty()) return std::nullopt;
    // A bare name is taken literally: backslashes and later quotes in it are ordinary characters.
    if (s.front() != '"') return std::string(s);
    std::optional<std::string> name = TakeQuoted(s);
    if (!name || !Trim(s).empty() || name->empty()) return std::nullopt;
    return name;
}

std::optional<std::string> HexBytes(std::string_view s) {
    std::string out;
    // The first digit of a pair waiting for its second, or -1 between pairs. Blanks between pairs
    // are optional, so "4142" and "41 42" both give two bytes, while "4 1" fails.
    int hi = -1;
    for (char c : s) {
        if (IsBlank(c)) {
            if (hi >= 0) return std::nullopt;  // a pair split by a blank
            continue;
        }
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        if (hi < 0) {
            hi = d;
        } else {
            out += static_cast<char>(hi * 16 + d);
            hi = -1;
        }
    }
    if (hi >= 0) return std::nullopt;
    return out;
}

std::optional<std::string> ValueField(std::string_view s) {
    s = Trim(s);
    // "hex:" with nothing after it is a valid empty value; text that is neither hex nor quoted is
    // refused.
    if (s.substr(0, 4) == "hex:") return HexBytes(s.substr(4));
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::optional<std::string> value = TakeQuoted(s);
    if (!value || !Trim(s).empty()) return std::nullopt;
    return value;
}

// Where the key of a key line ends: the '=' after a quoted key or the first '='.
size_t KeyEnd(std::string_view line) {
    if (line.front() != '"') return line.find('=');
    std::string_view rest = line;
    if (!TakeQuoted(rest)) return std::string_view::npos;
    // The length TakeQuoted consumed. For "a=b" = "x" it is 5, so the '=' inside the quotes is
    // passed over and the one at index 6 is found.
    size_t eq = line.size() - rest.size();
    while (eq < line.size() && IsBlank(line[eq])) ++eq;
    return eq < line.size() && line[eq] == '=' ? eq : std::string_view::npos;
}

void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up fail the printable test and c >> 4 stays a valid index
    // into kHex.
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\0') {
            out += "\\0";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
}

// Bytes from 0x80 up count as plain, so a UTF-8 name can stay bare, though AppendQuoted would
// escape it.
bool IsPlainByte(unsigned char c) { return c >= 0x20 && c != 0x7F; }

// A name goes out bare when reading it back bare gives the same name.
bool CanBeBare(std::string_view name, char stop) {
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back())) return false;
    char first = name.front();
    // At the start of a key line these would be read as a quoted key, a header or a comment.
    if (first == '"' || first == '[' || first == '#' || first == ';') return false;
    for (unsigned char c : name)
        if (!IsPlainByte(c) || c == static_cast<unsigned char>(stop)) return false;
    return true;
}

void AppendName(std::string& out, std::string_view name, char stop) {
    if (CanBeBare(name, stop))
        out += name;
    else
        AppendQuoted(out, name);
}

// Text as strings are stored (printable, closed by one NUL) reads better quoted.
bool IsStoredText(std::string_view v) {
    if (v.empty() || v.back() != '\0') return false;
    // Leaves out the closing NUL; one further inside fails the range test, and the value goes out
    // as hex.
    for (size_t i = 0; i + 1 < v.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        if (c < 0x20 || c >= 0x7F) return false;
    }
    return true;
}

void AppendValue(std::string& out, std::string_view v) {
    if (v.empty() || IsStoredText(v)) {
        AppendQuoted(out, v);
        return;
    }
    out += "hex:";
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        if (i > 0) out += ' ';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
}

}  // namespace

ParseResult Parse(std::string_view text) {
    ParseResult result;
    // Editors may put a UTF-8 byte-order mark in front; it is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::optional<std::string> section;  // none before the first header or after a bad one
    size_t lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Counts blank and comment lines too, so firstBadLine is the 1-based number an editor
        // shows.
        ++lineNo;
        // Must come before Trim, which does not take '\r' for a blank and would stop at it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;

        bool ok = false;
        if (line.front() == '[') {
            // Dropped before the new header is checked, so keys below a bad header count as bad
            // lines instead of landing in the previous section.
            section.reset();
            if (line.back() == ']') {
                section = NameField(line.substr(1, line.size() - 2));
                ok = section.has_value();
            }
        } else if (section) {
            size_t eq = KeyEnd(line);
            if (eq != std::string_view::npos) {
                std::optional<std::string> key = NameField(line.substr(0, eq));
                std::optional<std::string> value = ValueField(line.substr(eq + 1));
                if (key && value) {
                    // A repeated key takes the last value, and a repeated header adds to the same
                    // application. A header without keys leaves no entry.
                    result.content[*section][*key] = std::move(*value);
                    ok = true;
                }
            }
        }
        if (!ok) {
            // Store relies on this count: above zero, it keeps a copy of the original before
            // writing the new text.
            if (result.badLines++ == 0) result.firstBadLine = lineNo;
        }
    }
    return result;
}

std::string Serialize(const Content& content) {
    std::string out;
    for (const auto& [app, keys] : content) {
        if (keys.empty()) continue;
        if (!out.empty()) out += '\n';
        out += '[';
        AppendName(out, app, ']');
        out += "]\n";
        for (const auto& [key, value] : keys) {
            AppendName(out, key, '=');
            out += " = ";
            AppendValue(out, value);
            out += '\n';
        }
    }
    return out;
}

}  // namespace pm::prf
