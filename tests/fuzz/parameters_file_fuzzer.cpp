// The parameters file over the Linux profile layer: the input is the file. The whole walk
// never crashes, and reads with small buffers keep the private-profile counts: never more
// than the buffer holds, always NUL-terminated. A write into the file, made in memory,
// always succeeds and reads back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/posix/profile/ini_document.h"
#include "platform/posix/profile/ini_edit.h"
#include "platform/posix/profile/profile_answers.h"
#include "platform/profile.h"
#include "settings/parameters_file_reader.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string ParametersPath() {
    static const std::string path =
        "/tmp/webbook-fuzz-parameters-" + std::to_string(getpid()) + ".ini";
    return path;
}

int Accept(const char*, const char*, const char*) { return 1; }

// Reads with a buffer of each small size, guarded on both sides.
void ReadWithSmallBuffers(const char* section, const char* key, const std::string& path) {
    for (std::uint32_t size = 1; size <= 8; ++size) {
        char guarded[8 + 2 * 16];
        std::memset(guarded, 0x5A, sizeof guarded);
        char* buffer = guarded + 16;
        const std::uint32_t stored =
            platform::ReadProfileString(section, key, "défaut", buffer, size, path.c_str());
        FUZZ_CHECK(stored < size);
        FUZZ_CHECK(buffer[stored] == '\0');
        for (int index = 0; index < 16; ++index) {
            FUZZ_CHECK(guarded[index] == 0x5A && buffer[size + index] == 0x5A);
        }
    }
}

// The file's text holds no bytes that a value of plain ASCII could not join, whatever
// its encoding, and the written line is the one the read finds.
void WriteAndReadBack(const std::string& bytes) {
    using namespace platform::posix_profile;
    std::string written;
    FUZZ_CHECK(EditedBytes(ParseIniDocument(bytes), "parameters", "mode", "written", &written) ==
               platform::posix_status::kSuccess);
    char buffer[16];
    const std::uint32_t count =
        AnswerRead(ParseIniDocument(written), "parameters", "mode", "", buffer, sizeof buffer);
    FUZZ_CHECK(std::string(buffer, count) == "written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ParametersPath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // Dated a minute back, as a file written before the run is, so that its parse is kept
    // for all the reads below rather than made again at each.
    timespec minuteAgo{};
    clock_gettime(CLOCK_REALTIME, &minuteAgo);
    minuteAgo.tv_sec -= 60;
    const timespec times[2] = {minuteAgo, minuteAgo};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    ReadParametersFile(path.c_str(), Accept);
    ReadWithSmallBuffers(nullptr, nullptr, path);
    ReadWithSmallBuffers("parameters", nullptr, path);
    ReadWithSmallBuffers("parameters", "mode", path);
    WriteAndReadBack(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
