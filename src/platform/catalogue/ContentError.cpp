#include "platform/catalogue/ContentError.h"

#include <fmt/format.h>

std::string ContentError::ToString() const {
    // File names and pointers come from authored text too (a listed name, a key).
    return CutText(file, 200) + ": " + (path.empty() ? "/" : CutText(path, 300)) + ": " + reason;
}

std::string JoinErrors(const std::vector<ContentError>& errors) {
    std::string out;
    for (const ContentError& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.ToString();
    }
    return out;
}
