// Reading an image through the sector device against plain pread of the
// same bytes, both from the page cache: the device's bounds checks and
// request loop must cost next to nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "disk/sector_device.h"

namespace {

// 64 MiB, so each pass is 1,024 reads of the 64 KiB buffer.
constexpr std::size_t kImageBytes = 64 << 20;
constexpr std::uint32_t kBufferSectors = 128;  // 64 KiB, as the deep scan reads

const std::string& ImagePath() {
    // The static lambda runs on the first call only, so both benchmarks and main share one image
    // file. mkstemp replaces the XXXXXX in place, and the returned name is that replaced name.
    static const std::string path = [] {
        std::string name = "/tmp/korvane-sector-bench-XXXXXX";
        const int descriptor = ::mkstemp(name.data());
        std::vector<char> chunk(1 << 20, 'k');
        // 64 writes of 1 MiB fill the image.
        for (std::size_t written = 0; written < kImageBytes; written += chunk.size()) {
            if (::write(descriptor, chunk.data(), chunk.size()) < 0) std::perror("write");
        }
        ::close(descriptor);
        return name;
    }();
    return path;
}

void ReadWithSectorDevice(benchmark::State& state) {
    korvane::disk::SectorDevice device;
    korvane::disk::OpenImageDevice(ImagePath(), device);
    std::vector<std::uint8_t> buffer(kBufferSectors * 512);
    for (auto _ : state) {
        // Stepping by kBufferSectors makes each call read one full 64 KiB buffer, matching the
        // pread loop's stride.
        for (std::uint64_t sector = 0; sector < device.sectorCount; sector += kBufferSectors) {
            std::uint32_t read = 0;
            korvane::disk::ReadSectors(kBufferSectors, device, buffer.data(), sector, 512, read);
            // Keeps the compiler from dropping the reads as unused.
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    // Both benchmarks report iterations times 64 MiB, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void ReadWithPread(benchmark::State& state) {
    const int descriptor = ::open(ImagePath().c_str(), O_RDONLY);
    std::vector<std::uint8_t> buffer(kBufferSectors * 512);
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < kImageBytes; offset += buffer.size()) {
            benchmark::DoNotOptimize(::pread(descriptor, buffer.data(), buffer.size(),
                                             static_cast<off_t>(offset)));
        }
    }
    ::close(descriptor);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

// Benchmarks run in registration order, so the pread baseline runs first.
BENCHMARK(ReadWithPread)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWithSectorDevice)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after every benchmark has finished, deleting the image that the static path names.
    std::remove(ImagePath().c_str());
    return 0;
}
