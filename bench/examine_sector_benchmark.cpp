// How fast the carving sweep decides about sectors, against how fast `cat`
// reads the same bytes from the page cache, in one run. Examining must cost
// less than reading: at least 2 GB of random sectors per second on one core.
// The inputs: zero sectors, pseudo-random sectors, and the carving fixture
// of real files (repeated), which the sweep skips through file by file as
// the deep scan does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "carving/file_type_recovery.h"
#include "disk/sector_device.h"

extern char** environ;

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::size_t kInputBytes = 64 << 20;

struct Input {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

std::string TemporaryFile(const std::vector<std::uint8_t>& bytes) {
    std::string name = "/tmp/korvane-examine-bench-XXXXXX";
    const int descriptor = ::mkstemp(name.data());
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step <= 0) {
            std::perror("write");
            break;
        }
        written += static_cast<std::size_t>(step);
    }
    ::close(descriptor);
    return name;
}

std::map<std::string, Input>& Inputs() {
    static std::map<std::string, Input> inputs = [] {
        std::map<std::string, Input> made;
        std::vector<std::uint8_t> random(kInputBytes);
        std::mt19937_64 generator(42);
        for (std::size_t i = 0; i < random.size(); i += 8) {
            const std::uint64_t value = generator();
            std::memcpy(&random[i], &value, 8);
        }
        std::ifstream fixture(KORVANE_CARVING_FIXTURE, std::ios::binary);
        const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(fixture)),
                                              std::istreambuf_iterator<char>());
        std::vector<std::uint8_t> real;
        while (!image.empty() && real.size() + image.size() <= kInputBytes) {
            real.insert(real.end(), image.begin(), image.end());
        }
        for (auto& [name, bytes] : std::map<std::string, std::vector<std::uint8_t>>{
                 {"zero", std::vector<std::uint8_t>(kInputBytes)},
                 {"random", std::move(random)},
                 {"real", std::move(real)}}) {
            made[name] = {TemporaryFile(bytes), std::move(bytes)};
        }
        return made;
    }();
    return inputs;
}

// The sweep of the deep scan over bytes already read: the carving engine
// examines every sector unless a found file's skip moves past it, and
// records what it finds in its store.
void Examine(benchmark::State& state, const std::string& name) {
    const Input& input = Inputs().at(name);
    korvane::disk::SectorDevice device;
    korvane::disk::OpenImageDevice(input.path, device);
    korvane::carving::CFileTypeRecovery engine;
    if (engine.InitializeForDeepScan(kSectorBytes, input.path, "File_Type_" + name, 1) != 0) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::uint64_t sectors = input.bytes.size() / kSectorBytes;
    std::uint64_t found = 0;
    for (auto _ : state) {
        for (std::uint64_t sector = 0; sector < sectors;) {
            std::uint64_t skip = 1;
            engine.ExamineSector(kSectorBytes, input.bytes.data() + sector * kSectorBytes, sector,
                                 sector, sectors, 0, device, skip, found);
            sector += skip;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.bytes.size()));
    state.counters["sectors/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * sectors), benchmark::Counter::kIsRate);
    state.counters["files"] =
        static_cast<double>(found / std::max<std::int64_t>(1, state.iterations()));
}

// `cat input > /dev/null`, the page cache warm.
void Cat(benchmark::State& state, const std::string& name) {
    const Input& input = Inputs().at(name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments = {const_cast<char*>("cat"), const_cast<char*>(input.path.c_str()),
                                    nullptr};
    const auto run = [&] {
        pid_t child = 0;
        if (posix_spawn(&child, "/bin/cat", &actions, nullptr, arguments.data(), environ) != 0) {
            state.SkipWithError("cannot start cat");
            return;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    run();  // into the page cache
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.bytes.size()));
}

// Prints the examining rate of each input beside cat's, and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end()) rates_[run.benchmark_name()] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-8s %16s %16s %18s %8s\n", "input", "examine GB/s", "cat GB/s",
                    "examine sectors/s", "ratio");
        for (const char* name : {"zero", "random", "real"}) {
            const double examine = Rate(std::string("Examine/") + name);
            const double cat = Rate(std::string("Cat/") + name);
            std::printf("%-8s %16.2f %16.2f %18.0f %8.2f\n", name, examine / 1e9, cat / 1e9,
                        examine / kSectorBytes, cat > 0 ? examine / cat : 0.0);
        }
    }

private:
    double Rate(const std::string& prefix) const {
        for (const auto& [name, rate] : rates_) {
            if (name.rfind(prefix, 0) == 0) return rate;
        }
        return 0;
    }
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    // The engine's stores go to a scan log of this run, removed at the end.
    std::string dataHome = "/tmp/korvane-examine-bench-data-XXXXXX";
    if (::mkdtemp(dataHome.data()) == nullptr) return 1;
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    for (const char* name : {"zero", "random", "real"}) {
        benchmark::RegisterBenchmark((std::string("Examine/") + name).c_str(), Examine, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Cat/") + name).c_str(), Cat, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [name, input] : Inputs()) std::remove(input.path.c_str());
    std::filesystem::remove_all(dataHome);
    return 0;
}
