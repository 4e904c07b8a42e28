// The hive text read where the calls look and changed in place, against the whole hive read
// into memory and written again: after every change both give the same bytes, and every
// lookup the same answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/hive_text.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"

namespace {

namespace hive = platform::hive;
using Answer = hive::HiveText::Answer;

constexpr char kRoot[] = "HKEY_CURRENT_USER";

// Reads pages of bytes, as the store reads them from a file.
hive::PagedBytes::Reader InMemory(const std::string& bytes) {
    return [&bytes](std::size_t offset, std::size_t size, std::string* read) {
        if (offset > bytes.size()) return false;
        *read = bytes.substr(offset, size);
        return read->size() == size;
    };
}

std::string WholeText(const hive::HiveText& text) {
    const hive::HiveText::Pieces pieces = text.pieces();
    return std::string(pieces.before) + std::string(pieces.changed) + std::string(pieces.after);
}

// The same hive twice: whole in memory, and as text read where asked. A change kept aside
// from the text is read back, as the store reads back the file it wrote.
class Mirror {
public:
    explicit Mirror(const std::string& bytes) : whole_(kRoot), text_(kRoot) {
        EXPECT_TRUE(hive::ParseHive(bytes, &whole_).ok);
        std::string error;
        EXPECT_TRUE(text_.Read(bytes, &error)) << error;
    }

    void Create(const std::string& path) {
        const std::vector<std::string> levels = hive::SplitKeyPath(path);
        bool wholeCreated = false;
        whole_.Create(levels, &wholeCreated);
        bool textCreated = false;
        std::string created;
        std::string error;
        ASSERT_EQ(text_.CreateKey(levels, &textCreated, &created, &error), Answer::kFound) << path;
        EXPECT_EQ(textCreated, wholeCreated) << path;
        EXPECT_EQ(created, whole_.Find(path)->path);
        Expect("creating " + path);
    }

    void Set(const std::string& path, const std::string& name, std::uint32_t type,
             const std::string& data) {
        const bool wholeChanged = whole_.Find(path)->SetValue(name, type, data);
        bool textChanged = false;
        std::string error;
        ASSERT_EQ(text_.SetValue(hive::SplitKeyPath(path), name, type, data, &textChanged, &error),
                  Answer::kFound);
        EXPECT_EQ(textChanged, wholeChanged);
        Expect("setting " + path + " " + name);
    }

    void Delete(const std::string& path, const std::string& name) {
        const bool wholeChanged = whole_.Find(path)->DeleteValue(name);
        bool textChanged = false;
        std::string error;
        ASSERT_EQ(text_.DeleteValue(hive::SplitKeyPath(path), name, &textChanged, &error),
                  Answer::kFound);
        EXPECT_EQ(textChanged, wholeChanged);
        Expect("deleting " + path + " " + name);
    }

    // The bytes, and every key with its values and its count of subkeys.
    void Expect(const std::string& when) {
        const std::string written = WholeText(text_);
        ASSERT_EQ(written, hive::WriteHive(whole_)) << when;
        if (text_.changeKeptAside()) {
            // Every other time with room for the next changes to fit in place.
            std::string bytes;
            if (++readBack_ % 2 == 0) bytes.reserve(written.size() + 256);
            bytes = written;
            std::string error;
            ASSERT_TRUE(text_.Read(std::move(bytes), &error)) << error;
        } else if (written != last_) {
            ++inPlace_;
        }
        last_ = written;
        ExpectKey(text_, whole_.root(), when);
    }

    // The same bytes read in pages of each size, as the store reads a file it stamped:
    // every lookup as the whole hive gives it.
    void ExpectInPages(std::size_t blockSize) {
        const std::string bytes = WholeText(text_);
        hive::HiveText paged(kRoot);
        std::string error;
        ASSERT_TRUE(paged.ReadPages(bytes.size(), InMemory(bytes), &error, blockSize)) << error;
        ASSERT_TRUE(paged.paged());
        ExpectKey(paged, whole_.root(), " in pages of " + std::to_string(blockSize));
        EXPECT_TRUE(paged.paged()) << "read whole";
    }

    // How many changes were kept aside and read back, and how many fitted in place.
    int readBack() const { return readBack_; }
    int inPlace() const { return inPlace_; }

    hive::HiveText& text() { return text_; }

private:
    void ExpectKey(hive::HiveText& text, const hive::Key& key, const std::string& when) {
        const std::vector<std::string> levels = hive::SplitKeyPath(key.path);
        const hive::Key* found = nullptr;
        std::string error;
        ASSERT_EQ(text.FindKey(levels, &found, &error), Answer::kFound) << key.path << when;
        EXPECT_EQ(found->path, key.path);
        ASSERT_EQ(found->values.size(), key.values.size()) << key.path << when;
        for (std::size_t i = 0; i < key.values.size(); ++i) {
            EXPECT_EQ(found->values[i].name, key.values[i].name);
            EXPECT_EQ(found->values[i].type, key.values[i].type);
            EXPECT_EQ(found->values[i].data, key.values[i].data);
        }
        std::uint32_t count = 0;
        ASSERT_EQ(text.CountSubkeys(levels, &count, &error), Answer::kFound);
        EXPECT_EQ(count, key.children.size()) << key.path << when;
        // A brother that would sort right after this key is not taken for it.
        if (!levels.empty()) {
            std::vector<std::string> after = levels;
            after.back() += '!';
            if (whole_.Find(hive::JoinKeyPath(after)) == nullptr) {
                EXPECT_EQ(text.FindKey(after, &found, &error), Answer::kAbsent) << key.path;
            }
        }
        for (const auto& child : key.children) ExpectKey(text, *child.second, when);
    }

    hive::Hive whole_;
    hive::HiveText text_;
    std::string last_;
    int readBack_ = 0;
    int inPlace_ = 0;
};

std::string Text(const char* text) { return std::string(text) + '\0'; }

// Names whose order differs between a comparison of whole paths and one level by level
// ('!' sorts before '\'), between cases, and with bytes above ASCII.
TEST(HiveTextChanges, GiveTheBytesOfTheWholeHiveWrittenAgain) {
    Mirror mirror("REGEDIT4\r\n\r\n");
    for (const char* path :
         {"Software\\Lirado", "Software\\a\\b", "Software\\a!", "Software\\A\\c", "Software\\_",
          "Software\\B", "Software\\ab", "Software\\\xc3\xa9t\xc3\xa9", "Software\\a\\B\\deep",
          "Software\\Lirado", "Other", "software\\LIRADO\\UserData\\Referrals\\book1"}) {
        mirror.Create(path);
    }
    mirror.Set("Software\\a", "one", platform::kRegistryString, Text("un"));
    mirror.Set("Software\\a", "Two", platform::kRegistryDword, std::string("\2\0\0\0", 4));
    mirror.Set("Software\\a", "ONE", platform::kRegistryString, Text("uno"));
    mirror.Set("Software\\a", "one", platform::kRegistryString, Text("uno"));
    mirror.Set("Software\\a!", "", platform::kRegistryBinary, std::string(100, '\x7f'));
    mirror.Set("Software\\Lirado\\UserData\\Referrals\\book1", "quote\"and\\back",
               platform::kRegistryString, Text("line\r\nbreak"));
    mirror.Set("Software\\B", "[bracket]", platform::kRegistryString, Text("\r\n[HKEY_CURRENT_USER]"));
    // The root's own line comes first and goes with its last value.
    mirror.Set("", "rootValue", platform::kRegistryDword, std::string("\1\0\0\0", 4));
    mirror.Create("Aaa");
    mirror.Delete("Software\\a", "two");
    mirror.Delete("Software\\a", "missing");
    mirror.Delete("", "rootValue");
    mirror.Set("Other", "last", platform::kRegistryString, Text("end"));
    EXPECT_GT(mirror.readBack(), 0);
    EXPECT_GT(mirror.inPlace(), 0);
    // Pages that cut every line, and pages that hold it all.
    for (const std::size_t blockSize : {1, 3, 16, 4096}) mirror.ExpectInPages(blockSize);
}

TEST(HiveTextChanges, FindAmongManyBrothers) {
    hive::Hive whole(kRoot);
    for (int book = 0; book < 500; ++book) {
        bool created = false;
        hive::Key* key = whole.Create(
            hive::SplitKeyPath("Software\\Books\\book" + std::to_string(book * 7 % 500)), &created);
        key->SetValue("n", platform::kRegistryDword, std::string(4, static_cast<char>(book)));
    }
    Mirror mirror(hive::WriteHive(whole));
    mirror.Expect("read");
    mirror.Create("Software\\Books\\book250a");
    mirror.Create("Software\\Books\\BOOK0\\inner");
    mirror.Set("Software\\Books\\book499", "n", platform::kRegistryDword, std::string(4, 'x'));
    for (const std::size_t blockSize : {7, 64, 4096}) mirror.ExpectInPages(blockSize);
}

// Lines read in pages that are not the store's answer as the whole file does.
TEST(HiveTextInPages, LinesNotAsTheStoreWritesThemAnswerAsTheWholeFile) {
    struct Case {
        const char* name;
        std::string bytes;
        Answer expected;  // for Software\\B
    };
    const std::string head = "REGEDIT4\r\n\r\n";
    const Case cases[] = {
        {"a hex byte of one digit",
         head + "[HKEY_CURRENT_USER\\Software\\B]\r\n\"v\"=hex:1,02\r\n\r\n", Answer::kFound},
        {"a key line without its bracket",
         head + "[HKEY_CURRENT_USER\\A]\r\n\r\n[HKEY_CURRENT_USER\\Software\\B\r\n\r\n",
         Answer::kUnreadable},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        hive::Hive whole(kRoot);
        const bool parses = hive::ParseHive(row.bytes, &whole).ok;
        ASSERT_EQ(parses, row.expected != Answer::kUnreadable);
        hive::HiveText paged(kRoot);
        std::string error;
        ASSERT_TRUE(paged.ReadPages(row.bytes.size(), InMemory(row.bytes), &error, 8)) << error;
        const hive::Key* found = nullptr;
        ASSERT_EQ(paged.FindKey({"Software", "B"}, &found, &error), row.expected) << error;
        if (parses) {
            ASSERT_EQ(found->values.size(), 1u);
            EXPECT_EQ(found->values[0].data, whole.Find("Software\\B")->values[0].data);
        }
    }
}

// A file edited by hand answers as the whole file reads, whatever lines look in order.
TEST(HiveTextHandEdited, AnswersAsTheWholeFile) {
    const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n";
    const std::string b = "[HKEY_CURRENT_USER\\Software\\B]\r\n";
    const std::string a = "[HKEY_CURRENT_USER\\Software\\A]\r\n\"a\"=dword:00000000\r\n\r\n";
    const std::string one = "\"v\"=dword:00000001\r\n\r\n";
    const std::pair<const char*, std::string> cases[] = {
        {"a key line indented with blanks after ordered ones", head + a + "  " + b + one},
        {"a key line indented with a tab", head + a + "\t" + b + one},
        {"one key's section twice", head + b + one + b + "\"w\"=dword:00000002\r\n\r\n"},
        {"junk after the last value's data", head + b + "\"v\"=dword:00000001zz\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        hive::Hive whole(kRoot);
        const bool parses = hive::ParseHive(bytes, &whole).ok;
        const hive::Key* expected = parses ? whole.Find("Software\\B") : nullptr;
        hive::HiveText text(kRoot);
        std::string error;
        const hive::Key* found = nullptr;
        Answer answer = Answer::kUnreadable;
        if (text.Read(bytes, &error)) answer = text.FindKey({"Software", "B"}, &found, &error);
        if (!parses) {
            EXPECT_EQ(answer, Answer::kUnreadable);
            continue;
        }
        ASSERT_EQ(answer, expected ? Answer::kFound : Answer::kAbsent) << error;
        ASSERT_EQ(found->values.size(), expected->values.size());
        for (std::size_t index = 0; index < found->values.size(); ++index) {
            EXPECT_EQ(found->values[index].data, expected->values[index].data);
        }
    }
}

// A page that cannot be read is said to be so, not taken for a damaged hive.
TEST(HiveTextInPages, APageThatCannotBeReadIsNotTakenForADamagedHive) {
    hive::Hive whole(kRoot);
    for (int book = 0; book < 200; ++book) {
        bool created = false;
        whole.Create(hive::SplitKeyPath("Software\\Books\\book" + std::to_string(book)), &created);
    }
    const std::string bytes = hive::WriteHive(whole);
    for (const std::size_t failingPage : {std::size_t{0}, bytes.size() / 2 / 64, bytes.size() / 64}) {
        SCOPED_TRACE("page " + std::to_string(failingPage));
        const hive::PagedBytes::Reader reader = InMemory(bytes);
        hive::HiveText paged(kRoot);
        std::string error;
        const bool read = paged.ReadPages(
            bytes.size(),
            [&](std::size_t offset, std::size_t size, std::string* into) {
                const bool touches = offset < (failingPage + 1) * 64 &&
                                     offset + size > failingPage * 64;
                return !touches && reader(offset, size, into);
            },
            &error, 64);
        if (!read) {
            EXPECT_TRUE(paged.notRead());
            continue;
        }
        const hive::Key* found = nullptr;
        Answer answer = Answer::kFound;
        for (int book = 0; book < 200 && answer == Answer::kFound; ++book) {
            answer = paged.FindKey(hive::SplitKeyPath("Software\\Books\\book" + std::to_string(book)),
                                   &found, &error);
        }
        std::uint32_t count = 0;
        if (answer == Answer::kFound) answer = paged.CountSubkeys({"Software", "Books"}, &count, &error);
        EXPECT_EQ(answer, Answer::kNotRead);
    }
}

}  // namespace
