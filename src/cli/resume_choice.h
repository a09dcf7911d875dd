#pragma once

#include <string>

#include "app/scan_session.h"

namespace korvane::cli {

// What the user said about an earlier deep scan of the same source.
enum class ResumeChoice { kUnsaid, kResume, kRestart };

// Settles whether the deep scan continues the scan saved for its source.
// Unsaid, the question is asked on a terminal; where nobody can answer, the
// saved scan is continued: hours of sweeping are never thrown away unasked.
// What happens is told on standard error.
void SettleResume(app::ScanSession& session, ResumeChoice choice, const std::string& sourceName);

}  // namespace korvane::cli
