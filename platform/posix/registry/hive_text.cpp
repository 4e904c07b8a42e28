/*
 * Holds one hive's REGEDIT4 text, either in memory or as pages read on demand, and answers lookups
 * by a binary search over key lines that must follow the store's order. Read and ReadPages first
 * check that layout. Text that fails the check is parsed by ReadWhole and replaced by what
 * WriteHive writes. Lookups go through Size, Bytes and KeyLineFrom, so the same search runs on
 * either form; a page fault or an odd line sets Faulted, and the caller then retries on the whole
 * text. Changes first force ReadAll, then splice a key's rewritten lines in with Replace, which
 * empties the cache of loaded keys.
 */
#include "platform/posix/registry/hive_text.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "common/ascii_text.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/posix/registry/regedit_lines.h"

namespace platform::hive {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
// The offset where the first key line starts, right after the head.
constexpr std::size_t kFirstKeyLine = kRegedit4Head.size();
// Cap on cached keys; once it is reached, LoadKey erases the oldest before adding one.
constexpr std::size_t kLoadedKeys = 8;
// How many pages of the text a scan of key lines reads at once: 256 KB of 4 KB pages.
constexpr std::size_t kScanPages = 64;

// For example, "A\\B\\C" gives "C"; a path with no backslash is returned whole.
std::string_view LastLevel(std::string_view path) {
    const std::size_t separator = path.rfind('\\');
    return separator == kNone ? path : path.substr(separator + 1);
}

// count must not exceed levels.size(); for example, {a, b, c} with 2 gives {a, b}.
std::vector<std::string> FirstLevels(const std::vector<std::string>& levels, std::size_t count) {
    return std::vector<std::string>(levels.begin(),
                                    levels.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// The head alone is a valid empty hive. Otherwise the byte after the head must open a key line,
// the text must end in LF, and each key line in turn must read and follow the previous one; the
// walk stops when NextKeyLine finds no further key line.
bool InStoreLayout(std::string_view text, std::string_view rootName) {
    if (text.substr(0, kFirstKeyLine) != kRegedit4Head) return false;
    if (text.size() == kFirstKeyLine) return true;
    if (text[kFirstKeyLine] != '[' || text.back() != '\n') return false;
    if (HoldsIndentedKeyLine(text)) return false;
    std::string_view previous;
    for (std::size_t at = kFirstKeyLine; at != kNone;) {
        KeyLine line;
        if (!ReadKeyLine(text, at, rootName, &line)) return false;
        const bool inOrder =
            line.path.empty() ? at == kFirstKeyLine : FollowsInOrder(previous, line.path);
        if (!inOrder) return false;
        previous = line.path;
        at = NextKeyLine(text, line.end);
    }
    return true;
}

// Starts as an empty hive holding only the head, already marked read whole, so a change needs no
// ReadAll.
HiveText::HiveText(std::string rootName)
    : rootName_(std::move(rootName)), text_(kRegedit4Head), allRead_(true) {}

// Resets only the flags and caches; each caller sets pages_ and text_ itself.
void HiveText::StartReading() {
    notRead_ = false;
    answeredOnLayout_ = false;
    rewritten_ = false;
    pageFault_ = false;
    loaded_.clear();
    keptAside_ = false;
    asideLines_.clear();
}

// pages_ is dropped before text_ is replaced, so that Size and Bytes read the new text. Text in
// layout leaves allRead_ false, so its values are checked only when a key is loaded.
bool HiveText::Read(std::string bytes, std::string* error) {
    StartReading();
    pages_.reset();
    text_ = std::move(bytes);
    if (InStoreLayout(text_, rootName_)) {
        allRead_ = false;
        return true;
    }
    return ReadWhole(error);
}

// Only the head, the byte after it and the last byte are read here; the order of the key lines is
// taken on the caller's word. For example, a size equal to the head's length is an empty hive.
bool HiveText::ReadPages(std::size_t size, PagedBytes::Reader reader, std::string* error,
                         std::size_t blockSize) {
    StartReading();
    text_ = std::string();
    allRead_ = false;
    pages_ = std::make_unique<PagedBytes>(size, std::move(reader), blockSize);
    // What the search relies on beyond the order: the head, a key line first, a last LF.
    const std::string_view head = pages_->View(0, kFirstKeyLine + 1);
    bool laidOut = head.substr(0, kFirstKeyLine) == kRegedit4Head &&
                   (size == kFirstKeyLine || (head.size() > kFirstKeyLine && head.back() == '['));
    if (laidOut && size > kFirstKeyLine) laidOut = pages_->View(size - 1, 1) == "\n";
    // Checked after both views, since either read may fail; notRead_ makes Failed() answer
    // kNotRead.
    if (pages_->failed()) {
        pages_.reset();
        notRead_ = true;
        *error = "the file cannot be read";
        return false;
    }
    if (laidOut) return true;
    // A file not laid out is loaded whole and handed to Read, which checks the full text again and
    // parses it whole if needed.
    if (!LeavePages(error)) return false;
    return Read(std::move(text_), error);
}

// Does nothing when the text is already in memory. pageFault_ is cleared so that a fault seen in
// pages does not carry over to the in-memory text.
bool HiveText::LeavePages(std::string* error) {
    if (!pages_) return true;
    std::string bytes;
    const bool read = pages_->ReadWhole(0, &bytes);
    pages_.reset();
    pageFault_ = false;
    loaded_.clear();
    notRead_ = !read;
    if (!read) {
        *error = "the file cannot be read";
        return false;
    }
    text_ = std::move(bytes);
    return true;
}

// On a parse error text_ is left as it was. On success the text becomes what the store writes, so
// later searches can rely on its order; rewritten_ lets callers see that earlier answers came from
// the text before this rewrite.
bool HiveText::ReadWhole(std::string* error) {
    if (!LeavePages(error)) return false;
    loaded_.clear();
    Hive whole(rootName_);
    const ParseResult result = ParseHive(text_, &whole);
    if (!result.ok) {
        *error = result.error;
        return false;
    }
    text_ = WriteHive(whole);
    allRead_ = true;
    rewritten_ = true;
    return true;
}

// Once per text: a cheap AreValueLines check for each key's lines, then a full parse into a
// throwaway Key when that check fails; any failure falls back to ReadWhole.
bool HiveText::ReadAll(std::string* error) {
    if (pages_) {
        if (!LeavePages(error)) return false;
        // The full text is checked again, because ReadPages looked only at its ends.
        if (!InStoreLayout(text_, rootName_)) return ReadWhole(error);
    }
    if (allRead_) return true;
    for (std::size_t at = kFirstKeyLine; at < text_.size();) {
        // at is always a key line start, and text in layout ends in LF, so the find succeeds; the
        // value lines begin after that LF.
        const std::size_t linesStart = text_.find('\n', at) + 1;
        const std::size_t next = NextKeyLine(text_, linesStart);
        // The last key's lines run to the end of the text.
        const std::size_t end = next == kNone ? text_.size() : next;
        const std::string_view lines(text_.data() + linesStart, end - linesStart);
        if (!AreValueLines(lines)) {
            Key scratch;
            if (!ParseKeyValues(lines, &scratch)) return ReadWhole(error);
        }
        at = end;
    }
    allRead_ = true;
    return true;
}

std::size_t HiveText::Size() const { return pages_ ? pages_->size() : text_.size(); }

// An offset past the end gives an empty view, and substr clamps count to what remains.
std::string_view HiveText::Bytes(std::size_t at, std::size_t count) {
    if (pages_) return pages_->View(at, count);
    return at < text_.size() ? std::string_view(text_).substr(at, count) : std::string_view();
}

// The start of the next line that begins with '[' at or after from, or npos.
std::size_t HiveText::KeyLineFrom(std::size_t from) {
    return pages_ ? pages_->NextLineStartingWith('[', from) : NextKeyLine(text_, from);
}

bool HiveText::Faulted() const { return pageFault_ || (pages_ && pages_->failed()); }

// In memory, a line "[R\\A\\B]\r\n" under root R gives "A\\B": the '[' and the closing "]\r" are
// dropped, then the root name and its backslash. The root's own line gives an empty path.
std::string_view HiveText::KeyPathAt(std::size_t at, std::size_t* lineEnd) {
    if (!pages_) {
        // Checked when the text was read, or written here.
        const std::size_t lineFeed = text_.find('\n', at);
        *lineEnd = lineFeed + 1;
        std::string_view inside(text_.data() + at + 1, lineFeed - 2 - (at + 1));
        inside.remove_prefix(rootName_.size());
        if (!inside.empty()) inside.remove_prefix(1);
        return inside;
    }
    KeyLine line;
    // In pages the line is parsed again; a line that does not read sets the fault and puts lineEnd
    // at the end, so that callers stop.
    if (!ReadKeyLine(pages_->Line(at), 0, rootName_, &line)) {
        pageFault_ = true;
        *lineEnd = Size();
        return {};
    }
    *lineEnd = at + line.end;
    return line.path;
}

std::size_t HiveText::KeyLinesEnd(std::size_t lineEnd) {
    const std::size_t next = KeyLineFrom(lineEnd);
    return next == kNone ? Size() : next;
}

// The root is found only if its exact line sits at kFirstKeyLine. For example, with key lines R,
// R\\A and R\\C and a target of {B}, a probe at C sets high to C and a probe at A moves low to the
// line after A, which is C. The search then returns {false, C's line}, where B would be inserted.
HiveText::Place HiveText::Locate(const std::vector<std::string>& levels) {
    if (levels.empty()) {
        const bool found = Bytes(kFirstKeyLine, rootName_.size() + 4) == '[' + rootName_ + "]\r\n";
        return {found, kFirstKeyLine};
    }
    // low is always a key line, or high.
    std::size_t low = kFirstKeyLine < Size() ? kFirstKeyLine : Size();
    std::size_t high = Size();
    while (low < high) {
        // A midpoint inside a line moves forward to the next key line start.
        std::size_t at = KeyLineFrom(low + (high - low) / 2);
        // When no key line lies between the midpoint and high, low itself is probed, so each pass
        // still narrows the range.
        if (at == kNone || at >= high) at = low;
        std::size_t lineEnd = 0;
        const int order = CompareKeyPath(KeyPathAt(at, &lineEnd), levels);
        // Checked before the comparison is trusted, since a faulted read gives an empty path.
        if (Faulted()) return {false, low};
        if (order == 0) return {true, at};
        if (order > 0) {
            high = at;
        } else {
            const std::size_t next = KeyLineFrom(lineEnd);
            // Moves past the probed line; when there is no later line, low is clamped to high and
            // the loop ends.
            low = next == kNone || next > high ? high : next;
        }
    }
    return {false, low};
}

template <typename Visit>
bool HiveText::ScanKeyLines(std::size_t at, Visit visit) {
    // In memory, a single stretch covers the whole text.
    const std::size_t scanStretch = pages_ ? kScanPages * pages_->blockSize() : Size();
    std::size_t stretch = scanStretch;
    while (at != kNone && at < Size()) {
        const std::string_view bytes = Bytes(at, stretch);
        // An empty view means the read failed or went past the end.
        if (bytes.empty()) return false;
        const bool toTheEnd = at + bytes.size() >= Size();
        std::size_t line = 0;
        for (;;) {
            const void* lineFeed = std::memchr(bytes.data() + line, '\n', bytes.size() - line);
            if (lineFeed == nullptr) {
                // A line with no LF before the end of the text is not a complete key line.
                if (toTheEnd) return false;
                // A key line that goes on past the stretch is read again from its start.
                if (line == 0) {
                    // A key line longer than the whole stretch is read again with twice the room;
                    // for example, 256 KB becomes 512 KB.
                    stretch *= 2;
                } else {
                    at += line;
                    stretch = scanStretch;
                }
                break;
            }
            const auto end =
                static_cast<std::size_t>(static_cast<const char*>(lineFeed) - bytes.data()) + 1;
            if (!visit(bytes.substr(line, end - line))) return !Faulted();
            // Value lines are skipped by jumping to the next key line inside the stretch.
            const std::size_t next = NextKeyLine(bytes, end);
            if (next != kNone) {
                line = next;
                continue;
            }
            // When the stretch holds no further key line, the search continues past it with
            // KeyLineFrom.
            at = toTheEnd ? kNone : KeyLineFrom(at + bytes.size());
            break;
        }
    }
    return !Faulted();
}

// Keys are cached by lower-cased path, so lookups ignore case. A faulted search or read leads to
// ReadWhole and one retry; after ReadWhole pages_ is gone and pageFault_ is clear, so the retry
// cannot fault again.
HiveText::Answer HiveText::LoadKey(const std::vector<std::string>& levels, Key** key,
                                   std::string* error) {
    const std::string lowerPath = LowerAsciiLetters(JoinKeyPath(levels));
    for (auto& loaded : loaded_) {
        if (loaded.first == lowerPath) {
            *key = loaded.second.get();
            return Answer::kFound;
        }
    }
    const auto readWholeAndLoad = [&] {
        if (!ReadWhole(error)) return Failed();
        return LoadKey(levels, key, error);
    };
    const Place place = Locate(levels);
    if (Faulted()) return readWholeAndLoad();
    // The root is always found: if its line is missing, it answers as a key with no path and no
    // values.
    if (!place.found && !levels.empty()) return Answer::kAbsent;
    auto read = std::make_unique<Key>();
    if (place.found) {
        std::size_t lineEnd = 0;
        read->path = std::string(KeyPathAt(place.at, &lineEnd));
        read->name = std::string(LastLevel(read->path));
        const std::size_t linesEnd = KeyLinesEnd(lineEnd);
        const std::string_view lines = Bytes(lineEnd, linesEnd - lineEnd);
        if (Faulted()) return readWholeAndLoad();
        if (!ParseKeyValues(lines, read.get())) {
            // Lines the store did not write: the whole file decides.
            if (allRead_) {
                *error = "the values of " + read->path + " do not read";
                return Answer::kUnreadable;
            }
            return readWholeAndLoad();
        }
    }
    if (loaded_.size() >= kLoadedKeys) loaded_.erase(loaded_.begin());
    loaded_.emplace_back(lowerPath, std::move(read));
    *key = loaded_.back().second.get();
    return Answer::kFound;
}

HiveText::Answer HiveText::FindKey(const std::vector<std::string>& levels, const Key** key,
                                   std::string* error) {
    Key* found = nullptr;
    const Answer answer = LoadKey(levels, &found, error);
    *key = found;
    // Records that the answer was given before the whole text had been checked.
    if (!allRead_) answeredOnLayout_ = true;
    return answer;
}

// LoadKey confirms the key and its spelling first. The scan starts just after the key's own line
// and relies on the order keeping all of its descendants right after it. Under root R with key
// path A, "[R\\A\\B]\r\n" yields B, "[R\\A\\B\\C]\r\n" is skipped as deeper, and "[R\\AB]\r\n"
// ends the scan.
template <typename StartOver, typename EachName>
HiveText::Answer HiveText::ScanSubkeys(const std::vector<std::string>& levels, StartOver startOver,
                                       EachName eachName, std::string* error) {
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    // The key's line is followed by those of everything below it, each of which opens so.
    std::string opening = '[' + rootName_ + '\\';
    if (!key->path.empty()) opening += key->path + '\\';
    const Place place = Locate(levels);
    std::size_t at = place.at;
    if (place.found) {
        std::size_t lineEnd = 0;
        KeyPathAt(place.at, &lineEnd);
        at = KeyLineFrom(lineEnd);
    }
    constexpr std::size_t kClosing = 3;  // "]\r\n"
    startOver();
    const bool scanned = ScanKeyLines(at, [&opening, &eachName](std::string_view line) {
        // At least one character must lie between the opening and "]\r\n".
        if (line.size() <= opening.size() + kClosing ||
            line.compare(0, opening.size(), opening) != 0) {
            return false;
        }
        const std::string_view below =
            line.substr(opening.size(), line.size() - opening.size() - kClosing);
        if (std::memchr(below.data(), '\\', below.size()) == nullptr) eachName(below);
        return true;
    });
    // A failed pass is made again on the whole text; startOver drops whatever the partial pass
    // reported.
    if (!scanned) {
        if (!ReadWhole(error)) return Failed();
        return ScanSubkeys(levels, startOver, eachName, error);
    }
    if (!allRead_) answeredOnLayout_ = true;
    return Answer::kFound;
}

HiveText::Answer HiveText::CountSubkeys(const std::vector<std::string>& levels,
                                        std::uint32_t* count, std::string* error) {
    std::uint32_t counted = 0;
    const Answer answer = ScanSubkeys(
        levels, [&counted] { counted = 0; }, [&counted](std::string_view) { ++counted; }, error);
    if (answer == Answer::kFound) *count = counted;
    return answer;
}

HiveText::Answer HiveText::ListSubkeys(const std::vector<std::string>& levels,
                                       std::vector<std::string>* names, std::string* error) {
    return ScanSubkeys(
        levels, [names] { names->clear(); },
        [names](std::string_view name) { names->emplace_back(name); }, error);
}

// Paged text is first loaded and fully checked, so that every change is made in memory. An
// existing key or the root only reports its path. Otherwise the deepest existing prefix, tried
// from size minus 1 levels down to 1, keeps its spelling, and an empty key line is written for
// each missing level.
HiveText::Answer HiveText::CreateKey(const std::vector<std::string>& levels, bool* created,
                                     std::string* path, std::string* error) {
    *created = false;
    if (pages_ && !ReadAll(error)) return Failed();
    if (levels.empty() || Locate(levels).found) {
        const Key* key = nullptr;
        const Answer answer = FindKey(levels, &key, error);
        if (answer == Answer::kFound) *path = key->path;
        return answer;
    }
    // The deepest level that exists keeps its spelling; the new ones go right after it.
    std::size_t existing = levels.size() - 1;
    path->clear();
    for (; existing > 0; --existing) {
        const Place place = Locate(FirstLevels(levels, existing));
        if (place.found) {
            std::size_t lineEnd = 0;
            *path = std::string(KeyPathAt(place.at, &lineEnd));
            break;
        }
    }
    // For example, with levels {a, B, c} and "A" existing, path is "A", and the lines for "A\\B"
    // and "A\\B\\c" go where {a, B} would sort.
    const std::size_t at = Locate(FirstLevels(levels, existing + 1)).at;
    std::string lines;
    for (std::size_t level = existing; level < levels.size(); ++level) {
        if (!path->empty()) *path += '\\';
        *path += levels[level];
        Key fresh;
        fresh.path = *path;
        lines += WriteKeyLines(rootName_, fresh);
    }
    Replace(at, at, lines);
    *created = true;
    return Answer::kFound;
}

HiveText::Answer HiveText::SetValue(const std::vector<std::string>& levels, const std::string& name,
                                    std::uint32_t type, const std::string& data, bool* changed,
                                    std::string* error) {
    if (pages_ && !ReadAll(error)) return Failed();
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    *changed = key->SetValue(name, type, data);
    if (*changed) ReplaceKeyLines(levels, *key);
    return answer;
}

HiveText::Answer HiveText::DeleteValue(const std::vector<std::string>& levels,
                                       const std::string& name, bool* changed, std::string* error) {
    if (pages_ && !ReadAll(error)) return Failed();
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    *changed = key->DeleteValue(name);
    if (*changed) ReplaceKeyLines(levels, *key);
    return answer;
}

// Replaces the key line together with its value lines, up to the next key line. When the key's
// line is missing, as can happen for the root, the lines are inserted at its place instead.
void HiveText::ReplaceKeyLines(const std::vector<std::string>& levels, const Key& key) {
    const std::string lines = WriteKeyLines(rootName_, key);
    const Place place = Locate(levels);
    std::size_t end = place.at;
    if (place.found) {
        std::size_t lineEnd = 0;
        KeyPathAt(place.at, &lineEnd);
        end = KeyLinesEnd(lineEnd);
    }
    Replace(place.at, end, lines);
}

HiveText::Pieces HiveText::pieces() const {
    // Without a kept-aside change, the whole text is the first piece and the other two are empty.
    if (!keptAside_) return {text_, {}, {}};
    const std::string_view text(text_);
    return {text.substr(0, asideAt_), asideLines_, text.substr(asideEnd_)};
}

// Every call empties the key cache, since cached keys may no longer match the text. A change that
// fits the buffer is made in place; for example, text of 1000 bytes with capacity 1024 fits 50
// bytes replaced by 70 (1020) but not by 80 (1030). A change that does not fit is kept aside, and
// text_ is left untouched.
void HiveText::Replace(std::size_t at, std::size_t end, const std::string& lines) {
    loaded_.clear();
    if (text_.size() - (end - at) + lines.size() <= text_.capacity()) {
        text_.replace(at, end - at, lines);
        return;
    }
    keptAside_ = true;
    asideAt_ = at;
    asideEnd_ = end;
    asideLines_ = lines;
}

}  // namespace platform::hive
