#pragma once

#include "results/scan_log.h"

namespace korvane::app {

// The user's scan log in results::DefaultScanLogFolder(), with its
// catalogue loaded: one per process, made by the program's start.
results::CScanLog OpenUserScanLog();

// Removes the video file a preview left in the user's scan log folder for
// the media player; nothing when there is none.
void RemoveMediaPreviewFile();

}  // namespace korvane::app
