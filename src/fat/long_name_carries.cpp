/*
 * Rejoins directory entries that a sector boundary split. A carry holds the pending bytes of a
 * long name with its checksum, sector, directory cluster and layout; a later sector continues it
 * when its first entry's checksum matches. LongNameCarries keeps a bounded queue of carries and
 * appends matching bytes. SavedSectors keeps sectors indexed by their first entry's checksum, for
 * a carry to claim through TakeContinuation.
 */
#include "fat/long_name_carries.h"

#include "layout/fat_directory_entry.h"

namespace korvane::fat {

bool JoinsCarry(const LongNameCarry& carry, std::span<const std::uint8_t> bytes,
                std::uint64_t sector) {
    if (bytes.size() < kDirectoryEntryBytes) return false;
    // A long-name part carries its checksum in a byte; a short entry's is computed from its name.
    if (IsLongNamePart(bytes)) return bytes[kLongNameChecksum] == carry.checksum;
    if (IsDeletedEntry(bytes)) {
        // A deleted short entry keeps no checksum to compare: it belongs to
        // the carry when it lies in the carry's own cluster.
        return !carry.candidate.Empty() && sector >= carry.sector &&
               sector - carry.sector < carry.candidate.sectorsPerCluster;
    }
    return ShortNameChecksum(bytes) == carry.checksum;
}

bool ContinuesFromSaved(const LongNameCarry& carry, std::span<const std::uint8_t> bytes,
                        std::uint64_t sector) {
    if (bytes.size() < kDirectoryEntryBytes) return false;
    if (IsLongNamePart(bytes)) {
        // When the layout is known, a long-name part must also lie within the carry's directory
        // cluster. A deleted short entry never continues a saved sector.
        return bytes[kLongNameChecksum] == carry.checksum &&
               (carry.candidate.Empty() || carry.candidate.Contains(sector, carry.directory));
    }
    return !IsDeletedEntry(bytes) && ShortNameChecksum(bytes) == carry.checksum;
}

void LongNameCarries::Add(LongNameCarry carry) {
    // When full, the oldest carry is dropped.
    if (carries_.size() >= kMaximumCarries) carries_.pop_front();
    carries_.push_back(std::move(carry));
}

std::optional<JoinedBytes> LongNameCarries::Join(std::span<const std::uint8_t> bytes,
                                                 std::uint64_t sector) {
    for (auto carry = carries_.begin(); carry != carries_.end(); ++carry) {
        if (!JoinsCarry(*carry, bytes, sector)) continue;
        // The bytes are moved out before the carry is erased. The erase invalidates the iterator,
        // so the result is returned at once.
        JoinedBytes joined{std::move(carry->bytes), carry->sector, carry->directory};
        joined.bytes.insert(joined.bytes.end(), bytes.begin(), bytes.end());
        carries_.erase(carry);
        return joined;
    }
    return std::nullopt;
}

namespace {

// The checksum a carry must have for a sector opening with this entry to
// continue it; none for a deleted short entry, which keeps none.
std::optional<std::uint8_t> ContinuationChecksum(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kDirectoryEntryBytes) return std::nullopt;
    if (IsLongNamePart(bytes)) return bytes[kLongNameChecksum];
    if (IsDeletedEntry(bytes)) return std::nullopt;
    return ShortNameChecksum(bytes);
}

}  // namespace

void SavedSectors::Clear() {
    sectors_.clear();
    for (std::set<std::uint64_t>& sectors : byChecksum_) sectors.clear();
    bytes_ = 0;
}

bool SavedSectors::Save(std::uint64_t sector, std::span<const std::uint8_t> bytes) {
    // A sector seen before is refused, even one already taken. A sector opening with a deleted
    // short entry is stored but not indexed, so no carry can claim it.
    if (bytes_ + bytes.size() > kMaximumBytes || sectors_.contains(sector)) return false;
    sectors_[sector].bytes.assign(bytes.begin(), bytes.end());
    if (const auto checksum = ContinuationChecksum(bytes)) byChecksum_[*checksum].insert(sector);
    bytes_ += bytes.size();
    return true;
}

std::vector<std::uint8_t> SavedSectors::Take(std::uint64_t sector, Saved& saved) {
    if (const auto checksum = ContinuationChecksum(saved.bytes)) {
        byChecksum_[*checksum].erase(sector);
    }
    saved.consumed = true;
    // The entry stays in sectors_, marked consumed, so that Save keeps refusing its sector.
    bytes_ -= saved.bytes.size();
    std::vector<std::uint8_t> copy;
    copy.swap(saved.bytes);
    return copy;
}

std::optional<SavedSectors::Taken> SavedSectors::TakeContinuation(const LongNameCarry& carry) {
    // The sets are ordered, so the lowest-numbered saved sector that continues the carry is taken.
    for (const std::uint64_t sector : byChecksum_[carry.checksum]) {
        Saved& saved = sectors_.at(sector);
        if (ContinuesFromSaved(carry, saved.bytes, sector)) {
            return Taken{sector, Take(sector, saved)};
        }
    }
    return std::nullopt;
}

}  // namespace korvane::fat
