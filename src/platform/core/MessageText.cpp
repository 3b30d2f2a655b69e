#include "platform/core/MessageText.h"

#include <fmt/format.h>

namespace {
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The first `max` characters (UTF-8 sequences) with control characters
// escaped; `total` is the text's length in characters when it was cut, else 0.
std::string Start(std::string_view text, std::size_t max, std::size_t& total) {
    std::string out;
    std::size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (StartsCharacter(text[i]) && chars++ == max) break;
        if (c < 0x20 || c == 0x7F)
            out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    total = 0;
    if (i < text.size())
        for (char c : text) total += StartsCharacter(c);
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
