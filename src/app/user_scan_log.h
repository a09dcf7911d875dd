#pragma once

#include "results/scan_log.h"

namespace korvane::app {

// The user's scan log in results::DefaultScanLogFolder(), with its
// catalogue loaded: one per process, made by the program's start.
results::CScanLog OpenUserScanLog();

}  // namespace korvane::app
