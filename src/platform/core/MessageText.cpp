#include "platform/core/MessageText.h"

#include <fmt/format.h>

namespace {
// Length of the UTF-8 sequence at text[i], or 0 when it is not a whole, valid one.
std::size_t SequenceAt(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// The text as shown, at most `max` characters of it, escapes counted as what
// they print (control characters and bytes that are not UTF-8 as \xNN, so the
// result is valid UTF-8 whatever came in); `total` is the text's length in
// characters when it was cut, else 0.
std::string Start(std::string_view text, std::size_t max, std::size_t& total) {
    std::string out;
    std::size_t shown = 0, i = 0, chars = 0;
    bool cut = false;
    for (; i < text.size(); ++chars) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = SequenceAt(text, i);
        if (!cut) {
            std::string piece;
            if (n == 1 && c >= 0x20 && c != 0x7F) piece.assign(1, static_cast<char>(c));
            else if (n > 1) piece.assign(text.substr(i, n));
            else piece = c == '\n' ? "\\n" : c == '\t' ? "\\t" : fmt::format("\\x{:02x}", c);
            const std::size_t width = n > 1 ? 1 : piece.size();
            cut = shown + width > max;
            if (!cut) {
                out += piece;
                shown += width;
            }
        }
        i += n ? n : 1;
    }
    total = cut ? chars : 0;
    return out;
}
}  // namespace

std::string CutText(std::string_view text, std::size_t max) {
    std::size_t total = 0;
    std::string out = Start(text, max, total);
    return total ? fmt::format("{}… ({} characters)", out, total) : out;
}

std::string Quoted(std::string_view text, std::size_t max) {
    std::size_t total = 0;
    std::string out = Start(text, max, total);
    return total ? fmt::format("\"{}…\" ({} characters)", out, total) : "\"" + out + "\"";
}
