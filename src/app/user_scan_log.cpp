/*
 * Opens and loads the user's scan log from its default folder, and deletes the preview video left
 * there.
 */
#include "app/user_scan_log.h"

#include <unistd.h>

#include <string>

#include "engine/preview_extraction.h"

namespace korvane::app {

results::CScanLog OpenUserScanLog() {
    results::CScanLog log(results::DefaultScanLogFolder());
    log.LoadScanLog();
    return log;
}

void RemoveMediaPreviewFile() {
    // The result of unlink is ignored, so a missing file is no error.
    const std::string path = results::DefaultScanLogFolder() + "/" + std::string(engine::kMediaPreviewName);
    ::unlink(path.c_str());
}

}  // namespace korvane::app
