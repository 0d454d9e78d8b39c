#pragma once
// A fresh working directory for the real save file ("./save/player_data.bin"), with the content
// of the directory the test started in linked in, so scenes still find their images and models;
// and the ways a file system stands in the way of the save.
//
//   ScratchSaveFolder folder;
//   if (!folder.refuse(ScratchSaveFolder::Refusal::ReadOnlyFolder)) GTEST_SKIP() << ...;
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "ServiceSeam.hpp"
#include "save/SaveFile.hpp"
#include "support/RefusingSaveFileWriter.hpp"
#include "support/TemporaryWorkingDirectory.hpp"

class ScratchSaveFolder {
public:
    enum class Refusal {
        FolderInPlaceOfTheFile,      // "save/player_data.bin" is a directory: no record the game can read, left as it is
        PlainFileInPlaceOfTheFolder, // "save" is a plain file
        ReadOnlyFolder,              // "save" may not be written to (not for root, who writes anyway)
        DiskFull,                    // the temporary the write goes through cannot be made (root too)
    };

    ScratchSaveFolder() {
        std::error_code ignored;
        std::filesystem::create_directory_symlink(content_ / "assets", "assets", ignored);
    }
    ~ScratchSaveFolder() { allow(); } // a read-only folder could not be removed

    // Sets the refusal up; false when this file system lets the write through anyway.
    bool refuse(Refusal refusal) {
        namespace fs = std::filesystem;
        const fs::path file{std::string{SaveFile::PATH}};
        const fs::path folder{std::string{SaveFile::DIRECTORY}};
        switch (refusal) {
        case Refusal::FolderInPlaceOfTheFile: fs::remove(file); fs::create_directories(file); return true;
        case Refusal::PlainFileInPlaceOfTheFolder:
            fs::remove_all(folder);
            std::ofstream{folder} << "not a folder";
            return true;
        case Refusal::DiskFull: fullDisk_.emplace(fullWriter_); return true;
        case Refusal::ReadOnlyFolder: {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            const fs::path probe = folder / "probe";
            const bool written = static_cast<bool>(std::ofstream{probe});
            fs::remove(probe);
            return !written;
        }
        }
        return false;
    }
    // Takes every refusal away again; a record already on disk stays.
    void allow() {
        namespace fs = std::filesystem;
        fullDisk_.reset();
        std::error_code ignored;
        const fs::path file{std::string{SaveFile::PATH}};
        const fs::path folder{std::string{SaveFile::DIRECTORY}};
        if (fs::is_directory(folder, ignored))
            fs::permissions(folder, fs::perms::owner_all, ignored);
        if (fs::is_regular_file(folder, ignored))
            fs::remove(folder, ignored);
        if (fs::is_directory(file, ignored))
            fs::remove_all(file, ignored);
    }

    static std::string_view name(Refusal refusal) {
        switch (refusal) {
        case Refusal::FolderInPlaceOfTheFile: return "a folder in the file's place";
        case Refusal::PlainFileInPlaceOfTheFolder: return "a plain file in the folder's place";
        case Refusal::ReadOnlyFolder: return "a read-only folder";
        case Refusal::DiskFull: return "a full disk";
        }
        return "";
    }

private:
    std::filesystem::path content_{std::filesystem::current_path()};
    TemporaryWorkingDirectory directory_;
    RefusingSaveFileWriter fullWriter_;
    std::optional<vexil::ScopedService<ISaveFileWriter>> fullDisk_;
};
