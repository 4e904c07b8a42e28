// dialog-driver: reads and drives a dialog of another program, by hand or from a script.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/dialog_snapshot.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

using namespace dialog_driver;

// Exit codes: 0 when the action reached the dialog, 1 when it failed, and 2 when the command line
// does not fit the usage.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
// How long each TITLE command waits for its dialog, unless wait is given SECONDS.
constexpr std::chrono::seconds kDefaultWait{30};

const char kUsage[] =
    "usage: dialog-driver wait TITLE [SECONDS]   wait until the dialog shows\n"
    "       dialog-driver dump TITLE             print its snapshot\n"
    "       dialog-driver layout TITLE           print styles and rectangles\n"
    "       dialog-driver click TITLE ID         click a control as a person would\n"
    "       dialog-driver text TITLE ID TEXT     type TEXT into an edit\n"
    "       dialog-driver cancel TITLE           send the cancel command (Escape)\n"
    "       dialog-driver close TITLE            use the close box\n"
    "       dialog-driver key TITLE KEY          press a key (Tab, Shift+Tab, Alt+N, ...)\n"
    "       dialog-driver type TITLE TEXT        type TEXT on the keyboard\n"
    "       dialog-driver tabs TITLE             print the control ids in tab order\n"
    "       dialog-driver run SCRIPT PROGRAM [ARGUMENTS]\n"
    "            start PROGRAM with the ARGUMENTS text, answer its dialog by SCRIPT\n"
    "            (click ID; text ID \"...\"; cancel) and print the snapshots\n"
    "Each TITLE command waits up to 30 s for the dialog to show.\n";

// UTF-8 to a pipe or file; a console gets UTF-16, which shows the French right.
void WriteLine(const std::string& line) {
    // GetConsoleMode succeeds only on a console, so redirected output gets the UTF-8 bytes
    // unchanged.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) {
        const std::wstring wide = WideFromUtf8(line + "\n");
        DWORD written = 0;
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
}

void WriteLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) WriteLine(line);
    // Flushes once per batch so that lines reach a pipe without waiting for the tool to exit.
    std::fflush(stdout);
}

// An empty problem is success; any other text is printed to stderr after the tool's name and gives
// exit code 1.
int Report(const std::string& problem) {
    if (problem.empty()) return kDone;
    std::fprintf(stderr, "dialog-driver: %s\n", problem.c_str());
    return kFailed;
}

std::vector<std::wstring> WideArguments() {
    int count = 0;
    // The arguments are split from the UTF-16 command line so titles and texts outside the ANSI
    // code page survive. The array is freed with LocalFree, and a failed split gives no arguments.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::wstring> result;
    for (int index = 0; arguments && index < count; ++index) {
        result.emplace_back(arguments.get()[index]);
    }
    return result;
}

bool ReadNumber(const std::string& text, int& number) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text and anything after the digits, e.g. 12a; -3 passes.
    if (text.empty() || *end != '\0') return false;
    number = static_cast<int>(value);
    return true;
}

int RunScript(const std::vector<std::wstring>& arguments) {
    // arguments[2] is the script, [3] the program and [4], when present, its whole argument text;
    // main has checked that there are four or five.
    const std::wstring programArguments = arguments.size() > 4 ? arguments[4] : L"";
    const DialogRun run =
        RunProgramWithDialogScript(arguments[3], programArguments, Utf8FromWide(arguments[2]));
    // Snapshots are numbered from 1, one before each action of the script.
    for (std::size_t index = 0; index < run.snapshots.size(); ++index) {
        WriteLine("# before action " + std::to_string(index + 1));
        WriteLines(run.snapshots[index]);
    }
    WriteLine("exit code " + std::to_string(run.exitCode));
    std::fflush(stdout);
    return Report(run.errors);
}

int Drive(const std::string& command, const std::vector<std::string>& operands) {
    const DialogQuery query{operands[0], 0};
    int seconds = static_cast<int>(kDefaultWait.count());
    // Only wait reads a second operand, as seconds; every other command waits the default 30.
    if (command == "wait" && operands.size() == 2 && !ReadNumber(operands[1], seconds)) {
        return Report("not a number of seconds: " + operands[1]);
    }
    HWND dialog = WaitForDialog(query, std::chrono::seconds(seconds));
    if (dialog == nullptr) return Report("no dialog \"" + operands[0] + "\" showed");

    int controlId = 0;
    // The control id is parsed only after the dialog showed, so a bad id is reported after the
    // wait.
    if ((command == "click" || command == "text") && !ReadNumber(operands[1], controlId)) {
        return Report("not a control id: " + operands[1]);
    }
    if (command == "wait") return kDone;
    if (command == "dump") {
        WriteLines(SnapshotLines(ReadDialog(dialog)));
        return kDone;
    }
    if (command == "layout") {
        WriteLines(LayoutLines(ReadDialog(dialog), FindDialogBaseUnits(dialog)));
        return kDone;
    }
    if (command == "click") return Report(Click(dialog, controlId));
    if (command == "text") return Report(TypeText(dialog, controlId, operands[2]));
    if (command == "cancel") return Report(SendCancel(dialog));
    if (command == "key") return Report(PressKey(dialog, operands[1]));
    if (command == "type") return Report(TypeOnKeyboard(dialog, operands[1]));
    if (command == "tabs") {
        std::string line;
        for (const int id : TabCycle(dialog))
            line += (line.empty() ? "" : " ") + std::to_string(id);
        WriteLines({line});
        return kDone;
    }
    // Every other command was handled above and OperandCountFits lets only known ones through, so
    // what remains is close.
    return Report(CloseWithCloseBox(dialog));
}

// Whether the command got as many operands as it takes.
bool OperandCountFits(const std::string& command, std::size_t count) {
    // Counts are of operands after the command: wait takes a title and optional seconds, text
    // takes a title, an id and the text.
    if (command == "wait") return count == 1 || count == 2;
    if (command == "dump" || command == "layout" || command == "cancel" || command == "close" ||
        command == "tabs") {
        return count == 1;
    }
    if (command == "click" || command == "key" || command == "type") return count == 2;
    if (command == "text") return count == 3;
    // An unknown command never fits, so it ends with the usage text.
    return false;
}

}  // namespace

int main() {
    const std::vector<std::wstring> arguments = WideArguments();
    if (arguments.size() < 2) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    const std::string command = Utf8FromWide(arguments[1]);
    // run is handled before the operands are converted, as it passes its wide arguments on as they
    // are; it takes a script, a program and an optional argument text.
    if (command == "run") {
        if (arguments.size() < 4 || arguments.size() > 5) {
            std::fputs(kUsage, stderr);
            return kUsageError;
        }
        return RunScript(arguments);
    }
    std::vector<std::string> operands;
    // Operands start after the tool's name and the command, e.g. click Title 5 gives Title and 5.
    for (std::size_t index = 2; index < arguments.size(); ++index) {
        operands.push_back(Utf8FromWide(arguments[index]));
    }
    if (!OperandCountFits(command, operands.size())) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    return Drive(command, operands);
}
