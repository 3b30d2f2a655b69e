#include <gtest/gtest.h>

#include <string>

#include "platform/core/MessageText.h"

namespace {
TEST(MessageText, EscapesCountTowardTheCutAndTheResultIsValidText) {
    const struct {
        std::string text;
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"plain", 80, "plain"},
        {"a\tb\nc", 80, "a\\tb\\nc"},
        {"héllo wörld", 5, "héllo… (11 characters)"},
        // Each control character prints four characters; they fill the limit as they print.
        {std::string(100, '\x05'), 10, "\\x05\\x05… (100 characters)"},
        // Bytes that are no UTF-8 (a stray continuation, a cut sequence) print escaped.
        {"\x80zz\xE2\x82", 80, "\\x80zz\\xe2\\x82"},
        {"", 80, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutText(c.text, c.max), c.shown) << c.text;
    EXPECT_EQ(Quoted("ab", 80), "\"ab\"");

    // A huge value of control characters or stray bytes stays a short line (it once made lines of 4x the limit).
    for (char fill : {'\x05', '\x80', 'q'}) {
        const std::string line = CutText(std::string(10 << 20, fill), 300);
        EXPECT_LE(line.size(), 340u) << int(fill);
        EXPECT_NE(line.find("(10485760 characters)"), std::string::npos) << line.substr(0, 40);
    }
}
}  // namespace
