#pragma once
#include <cstddef>
#include <string>

namespace wire {

// The path of the field a text visitor stands at ("players[1].knight.name"), built as records
// and elements are entered and taken back as they are left.
class WireFieldPath {
public:
    // Leaves the record or element it entered when it goes out of scope.
    class Scope {
    public:
        Scope(std::string& prefix, std::size_t outer) : prefix_{prefix}, outer_{outer} {}
        ~Scope() { prefix_.resize(outer_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string& prefix_;
        std::size_t outer_;
    };

    // A nested record; the message's own record has the empty name and adds nothing.
    [[nodiscard]] Scope record(const char* name) {
        const std::size_t outer = prefix_.size();
        if (*name != '\0') prefix_.append(name).push_back('.');
        return {prefix_, outer};
    }
    [[nodiscard]] Scope element(const char* name, std::size_t index) {
        const std::size_t outer = prefix_.size();
        prefix_.append(name).append("[").append(std::to_string(index)).append("].");
        return {prefix_, outer};
    }

    // The path of field `name` of the current record; the empty name is the element itself
    // ("inputs[2]").
    std::string of(const char* name) const {
        if (*name != '\0') return prefix_ + name;
        return prefix_.empty() ? prefix_ : prefix_.substr(0, prefix_.size() - 1);
    }

private:
    std::string prefix_{}; // the records entered, each followed by '.'
};

} // namespace wire
