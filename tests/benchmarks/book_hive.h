#pragma once

#include <cstdint>
#include <string>

// The referrals key's path of book number `book` of a benchmark hive.
std::string BenchmarkBookPath(std::int64_t book);

// Writes a user hive holding `books` book keys of three short values each, about 150 bytes
// a book (1.5 MB at 10,000 books); written directly, since filling it through the store
// would rewrite the file once per value.
void WriteBookHive(const std::string& path, std::int64_t books);
