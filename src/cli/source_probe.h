#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/source_spec.h"
#include "engine/engine_factory.h"

namespace korvane::cli {

// A source and the first 16 KiB of its area, read as the factory reads
// them to recognise the file system.
struct ProbedSource {
    SourceSpec source;
    engine::AreaProbe probe;
    // Bytes of the area: the image, or the sectors of the disk range.
    std::uint64_t areaBytes = 0;
    // False when the area is shorter than a probe; probe holds what there
    // is, and no engine can be made for it.
    bool complete = true;
};

// Parses a SOURCE argument and reads its probe. Nothing, after the reason
// was written to standard error, when the argument is malformed (exitCode 2)
// or the source cannot be opened or read (exitCode 3).
std::optional<ProbedSource> ProbeSource(const std::string& text, int& exitCode);

// Why no engine can be made for a source shorter than a probe.
std::string TooShortReason(const ProbedSource& probed);

}  // namespace korvane::cli
