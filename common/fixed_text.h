#pragma once

#include <cstddef>
#include <cstring>

// A NUL-terminated text in a fixed buffer of Capacity bytes, for the settings records.
// Text that does not fit is never kept in cut form: assigning it leaves the field
// empty, since a cut identifier or path could name something else entirely.
template <std::size_t Capacity>
class FixedText {
    static_assert(Capacity > 0, "a fixed text needs room for its NUL");

public:
    static constexpr std::size_t kCapacity = Capacity;
    static constexpr std::size_t kMaxLength = Capacity - 1;

    FixedText() = default;

    // Returns false, and leaves the field empty, when the text does not fit.
    bool Assign(const char* text) {
        const std::size_t length = text == nullptr ? 0 : std::strlen(text);
        return Assign(text, length);
    }

    bool Assign(const char* text, std::size_t length) {
        if (length > kMaxLength) {
            Clear();
            return false;
        }
        if (length > 0) std::memmove(characters_, text, length);
        characters_[length] = '\0';
        return true;
    }

    void Clear() { characters_[0] = '\0'; }

    const char* c_str() const { return characters_; }
    bool empty() const { return characters_[0] == '\0'; }
    std::size_t length() const { return std::strlen(characters_); }

private:
    char characters_[Capacity] = {};
};
