/*
 * Checks ReadParametersFile, which walks an INI-style file section by section and key by key,
 * handing each section, key and value to a handler. It returns 1 when the walk ends by itself and
 * 0 when the handler or a sentinel value stops it. Reads go through ReadGrowing, whose buffer
 * starts at 16 bytes and grows by NextReadCapacity until a value or name list fits, and these
 * tests check those capacities directly. ParametersFileReader::ReadValue reads one key of the
 * default section. The handler records into shared globals, which SetUp resets before each test.
 */
#include "settings/parameters_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "settings/growing_profile_read.h"
#include "tests/support/temporary_folder.h"

namespace {

using Triple = std::tuple<std::string, std::string, std::string>;

// Filled by RecordTriple during a test; tests that walk several files clear it between walks.
std::vector<Triple> received;
std::string stopAtKey;

// Returns 0 only for the key named by stopAtKey, so with stopAtKey empty, as SetUp leaves it, only
// an empty key would stop the walk.
int RecordTriple(const char* section, const char* key, const char* value) {
    received.emplace_back(section, key, value);
    return stopAtKey != key;
}

class ParametersFileReaderTest : public testing::Test {
protected:
    void SetUp() override {
        received.clear();
        stopAtKey.clear();
    }

    std::string WriteFile(const std::string& content) {
        const std::string path = folder_.File("parameters.ini");
        WriteTextFile(path, content);
        return path;
    }

    TemporaryFolder folder_;
};

// Names reach the handler with their case as written ('Mode', 'Parameters'), and CRLF line ends
// leave no carriage return in the values.
TEST_F(ParametersFileReaderTest, WalksEverySectionAndKeyInFileOrder) {
    const std::string path =
        WriteFile("[Parameters]\r\nMode=3\r\nautorunbookid=X\r\n[other]\r\nmode=1\r\n");
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
    EXPECT_EQ(received, (std::vector<Triple>{{"Parameters", "Mode", "3"},
                                             {"Parameters", "autorunbookid", "X"},
                                             {"other", "mode", "1"}}));
}

TEST_F(ParametersFileReaderTest, AValueReadingAsTheSentinelEndsTheWalk) {
    // The sentinel ends the walk whatever its case and whatever follows it. Neither its pair nor
    // anything after it is handed over, and the walk returns 0.
    for (const char* sentinel : {"NOT_FOUND_ERROR", "not_found_error and more"}) {
        received.clear();
        const std::string path = WriteFile(std::string("[parameters]\nbefore=1\nbad=") + sentinel +
                                           "\nafter=2\n[later]\nkey=3\n");
        EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 0) << sentinel;
        EXPECT_EQ(received, (std::vector<Triple>{{"parameters", "before", "1"}})) << sentinel;
    }
}

// A name list whose first name is the sentinel reads as "not found", although its first
// read (16 bytes) is cut short of the whole name: the list is passed over, not walked,
// and this is no failure. A sentinel name further on is an ordinary name.
TEST_F(ParametersFileReaderTest, ANameListReadingAsTheSentinelIsPassedOver) {
    const struct {
        const char* content;
        std::vector<Triple> triples;
    } cases[] = {
        {"[not_found_error]\nx=1\n[parameters]\nmode=7\n", {}},
        {"[NOT_FOUND_ERROR]\nx=1\n[parameters]\nmode=7\n", {}},
        {"[parameters]\nnot_found_error=1\nmode=7\n[other]\nb=2\n", {{"other", "b", "2"}}},
        {"[parameters]\nNot_Found_Error=1\nmode=7\n", {}},
        {"[parameters]\nmode=7\n[not_found_error]\nx=1\n",
         {{"parameters", "mode", "7"}, {"not_found_error", "x", "1"}}},
        {"[parameters]\nmode=7\nnot_found_error=1\n",
         {{"parameters", "mode", "7"}, {"parameters", "not_found_error", "1"}}},
    };
    // Every case returns 1, because a name list that is passed over is no failure, unlike a
    // sentinel value.
    for (const auto& c : cases) {
        received.clear();
        const std::string path = WriteFile(c.content);
        EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1) << c.content;
        EXPECT_EQ(received, c.triples) << c.content;
    }
}

// A section name that does not fit the section copy is passed over, not read cut, and the
// walk goes on with the sections after it.
TEST_F(ParametersFileReaderTest, ASectionNameTooLongForItsCopyIsPassedOver) {
    // 4095 characters is the longest section name that is walked; with one more, the section and
    // its keys are skipped.
    const std::string longest(4095, 's');
    const std::string tooLong(4096, 't');
    const std::string path =
        WriteFile("[" + tooLong + "]\na=1\n[" + longest + "]\nb=2\n[parameters]\nmode=7\n");
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
    EXPECT_EQ(received, (std::vector<Triple>{{longest, "b", "2"}, {"parameters", "mode", "7"}}));
}

TEST_F(ParametersFileReaderTest, AHandlerThatStopsEndsTheWalk) {
    const std::string path = WriteFile("[parameters]\na=1\nb=2\n[other]\nc=3\n");
    stopAtKey = "a";
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 0);
    EXPECT_EQ(received, (std::vector<Triple>{{"parameters", "a", "1"}}));
}

TEST_F(ParametersFileReaderTest, EmptyValuesAndKeylessSections) {
    const std::string path = WriteFile("[empty]\n[parameters]\nmode=\n");
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
    EXPECT_EQ(received, (std::vector<Triple>{{"parameters", "mode", ""}}));
}

TEST_F(ParametersFileReaderTest, NothingToWalkIsNoFailure) {
    const std::string missing = folder_.File("missing.ini");
    const std::string noSections = WriteFile("just text\n");
    for (const char* path :
         {static_cast<const char*>(nullptr), missing.c_str(), noSections.c_str()}) {
        EXPECT_EQ(ReadParametersFile(path, RecordTriple), 1);
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(ParametersFileReaderTest, ReadsOneValueOfTheDefaultSection) {
    const std::string path = WriteFile("[parameters]\nmode=2\n");
    ParametersFileReader reader;
    // The key lookup ignores case: 'MODE' finds 'mode=2', and the handler gets the key as it was
    // asked for. A null key or an absent key returns 0, while a null path returns 1 and calls
    // nothing.
    EXPECT_EQ(reader.ReadValue(path.c_str(), nullptr, "MODE", RecordTriple), 1);
    EXPECT_EQ(reader.ReadValue(path.c_str(), nullptr, nullptr, RecordTriple), 0);
    EXPECT_EQ(reader.ReadValue(nullptr, nullptr, "mode", RecordTriple), 1);
    EXPECT_EQ(reader.ReadValue(path.c_str(), nullptr, "absent", RecordTriple), 0);
    EXPECT_EQ(received, (std::vector<Triple>{{"parameters", "MODE", "2"}}));
}

// The read grows in steps of 256 bytes from 16, so a text of capacity - 2 characters or
// more is read again with a larger buffer.
TEST_F(ParametersFileReaderTest, GrowsTheBufferUntilTheValueFits) {
    const struct {
        std::size_t length;
        std::uint32_t finalCapacity;
    } cases[] = {{13, 16}, {14, 272}, {269, 272}, {270, 528}, {300, 528}};
    for (const auto& c : cases) {
        const std::string value(c.length, 'v');
        const std::string path = WriteFile("[parameters]\nkey=" + value + "\n");
        const GrowingProfileRead read = ReadGrowing("parameters", "key", path.c_str());
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.capacity, c.finalCapacity) << c.length;
        EXPECT_EQ(std::string(read.buffer.get()), value);

        received.clear();
        EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
        EXPECT_EQ(received, (std::vector<Triple>{{"parameters", "key", value}}));
    }
}

TEST_F(ParametersFileReaderTest, GrowsASectionListLongerThanTheFirstBuffer) {
    // "parameters", "other" and their NULs take 17 characters.
    const std::string path = WriteFile("[parameters]\na=1\n[other]\nb=2\n");
    // 17 characters pass the 14 that a 16-byte read holds, so the section list is read again at
    // 272.
    const GrowingProfileRead sections = ReadGrowing(nullptr, nullptr, path.c_str());
    EXPECT_EQ(sections.capacity, 272u);
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
    EXPECT_EQ(received.size(), 2u);
}

TEST(GrowingProfileRead, StepsBy256BytesThenDoubles) {
    // Below the switch the capacity gains 256 (16 to 272, 65296 to 65552); from 65552 it doubles,
    // and a double that would pass 32 bits stops at 0xFFFFFFFF.
    EXPECT_EQ(NextReadCapacity(16), 272u);
    EXPECT_EQ(NextReadCapacity(65296), 65552u);
    EXPECT_EQ(NextReadCapacity(65552), 131104u);
    EXPECT_EQ(NextReadCapacity(0xF0000000u), 0xFFFFFFFFu);
}

TEST_F(ParametersFileReaderTest, ReadsATenMegabyteLineWholeInFewReads) {
    // Doubling makes a 10 MiB value take only a handful of growths; the test checks that it
    // arrives whole and that the key after it is still walked.
    const std::string value(10 * 1024 * 1024, 'x');
    const std::string path = WriteFile("[parameters]\nbig=" + value + "\nmode=3\n");
    EXPECT_EQ(ReadParametersFile(path.c_str(), RecordTriple), 1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::get<2>(received[0]), value);
    EXPECT_EQ(received[1], Triple("parameters", "mode", "3"));
}

}  // namespace
