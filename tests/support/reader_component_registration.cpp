/*
 * Registers a library as the reader component and passes the fixture its answers and its log file.
 * The constructor stores the library path in the server key under the classes root, writes the
 * answers to a file in its own temporary folder, and names both files in two environment
 * variables. The destructor clears only the variables, leaving the key in place.
 */
#include "tests/support/reader_component_registration.h"

#include <stdexcept>

#include "platform/registry.h"
#include "registry/reg_key.h"
#include "tests/support/test_environment.h"

namespace {

constexpr char kAnswersVariable[] = "WEBBOOK_TEST_READER_ANSWERS";
constexpr char kLogVariable[] = "WEBBOOK_TEST_READER_LOG";

}  // namespace

std::string ReaderComponentFixturePath() {
    return TestProgramFolder() + SharedLibraryFileName("reader_component_fixture");
}

ReaderComponentRegistration::ReaderComponentRegistration(const ReaderAnswers& answers,
                                                         const std::string& library) {
    RegKey server;
    // SetString with a null name writes the key's default value, which names the library.
    if (server.Create(platform::ClassesRoot(), kReaderComponentServerKeyPath) !=
            platform::kRegistrySuccess ||
        server.SetString(nullptr, library.c_str()) != platform::kRegistrySuccess) {
        throw std::runtime_error("cannot register the reader component");
    }
    std::string lines;
    // A missing answer writes no line. Example: sku "X" with no partner gives the single line
    // "sku=X".
    if (answers.sku) lines += "sku=" + *answers.sku + "\n";
    if (answers.partnerId) lines += "partner=" + *answers.partnerId + "\n";
    const std::string answersFile = folder_.File("answers.txt");
    WriteTextFile(answersFile, lines);
    SetTestVariable(kAnswersVariable, answersFile);
    // The log file is not created here; Log reads whatever the fixture has written to it.
    SetTestVariable(kLogVariable, folder_.File("log.txt"));
}

ReaderComponentRegistration::~ReaderComponentRegistration() {
    ClearTestVariable(kAnswersVariable);
    ClearTestVariable(kLogVariable);
}

std::string ReaderComponentRegistration::Log() const {
    return ReadTextFile(folder_.File("log.txt"));
}
