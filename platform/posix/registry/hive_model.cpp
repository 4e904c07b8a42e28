/*
 * Keeps one hive in memory. Each key owns its children under their lower-cased names and finds
 * values without regard to case, by a scan or, past eight values, by a lower-cased index. The hive
 * maps each lower-cased path to its key, so a lookup needs no walk down the tree. Create and
 * Delete keep byPath_ in step with the tree, and the Key methods keep valueIndex in step with
 * values.
 */
#include "platform/posix/registry/hive_model.h"

#include <utility>

#include "common/ascii_text.h"

namespace platform::hive {

// A key with this many values or fewer keeps no index; the ninth value builds it.
constexpr std::size_t kValuesWithoutIndex = 8;

std::size_t Key::IndexOf(const std::string& valueName) const {
    // The index is empty while the key holds eight values or fewer, so a case-blind scan answers
    // instead.
    if (!valueIndex.empty()) {
        const auto found = valueIndex.find(LowerAsciiLetters(valueName));
        return found == valueIndex.end() ? values.size() : found->second;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (EqualsIgnoringAsciiCase(values[i].name.c_str(), valueName.c_str())) return i;
    }
    return values.size();
}

void Key::Reindex() {
    valueIndex.clear();
    if (values.size() <= kValuesWithoutIndex) return;
    for (std::size_t i = 0; i < values.size(); ++i)
        valueIndex.emplace(LowerAsciiLetters(values[i].name), i);
}

const Value* Key::FindValue(const std::string& valueName) const {
    const std::size_t index = IndexOf(valueName);
    return index < values.size() ? &values[index] : nullptr;
}

bool Key::SetValue(std::string valueName, std::uint32_t type, std::string data) {
    const std::size_t index = IndexOf(valueName);
    if (index == values.size()) {
        // index equals values.size() before the push, so it is the new value's position once
        // pushed.
        if (!valueIndex.empty()) valueIndex.emplace(LowerAsciiLetters(valueName), index);
        values.push_back(Value{std::move(valueName), type, std::move(data)});
        if (values.size() == kValuesWithoutIndex + 1) Reindex();
        return true;
    }
    Value& value = values[index];
    // With the same type and bytes nothing is written and false is returned; the stored name's
    // case stays either way.
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool Key::DeleteValue(const std::string& valueName) {
    const std::size_t index = IndexOf(valueName);
    if (index == values.size()) return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    // The erase shifts every later position down by one, so the index is rebuilt; at eight values
    // Reindex leaves it empty.
    if (!valueIndex.empty()) Reindex();
    return true;
}

// The root is registered under the empty path, so Find("") returns it.
Hive::Hive(std::string rootName) : rootName_(std::move(rootName)) { byPath_[""] = &root_; }

Key* Hive::Find(const std::string& path) {
    const auto found = byPath_.find(LowerAsciiLetters(path));
    return found == byPath_.end() ? nullptr : found->second;
}

const Key* Hive::Find(const std::string& path) const {
    const auto found = byPath_.find(LowerAsciiLetters(path));
    return found == byPath_.end() ? nullptr : found->second;
}

Key* Hive::Create(const std::vector<std::string>& levels, bool* created) {
    *created = false;
    Key* key = &root_;
    std::string lowerPath;
    for (const std::string& level : levels) {
        const std::string lowerName = LowerAsciiLetters(level);
        // The lower-cased path is built during the walk, giving byPath_ its key without
        // lower-casing key->path again.
        if (!lowerPath.empty()) lowerPath += '\\';
        lowerPath += lowerName;
        auto& slot = key->children[lowerName];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = level;
            // Levels {"Software","App"} give the paths "Software" then "Software\App"; a level
            // that already exists keeps the case it was first created with.
            slot->path = key->path.empty() ? level : key->path + '\\' + level;
            slot->parent = key;
            byPath_[lowerPath] = slot.get();
            *created = true;
        }
        key = slot.get();
    }
    return key;
}

void Hive::Forget(Key* key) {
    // The whole subtree leaves byPath_ first; its keys are freed only when the parent's map erases
    // the child.
    for (auto& child : key->children) Forget(child.second.get());
    byPath_.erase(LowerAsciiLetters(key->path));
}

void Hive::Delete(Key* key) {
    if (key->parent == nullptr) return;
    Forget(key);
    key->parent->children.erase(LowerAsciiLetters(key->name));
}

std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> levels;
    std::size_t start = 0;
    // Using <= lets the level after the last backslash be taken. For example, "A\\B\" gives
    // {"A","B"}, because the empty pieces are skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) levels.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

std::string JoinKeyPath(const std::vector<std::string>& levels) {
    std::string path;
    for (const std::string& level : levels) {
        if (!path.empty()) path += '\\';
        path += level;
    }
    return path;
}

}  // namespace platform::hive
