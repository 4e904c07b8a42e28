#pragma once

#include <string>
#include <vector>

#include "registry/reg_key.h"

// A list of texts kept in string values of one key: "Name", "Name 1", "Name 2" and on, one
// item each, an empty value being a free place and the first missing one the list's end. So each
// item stays a plain REG_SZ a person can read, and a list never outgrows the size every value is
// read with.

// Far more items than a reader installs copies of one book.
inline constexpr int kMostListItems = 64;

struct ListItem {
    std::string valueName;
    std::string text;
};

// The items, in the order of their places; empty and unreadable values left out.
std::vector<ListItem> ReadValueList(const RegKey& key, const char* name);

// Writes text into the first free place, unless an item holds it already. False when no
// place is free or the write failed.
bool AddToValueList(const RegKey& key, const char* name, const std::string& text);

// The value name of place number `place`: "Name" for 0, else "Name <place>".
std::string ListValueName(const char* name, int place);
