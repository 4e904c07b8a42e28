#pragma once

#include <optional>
#include <string>

#include "tests/support/temporary_folder.h"

// What the reader component fixture answers to each call; nullopt: the call fails and
// leaves its string null.
struct ReaderAnswers {
    std::optional<std::string> sku;
    std::optional<std::string> partnerId;
};

// The fixture library built beside the test programs.
std::string ReaderComponentFixturePath();

// Registers a library as the reader component below HKEY_CLASSES_ROOT, as an installed
// reader software does, gives the fixture its answers and keeps its log. Use it inside a
// ProgramRegistry, which removes the registration with the program's keys.
class ReaderComponentRegistration {
public:
    explicit ReaderComponentRegistration(const ReaderAnswers& answers,
                                         const std::string& library = ReaderComponentFixturePath());
    ~ReaderComponentRegistration();
    ReaderComponentRegistration(const ReaderComponentRegistration&) = delete;
    ReaderComponentRegistration& operator=(const ReaderComponentRegistration&) = delete;

    // What the fixture's reader objects did, a line each: "created", "released".
    std::string Log() const;

private:
    TemporaryFolder folder_;
};

// The component's class key, and the key whose default value names its library.
inline constexpr char kReaderComponentClassKeyPath[] =
    "CLSID\\{3EDD6A52-1081-11D3-AB6C-881C60B48610}";
inline constexpr char kReaderComponentServerKeyPath[] =
    "CLSID\\{3EDD6A52-1081-11D3-AB6C-881C60B48610}\\InprocServer32";
