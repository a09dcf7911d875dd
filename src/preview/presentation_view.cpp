#include "preview/presentation_view.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/app_folders.h"
#include "platform/paths.h"
#include "preview/converter_run.h"
#include "preview/document_format.h"

namespace korvane::preview {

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
    const Deadline deadline = std::chrono::steady_clock::now() + tools_.timeLimit;
    std::string output;
    if (FormatOfFile(path) != DocumentFormat::kCompound) {
        const platform::Status status =
            RunConverter({tools_.documentText, "slides", path}, deadline, output);
        if (status == platform::kSuccess) text = output;
        return status;
    }
    const std::string copyFolder = tools_.workFolder + "office-copy/";
    std::string name = platform::FileNamePart(path);
    name = name.substr(0, name.rfind('.')) + ".pptx";
    const std::string copy = copyFolder + name;
    if (platform::CreateDirectoryTree(copyFolder, 0700) != platform::kSuccess)
        return platform::kErrorInvalidParameter;
    ::unlink(copy.c_str());
    const std::vector<std::string> conversion = {
        tools_.office,
        "-env:UserInstallation=" + FileAddress(tools_.workFolder + "office-profile"),
        "--headless",
        "--norestore",
        "--nologo",
        "--nolockcheck",
        "--convert-to",
        "pptx",
        "--outdir",
        copyFolder,
        path};
    // The first start in a fresh profile only makes the profile and ends
    // asking to be started again; the second converts.
    for (int attempt = 0; attempt < 2 && ::access(copy.c_str(), F_OK) != 0; ++attempt)
        RunConverter(conversion, deadline, output);
    const platform::Status status =
        ::access(copy.c_str(), F_OK) == 0
            ? RunConverter({tools_.documentText, "slides", copy}, deadline, output)
            : platform::kErrorInvalidParameter;
    ::unlink(copy.c_str());
    if (status == platform::kSuccess) text = output;
    return status;
}

}  // namespace korvane::preview
