// The digest that tells whether a file still holds the bytes it was read with: the same
// however the bytes are cut into pieces, another for any change the store must see.
#include "platform/posix/files/file_digest.h"
#include "platform/posix/files/file_descriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using platform::posix_files::DigestOf;
using platform::posix_files::RunningDigest;

std::string Bytes(std::size_t size) {
    std::string bytes;
    for (std::size_t index = 0; index < size; ++index) {
        bytes += static_cast<char>((index * 131 + 7) % 256);
    }
    return bytes;
}

TEST(FileDigest, IsTheSameHoweverTheBytesAreCut) {
    for (const std::size_t size : {0, 1, 7, 8, 9, 63, 64, 1000}) {
        const std::string bytes = Bytes(size);
        for (const std::size_t piece : {1, 3, 7, 8, 9, 64, 4096}) {
            RunningDigest running;
            for (std::size_t at = 0; at < size; at += piece) running.Add(bytes.substr(at, piece));
            EXPECT_EQ(running.Value(), DigestOf(bytes)) << size << " bytes in pieces of " << piece;
        }
    }
}

TEST(FileDigest, TellsEveryChangeOfOneByteOrOfLength) {
    const std::string bytes = Bytes(100);
    std::vector<std::string> changed;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        std::string one = bytes;
        one[index] = static_cast<char>(one[index] ^ 1);
        changed.push_back(one);
    }
    changed.push_back(bytes + std::string(1, '\0'));
    changed.push_back(bytes.substr(0, 99));
    changed.push_back(bytes.substr(1));
    for (const std::string& other : changed) EXPECT_NE(DigestOf(other), DigestOf(bytes));
    EXPECT_NE(DigestOf(std::string(8, '\0')), DigestOf(""));
}

}  // namespace

// A write in place shows as another modification time only once the clock has moved a
// whole step of the file system's own clock past the last change; that step is read from
// the times themselves.
TEST(FileIdentitySettled, WaitsAWholeStepOfTheFileSystemsClock) {
    struct Case {
        const char* name;
        timespec modified, changed, now;
        bool settled;
    };
    const Case cases[] = {
        {"nanoseconds, the clock past", {10, 123456789}, {10, 123456789}, {10, 123456790}, true},
        {"nanoseconds, the clock not past", {10, 123456789}, {10, 123456789}, {10, 123456789},
         false},
        {"whole seconds, one past", {10, 0}, {10, 0}, {11, 500000000}, false},
        {"whole seconds, two past", {10, 0}, {10, 0}, {12, 0}, true},
        {"hundredths (exFAT), within the step", {10, 120000000}, {10, 120000000}, {10, 125000000},
         false},
        {"hundredths (exFAT), a step past", {10, 120000000}, {10, 120000000}, {10, 130000000},
         true},
        {"the status changed after the last write", {10, 120000000}, {10, 120000001},
         {10, 120000001}, true},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(platform::posix_files::LaterWriteShows(row.modified, row.changed, row.now),
                  row.settled)
            << row.name;
    }
}
