#pragma once

// One hive file's REGEDIT4 text, read only where the calls look: a key is found by a
// binary search of the key lines, which the store keeps in its order, and only the keys
// asked for have their values read. A file the store vouches for need not even be in
// memory: its pages are read where the search looks. A change puts the changed key's lines
// in place of its old ones; every other byte stays. Text that the store did not write (the
// version-5 form, or lines out of order) is read whole once and held as the text the store
// would write.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/paged_bytes.h"

namespace platform::hive {

// Whether text is REGEDIT4 as the store writes it: its head, then key lines in the
// store's order, each key below one whose line came before it. Value lines are not
// looked at.
bool InStoreLayout(std::string_view text, std::string_view rootName);

class HiveText {
public:
    // kUnreadable: the file, read whole, is no hive. kNotRead: a page of it could not be
    // read, which another try may.
    enum class Answer { kFound, kAbsent, kUnreadable, kNotRead };

    explicit HiveText(std::string rootName);
    HiveText(const HiveText&) = delete;
    HiveText& operator=(const HiveText&) = delete;

    // Takes a hive file's bytes; false, with what is wrong, when they are no hive. Only the
    // key lines are looked at; a key's values are read when it is asked for.
    bool Read(std::string bytes, std::string* error);
    // Takes a hive file of size bytes that reader reads where asked: only for a file the
    // store vouches is in its layout, since a search of lines out of order would miss keys.
    // Lines that do not read as the store writes them make the whole file decide, as Read
    // does. False, with what is wrong, when the file is no hive or cannot be read.
    bool ReadPages(std::size_t size, PagedBytes::Reader reader, std::string* error,
                   std::size_t blockSize = PagedBytes::kDefaultBlockSize);
    // Whether the text is still read in pages, not held in memory.
    bool paged() const { return pages_ != nullptr; }
    // Whether the last failure was one of reading the file, not of what it holds.
    bool notRead() const { return notRead_; }

    // Reads every key's values, as a change requires: a file that does not read whole is
    // never replaced. Once per text; text read in pages is then held in memory.
    bool ReadAll(std::string* error);
    // Whether a lookup was answered while the text was taken as in the store's layout, and
    // whether the text, read whole, then had to be written anew: both together say that
    // what was answered may not be what the file holds.
    bool answeredOnLayout() const { return answeredOnLayout_; }
    bool rewritten() const { return rewritten_; }
    // Once the caller has weighed the answers given so far.
    void ForgetAnswers() { answeredOnLayout_ = false; }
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
    // The direct subkeys' names as created, in the text's order.
    Answer ListSubkeys(const std::vector<std::string>& levels, std::vector<std::string>* names,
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

    // The text where it is: in memory or in pages. A view is valid until the next call.
    std::size_t Size() const;
    std::string_view Bytes(std::size_t at, std::size_t count);
    std::size_t KeyLineFrom(std::size_t from);
    // Whether a page could not be read or a line read in pages was not as the store writes
    // it: the whole file then decides.
    bool Faulted() const;

    Place Locate(const std::vector<std::string>& levels);
    // The key line at `at`: its path below the root, and where the next line starts.
    std::string_view KeyPathAt(std::size_t at, std::size_t* lineEnd);
    // Where the lines of a key end, given where its key line ends: the next key line, or
    // the end.
    std::size_t KeyLinesEnd(std::size_t lineEnd);
    // Calls visit with each key line (CR LF included) from the one at `at` on, while it
    // answers true. False when the lines could not be read.
    template <typename Visit>
    bool ScanKeyLines(std::size_t at, Visit visit);
    Answer LoadKey(const std::vector<std::string>& levels, Key** key, std::string* error);
    // Calls eachName with the name of each direct subkey, as created, in the text's order;
    // startOver before each pass, since a pass that cannot be read is made again on the
    // whole text.
    template <typename StartOver, typename EachName>
    Answer ScanSubkeys(const std::vector<std::string>& levels, StartOver startOver,
                       EachName eachName, std::string* error);
    // Forgets what the last reading found, before a new one.
    void StartReading();
    // Holds the text read in pages in memory; false when it cannot be read.
    bool LeavePages(std::string* error);
    // The answer of a text that turned out not to read.
    Answer Failed() const { return notRead_ ? Answer::kNotRead : Answer::kUnreadable; }
    // Reads the text whole and holds it as the store would write it.
    bool ReadWhole(std::string* error);
    void ReplaceKeyLines(const std::vector<std::string>& levels, const Key& key);
    void Replace(std::size_t at, std::size_t end, const std::string& lines);

    std::string rootName_;
    std::string text_;
    std::unique_ptr<PagedBytes> pages_;  // set while the text is read in pages
    bool pageFault_ = false;
    bool notRead_ = false;
    bool allRead_ = false;
    bool answeredOnLayout_ = false;
    bool rewritten_ = false;
    bool keptAside_ = false;
    std::size_t asideAt_ = 0;
    std::size_t asideEnd_ = 0;
    std::string asideLines_;
    // The keys whose values were read, most recent last; few, and dropped at any change.
    std::vector<std::pair<std::string, std::unique_ptr<Key>>> loaded_;  // by lower-cased path
};

}  // namespace platform::hive
