/*
 * Checks a key by its text alone, one "/"-separated segment at a time: "units/../a.json" is
 * refused, while "units/a..b.json" passes because no segment equals "..".
 */
#include "platform/catalogue/AssetReference.h"

bool AssetReference::RuntimeKeyIsValid() const {
    if (key.empty() || key.front() == '/' || key.front() == '\\') return false;
    // No climbing out of the content root.
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string::npos) end = key.size();
        if (key.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}
