#pragma once

// The registry of the stand-in: one REGEDIT4 file per root key. registry.cpp answers the
// registry calls; beside it the key handles and their access (key_handles.h), the folder
// of the hives (registry_folder.h), and the store that keeps each hive while its file is
// unchanged and replaces the file whole under a lock (hive_store.h). The hive's text form
// is pure code on bytes (regedit_format.h); here, one hive held in memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::hive {

struct Value {
    std::string name;  // as first stored; "" is the default value
    std::uint32_t type = 0;
    std::string data;  // the bytes as stored
};

struct Key {
    std::string name;  // last level, as created
    std::string path;  // below the root, levels joined by '\', as created; "" for the root
    Key* parent = nullptr;
    std::map<std::string, std::unique_ptr<Key>> children;  // by lower-cased name
    std::vector<Value> values;                             // in the order first stored
    // Lower-cased name -> values[i], kept only for keys with many values: most keys hold
    // a few, and a scan of those costs less than the index's allocations.
    std::unordered_map<std::string, std::size_t> valueIndex;

    const Value* FindValue(const std::string& valueName) const;
    // Stores the bytes under the existing name's case, or adds the value. False when
    // nothing changed.
    bool SetValue(std::string valueName, std::uint32_t type, std::string data);
    bool DeleteValue(const std::string& valueName);

private:
    std::size_t IndexOf(const std::string& valueName) const;  // values.size() when absent
    void Reindex();
};

class Hive {
public:
    explicit Hive(std::string rootName);
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    const std::string& rootName() const { return rootName_; }
    Key& root() { return root_; }
    const Key& root() const { return root_; }

    // path: levels joined by single backslashes, "" for the root key.
    Key* Find(const std::string& path);
    const Key* Find(const std::string& path) const;
    // Creates every missing level; *created tells whether any was missing.
    Key* Create(const std::vector<std::string>& levels, bool* created);
    void Delete(Key* key);  // with everything below it; never the root

private:
    void Forget(Key* key);

    std::string rootName_;
    Key root_;
    std::unordered_map<std::string, Key*> byPath_;  // lower-cased path -> key, root included
};

// Splits a key path at backslashes, dropping empty levels.
std::vector<std::string> SplitKeyPath(const std::string& path);

// The levels joined by single backslashes.
std::string JoinKeyPath(const std::vector<std::string>& levels);

}  // namespace platform::hive
