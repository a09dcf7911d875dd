// The result page over half a million found files: filling the type tree,
// listing the largest extension, sorting it by size and by name, and
// checking and clearing a category. Each figure is also given as time per
// 100,000 files ("per_100k", in seconds), measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/found_item.h"
#include "app/source_catalogue.h"
#include "results/scan_log.h"
#include "ui/controls/file_tree.h"
#include "ui/languages/message_format.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/tree_view.h"
#include "ui/toolkit/virtual_list.h"
#include "ui/windows/main_wnd.h"

namespace {

using namespace korvane;

constexpr std::size_t kFiles = 500'000;

// Names and sizes as a camera card and a documents folder give them: most
// files are photos, the largest group the JPEGs.
std::vector<app::FoundItem> MakeFound() {
    struct Kind {
        const char* format;
        int share;
    };
    constexpr Kind kKinds[] = {{"IMG_%06d.jpg", 60}, {"Scan %06d.png", 15}, {"note-%06d.txt", 10},
                               {"Track %06d.mp3", 10}, {"data%06d", 5}};
    std::mt19937 random(7);
    std::vector<app::FoundItem> found;
    found.reserve(kFiles);
    for (std::size_t index = 0; index < kFiles; ++index) {
        int pick = static_cast<int>(random() % 100);
        const Kind* kind = kKinds;
        while (pick >= kind->share) pick -= kind->share, ++kind;
        app::FoundItem item;
        item.name = ui::FormatText(kind->format, static_cast<int>(random() % 1'000'000));
        item.path = "DCIM\\100CANON\\";
        item.size = random() % 8'000'000;
        item.modified = 133'000'000'000'000'000ULL + random() % 10'000'000'000'000ULL;
        item.created = item.modified;
        item.state = 1;
        item.record.volumeTag = 1;
        item.record.itemIndex = static_cast<std::uint32_t>(index);
        found.push_back(std::move(item));
    }
    return found;
}

// One main window for the whole run, its result page filled once.
struct Page {
    std::string folder = [] {
        char name[] = "/tmp/korvane-bench-XXXXXX";
        return std::string(::mkdtemp(name));
    }();
    results::CScanLog scanLog{folder + "/ScanLog"};
    app::SourceCatalogue sources{scanLog};
    ui::CMainWnd window{sources};
    std::vector<app::FoundItem> found = MakeFound();

    Page() {
        window.Create(nullptr, std::string());
        window.ShowWindow();
        window.Layout();
        window.ResultPage().Fill(found);
        window.Pages().ShowFoundFiles(found.size());
        window.Layout();
    }
    ~Page() { std::filesystem::remove_all(folder); }

    toolkit::CTreeNodeUI* Node(const char* name) { return window.FindControl<toolkit::CTreeNodeUI>(name); }
    toolkit::CVirtualListUI& List() { return *window.FindControl<toolkit::CVirtualListUI>("FileList"); }
    void Select(toolkit::CTreeNodeUI* node) {
        auto* tree = window.FindControl<ui::CFileTreeUI>("TypeTree");
        tree->SelectItem(tree->GetItemIndex(node));
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

void PerHundredThousand(benchmark::State& state, std::size_t files) {
    state.counters["per_100k"] =
        benchmark::Counter(static_cast<double>(files) / 100'000.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FillTree(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<app::FoundItem> copy = page.found;
        state.ResumeTiming();
        page.window.ResultPage().Fill(std::move(copy));
    }
    PerHundredThousand(state, kFiles);
}

// The JPEG node, listed anew each time (another node between).
void ListLargestNode(benchmark::State& state) {
    Page& page = ThePage();
    toolkit::CTreeNodeUI* jpeg = page.Node("NodePhoto")->GetChildNode(0);
    toolkit::CTreeNodeUI* png = page.Node("NodePhoto")->GetChildNode(1);
    for (auto _ : state) {
        state.PauseTiming();
        page.Select(png);
        state.ResumeTiming();
        page.Select(jpeg);
    }
    PerHundredThousand(state, static_cast<std::size_t>(page.List().GetRowCount()));
}

void SortBy(benchmark::State& state, int column) {
    Page& page = ThePage();
    page.Select(page.Node("NodePhoto")->GetChildNode(0));
    bool ascending = true;
    for (auto _ : state) {
        page.List().SortByColumn(column, ascending);
        ascending = !ascending;
    }
    PerHundredThousand(state, static_cast<std::size_t>(page.List().GetRowCount()));
}
void SortBySize(benchmark::State& state) { SortBy(state, 2); }
void SortByName(benchmark::State& state) { SortBy(state, 1); }

// Checking the photo category and clearing it again, as clicks on its box.
void CheckAndClearCategory(benchmark::State& state) {
    Page& page = ThePage();
    toolkit::CCheckBoxUI* box = page.Node("NodePhoto")->GetCheckBox();
    std::size_t files = 0;
    for (auto _ : state) {
        box->Selected(true);
        files = page.window.ResultPage().Files().CheckedCount();
        box->Selected(false);
    }
    // Each file is checked once and cleared once.
    PerHundredThousand(state, 2 * files);
}

// Wall time: what the user waits for.
BENCHMARK(FillTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListLargestNode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortBySize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CheckAndClearCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // No display is needed: the window is drawn offscreen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
