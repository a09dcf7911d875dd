#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/source_area.h"
#include "engine/file_recovery_parse.h"
#include "results/scan_log.h"

namespace korvane::app {

// The sources a user has picked or loaded (disks, partitions, free
// stretches, image files), each with the engine of its last scan. Items
// carry their engine's volume tag, which the catalogue gives out once per
// source, so that an item found anywhere leads back to its engine.
//
// The catalogue belongs to the thread that shows the results (the window's,
// or the command line's main thread). A scan runs on a worker with an engine
// of its own, which its session installs here once the scan has ended, on
// the owning thread; the scan log is shared and locks for itself.
class SourceCatalogue {
public:
    explicit SourceCatalogue(results::CScanLog& scanLog);
    ~SourceCatalogue();
    SourceCatalogue(const SourceCatalogue&) = delete;
    SourceCatalogue& operator=(const SourceCatalogue&) = delete;

    results::CScanLog& ScanLog() { return scanLog_; }

    // Adds a source; answers its index.
    std::size_t Add(SourceArea area);
    std::size_t Count() const { return sources_.size(); }
    const SourceArea& Area(std::size_t index) const { return sources_.at(index).area; }
    // A row source becomes the disk range it names once probed.
    void ResolveArea(std::size_t index, SourceArea area);
    std::uint16_t VolumeTag(std::size_t index) const { return sources_.at(index).volumeTag; }

    // The engine of the source's last scan; null before one.
    engine::IFileRecoveryParse* Engine(std::size_t index) const;
    // Replaces the engine of the source (a rescan's, or none).
    void SetEngine(std::size_t index, std::unique_ptr<engine::IFileRecoveryParse> engine);
    // The source whose engine made items of this volume tag.
    std::optional<std::size_t> SourceOfTag(std::uint16_t volumeTag) const;
    // Lets go of a source whose medium has gone: its engine is destroyed
    // and its tag leads nowhere any more. Its index stays taken, so that
    // the indices of the other sources do not move.
    void Release(std::size_t index);
    bool IsReleased(std::size_t index) const { return sources_.at(index).released; }

private:
    struct Source {
        SourceArea area;
        std::uint16_t volumeTag = 0;
        std::unique_ptr<engine::IFileRecoveryParse> engine;
        bool released = false;
    };

    results::CScanLog& scanLog_;
    std::vector<Source> sources_;
};

}  // namespace korvane::app
