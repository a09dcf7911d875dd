/*
 * Saves and loads a fixed-layout little-endian state file: an 8-byte magic, five 64-bit progress
 * fields, three 32-bit store counts, then the 64-bit carved end. Saving fills a buffer and
 * replaces the file in one step through ReplaceSynced. Loading reads the file whole and accepts
 * either the full size or an older file that stops before the carved end. FieldsOf gives saving
 * and loading one shared field order.
 */
#include "results/sweep_state.h"

#include <vector>

#include "disk/read_fully.h"
#include "platform/block_reader.h"
#include "platform/file.h"
#include "platform/little_endian.h"
#include "results/synced_file.h"

namespace korvane::results {
namespace {

constexpr std::string_view kMagic = "KVSWEEP1";
constexpr std::size_t kProgressOffset = 8;
constexpr std::size_t kProgressFields = 5;
constexpr std::size_t kCountsOffset = kProgressOffset + kProgressFields * 8;
constexpr std::size_t kCarvedEndOffset = kCountsOffset + kSweepStoreCount * 4;
// Counts start at 8 + 5*8 = 48, the carved end at 48 + 3*4 = 60, and a whole state takes 68 bytes.
constexpr std::size_t kStateBytes = kCarvedEndOffset + 8;

std::string StatePath(const std::string& scanFolder) {
    return (scanFolder.ends_with('/') ? scanFolder : scanFolder + "/") +
           std::string(kSweepStateFileName);
}

// Both directions walk this array, so reordering it changes the file format and makes older files
// load into the wrong fields.
std::array<std::uint64_t*, kProgressFields> FieldsOf(ScanProgress& progress) {
    return {&progress.extentStart, &progress.extentLength, &progress.extentDone,
            &progress.sectorsDone, &progress.filesFound};
}

}  // namespace

Status SaveSweepState(const std::string& scanFolder, const SweepState& state) {
    std::vector<std::uint8_t> bytes(kStateBytes);
    std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
    // A local copy, since FieldsOf needs non-const access to the progress it points into.
    ScanProgress progress = state.progress;
    std::size_t offset = kProgressOffset;
    for (const std::uint64_t* field : FieldsOf(progress)) {
        platform::StoreLe64(bytes.data() + offset, *field);
        offset += 8;
    }
    for (const std::uint32_t count : state.storeCounts) {
        platform::StoreLe32(bytes.data() + offset, count);
        offset += 4;
    }
    platform::StoreLe64(bytes.data() + kCarvedEndOffset, state.carvedEnd);
    const std::string path = StatePath(scanFolder);
    // The temporary is written beside the target, so the rename stays within one folder.
    return ReplaceSynced(path, path + ".tmp", bytes);
}

std::optional<SweepState> LoadSweepState(const std::string& scanFolder) {
    platform::File file;
    if (platform::File::OpenForReading(StatePath(scanFolder), file) != platform::kSuccess) {
        return std::nullopt;
    }
    platform::FileBlockReader reader(std::move(file));
    std::vector<std::uint8_t> bytes(kStateBytes);
    std::uint64_t bytesRead = 0;
    const bool whole =
        disk::ReadChunked(reader, 0, bytes.data(), bytes.size(), bytesRead) == platform::kSuccess &&
        bytesRead == kStateBytes;
    // A state saved before the carved end was kept ends at its place.
    const bool older = bytesRead == kCarvedEndOffset;
    // The magic is checked in both the whole and the older case; any other length, such as a file
    // cut off inside the counts, is refused.
    if ((!whole && !older) || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return std::nullopt;
    }
    SweepState state;
    std::size_t offset = kProgressOffset;
    for (std::uint64_t* field : FieldsOf(state.progress)) {
        *field = platform::LoadLe64(bytes.data() + offset);
        offset += 8;
    }
    for (std::uint32_t& count : state.storeCounts) {
        count = platform::LoadLe32(bytes.data() + offset);
        offset += 4;
    }
    // An older 60-byte file keeps carvedEnd at its default of 0.
    if (whole) state.carvedEnd = platform::LoadLe64(bytes.data() + kCarvedEndOffset);
    return state;
}

}  // namespace korvane::results
