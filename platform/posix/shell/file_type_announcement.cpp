/*
 * Registers and withdraws one file type in the user's own shared-mime-info database.
 * AnnounceFileType writes a package under the data folder's mime/packages, keeps any package
 * already of that name, and runs update-mime-database when the package is new or newer than
 * mime.cache; failures are only diagnosed. WithdrawFileType removes the package only when its
 * bytes equal what MimePackageText writes now, then refreshes, and tells in *account what it did.
 * Both derive the same path, so changing PackageFileName or MimePackageText strands packages
 * written before.
 */
#include "platform/file_type_announcement.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/shell/helper_program.h"
#include "platform/posix/status/system_status.h"

namespace platform {
namespace {

// Looked up in PATH by RunHelperProgram and given the mime folder as its one argument.
constexpr char kRefreshProgram[] = "update-mime-database";
// Refreshing a user's own database takes well under a second.
constexpr std::chrono::milliseconds kRefreshBound{10000};

// Escapes the four characters that could end a double-quoted attribute value or element text;
// apostrophes pass through, since every value here goes between double quotes or into element
// text.
std::string XmlText(std::string_view text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// A shared-mime-info package of the one type. The program's texts are French: so is the
// description, whatever the reader's language.
std::string MimePackageText(const DesktopFileType& type) {
    const std::string description = XmlText(type.description);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + XmlText(type.mediaType) + "\">\n";
    text += "    <comment>" + description + "</comment>\n";
    text += "    <comment xml:lang=\"fr\">" + description + "</comment>\n";
    // File managers show the type's own icon, else this one of the icon theme: a document.
    text += "    <generic-icon name=\"x-office-document\"/>\n";
    // The extension is appended to "*" as it stands: ".abc" gives the pattern "*.abc".
    text += "    <glob pattern=\"*" + XmlText(type.extension) + "\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return text;
}

std::string PackageFileName(const DesktopFileType& type) {
    const std::string_view mediaType = type.mediaType;
    // The part after the first slash: "application/x-foo" gives "webbook-autorun-x-foo.xml"; with
    // no slash, npos + 1 wraps to 0 and the whole type is used.
    return "webbook-autorun-" + std::string(mediaType.substr(mediaType.find('/') + 1)) + ".xml";
}

// True when the database was built before the package file changed, or never.
bool DatabaseOutOfDate(const std::string& mimeFolder, const std::string& packagePath) {
    struct stat database;
    struct stat package;
    // No cache means the database was never built, so a refresh is due.
    if (stat((mimeFolder + "/mime.cache").c_str(), &database) != 0) return true;
    // A package that cannot be stat'ed is not taken as newer than the cache.
    if (stat(packagePath.c_str(), &package) != 0) return false;
    // Compared to the nanosecond: seconds first, nanoseconds only when the seconds are equal.
    return database.st_mtim.tv_sec < package.st_mtim.tv_sec ||
           (database.st_mtim.tv_sec == package.st_mtim.tv_sec &&
            database.st_mtim.tv_nsec < package.st_mtim.tv_nsec);
}

void Refuse(const DesktopFileType& type, const std::string& why) {
    posix_status::Diagnose(std::string("file type ") + type.mediaType + ": " + why);
}

bool RefreshDatabase(const std::string& mimeFolder, std::string* failure) {
    return posix_shell::RunHelperProgram({kRefreshProgram, mimeFolder}, kRefreshBound, failure);
}

}  // namespace

void AnnounceFileType(const DesktopFileType& type) {
    std::string dataFolder;
    if (!posix_folders::DataHomeFolder(&dataFolder)) {
        Refuse(type, "neither XDG_DATA_HOME nor a home folder is known");
        return;
    }
    const std::string mimeFolder = dataFolder + "/mime";
    const std::string packages = mimeFolder + "/packages";
    std::string failedFolder = packages;
    // failedFolder starts as the whole path so that the message has a folder to name should
    // MakeFolders leave it as it is.
    int error = posix_files::MakeFolders(packages, 0700, &failedFolder);
    if (error != 0) {
        Refuse(type, "folder " + failedFolder + " cannot be made: " + std::strerror(error));
        return;
    }
    const std::string packagePath = packages + "/" + PackageFileName(type);
    // A package of that name is someone's: it stays as it is.
    error = posix_files::WriteNewFile(packagePath, MimePackageText(type), 0666);
    if (error != 0 && error != EEXIST) {
        Refuse(type, packagePath + " cannot be written: " + std::strerror(error));
        return;
    }
    // A package that was already there calls for a refresh only when mime.cache is missing or
    // older; one written now always does.
    if (error == EEXIST && !DatabaseOutOfDate(mimeFolder, packagePath)) return;
    std::string failure;
    if (!RefreshDatabase(mimeFolder, &failure)) {
        Refuse(type, std::string("the MIME database in ") + mimeFolder +
                         " is not brought up to date: " + kRefreshProgram + " " + failure);
    }
}

bool WithdrawFileType(const DesktopFileType& type, std::string* account) {
    account->clear();
    std::string dataFolder;
    if (!posix_folders::DataHomeFolder(&dataFolder)) {
        *account = std::string("file type ") + type.mediaType +
                   " left: neither XDG_DATA_HOME nor a home folder is known";
        return false;
    }
    const std::string mimeFolder = dataFolder + "/mime";
    const std::string packagePath = mimeFolder + "/packages/" + PackageFileName(type);
    posix_files::WholeFile read;
    int error = posix_files::ReadWholeFile(packagePath, &read);
    // No package, or no folder on its path, leaves nothing to withdraw, and counts as success.
    if (error == ENOENT || error == ENOTDIR) return true;
    if (error != 0) {
        *account = "MIME package " + packagePath + " left: " + posix_files::FileErrorText(error);
        return false;
    }
    // Someone's own package of that name, or ours edited since: theirs now.
    if (read.bytes != MimePackageText(type)) {
        *account = "MIME package " + packagePath + " left: it is not the one this program writes";
        return false;
    }
    error = posix_files::RemoveFile(packagePath);
    if (error != 0) {
        *account = "MIME package " + packagePath + " left: " + posix_files::FileErrorText(error);
        return false;
    }
    *account = "MIME package " + packagePath + " removed";
    std::string failure;
    // The refresh follows a removal only; its failure is added to the account, yet the withdrawal
    // still answers true.
    if (!RefreshDatabase(mimeFolder, &failure)) {
        *account += "; the MIME database in " + mimeFolder +
                    " is not brought up to date: " + kRefreshProgram + " " + failure;
    }
    return true;
}

}  // namespace platform
