// Preloaded into a run of the program by the benchmark: counts the files renamed into place,
// as the hive store replaces a hive, and writes "name count" lines to the file that
// WEBBOOK_RENAME_COUNTS names when the program ends.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Never destroyed: the writer below reads it while the program's statics go.
std::map<std::string, int>& Counts() {
    static auto* counts = new std::map<std::string, int>;
    return *counts;
}

struct CountsWriter {
    ~CountsWriter() {
        const char* path = std::getenv("WEBBOOK_RENAME_COUNTS");
        if (path == nullptr) return;
        if (FILE* file = std::fopen(path, "w")) {
            for (const auto& [name, count] : Counts())
                std::fprintf(file, "%s %d\n", name.c_str(), count);
            std::fclose(file);
        }
    }
} countsWriter;

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const int result = next(from, to);
    if (result == 0) {
        const std::string path(to);
        ++Counts()[path.substr(path.rfind('/') + 1)];
    }
    return result;
}
