#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace korvane::preview {

using Deadline = std::chrono::steady_clock::time_point;

// Runs a converter's outside program to its end before the deadline: its
// output (standard output and error together) as valid UTF-8. 87 when it
// cannot start, ends with a non-zero status, or overruns the deadline (it
// is then ended by its process id at once).
platform::Status RunConverter(const std::vector<std::string>& arguments, Deadline deadline,
                              std::string& output);

}  // namespace korvane::preview
