#include "app/user_scan_log.h"

namespace korvane::app {

results::CScanLog OpenUserScanLog() {
    results::CScanLog log(results::DefaultScanLogFolder());
    log.LoadScanLog();
    return log;
}

}  // namespace korvane::app
