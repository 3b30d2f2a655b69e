#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text from a file, a script or the command line, made fit for a message
// whatever it holds: control characters escaped, and anything over `max`
// characters cut to its start followed by its length
// ("abc…" (10485760 characters)). Quoted adds the quotes.
std::string CutText(std::string_view text, std::size_t max = 80);
std::string Quoted(std::string_view text, std::size_t max = 80);
