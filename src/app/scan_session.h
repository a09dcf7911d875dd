#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/engine_factory.h"
#include "app/source_area.h"
#include "app/source_catalogue.h"
#include "results/scan_log_entry.h"

namespace korvane::app {

// Makes the engine of a probed source for a scan mode, opened on the
// source; null when it cannot be opened. Tests hand in fakes.
using EngineMaker = std::function<std::unique_ptr<engine::IFileRecoveryParse>(
    const ProbedSource& source, ScanMode mode, std::uint16_t volumeTag,
    results::CScanLog& scanLog)>;
// The engine factory's engines.
EngineMaker FactoryEngineMaker();

enum class ScanStage {
    kFileSystem,  // reading what the file system lists
    kSweep,       // reading every free sector
};

// One report of a running scan.
struct ScanProgressEvent {
    ScanStage stage = ScanStage::kFileSystem;
    int percent = 0;
    int secondsLeft = -1;  // -1: not known
    std::uint64_t sectorsDone = 0;
    std::uint64_t sectorsTotal = 0;  // 0: the stage has no sector count
    std::uint64_t itemsFound = 0;
};

// An earlier deep scan of the same source that the next scan would
// continue (or show again, when it finished).
struct SavedScan {
    results::ScanLogEntry entry;
    bool finished = false;
};

enum class ResumeAnswer { kResume, kRestart };

// More unreadable sectors than this in one scan suggest a dying disk.
inline constexpr std::uint64_t kUnreadableSectorsToImageFirst = 8;

// One scan of one source of the catalogue: probes it once, makes its
// engine, gives a quick scan a fresh scan folder, hands the question of
// resuming back to the caller, runs the scan on a worker thread, and once
// it has ended installs the engine as the source's, replacing the engine of
// an earlier scan.
//
// Prepare, SavedScanOffer, AnswerResume, Start and Wait are called by the
// thread that owns the catalogue; RequestStop from any thread; the progress
// function on the worker.
class ScanSession {
public:
    enum class Problem {
        kNone,
        kBadSource,   // the source names nothing (error says why)
        kUnreadable,  // the source cannot be opened or read (error, else status, says why)
        kTooShort,    // fewer bytes than a probe: nothing to recognise
        kNoEngine,    // no engine makes a scan of this kind of this source
        kCannotOpen,  // the engine could not be made
    };
    struct Preparation {
        Problem problem = Problem::kNone;
        platform::Status status = platform::kSuccess;
        std::string error;
        ScanMode mode = ScanMode::kQuick;
        std::string fileSystemName;
        // How the boot sector at the area's start does not fit the area
        // (layout::BootSectorMisfit); empty when it fits or there is none.
        std::string bootSectorMisfit;
        // The area's first sector did not read: nothing can be recognised,
        // though a deep scan can still sweep the rest.
        bool bootSectorUnreadable = false;
    };
    struct Outcome {
        platform::Status status = platform::kSuccess;
        bool stopped = false;
        // Sectors the scan went past unread (they read as zeros), and
        // whether they are enough to advise imaging the disk and scanning
        // the image, sparing a failing disk more passes.
        std::uint64_t unreadableSectors = 0;
        bool imageFirst = false;
        // What the deep scan's bounds kept it from keeping.
        engine::ScanShortfall shortfall;
    };

    ScanSession(SourceCatalogue& catalogue, std::size_t source,
                EngineMaker makeEngine = FactoryEngineMaker());
    ~ScanSession();
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // Without a mode: the quick scan where a file system is recognised, the
    // deep scan elsewhere.
    Preparation Prepare(std::optional<ScanMode> mode);
    const std::optional<ProbedSource>& Probed() const { return probed_; }

    // The saved scan Start would continue, if any: ask the user, then
    // answer. Left unanswered, the saved scan is continued.
    std::optional<SavedScan> SavedScanOffer() const;
    void AnswerResume(ResumeAnswer answer);

    // Whether the scan lists the existing files as well as the deleted ones
    // (state results::kStateLive); deleted ones only unless told. Before Start.
    void ListLiveFiles(bool list) { listLiveFiles_ = list; }

    // onEnded runs on the worker once the scan has returned, so that a
    // window can learn of the end from a posted message and Wait at once.
    void Start(std::function<void(const ScanProgressEvent&)> onProgress,
               std::function<void()> onEnded = {});
    // The scan ends at its next progress report.
    void RequestStop() { stopRequested_.store(true); }
    // Waits for the end, installs the engine and answers how the scan went.
    Outcome Wait();
    // Start and Wait.
    Outcome Run(std::function<void(const ScanProgressEvent&)> onProgress);

private:
    static int OnScanProgress(void* context, int step, int weight, int secondsLeft,
                              std::uint64_t sectorsDone, std::uint64_t sectorsTotal,
                              std::uint64_t filesFound, int);
    static int OnFileProgress(void* context, int, int, int, const char*);
    // The engine counts its unreadable sectors in one set with those the
    // probe met, which the engine may never read itself.
    void CountProbeUnreadable();

    SourceCatalogue& catalogue_;
    std::size_t source_;
    EngineMaker makeEngine_;
    std::optional<ProbedSource> probed_;
    ScanMode mode_ = ScanMode::kQuick;
    std::unique_ptr<engine::IFileRecoveryParse> engine_;
    std::function<void(const ScanProgressEvent&)> onProgress_;
    bool listLiveFiles_ = false;
    std::atomic<bool> stopRequested_{false};
    platform::Status status_ = platform::kSuccess;
    std::jthread worker_;
};

}  // namespace korvane::app
