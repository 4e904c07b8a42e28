#pragma once

#include <string>
#include <vector>

// What a shell command of the Linux host printed, its errors included: /bin/sh runs
// script with the given paths as $1, $2, ... Natively a child process; under Wine a
// program of the host, each path handed over in the host's form. Empty output is
// reported as such, so a caller's failure message always says something.
std::string HostCommandOutput(const std::string& script, const std::vector<std::string>& paths);
