#pragma once

#include "results/scan_log_entry.h"

namespace korvane::engine {

// An engine whose scan can be saved and continued another time. Whoever
// runs the scan settles, before Scan, whether a saved scan is continued.
class IResumableScan {
public:
    virtual ~IResumableScan() = default;

    // Whether the opened area has a saved, unfinished or finished, scan
    // that the next Scan continues.
    virtual bool ResumeAvailable() const = 0;
    virtual const results::ScanLogEntry& SavedScan() const = 0;
    // Deletes the saved scan and its results: the next Scan starts afresh.
    virtual void DiscardSavedScan() = 0;
};

}  // namespace korvane::engine
