// The dialog scripts of WEBBOOK_DIALOGS: the input is a script. What parses, written back
// action by action, parses again to the same actions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/posix/dialogs/dialog_script.h"
#include "tests/fuzz/fuzz_input.h"

namespace dialogs = platform::posix_dialogs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dialogs::DialogScript parsed =
        dialogs::ParseDialogScript(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) return 0;
    std::string written;
    for (const dialogs::DialogAction& action : parsed.actions) {
        written += (written.empty() ? "" : "; ") + action.written;
    }
    const dialogs::DialogScript again = dialogs::ParseDialogScript(written);
    FUZZ_CHECK(again.error.empty());
    FUZZ_CHECK(again.actions.size() == parsed.actions.size());
    for (std::size_t index = 0; index < parsed.actions.size(); ++index) {
        FUZZ_CHECK(again.actions[index].kind == parsed.actions[index].kind);
        FUZZ_CHECK(again.actions[index].controlId == parsed.actions[index].controlId);
        FUZZ_CHECK(again.actions[index].text == parsed.actions[index].text);
    }
    return 0;
}
