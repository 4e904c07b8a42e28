#include "platform/posix/shell/desktop_entry_format.h"

#include <string_view>

namespace platform::posix_shell_link {
namespace {

// Tab, line feed and carriage return have escapes; no other control character can be
// written in a value.
bool Writable(std::string_view value) {
    for (const char character : value) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

// The escapes of every string value. Blanks at either end are escaped too, since readers
// trim them.
std::string EscapedValue(std::string_view value) {
    const std::size_t first = value.find_first_not_of(' ');
    const std::size_t last = value.find_last_not_of(' ');
    std::string escaped;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const char character = value[index];
        switch (character) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case ' ':
                escaped +=
                    first == std::string_view::npos || index < first || index > last ? "\\s" : " ";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// The target as one argument of an Exec line, before the value escapes: quoted whole,
// with '"', '`', '$' and '\' escaped inside the quotes and '%' doubled.
std::string ExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char character : argument) {
        if (character == '"' || character == '`' || character == '$' || character == '\\') {
            quoted += '\\';
        }
        quoted += character;
        if (character == '%') quoted += '%';  // a field code otherwise
    }
    return quoted + '"';
}

}  // namespace

bool DesktopEntryText(const LauncherContents& contents, std::string* text) {
    if (!Writable(contents.name) || !Writable(contents.targetPath) ||
        !Writable(contents.iconPath)) {
        return false;
    }
    *text = "[Desktop Entry]\nVersion=1.0\nType=Application\n";
    *text += "Name=" + EscapedValue(contents.name) + "\n";
    *text += "Exec=" + ExecValueFor(contents.targetPath) + "\n";
    if (!contents.iconPath.empty()) *text += "Icon=" + EscapedValue(contents.iconPath) + "\n";
    return true;
}

std::string ExecValueFor(const std::string& targetPath) {
    return "xdg-open " + EscapedValue(ExecArgument(targetPath));
}

bool DesktopEntryOpens(const std::string& text, const std::string& targetPath) {
    if (!Writable(targetPath)) return false;
    const std::string wanted = "Exec=" + ExecValueFor(targetPath);
    int execLines = 0;
    bool opens = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (line.substr(0, 5) == "Exec=" || line.substr(0, 5) == "Exec ") {
            ++execLines;
            opens = line == wanted;
        }
        start = end + 1;
    }
    return execLines == 1 && opens;
}

}  // namespace platform::posix_shell_link
