#include "preview/archive_view.h"

#include "preview/converter_run.h"

namespace korvane::preview {

platform::Status CZIP::Convert(const std::string& path, std::string& text) {
    const Deadline deadline = std::chrono::steady_clock::now() + tools_.timeLimit;
    std::string output;
    // A password is given so that an encrypted archive never waits for one;
    // "--" keeps a path from being read as a switch.
    const platform::Status status =
        RunConverter({tools_.sevenZip, "l", "-p-", "--", path}, deadline, output);
    const std::size_t marker = output.find(kListingMarker);
    if (marker == std::string::npos)
        return status != platform::kSuccess ? status : platform::kErrorInvalidParameter;
    text = output.substr(marker);
    return platform::kSuccess;
}

}  // namespace korvane::preview
