// The result store at the size of a large scan: 2,000,000 items appended with
// their relations and flushed, the store reopened, listings by type over all
// records against reading the records file with cat, and the listing of a
// folder with 100,000 children. Prints items per second, the peak memory the
// store added while appending, and the throughput ratios of the listings to
// cat measured in the same run. Run it through bench/result-store.sh.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "results/categories.h"
#include "results/scan_result_store.h"
#include "cat_baseline.h"

namespace {

using korvane::results::CScanResultStore;
using korvane::results::MakeRelationKey;
using korvane::results::RelationKey;
using korvane::results::ScanItem;

constexpr std::uint32_t kItems = 2'000'000;
constexpr std::uint32_t kBigFolderChildren = 100'000;
constexpr std::uint32_t kOtherFolders = 1000;
constexpr std::uint32_t kBigFolderId = 100;
constexpr std::uint32_t kFirstFolderId = 1000;
constexpr const char* kStoreName = "Fast_2048_2026121416 5";

const char* const kNamePools[] = {"IMG_", "DSC", "Report ", "song-", "backup_", "Scan"};
const char* const kExtensions[] = {".jpg", ".png", ".doc", ".pdf", ".mp3",
                                   ".mp4", ".zip", ".xyz", ".txt", ""};

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvane-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
        return pattern + "/1/";
    }();
    return folder;
}

std::string RecordsPath() { return Folder() + kStoreName; }

std::uint64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::string(field).size()));
    }
    return 0;
}

// Starts a fresh peak: the kernel's high-water mark falls back to the
// current resident size.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

void AddItem(CScanResultStore& store, std::uint32_t n, RelationKey parent, bool folder,
             std::uint32_t fsId) {
    ScanItem* item = store.AppendItem();
    item->fsId = fsId;
    item->isDirectory = folder ? 1 : 0;
    item->state = n % 97 == 0 ? 0 : 1;
    item->fileSize = n * 37ULL;
    item->clusterSize = 4096;
    char name[64];
    std::snprintf(name, sizeof name, "%s%u%s", kNamePools[n % 6], n,
                  folder ? "" : kExtensions[n % 10]);
    korvane::results::StoreNameText(item->name, name);
    store.AddRelation(static_cast<std::uint32_t>(parent), static_cast<std::uint32_t>(parent >> 32),
                      item->itemIndex, fsId,
                      folder ? std::optional<std::string_view>(name) : std::nullopt);
}

void FillStore(CScanResultStore& store) {
    const RelationKey root = korvane::results::kNtfsRootKey;
    AddItem(store, 0, root, true, kBigFolderId);
    for (std::uint32_t f = 0; f < kOtherFolders; ++f)
        AddItem(store, f, root, true, kFirstFolderId + f);
    std::uint32_t n = 1 + kOtherFolders;
    for (std::uint32_t i = 0; i < kBigFolderChildren; ++i, ++n) {
        AddItem(store, n, MakeRelationKey(kBigFolderId, 1), false, 1'000'000 + n);
    }
    for (; n < kItems; ++n) {
        AddItem(store, n, MakeRelationKey(kFirstFolderId + n % kOtherFolders, 1), false,
                1'000'000 + n);
    }
}

// The other measurements need the store; a run filtered to them makes it
// first, untimed.
void EnsureStore() {
    std::error_code error;
    if (std::filesystem::file_size(RecordsPath(), error) ==
        std::uint64_t{kItems} * sizeof(ScanItem)) {
        return;
    }
    CScanResultStore store;
    store.OpenStoreIn(Folder(), kStoreName);
    FillStore(store);
}

void AppendAndFlush(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::remove_all(Folder());
        const std::uint64_t before = StatusKilobytes("VmRSS:");
        ResetPeakMemory();
        CScanResultStore store;
        store.OpenStoreIn(Folder(), kStoreName);
        FillStore(store);
        store.Flush();
        const std::uint64_t peak = StatusKilobytes("VmHWM:");
        state.counters["peak_MiB"] = static_cast<double>(peak - before) / 1024;
        state.counters["peak_bytes_per_item"] = static_cast<double>(peak - before) * 1024 / kItems;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kItems);
}

void Reopen(benchmark::State& state) {
    EnsureStore();
    for (auto _ : state) {
        CScanResultStore store;
        store.OpenStoreIn(Folder(), kStoreName);
        benchmark::DoNotOptimize(store.ItemCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kItems);
}

void CatRecordsFile(benchmark::State& state) {
    EnsureStore();
    korvane::bench::TimeCatOf(state, RecordsPath());
}

// Over all records with filters that list a fifth of them (every photo
// extension), a tenth, and none: the last shows the cost of going through
// the records, the others add building the listing.
void ListByType(benchmark::State& state, const std::string& filter) {
    EnsureStore();
    CScanResultStore store;
    store.OpenStoreIn(Folder(), kStoreName);
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<ScanItem> items;
        store.ListByType(filter, items);
        found = items.size();
    }
    state.counters["items_listed"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kItems);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(RecordsPath())));
}

void ListChildrenOfABigFolder(benchmark::State& state) {
    EnsureStore();
    CScanResultStore store;
    store.OpenStoreIn(Folder(), kStoreName);
    for (auto _ : state) {
        std::vector<ScanItem> children;
        store.ListChildren(MakeRelationKey(kBigFolderId, 1), children);
        benchmark::DoNotOptimize(children.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBigFolderChildren);
}

BENCHMARK(AppendAndFlush)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CatRecordsFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListByType, photos, std::string(korvane::results::kPhotoExtensions))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListByType, pdf, std::string("*.pdf"))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListByType, none, std::string("*.heic"))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ListChildrenOfABigFolder)->UseRealTime()->Unit(benchmark::kMillisecond);

// Keeps the throughput of every run, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) bytesPerSecond_[run.benchmark_name()] = bytes->second;
        }
    }
    void PrintRatios() const {
        const auto cat = bytesPerSecond_.find("CatRecordsFile/real_time");
        if (cat == bytesPerSecond_.end() || cat->second == 0) return;
        for (const auto& [name, rate] : bytesPerSecond_) {
            if (name.rfind("ListByType", 0) != 0) continue;
            std::printf("%s over the records file: %.0f MB/s, cat %.0f MB/s, ratio %.2f\n",
                        name.c_str(), rate / 1e6, cat->second / 1e6, rate / cat->second);
        }
    }

private:
    std::map<std::string, double> bytesPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::path(Folder()).parent_path().parent_path());
    return 0;
}
