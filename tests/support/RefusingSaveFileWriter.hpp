#pragma once
// A save (or difficulty) file writer that refuses one step of every write, as a full or read-only
// disk refuses it; tests run as root, who writes into a read-only folder all the same. Every other
// step goes to the disk. Install it with vexil::ScopedService<ISaveFileWriter>.
//
//   RefusingSaveFileWriter full;                    // the temporary cannot be made: no space left
//   vexil::ScopedService<ISaveFileWriter> seam{full};
#include <cerrno>
#include <string_view>

#include "save/DiskSaveFileWriter.hpp"
#include "save/ISaveFileWriter.hpp"

class RefusingSaveFileWriter final : public ISaveFileWriter {
public:
    enum class Step { Create, Write, Replace };

    explicit RefusingSaveFileWriter(Step step = Step::Create, int error = ENOSPC) : step_{step}, error_{error} {}

    Created create(const std::string& path, std::optional<unsigned> permissions, const void* bytes,
                   std::size_t size) override {
        if (step_ == Step::Create) return {Created::Failure::Create, error_};
        if (step_ == Step::Write) return {Created::Failure::Write, error_};
        return disk_.create(path, permissions, bytes, size);
    }
    int replace(const std::string& from, const std::string& to) override {
        return step_ == Step::Replace ? error_ : disk_.replace(from, to);
    }
    int syncFolder(const std::string& folder) override { return disk_.syncFolder(folder); }

    static std::string_view name(Step step) {
        switch (step) {
        case Step::Create: return "the temporary cannot be made";
        case Step::Write: return "the temporary cannot be written";
        case Step::Replace: return "the rename is refused";
        }
        return "";
    }

private:
    Step step_;
    int error_;
    DiskSaveFileWriter disk_;
};
