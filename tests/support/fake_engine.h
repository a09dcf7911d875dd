#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "engine/resumable_scan.h"

namespace korvane::test {

// A file the fake engine "finds".
struct FakeFile {
    std::string name;
    std::string contents;
    // What copying it answers instead of writing it (0: it is written).
    platform::Status failure = platform::kSuccess;
    // Sectors its copy says it could not read (the contents stand as read).
    std::uint64_t unreadableSectors = 0;
};

// An engine without a disk: its scan reports progress in steps and finds
// the files it was given; it copies their contents, and offers a saved scan
// when told to. Its counters tell the tests what the session did with it.
class FakeEngine : public engine::IFileRecoveryParse, public engine::IResumableScan {
public:
    struct Options {
        std::vector<FakeFile> files;
        int progressSteps = 10;
        bool savedScan = false;
        // Called on the scanning thread before each progress report.
        std::function<void(int step)> beforeStep;
        // Called on the copying thread before each file is copied.
        std::function<void()> beforeCopy;
        // Sectors the scan says it could not read; copies add theirs.
        std::uint64_t unreadableSectors = 0;
        // What the scan says its bounds kept it from keeping.
        engine::ScanShortfall shortfall;
    };

    explicit FakeEngine(Options options) : options_(std::move(options)) {}

    platform::Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    platform::Status SetCallbacks(results::ScanProgressCallback scanCallback,
                                  results::FileProgressCallback fileCallback, void* context,
                                  int weight) override;
    platform::Status Scan(const std::string& resumeStoreName) override;
    std::uint64_t GetItemCount() override { return itemCount_.load(); }
    std::uint64_t UnreadableSectors() override { return unreadableSectors_.load(); }
    std::uint64_t OwnUnreadableSectors() override { return ownUnreadableSectors_.load(); }
    engine::ScanShortfall Shortfall() override { return options_.shortfall; }
    platform::Status ListByType(const std::string& filter,
                                std::vector<results::ScanItem>& items) override;
    platform::Status ComposePath(const results::ScanItem* item, std::string& path,
                                 std::size_t capacity) override;
    platform::Status RecoverItem(const results::ScanItem* item, const engine::RecoveryTarget& target,
                                 int levelBase) override;

    bool ResumeAvailable() const override { return options_.savedScan && !discarded_; }
    const results::ScanLogEntry& SavedScan() const override { return saved_; }
    void DiscardSavedScan() override { discarded_ = true; }

    int StepsReported() const { return stepsReported_.load(); }
    bool ScanRan() const { return scanRan_.load(); }
    bool Discarded() const { return discarded_; }

private:
    Options options_;
    std::uint16_t volumeTag_ = 0;
    results::ScanProgressCallback scanCallback_ = nullptr;
    results::FileProgressCallback fileCallback_ = nullptr;
    void* context_ = nullptr;
    results::ScanLogEntry saved_{.extentLength = 100, .sectorsDone = 512, .filesFound = 3};
    bool discarded_ = false;
    std::atomic<int> stepsReported_{0};
    std::atomic<bool> scanRan_{false};
    std::atomic<std::uint64_t> itemCount_{0};
    std::atomic<std::uint64_t> unreadableSectors_{options_.unreadableSectors};
    std::atomic<std::uint64_t> ownUnreadableSectors_{options_.unreadableSectors};
};

}  // namespace korvane::test
