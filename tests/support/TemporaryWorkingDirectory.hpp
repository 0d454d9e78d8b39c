#pragma once
// Runs a test inside a fresh empty directory (content paths are relative to the working
// directory) and goes back and removes it afterwards.

#include <filesystem>
#include <string>
#include <unistd.h>

class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory() : previous_{std::filesystem::current_path()} {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvane-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~TemporaryWorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
