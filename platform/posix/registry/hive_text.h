#pragma once

// One hive file's REGEDIT4 text, read only where the calls look: a key is found by a
// binary search of the key lines, which the store keeps in its order, and only the keys
// asked for have their values read. A change puts the changed key's lines in place of its
// old ones; every other byte stays. Text that the store did not write (the version-5 form,
// or lines out of order) is read whole once and held as the text the store would write.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/registry/hive_model.h"

namespace platform::hive {

class HiveText {
public:
    enum class Answer { kFound, kAbsent, kUnreadable };

    explicit HiveText(std::string rootName);
    HiveText(const HiveText&) = delete;
    HiveText& operator=(const HiveText&) = delete;

    // Takes a hive file's bytes; false, with what is wrong, when they are no hive. Only the
    // key lines are looked at; a key's values are read when it is asked for.
    bool Read(std::string bytes, std::string* error);

    // Reads every key's values, as a change requires: a file that does not read whole is
    // never replaced. Once per text.
    bool ReadAll(std::string* error);
    // Takes the text as read whole without looking: for the file the store just wrote from
    // a text that was.
    void MarkReadWhole() { allRead_ = true; }

    // The text in three pieces written one after another: a change that does not fit the
    // text's buffer is kept aside rather than copied into a larger one, so that memory
    // stays at the file's size; the store writes the pieces and reads the file again.
    struct Pieces {
        std::string_view before, changed, after;
    };
    Pieces pieces() const;
    bool changeKeptAside() const { return keptAside_; }
    // The whole text; never while a change is kept aside.
    const std::string& text() const { return text_; }

    // levels: as SplitKeyPath gives them, any case. *key (name and path as created, values)
    // stays valid until the next call. kUnreadable: the file, read whole, is no hive.
    // After a change is kept aside, only pieces() may be asked for.
    Answer FindKey(const std::vector<std::string>& levels, const Key** key, std::string* error);
    Answer CountSubkeys(const std::vector<std::string>& levels, std::uint32_t* count,
                        std::string* error);

    // Makes every missing level, named as given; *created tells whether one was missing.
    // *path: the key's path as created.
    Answer CreateKey(const std::vector<std::string>& levels, bool* created, std::string* path,
                     std::string* error);
    // *changed: false when the value was already so (set) or missing (delete).
    Answer SetValue(const std::vector<std::string>& levels, const std::string& name,
                    std::uint32_t type, const std::string& data, bool* changed, std::string* error);
    Answer DeleteValue(const std::vector<std::string>& levels, const std::string& name,
                       bool* changed, std::string* error);

private:
    struct Place {
        bool found = false;
        std::size_t at = 0;  // the key line, or where it would go
    };

    Place Locate(const std::vector<std::string>& levels) const;
    std::string_view KeyPathAt(std::size_t at, std::size_t* lineEnd) const;
    // Where the lines of the key whose line is at keyLine end: the next key line, or the end.
    std::size_t KeyLinesEnd(std::size_t keyLine) const;
    Answer LoadKey(const std::vector<std::string>& levels, Key** key, std::string* error);
    // Reads the text whole and holds it as the store would write it.
    bool ReadWhole(std::string* error);
    void ReplaceKeyLines(const std::vector<std::string>& levels, const Key& key);
    void Replace(std::size_t at, std::size_t end, const std::string& lines);

    std::string rootName_;
    std::string text_;
    bool allRead_ = false;
    bool keptAside_ = false;
    std::size_t asideAt_ = 0;
    std::size_t asideEnd_ = 0;
    std::string asideLines_;
    // The keys whose values were read, most recent last; few, and dropped at any change.
    std::vector<std::pair<std::string, std::unique_ptr<Key>>> loaded_;  // by lower-cased path
};

}  // namespace platform::hive
