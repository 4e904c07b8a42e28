/*
 * Builds the reader script that the book's pages read and writes it into the install folder. The
 * values come from three sources: the user data key gives the reader identifier, the book key and
 * the referrals key give the author values and the book count, and the reader component gives the
 * reader's SKU and partner. When the file is written, its digest is recorded so that removal can
 * recognise it. Run must set SetupSettings.TrackingAllowed, with ReadTrackingFlag, before
 * WriteReaderScript, because that flag decides both the reader identifier and the count.
 */
#include "setup/reader_script.h"

#include <string>

#include "common/text_digest.h"
#include "platform/registry.h"
#include "platform/diagnostics.h"
#include "platform/file_name_rules.h"
#include "platform/resources.h"
#include "platform/text_file.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "setup/installation_record.h"
#include "setup/javascript_string.h"
#include "setup/reader_component.h"
#include "setup/setup_settings.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

// Written as ReaderUser when tracking is allowed but no stored reader identifier can be read.
constexpr char kNoReaderId[] = "{00000000-0000-0000-0000-000000000000}";
// Written as ReaderUser whenever tracking is not allowed, so the pages can tell a refusal from a
// missing identifier.
constexpr char kTrackingRefusedReaderId[] = "{00000000-0000-0000-0000-000000000001}";

struct ReaderScriptValues {
    StringValueText AuthorUser;
    StringValueText AuthorSku;
    StringValueText AuthorPartner;
    StringValueText ReaderUser;
    // Stays 0 when tracking is not allowed or the referrals key cannot be counted.
    std::int32_t ReaderAutorunCount = 0;
    StringValueText ReaderSku;
    StringValueText ReaderPartner;
};

void ReadReaderUser(ReaderScriptValues& values) {
    if (SetupSettings.TrackingAllowed == 0) {
        values.ReaderUser.Assign(kTrackingRefusedReaderId);
        return;
    }
    RegKey userData;
    if (registry_layout::OpenUserDataKeyToRead(userData) != platform::kRegistrySuccess ||
        !ReadStringValue(userData, registry_layout::kReaderIdValue, &values.ReaderUser)) {
        values.ReaderUser.Assign(kNoReaderId);
    }
}

// Without the referrals key, the author values stay empty and the count stays 0.
void ReadAuthorValuesAndCount(ReaderScriptValues& values) {
    RegKey referrals;
    if (registry_layout::OpenReferralsKeyToRead(referrals) != platform::kRegistrySuccess) return;
    {
        // Scoped so that the book key is closed before the referrals key is counted. When the book
        // key is missing, only the author values stay empty.
        RegKey book;
        if (registry_layout::OpenBookKeyToRead(book, referrals, SetupSettings.BookId.c_str()) ==
            platform::kRegistrySuccess) {
            ReadStringValue(book, registry_layout::kAuthorUserIdValue, &values.AuthorUser);
            ReadStringValue(book, registry_layout::kAuthorSkuValue, &values.AuthorSku);
            ReadStringValue(book, registry_layout::kAuthorPartnerIdValue, &values.AuthorPartner);
        }
    }
    if (SetupSettings.TrackingAllowed != 0) {
        std::uint32_t books = 0;
        // This counts every book key below the referrals key, not only this book's key.
        if (platform::CountRegistrySubkeys(referrals.Handle(), &books) ==
            platform::kRegistrySuccess) {
            // A count above the int32 range changes its value in this cast.
            values.ReaderAutorunCount = static_cast<std::int32_t>(books);
        }
    }
}

// For example, the name AuthorUser with the value ab"c gives: var AuthorUser = "ab\"c";
void AppendStringVariable(std::string& script, const char* name, const char* value) {
    script += "var ";
    script += name;
    script += " = \"" + JavaScriptStringContents(value) + "\";\n";
}

void WriteScriptFile(const ReaderScriptValues& values) {
    char header[4096];
    if (platform::LoadStringResource(ResourceModule, READER_SCRIPT_HEADER_STRING, header,
                                     sizeof header) == 0) {
        // When the string cannot be loaded, the buffer's contents are not relied on, and the
        // script simply starts with the blank lines.
        header[0] = '\0';
    }
    std::string script = header;
    script += "\n\n\n";
    AppendStringVariable(script, "AuthorUser", values.AuthorUser.c_str());
    AppendStringVariable(script, "AuthorSKU", values.AuthorSku.c_str());
    AppendStringVariable(script, "AuthorPartner", values.AuthorPartner.c_str());
    AppendStringVariable(script, "ReaderUser", values.ReaderUser.c_str());
    script += "var ReaderAutorunCount = " + std::to_string(values.ReaderAutorunCount) + ";\n";
    AppendStringVariable(script, "ReaderSKU", values.ReaderSku.c_str());
    AppendStringVariable(script, "ReaderPartner", values.ReaderPartner.c_str());
    AppendStringVariable(script, "WebBookID", SetupSettings.BookId.c_str());
    const char* path = SetupSettings.ReaderScriptPath.c_str();
    // When the path is refused as a file name, nothing is written and no digest is recorded.
    if (platform::RefusedAsFileName("reader script", path)) return;
    std::int32_t error = 0;
    if (platform::WriteTextModeFile(path, script.data(), script.size(), &error)) {
        platform::ReportDone("reader script " + std::string(path) + " written");
        // The digest is of the bytes as the text-mode write stores them, not of the script string,
        // so that it matches the file on disk.
        RecordReaderScript(TextModeBytes(script));
    } else {
        platform::ReportRefusal("reader script " + std::string(path) +
                                " not written: " + platform::SystemErrorText(error));
    }
}

}  // namespace

// Returns 1, counting tracking as allowed, when the referrals key, the book key or the value
// cannot be read.
std::int32_t ReadTrackingFlag() {
    RegKey referrals;
    RegKey book;
    if (registry_layout::OpenReferralsKeyToRead(referrals) != platform::kRegistrySuccess ||
        registry_layout::OpenBookKeyToRead(book, referrals, SetupSettings.BookId.c_str()) !=
            platform::kRegistrySuccess) {
        return 1;
    }
    // Read over the default of 1, so a value shorter than four bytes changes its low bytes only.
    std::uint32_t flag = 1;
    if (book.QueryDword(registry_layout::kReaderTrackValue, &flag) != platform::kRegistrySuccess) {
        return 1;
    }
    // Any non-zero value counts as allowed, including one whose high bit makes it negative here.
    return static_cast<std::int32_t>(flag);
}

int WriteReaderScript() {
    // An empty path with a name given means that no install folder was given or the joined path
    // was too long.
    if (SetupSettings.ReaderScriptPath.empty()) {
        platform::ReportSkipped(SetupSettings.ReaderScriptName.empty()
                                    ? "reader script: no readerJSpath given"
                                    : "reader script: no path in the install folder");
        return 1;
    }
    ReaderScriptValues values;
    ReadReaderUser(values);
    // The order of these two reads does not matter, but both read TrackingAllowed, which must
    // already be set.
    ReadAuthorValuesAndCount(values);
    // Held until the file is written, then released.
    const platform::ComPointer<IReaderInfo> component =
        AskReaderComponent(&values.ReaderSku, &values.ReaderPartner);
    // Every failure below this point is only reported, and the result stays 1.
    WriteScriptFile(values);
    return 1;
}
