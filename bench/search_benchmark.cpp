// The search that follows a scan, at the size of a large one: a result store
// of 500,000 found files (made with the store's own API, in 1,000 folders,
// with the extensions of every category and some of none) behind a quick
// NTFS engine of a source, and the search session listing it with every
// category and the other files chosen, as the search window does. Prints the
// time per 100,000 found files and the search's throughput as a ratio to
// cat reading the records file in the same run. Run it through
// bench/search.sh.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/engine_factory.h"
#include "app/search_session.h"
#include "app/source_catalogue.h"
#include "results/categories.h"
#include "results/relation_text.h"
#include "results/scan_log.h"
#include "results/scan_result_store.h"
#include "ui/formatting/search_filter.h"
#include "cat_baseline.h"

namespace {

using korvane::results::ScanItem;

constexpr std::uint32_t kFiles = 500'000;
constexpr std::uint32_t kFolders = 1000;
constexpr std::uint32_t kFirstFolderId = 100;
constexpr const char* kStoreName = "Fast_2048_2026121609 1";

const char* const kNamePools[] = {"IMG_", "DSC", "Report ", "song-", "backup_", "Scan"};
const char* const kExtensions[] = {".jpg", ".png", ".doc", ".pdf", ".mp3",
                                   ".mp4", ".zip", ".xyz", ".txt", ""};

std::string TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvane-search-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    return pattern;
}

void AddItem(korvane::results::CScanResultStore& store, std::uint16_t volumeTag,
             std::uint32_t n, korvane::results::RelationKey parent, bool folder,
             std::uint32_t fsId) {
    ScanItem* item = store.AppendItem();
    item->volumeTag = volumeTag;
    item->fsId = fsId;
    item->isDirectory = folder ? 1 : 0;
    item->deletedFlag = 1;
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

double ProcessCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A scanned source whose engine holds the big store.
struct ScannedSource {
    std::string folder = TemporaryFolder();
    korvane::results::CScanLog log{folder + "/ScanLog"};
    korvane::app::SourceCatalogue catalogue{log};
    std::size_t source = 0;
    std::string scanFolder;

    ScannedSource() {
        std::filesystem::create_directories(folder + "/ScanLog");
        source = catalogue.Add({.kind = korvane::app::SourceArea::Kind::kImage,
                                .text = KORVANE_NTFS_FIXTURE,
                                .imagePath = KORVANE_NTFS_FIXTURE});
        const std::uint16_t tag = catalogue.VolumeTag(source);
        scanFolder = log.NewScanFolder();
        {
            korvane::results::CScanResultStore store;
            store.OpenStoreIn(scanFolder, kStoreName);
            for (std::uint32_t f = 0; f < kFolders; ++f) {
                AddItem(store, tag, f, korvane::results::kNtfsRootKey, true, kFirstFolderId + f);
            }
            for (std::uint32_t n = 0; n < kFiles; ++n) {
                AddItem(store, tag, n,
                        korvane::results::MakeRelationKey(kFirstFolderId + n % kFolders, 1), false,
                        1'000'000 + n);
            }
            store.Flush();
        }
        auto engine = korvane::app::CreateImageEngine(KORVANE_NTFS_FIXTURE, tag,
                                                      korvane::app::ScanMode::kQuick, log);
        engine->SetScanFolder(scanFolder);
        engine->Scan(kStoreName);
        catalogue.SetEngine(source, std::move(engine));
    }
    ~ScannedSource() { std::filesystem::remove_all(folder); }
    std::string RecordsPath() const { return scanFolder + kStoreName; }
};

ScannedSource& Scanned() {
    static ScannedSource scanned;
    return scanned;
}

// Every category's extensions and the files of none, as the file-type page
// gives them with every option ticked, converted as the search window does.
std::string EveryTypeFilter() {
    return korvane::ui::WildcardToFilter(korvane::results::KnownExtensionsText() + "|*.other");
}

void CatRecordsFile(benchmark::State& state) {
    korvane::bench::TimeCatOf(state, Scanned().RecordsPath());
}

void SearchEveryType(benchmark::State& state) {
    ScannedSource& scanned = Scanned();
    const std::string filter = EveryTypeFilter();
    std::size_t found = 0;
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMilliseconds();
        {
            korvane::app::SearchSession search(scanned.catalogue, {scanned.source}, filter);
            search.Start({});
            found = search.Wait().size();
        }
        cpuMilliseconds += ProcessCpuMilliseconds() - cpuStart;
        milliseconds += std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    }
    // The wall time suffers from whatever else the machine runs; the CPU
    // time of the process (the worker's included) much less.
    const double perHundredThousand =
        static_cast<double>(state.iterations()) * static_cast<double>(found) / 1e5;
    state.counters["files_found"] = static_cast<double>(found);
    state.counters["ms_per_100000_found"] = milliseconds / perHundredThousand;
    state.counters["cpu_ms_per_100000_found"] = cpuMilliseconds / perHundredThousand;
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * std::filesystem::file_size(scanned.RecordsPath())));
}

// The engine's listing alone, without the folder paths the search adds.
void EngineListByType(benchmark::State& state) {
    ScannedSource& scanned = Scanned();
    const std::string filter = EveryTypeFilter();
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<ScanItem> records;
        scanned.catalogue.Engine(scanned.source)->ListByType(filter, records);
        found = records.size();
    }
    state.counters["files_found"] = static_cast<double>(found);
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * std::filesystem::file_size(scanned.RecordsPath())));
}

BENCHMARK(CatRecordsFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EngineListByType)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SearchEveryType)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
