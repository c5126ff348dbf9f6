// The mnemonic of a control or menu text: the character after a single "~"
// ("~~" is a literal tilde), lower case; 0 when there is none.
#pragma once

#include <cctype>
#include <string_view>

namespace pm::win {

inline char MnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '~') continue;
        if (text[i + 1] == '~') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace pm::win
