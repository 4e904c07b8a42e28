#include "common/reserved_device_name.h"

#include <gtest/gtest.h>

namespace {

struct DeviceNameCase {
    const char* path;
    bool device;
};

TEST(ReservedDeviceNameTest, TellsDeviceNamesFromFileNames) {
    const DeviceNameCase cases[] = {
        {"con", true},
        {"CON", true},
        {"C:\\livres\\con.txt", true},
        {"C:\\livres\\con.txt (0).lnk", true},
        {"C:\\livres\\Aux.livre", true},
        {"aux .livre", true},
        {"nul.", true},
        {"prn:flux", true},
        {"/home/marie/livre/lpt1.js", true},
        {"COM9.lnk", true},
        {"com\xB9.txt", true},
        {"lpt\xB3", true},
        {"C:\\con\\livre.js", false},  // only the last component counts
        {"con (0).lnk", false},
        {"console.js", false},
        {"cons.txt", false},
        {" con.txt", false},
        {"com0.txt", false},
        {"com10", false},
        {"lpt", false},
        {"com", false},
        {"livre.con", false},
        {"C:\\livres\\", false},
        {"", false},
    };
    for (const DeviceNameCase& testCase : cases) {
        EXPECT_EQ(NamesReservedDevice(testCase.path), testCase.device) << testCase.path;
    }
}

}  // namespace
