/*
 * Produces slide text for a presentation. Zip-based files go straight to korvane-document-text.
 * Legacy compound ones are first converted by headless LibreOffice into a pptx copy in the work
 * folder, which is read the same way and then deleted.
 */
#include "preview/presentation_view.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/app_folders.h"
#include "platform/paths.h"
#include "preview/converter_run.h"
#include "preview/document_format.h"

namespace korvane::preview {

using Clock = std::chrono::steady_clock;

std::string FileAddress(const std::string& path) {
    std::string address = "file://";
    for (const char character : path) {
        const auto byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte) != 0 || character == '/' || character == '-' || character == '.' ||
            character == '_' || character == '~') {
            address += character;
        } else {
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            address += encoded;
        }
    }
    return address;
}

platform::Status CPPT::Convert(const std::string& path, std::string& text) {
    std::string output;
    if (FormatOfFile(path) != DocumentFormat::kCompound) {
        const platform::Status status = RunConverter({tools_.documentText, "slides", path},
                                                     Clock::now() + tools_.timeLimit, output);
        if (status == platform::kSuccess) text = output;
        return status;
    }
    const std::string copyFolder = tools_.workFolder + "office-copy/";
    std::string name = platform::FileNamePart(path);
    // The last extension is replaced, so "deck.ppt" gives "deck.pptx"; a name without a dot keeps
    // all of it.
    name = name.substr(0, name.rfind('.')) + ".pptx";
    const std::string copy = copyFolder + name;
    // Any copy left by an earlier run is removed once the folder exists, so the existence test
    // below sees only this conversion's output.
    if (platform::CreateDirectoryTree(copyFolder, 0700) != platform::kSuccess)
        return platform::kErrorInvalidParameter;
    ::unlink(copy.c_str());
    const std::string profile = tools_.workFolder + "office-profile";
    std::vector<std::string> office = {
        tools_.office, "-env:UserInstallation=" + FileAddress(profile),
        "--headless",  "--norestore",
        "--nologo",    "--nolockcheck"};
    // The first start in a fresh profile only makes the profile and ends
    // asking to be started again: it is made on its own, before the
    // document's time runs.
    if (::access(profile.c_str(), F_OK) != 0) {
        std::vector<std::string> prepare = office;
        prepare.push_back("--terminate_after_init");
        RunConverter(prepare, Clock::now() + tools_.timeLimit, output);
    }
    // One deadline covers both the LibreOffice conversion and the reading of its copy.
    const Deadline deadline = Clock::now() + tools_.timeLimit;
    office.insert(office.end(), {"--convert-to", "pptx", "--outdir", copyFolder, path});
    RunConverter(office, deadline, output);
    // LibreOffice's own status is ignored and whether the copy appeared decides. The copy is
    // deleted whatever the result.
    const platform::Status status =
        ::access(copy.c_str(), F_OK) == 0
            ? RunConverter({tools_.documentText, "slides", copy}, deadline, output)
            : platform::kErrorInvalidParameter;
    ::unlink(copy.c_str());
    if (status == platform::kSuccess) text = output;
    return status;
}

}  // namespace korvane::preview
