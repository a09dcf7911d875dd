/*
 * Parses a SOURCE argument and reads the first bytes of its area: an image file directly, or a
 * disk or row source from its first sector after ResolveDiskSource has fixed its range.
 * TooShortReason words why no engine can follow a short area.
 */
#include "cli/source_probe.h"

#include "cli/exit_codes.h"
#include "cli/messages.h"

namespace korvane::cli {

std::optional<ProbedSource> ProbeSource(const std::string& text, int& exitCode) {
    std::string error;
    std::optional<SourceSpec> source = ParseSource(text, error);
    if (!source) {
        PrintError(error);
        exitCode = kExitBadArguments;
        return std::nullopt;
    }
    ProbedSource probed;
    platform::Status status;
    if (source->kind == SourceSpec::Kind::kImage) {
        status = engine::ReadImageProbe(source->imagePath, probed.probe);
        probed.areaBytes = probed.probe.sourceBytes;
    } else {
        std::uint32_t diskSectorSize = 512;
        status = ResolveDiskSource(*source, diskSectorSize, error);
        if (status == platform::kErrorInvalidParameter && !error.empty()) {
            PrintError(error);
            exitCode = kExitBadArguments;
            return std::nullopt;
        }
        if (status == platform::kSuccess) {
            status = engine::ReadVolumeProbe(source->diskNumber, source->firstSector, probed.probe);
        }
        // A disk range's size is its sector count times the disk's sector size: 4096 sectors of
        // 512 bytes give 2,097,152 bytes.
        probed.areaBytes = source->sectorCount * diskSectorSize;
    }
    // Reaching the end of the area before a full probe is not a failure; such a source is kept,
    // marked incomplete below.
    if (status != platform::kSuccess && status != platform::kErrorHandleEof) {
        PrintError(SourceErrorMessage(source->text, status));
        exitCode = kExitSourceUnreadable;
        return std::nullopt;
    }
    probed.complete = status == platform::kSuccess;
    probed.source = std::move(*source);
    return probed;
}

std::string TooShortReason(const ProbedSource& probed) {
    return "the source holds " + std::to_string(probed.probe.bytesRead) +
           " bytes, fewer than the " + std::to_string(layout::kProbeBytes) +
           " needed to recognise it, so no engine can be made";
}

}  // namespace korvane::cli
