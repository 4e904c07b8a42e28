#pragma once

// True when the test runs as a Windows program under Wine, which stands in for Windows
// here but answers a few calls otherwise; false on posix and on Windows itself.
bool RunningUnderWine();
