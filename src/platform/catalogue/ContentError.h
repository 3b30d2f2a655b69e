#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One problem in a content file: which file, where in it (a JSON pointer,
// "/units/3/type"; empty for the whole file) and why.
struct ContentError {
    std::string file;
    std::string path;
    std::string reason;

    // "file: path: reason" (the path "/" stands for the whole document).
    std::string ToString() const;
};

std::string JoinErrors(const std::vector<ContentError>& errors);

// Authored text for a message, readable whatever it holds: control characters
// escaped, and anything over `max` characters cut to its start followed by
// its length ("abc…" (10485760 characters)). Quoted adds the quotes.
std::string CutText(std::string_view text, std::size_t max = 80);
std::string Quoted(std::string_view text, std::size_t max = 80);
