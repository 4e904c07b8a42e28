#include "platform/posix/registry/hive_text.h"

#include <string_view>
#include <utility>

#include "common/ascii_text.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/posix/registry/regedit_lines.h"

namespace platform::hive {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::size_t kFirstKeyLine = kRegedit4Head.size();
constexpr std::size_t kLoadedKeys = 8;

// REGEDIT4 text as the store writes it: its head, then key lines in the store's order,
// each key below one whose line came before it. Value lines are not looked at.
bool HasStoreLayout(std::string_view text, std::string_view rootName) {
    if (text.substr(0, kFirstKeyLine) != kRegedit4Head) return false;
    if (text.size() == kFirstKeyLine) return true;
    if (text[kFirstKeyLine] != '[' || text.back() != '\n') return false;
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

std::string_view LastLevel(std::string_view path) {
    const std::size_t separator = path.rfind('\\');
    return separator == kNone ? path : path.substr(separator + 1);
}

std::vector<std::string> FirstLevels(const std::vector<std::string>& levels, std::size_t count) {
    return std::vector<std::string>(levels.begin(),
                                    levels.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

HiveText::HiveText(std::string rootName)
    : rootName_(std::move(rootName)), text_(kRegedit4Head), allRead_(true) {}

bool HiveText::Read(std::string bytes, std::string* error) {
    loaded_.clear();
    keptAside_ = false;
    asideLines_.clear();
    text_ = std::move(bytes);
    if (HasStoreLayout(text_, rootName_)) {
        allRead_ = false;
        return true;
    }
    return ReadWhole(error);
}

bool HiveText::ReadWhole(std::string* error) {
    loaded_.clear();
    Hive whole(rootName_);
    const ParseResult result = ParseHive(text_, &whole);
    if (!result.ok) {
        *error = result.error;
        return false;
    }
    text_ = WriteHive(whole);
    allRead_ = true;
    return true;
}

bool HiveText::ReadAll(std::string* error) {
    if (allRead_) return true;
    for (std::size_t at = kFirstKeyLine; at < text_.size();) {
        const std::size_t linesStart = text_.find('\n', at) + 1;
        const std::size_t next = NextKeyLine(text_, linesStart);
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

// The key line at `at`: the path below the root, and where the next line starts.
std::string_view HiveText::KeyPathAt(std::size_t at, std::size_t* lineEnd) const {
    const std::size_t lineFeed = text_.find('\n', at);
    *lineEnd = lineFeed + 1;
    std::string_view inside(text_.data() + at + 1, lineFeed - 2 - (at + 1));
    inside.remove_prefix(rootName_.size());
    if (!inside.empty()) inside.remove_prefix(1);
    return inside;
}

std::size_t HiveText::KeyLinesEnd(std::size_t keyLine) const {
    const std::size_t next = NextKeyLine(text_, text_.find('\n', keyLine) + 1);
    return next == kNone ? text_.size() : next;
}

HiveText::Place HiveText::Locate(const std::vector<std::string>& levels) const {
    if (levels.empty()) {
        const bool found =
            text_.compare(kFirstKeyLine, rootName_.size() + 4, '[' + rootName_ + "]\r\n") == 0;
        return {found, kFirstKeyLine};
    }
    // low is always a key line, or high.
    std::size_t low = kFirstKeyLine < text_.size() ? kFirstKeyLine : text_.size();
    std::size_t high = text_.size();
    while (low < high) {
        std::size_t at = NextKeyLine(text_, low + (high - low) / 2);
        if (at == kNone || at >= high) at = low;
        std::size_t lineEnd = 0;
        const int order = CompareKeyPath(KeyPathAt(at, &lineEnd), levels);
        if (order == 0) return {true, at};
        if (order > 0) {
            high = at;
        } else {
            const std::size_t next = NextKeyLine(text_, lineEnd);
            low = next == kNone || next > high ? high : next;
        }
    }
    return {false, low};
}

HiveText::Answer HiveText::LoadKey(const std::vector<std::string>& levels, Key** key,
                                   std::string* error) {
    const std::string lowerPath = LowerAsciiLetters(JoinKeyPath(levels));
    for (auto& loaded : loaded_) {
        if (loaded.first == lowerPath) {
            *key = loaded.second.get();
            return Answer::kFound;
        }
    }
    const Place place = Locate(levels);
    if (!place.found && !levels.empty()) return Answer::kAbsent;
    auto read = std::make_unique<Key>();
    if (place.found) {
        std::size_t lineEnd = 0;
        read->path = std::string(KeyPathAt(place.at, &lineEnd));
        read->name = std::string(LastLevel(read->path));
        const std::string_view lines(text_.data() + lineEnd, KeyLinesEnd(place.at) - lineEnd);
        if (!ParseKeyValues(lines, read.get())) {
            // Lines the store did not write: the whole file decides.
            if (allRead_) {
                *error = "the values of " + read->path + " do not read";
                return Answer::kUnreadable;
            }
            if (!ReadWhole(error)) return Answer::kUnreadable;
            return LoadKey(levels, key, error);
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
    return answer;
}

HiveText::Answer HiveText::CountSubkeys(const std::vector<std::string>& levels,
                                        std::uint32_t* count, std::string* error) {
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    const std::string_view prefix = key->path;
    std::size_t at = kFirstKeyLine;
    if (!levels.empty()) at = NextKeyLine(text_, text_.find('\n', Locate(levels).at) + 1);
    // The key's lines are followed by those of everything below it.
    *count = 0;
    while (at != kNone && at < text_.size()) {
        std::size_t lineEnd = 0;
        const std::string_view path = KeyPathAt(at, &lineEnd);
        std::string_view below = path;
        if (!prefix.empty()) {
            if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
                path[prefix.size()] != '\\') {
                break;
            }
            below = path.substr(prefix.size() + 1);
        }
        if (!below.empty() && below.find('\\') == kNone) ++*count;
        at = NextKeyLine(text_, lineEnd);
    }
    return Answer::kFound;
}

HiveText::Answer HiveText::CreateKey(const std::vector<std::string>& levels, bool* created,
                                     std::string* path, std::string* error) {
    *created = false;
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
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    *changed = key->SetValue(name, type, data);
    if (*changed) ReplaceKeyLines(levels, *key);
    return answer;
}

HiveText::Answer HiveText::DeleteValue(const std::vector<std::string>& levels,
                                       const std::string& name, bool* changed, std::string* error) {
    Key* key = nullptr;
    const Answer answer = LoadKey(levels, &key, error);
    if (answer != Answer::kFound) return answer;
    *changed = key->DeleteValue(name);
    if (*changed) ReplaceKeyLines(levels, *key);
    return answer;
}

void HiveText::ReplaceKeyLines(const std::vector<std::string>& levels, const Key& key) {
    const std::string lines = WriteKeyLines(rootName_, key);
    const Place place = Locate(levels);
    Replace(place.at, place.found ? KeyLinesEnd(place.at) : place.at, lines);
}

HiveText::Pieces HiveText::pieces() const {
    if (!keptAside_) return {text_, {}, {}};
    const std::string_view text(text_);
    return {text.substr(0, asideAt_), asideLines_, text.substr(asideEnd_)};
}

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
