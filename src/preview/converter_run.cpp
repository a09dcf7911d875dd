/*
 * Runs an outside converter under a deadline and waits for its exit only after its output closes.
 * It hands back the output only on a zero exit status.
 */
#include "preview/converter_run.h"

#include "platform/child_process.h"
#include "platform/text_encoding.h"

namespace korvane::preview {
namespace {

// The converters' output is read in UTF-8 whatever the user's locale.
const std::vector<std::string> kConverterEnvironment = {"LC_ALL=C.UTF-8"};

// More output than any preview shows.
constexpr std::size_t kOutputLimit = 4 * 1024 * 1024;

}  // namespace

platform::Status RunConverter(const std::vector<std::string>& arguments, Deadline deadline,
                              std::string& output) {
    // Cleared first so that every failure leaves output empty.
    output.clear();
    platform::ChildProcess program;
    if (program.Start(arguments, kConverterEnvironment) != platform::kSuccess)
        return platform::kErrorInvalidParameter;
    std::string raw;
    const bool outputClosed = program.ReadAll(raw, deadline, kOutputLimit);
    // When ReadAll reports the output not closed, the exit status is not awaited and the program
    // is ended below.
    const std::optional<int> exitStatus =
        outputClosed ? program.Wait(deadline) : std::optional<int>();
    if (!exitStatus || *exitStatus != 0) {
        program.End();
        return platform::kErrorInvalidParameter;
    }
    output = platform::Utf16ToUtf8(platform::Utf8ToUtf16(raw));
    return platform::kSuccess;
}

}  // namespace korvane::preview
