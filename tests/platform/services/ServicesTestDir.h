/*
 * Gives a test an empty folder of its own for the length of a scope and removes it, with
 * everything in it, at the end.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/Application.h"

// A fresh data folder for one test, set as the application's.
struct ServicesTestDir {
    ServicesTestDir() {
        // The process id keeps parallel test processes apart, the counter keeps folders within one
        // process apart.
        path = (std::filesystem::temp_directory_path() /
                ("inkfield-services-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
                   .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        Application::persistentDataPath = path;
    }
    ~ServicesTestDir() {
        Application::persistentDataPath.clear();
        std::filesystem::remove_all(path);
    }
    std::string File(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name));
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path;
    // Inline, so the test sources that include this header share one counter and never get the
    // same number.
    static inline int s_count = 0;
};
