#include "platform/catalogue/ContentError.h"

std::string ContentError::ToString() const { return file + ": " + (path.empty() ? "/" : path) + ": " + reason; }

std::string JoinErrors(const std::vector<ContentError>& errors) {
    std::string out;
    for (const ContentError& e : errors) {
        if (!out.empty()) out += '\n';
        out += e.ToString();
    }
    return out;
}
