/*
 * Drives one scan of one catalogue source, from probing it to installing its engine. Prepare
 * probes the area, stores the resolved area in the catalogue, picks the mode and makes the engine.
 * SavedScanOffer and AnswerResume then settle resuming. Start runs the engine's scan on a jthread,
 * while OnScanProgress and OnFileProgress, given this session as their context, poll the stop flag
 * and pass progress on. Wait joins the thread, unhooks the callbacks and hands the engine to the
 * catalogue; Start needs the engine that Prepare made.
 */
#include "app/scan_session.h"

#include "deep/professional_recovery.h"
#include "disk/unreadable_sectors.h"
#include "engine/resumable_scan.h"
#include "layout/boot_sector_fit.h"
#include "results/callbacks.h"

namespace korvane::app {
namespace {

engine::IResumableScan* ResumableOf(engine::IFileRecoveryParse* engine) {
    // The cast gives null for an engine that cannot resume, and for no engine at all, so the
    // resume calls then do nothing.
    return dynamic_cast<engine::IResumableScan*>(engine);
}

}  // namespace

EngineMaker FactoryEngineMaker() {
    // Image sources are opened by path, disk sources by disk number and sector range; the mode,
    // tag and scan log are passed through unchanged.
    return [](const ProbedSource& probed, ScanMode mode, std::uint16_t volumeTag,
              results::CScanLog& scanLog) -> std::unique_ptr<engine::IFileRecoveryParse> {
        const SourceArea& source = probed.source;
        if (source.kind == SourceArea::Kind::kImage) {
            return CreateImageEngine(source.imagePath, volumeTag, mode, scanLog);
        }
        return CreateVolumeEngine(source.diskNumber, source.firstSector, source.sectorCount,
                                  volumeTag, mode, scanLog);
    };
}

ScanSession::ScanSession(SourceCatalogue& catalogue, std::size_t source, EngineMaker makeEngine)
    : catalogue_(catalogue), source_(source), makeEngine_(std::move(makeEngine)) {}

ScanSession::~ScanSession() {
    // Asking to stop first lets a running scan end at its next progress report instead of running
    // to completion before the join.
    if (worker_.joinable()) {
        RequestStop();
        worker_.join();
    }
}

ScanSession::Preparation ScanSession::Prepare(std::optional<ScanMode> mode) {
    Preparation preparation;
    ProbeOutcome outcome = ProbeSourceArea(catalogue_.Area(source_));
    if (!outcome.probed) {
        // Invalid parameter together with an error text counts as a bad source. Every other probe
        // failure, including invalid parameter with no text, counts as unreadable.
        preparation.problem = outcome.status == platform::kErrorInvalidParameter &&
                                      !outcome.error.empty()
                                  ? Problem::kBadSource
                                  : Problem::kUnreadable;
        preparation.status = outcome.status;
        preparation.error = std::move(outcome.error);
        return preparation;
    }
    probed_ = std::move(outcome.probed);
    // The resolved area is stored before the engine is made, so the catalogue's later lookups see
    // it.
    catalogue_.ResolveArea(source_, probed_->source);
    preparation.fileSystemName = layout::FileSystemName(probed_->probe.bytes);
    preparation.bootSectorMisfit =
        layout::BootSectorMisfit(probed_->probe.bytes, probed_->areaBytes).value_or("");
    preparation.bootSectorUnreadable = probed_->probe.bootSectorUnreadable;
    // A short probe still reports the file system name and boot sector findings gathered above,
    // but stops before choosing a mode.
    if (!probed_->complete) {
        preparation.problem = Problem::kTooShort;
        preparation.error = TooShortReason(*probed_);
        return preparation;
    }
    const FileSystemKind kind = layout::RecognizeFileSystem(probed_->probe.bytes);
    // An explicit mode wins. Otherwise an unrecognised file system gets the deep scan and a
    // recognised one the quick scan.
    mode_ = mode.value_or(kind == FileSystemKind::kNone ? ScanMode::kDeep : ScanMode::kQuick);
    preparation.mode = mode_;
    // ChooseEngine is only asked whether a constructor exists, while makeEngine_ builds the
    // engine, so a test maker still gets kNoEngine for an unsupported combination.
    if (ChooseEngine(kind, mode_).construct == nullptr) {
        preparation.problem = Problem::kNoEngine;
        return preparation;
    }
    engine_ = makeEngine_(*probed_, mode_, catalogue_.VolumeTag(source_), catalogue_.ScanLog());
    if (!engine_) {
        preparation.problem = Problem::kCannotOpen;
        return preparation;
    }
    CountProbeUnreadable();
    // A deep scan settles its folder with the scan log (it may continue an
    // earlier one); every quick scan starts in a fresh one.
    if (mode_ == ScanMode::kQuick) engine_->SetScanFolder(catalogue_.ScanLog().NewScanFolder());
    return preparation;
}

void ScanSession::CountProbeUnreadable() {
    const AreaProbe& probe = probed_->probe;
    // Each offset the probe failed to read is added as one device sector, and the set is handed to
    // the engine so its own failures join the same count.
    auto unreadable = std::make_shared<disk::UnreadableSectors>(probe.deviceSectorSize);
    for (const std::uint64_t offset : probe.unreadableOffsets) {
        unreadable->AddFailed(offset, probe.deviceSectorSize);
    }
    engine_->CountUnreadableIn(unreadable);
}

std::optional<SavedScan> ScanSession::SavedScanOffer() const {
    const engine::IResumableScan* resumable = ResumableOf(engine_.get());
    if (resumable == nullptr || !resumable->ResumeAvailable()) return std::nullopt;
    const results::ScanLogEntry& saved = resumable->SavedScan();
    // A saved entry with extentLength 0 is a finished scan.
    return SavedScan{.entry = saved, .finished = saved.extentLength == 0};
}

void ScanSession::AnswerResume(ResumeAnswer answer) {
    engine::IResumableScan* resumable = ResumableOf(engine_.get());
    // Only a restart needs an action; continuing the saved scan is what happens when nothing is
    // discarded.
    if (resumable != nullptr && answer == ResumeAnswer::kRestart) resumable->DiscardSavedScan();
}

int ScanSession::OnScanProgress(void* context, int step, int weight, int secondsLeft,
                                std::uint64_t sectorsDone, std::uint64_t sectorsTotal,
                                std::uint64_t filesFound, int) {
    auto* session = static_cast<ScanSession*>(context);
    // A requested stop is answered before any reporting, and the cancel status ends the engine's
    // scan.
    if (session->stopRequested_.load()) return platform::RECOVERY_CANCELLED;
    if (!session->onProgress_) return 0;
    // In a deep scan the sweep is told apart from the file system stage only by its weight being
    // kSweepWeight.
    const bool sweeping =
        session->mode_ == ScanMode::kDeep && weight == deep::CProfessionalRecovery::kSweepWeight;
    // Percent is scaled by the stage's weight: step 50 with weight 80 reports 40. A zero file
    // count falls back to the engine's item count.
    session->onProgress_({
        .stage = sweeping ? ScanStage::kSweep : ScanStage::kFileSystem,
        .percent = step * weight / 100,
        .secondsLeft = secondsLeft,
        .sectorsDone = sectorsDone,
        .sectorsTotal = sectorsTotal,
        .itemsFound = filesFound != 0 ? filesFound : session->engine_->GetItemCount(),
    });
    return 0;
}

int ScanSession::OnFileProgress(void* context, int, int, int, const char*) {
    return static_cast<ScanSession*>(context)->stopRequested_.load() ? platform::RECOVERY_CANCELLED
                                                                     : 0;
}

void ScanSession::Start(std::function<void(const ScanProgressEvent&)> onProgress,
                        std::function<void()> onEnded) {
    onProgress_ = std::move(onProgress);
    // The callbacks get this session as their context, so the session must outlive the scan, which
    // the destructor ensures by stopping and joining.
    engine_->SetCallbacks(&OnScanProgress, &OnFileProgress, this, 100);
    engine_->SetListLiveFiles(listLiveFiles_);
    worker_ = std::jthread([this, onEnded = std::move(onEnded)] {
        // status_ is written on the worker and read by Wait only after the join.
        status_ = engine_->Scan("");
        if (onEnded) onEnded();
    });
}

ScanSession::Outcome ScanSession::Wait() {
    if (worker_.joinable()) worker_.join();
    // With no engine, because Prepare made none or an earlier Wait already handed it over, only
    // the stored status is returned.
    if (!engine_) return {.status = status_, .stopped = false};
    // The engine stays in the catalogue for listing and recovery; its
    // callbacks point at this session no more.
    engine_->SetCallbacks(nullptr, nullptr, nullptr, 100);
    // These are read before the move below leaves engine_ null.
    const std::uint64_t unreadable = engine_->UnreadableSectors();
    const engine::ScanShortfall shortfall = engine_->Shortfall();
    catalogue_.SetEngine(source_, std::move(engine_));
    return {.status = status_,
            .stopped = status_ == platform::RECOVERY_CANCELLED,
            .unreadableSectors = unreadable,
            .imageFirst = unreadable > kUnreadableSectorsToImageFirst,
            .shortfall = shortfall};
}

ScanSession::Outcome ScanSession::Run(std::function<void(const ScanProgressEvent&)> onProgress) {
    Start(std::move(onProgress));
    return Wait();
}

}  // namespace korvane::app
