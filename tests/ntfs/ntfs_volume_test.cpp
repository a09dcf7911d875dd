// Record lookups through the sector device: runs, attribute lists, sizes,
// and what damaged or missing records give.
#include "ntfs/ntfs_volume.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "layout/ntfs_record_builder.h"
#include "ntfs/synthetic_volume.h"
#include "platform/little_endian.h"
#include "support/faulty_block_reader.h"

namespace korvane::ntfs {
namespace {

using test::EncodeRuns;
using test::RecordBuilder;
using test::SyntheticVolume;

// Returned through unique_ptr so the pair is never moved once the volume is opened over the
// device; the device is declared first, so it is destroyed after the volume.
struct OpenVolume {
    disk::SectorDevice device;
    NtfsVolume volume;
};

std::unique_ptr<OpenVolume> Open(std::unique_ptr<platform::BlockReader> reader,
                                 const std::vector<std::uint8_t>& image) {
    auto open = std::make_unique<OpenVolume>();
    // These are EXPECTs rather than ASSERTs, so Open still returns the object and the test goes on
    // to report its later checks.
    EXPECT_EQ(disk::OpenImageDevice(std::move(reader), open->device), platform::kSuccess);
    // Only the first kBootSectorBytes of the image go to the volume as its boot sector, so the
    // image must be at least that long.
    const std::vector<std::uint8_t> boot(image.begin(), image.begin() + kBootSectorBytes);
    EXPECT_EQ(open->volume.Open(open->device, boot, 0), platform::kSuccess);
    return open;
}

std::unique_ptr<OpenVolume> Open(SyntheticVolume& synthetic) {
    return Open(std::make_unique<platform::MemoryBlockReader>(synthetic.Bytes()),
                synthetic.Bytes());
}

// Flattens runs to (length, delta) pairs so that whole run lists compare with EXPECT_EQ and print
// on failure.
std::vector<std::pair<std::uint64_t, std::int64_t>> Pairs(const RunList& runs) {
    std::vector<std::pair<std::uint64_t, std::int64_t>> pairs;
    for (const DataRun& run : runs) pairs.emplace_back(run.length, run.delta);
    return pairs;
}

TEST(NtfsVolume, OpensWithTheMftRunsAndMapsRecords) {
    SyntheticVolume synthetic;
    auto open = Open(synthetic);
    EXPECT_EQ(Pairs(open->volume.MftRuns()),
              (std::vector<std::pair<std::uint64_t, std::int64_t>>{{16, 16}}));
    EXPECT_EQ(open->volume.RecordSector(5), synthetic.RecordSector(5));
    // 128 is cluster 16 times the synthetic volume's 8 sectors per cluster.
    EXPECT_EQ(open->volume.Parameters().mftStartSector, 128u);

    disk::SectorDevice device;
    NtfsVolume volume;
    // A zeroed 512-byte boot sector is not recognised, even over a device that was never opened,
    // and the volume stays closed.
    EXPECT_EQ(volume.Open(device, std::vector<std::uint8_t>(512), 0),
              platform::kErrorUnrecognizedVolume);
    EXPECT_FALSE(volume.IsOpen());
}

TEST(NtfsVolume, FindsRunsAndTellsMissingAttributesAndRecordsApart) {
    SyntheticVolume synthetic;
    synthetic.SetRecord(40, RecordBuilder(40)
                                .FileName(5, "a.bin")
                                .NonResident(0x80, EncodeRuns({{3, 100}, {2, 7}}), 20000)
                                .Build());
    synthetic.SetRecord(41, RecordBuilder(41).FileName(5, "none").Build());
    synthetic.SetRecord(42, RecordBuilder(42).FileName(5, "small").ResidentData({1, 2, 3}).Build());
    auto open = Open(synthetic);
    const NtfsVolume& volume = open->volume;

    RunList runs;
    // 0 means the attribute was found; the two runs come back in record order.
    EXPECT_EQ(volume.FindAttributeRuns(synthetic.RecordSector(40), kAttributeData, runs), 0);
    EXPECT_EQ(Pairs(runs), (std::vector<std::pair<std::uint64_t, std::int64_t>>{{3, 100}, {2, 7}}));
    runs.clear();
    // A file record without $DATA gives kReadFailedOrAbsent, which is distinct from kNotFileRecord
    // for sector 50, where no record was written.
    EXPECT_EQ(volume.FindAttributeRuns(synthetic.RecordSector(41), kAttributeData, runs),
              kReadFailedOrAbsent);
    EXPECT_EQ(volume.FindAttributeRuns(synthetic.RecordSector(42), kAttributeData, runs), 0);
    EXPECT_TRUE(runs.empty());  // resident: found, but no runs
    EXPECT_EQ(volume.FindAttributeRuns(synthetic.RecordSector(50), kAttributeData, runs),
              kNotFileRecord);

    std::uint64_t size = 0;
    EXPECT_EQ(volume.DataSizeAt(synthetic.RecordSector(40), size), 0);
    EXPECT_EQ(size, 20000u);
    EXPECT_EQ(volume.DataSizeAt(synthetic.RecordSector(6), size), 0);
    // 32 bytes is one bit per cluster for the volume's 256 clusters.
    EXPECT_EQ(size, 32u);  // 256 clusters
    // Here a record without $DATA gives kErrorInvalidParameter, unlike FindAttributeRuns, which
    // gives kReadFailedOrAbsent.
    EXPECT_EQ(volume.DataSizeAt(synthetic.RecordSector(41), size),
              platform::kErrorInvalidParameter);
    EXPECT_EQ(volume.DataSizeAt(synthetic.RecordSector(50), size), kNotFileRecord);
}

TEST(NtfsVolume, FollowsAResidentAttributeList) {
    SyntheticVolume synthetic;
    synthetic.SetRecord(
        40,
        RecordBuilder(40).FileName(5, "big.bin").ResidentList({{0x30, 40}, {0x80, 41}}).Build());
    synthetic.SetRecord(41,
                        RecordBuilder(41).NonResident(0x80, EncodeRuns({{4, 120}}), 16384).Build());
    // A list naming its own record, which has no $DATA: followed once only.
    synthetic.SetRecord(
        42, RecordBuilder(42).FileName(5, "loop.bin").ResidentList({{0x80, 42}}).Build());
    auto open = Open(synthetic);

    RunList runs;
    EXPECT_EQ(open->volume.FindAttributeRuns(synthetic.RecordSector(40), kAttributeData, runs), 0);
    EXPECT_EQ(Pairs(runs), (std::vector<std::pair<std::uint64_t, std::int64_t>>{{4, 120}}));
    runs.clear();
    // The self-reference ends in success with no runs, the same result a resident $DATA gives,
    // rather than in an error.
    EXPECT_EQ(open->volume.FindAttributeRuns(synthetic.RecordSector(42), kAttributeData, runs), 0);
    EXPECT_TRUE(runs.empty());
}

// Each entry is 0x20 bytes: type at offset 0, entry length 0x20 at offset 4 and record number at
// offset 0x10, with all other fields left zero.
std::vector<std::uint8_t> ListEntries(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries) {
    std::vector<std::uint8_t> bytes;
    for (const auto& [type, record] : entries) {
        std::vector<std::uint8_t> entry(0x20);
        platform::StoreLe32(entry.data(), type);
        platform::StoreLe16(entry.data() + 4, 0x20);
        platform::StoreLe32(entry.data() + 0x10, record);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    return bytes;
}

TEST(NtfsVolume, FollowsANonResidentAttributeListInListOrder) {
    SyntheticVolume synthetic;
    synthetic.SetRecord(40, RecordBuilder(40)
                                .FileName(5, "huge.bin")
                                .NonResident(0x20, EncodeRuns({{1, 100}}), 0x80)
                                .Build());
    synthetic.WriteClusters(100, ListEntries({{0x10, 40}, {0x80, 41}, {0x80, 42}}));
    synthetic.SetRecord(41,
                        RecordBuilder(41).NonResident(0x80, EncodeRuns({{4, 120}}), 16384).Build());
    synthetic.SetRecord(42,
                        RecordBuilder(42).NonResident(0x80, EncodeRuns({{2, 130}}), 8192).Build());
    // A list whose run claims 64 GiB: no such buffer is made, and the part
    // that is read runs past the volume's end.
    synthetic.SetRecord(43, RecordBuilder(43)
                                .FileName(5, "odd.bin")
                                .NonResident(0x20, EncodeRuns({{0xFFFFFF, 250}}), 0x80)
                                .Build());
    auto open = Open(synthetic);

    RunList runs;
    EXPECT_EQ(open->volume.FindAttributeRuns(synthetic.RecordSector(40), kAttributeData, runs), 0);
    // The runs of records 41 and 42 are appended in the order the list names them; the 0x10 entry
    // pointing back to record 40 adds none.
    EXPECT_EQ(Pairs(runs),
              (std::vector<std::pair<std::uint64_t, std::int64_t>>{{4, 120}, {2, 130}}));
    runs.clear();
    // The oversized list still ends in success with no runs rather than an error.
    EXPECT_EQ(open->volume.FindAttributeRuns(synthetic.RecordSector(43), kAttributeData, runs), 0);
    EXPECT_TRUE(runs.empty());
}

TEST(NtfsVolume, ReadsARecordInTheLastSectorsAndGoesPastReadErrors) {
    SyntheticVolume::Layout layout;
    layout.mftCluster = 240;  // the MFT's 16 clusters end with the volume
    SyntheticVolume synthetic(layout);
    // With 4 KiB clusters and 1 KiB records, 16 clusters hold records 0 to 63, so record 63 ends
    // in the volume's last sector.
    synthetic.SetRecord(63, RecordBuilder(63).NonResident(0x80, EncodeRuns({{1, 30}}), 10).Build());
    auto open = Open(synthetic);
    RunList runs;
    EXPECT_EQ(open->volume.FindAttributeRuns(synthetic.RecordSector(63), kAttributeData, runs), 0);
    EXPECT_EQ(runs.size(), 1u);

    SyntheticVolume plain;
    plain.SetRecord(40, RecordBuilder(40).NonResident(0x80, EncodeRuns({{1, 30}}), 10).Build());
    auto reader = std::make_unique<korvane::test::FaultyBlockReader>(plain.Bytes());
    // Byte 100 of record 40's first sector fails, so that sector is the only unreadable one.
    reader->failingByte = plain.RecordSector(40) * 512 + 100;
    auto failing = Open(std::move(reader), plain.Bytes());
    // The record's unreadable first sector comes as zeros: no record there,
    // and one sector counted; its second sector still reads.
    RecordBuffer record;
    // The read still returns 0: the error is counted on the device's unreadable set rather than
    // returned.
    EXPECT_EQ(failing->volume.ReadRecordAt(plain.RecordSector(40), record), 0);
    EXPECT_EQ(failing->device.unreadable->Count(), 1u);
    EXPECT_TRUE(std::all_of(record.begin(), record.begin() + 512, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(record.begin() + 512, record.begin() + 1024,
                           plain.Bytes().begin() + (plain.RecordSector(40) + 1) * 512));
    // The zeroed header is not a file record, so the lookup fails there rather than at the read.
    EXPECT_EQ(failing->volume.FindAttributeRuns(plain.RecordSector(40), kAttributeData, runs),
              kNotFileRecord);
}

}  // namespace
}  // namespace korvane::ntfs
