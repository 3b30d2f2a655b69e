#pragma once
#include <string>
#include <vector>

#include "platform/core/MessageText.h"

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
