#pragma once

#include <cstdint>
#include <string>

// The referrals key's path of book number `book` of a benchmark hive.
std::string BenchmarkBookPath(std::int64_t book);

// Writes a user hive holding `books` book keys of six values each, as consent and setup
// runs leave them; written directly, since filling it through the store would rewrite the
// file once per value.
void WriteBookHive(const std::string& path, std::int64_t books);
