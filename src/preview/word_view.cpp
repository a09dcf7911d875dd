/*
 * Produces a Word-family preview. It runs an external converter, chosen by the file's format,
 * within one deadline, and cuts the UTF-8 output to kWordCharacters code points.
 */
#include "preview/word_view.h"

#include "preview/converter_run.h"
#include "preview/document_format.h"

namespace korvane::preview {

std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    // The loop stops on the lead byte of character count+1, so that offset ends the result: for
    // "héllo" and count 2 it stops at the "l" (byte 3) and returns "hé". Shorter text is returned
    // whole, and count 0 gives an empty string.
    for (std::size_t characters = 0; end < text.size(); ++end) {
        // A character starts at every byte that is no UTF-8 continuation.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == count) break;
    }
    return text.substr(0, end);
}

platform::Status CWord::Convert(const std::string& path, std::string& text) {
    const Deadline deadline = std::chrono::steady_clock::now() + tools_.timeLimit;
    const std::vector<std::string> arguments =
        FormatOfFile(path) == DocumentFormat::kZip
            ? std::vector<std::string>{tools_.documentText, "word", path}
            : std::vector<std::string>{tools_.catdoc, "-d", "utf-8", "-w", path};
    std::string output;
    const platform::Status status = RunConverter(arguments, deadline, output);
    // On failure, text is left untouched.
    if (status == platform::kSuccess) text = FirstCharacters(output, kWordCharacters);
    return status;
}

}  // namespace korvane::preview
