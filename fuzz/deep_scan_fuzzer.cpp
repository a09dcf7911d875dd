// Hostile images swept by the whole deep scan, as a user's scan of an
// image runs it: the factory's engine with the quick engine of whatever the
// image holds, every sector routed to the formatted NTFS, formatted FAT or
// carving engine, and the stop-and-resume state saved in a scratch scan
// log. The scan must end, the merged lists must hold no more than the
// engines stored, and every listed file must read back within its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_factory.h"
#include "layout/file_system_recognition.h"
#include "found_files_check.h"
#include "scratch_scan_log.h"

namespace {

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kLargestImage = 512 * kSectorBytes;

std::string& ImagePath() {
    static std::string path;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ImagePath() = korvane::fuzz::UseScratchScanLog() + "/image.img";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    // The factory reads the first 16 KiB of an area: shorter images are
    // padded with zeros so that every input is swept.
    std::vector<std::uint8_t> image(data, data + std::min(size, kLargestImage));
    image.resize(std::max(layout::kProbeBytes,
                          (image.size() + kSectorBytes - 1) / kSectorBytes * kSectorBytes));
    {
        std::ofstream file(ImagePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        if (!file) std::abort();
    }
    std::unique_ptr<engine::IFileRecoveryParse> deep =
        app::CreateImageEngine(ImagePath(), 1, app::ScanMode::kDeep, fuzz::ScratchScanLog());
    if (!deep) std::abort();
    deep->Scan("");
    fuzz::CheckFoundFiles(*deep);
    std::vector<results::ScanItem> root;
    deep->ListChildren(nullptr, 0, root);
    if (root.size() > deep->GetItemCount()) std::abort();
    return 0;
}
