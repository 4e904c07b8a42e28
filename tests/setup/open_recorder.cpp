// open-recorder: stands in for the application that opens the book. It records what it
// was given and whether the desktop shortcut already existed when it started, into the
// file named by its option --record, else by WEBBOOK_TEST_OPEN_RECORD:
//   arguments N
//   <first argument>
//   shortcut present|absent      (of --shortcut, else WEBBOOK_TEST_OPEN_SHORTCUT;
//                                 "unwatched" without either)
// The options come before the file, as the Windows registration passes them; N counts
// the arguments after them.
// The record is written beside its place and moved there whole, so a reader never sees
// half of it. Started as the "open" command on posix, registered for a file type on
// Windows.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    const char* record = std::getenv("WEBBOOK_TEST_OPEN_RECORD");
    const char* shortcut = std::getenv("WEBBOOK_TEST_OPEN_SHORTCUT");
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        const std::string option = argv[first];
        if (option == "--record") {
            record = argv[first + 1];
        } else if (option == "--shortcut") {
            shortcut = argv[first + 1];
        } else {
            break;
        }
    }
    if (record == nullptr || *record == '\0') return 2;

    std::string text = "arguments " + std::to_string(argc - first) + "\n";
    text += std::string(argc > first ? argv[first] : "") + "\n";
    if (shortcut == nullptr || *shortcut == '\0') {
        text += "shortcut unwatched\n";
    } else {
        std::error_code ignored;
        text +=
            std::filesystem::exists(shortcut, ignored) ? "shortcut present\n" : "shortcut absent\n";
    }

    const std::string part = std::string(record) + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file) return 3;
    }
    std::error_code error;
    std::filesystem::rename(part, record, error);
    return error ? 4 : 0;
}
