/*
 * Renders a PDF's first page with pdftoppm into the work folder and moves the picture to
 * PdfPicturePath. The text argument is left untouched.
 */
#include "preview/pdf_view.h"

#include <stdio.h>
#include <unistd.h>

#include "platform/app_folders.h"
#include "preview/converter_run.h"

namespace korvane::preview {

platform::Status CPDF::Convert(const std::string& path, std::string&) {
    const Deadline deadline = std::chrono::steady_clock::now() + tools_.timeLimit;
    // pdftoppm adds ".jpg" to the prefix it is given.
    const std::string prefix = tools_.workFolder + "pdf";
    const std::string rendered = prefix + ".jpg";
    if (platform::CreateDirectoryTree(tools_.workFolder, 0700) != platform::kSuccess)
        return platform::kErrorInvalidParameter;
    ::unlink(rendered.c_str());
    std::string output;
    RunConverter({tools_.pdftoppm, "-f", "1", "-l", "1", "-singlefile", "-jpeg", "-r",
                  std::to_string(kPdfResolution), path, prefix},
                 deadline, output);
    // Success is judged by whether the picture exists, not by pdftoppm's status. Removing any
    // earlier picture beforehand keeps a leftover from being taken for this run's output.
    if (::access(rendered.c_str(), F_OK) != 0) return platform::kErrorInvalidParameter;
    // rename replaces any picture already there.
    if (::rename(rendered.c_str(), PdfPicturePath(tools_).c_str()) != 0)
        return platform::LastErrorStatus();
    return platform::kSuccess;
}

}  // namespace korvane::preview
