#pragma once

#include <functional>
#include <string>

namespace korvane::verdict {

// What reading a recovered file whole says of it: intact when every
// checksum, length and structure its format carries checks out, damaged
// when one does not (the usual mark of a file whose clusters were read from
// the wrong places), unknown when its format carries nothing to check.
enum class Verdict { kIntact, kDamaged, kUnknown };

// "intact", "damaged" or "unknown".
const char* VerdictName(Verdict verdict);

struct FileCheck {
    Verdict verdict = Verdict::kUnknown;
    // The format whose rules were applied ("PNG"); empty when none was.
    std::string format;
};

// Checks the file at path by the format its first bytes name, reading it
// in bounded pieces. A file that cannot be read, or a check stopped by
// stopRequested, is unknown.
FileCheck CheckFile(const std::string& path, const std::function<bool()>& stopRequested = {});

}  // namespace korvane::verdict
