// The byte-level rules every NTFS engine shares: boot-sector parameters,
// the three attribute walks, run lists and record mapping.
#include <gtest/gtest.h>

#include "layout/ntfs_file_record.h"
#include "layout/ntfs_layout.h"
#include "layout/ntfs_record_builder.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/file_name_attribute.h"
#include "ntfs/run_list.h"
#include "ntfs/volume_parameters.h"
#include "platform/little_endian.h"

namespace korvane::ntfs {
namespace {

using test::EncodeRuns;
using test::RecordBuilder;

// Builds a 512-byte boot sector with only the fields read here set: bytes per sector at 0x0B,
// sectors per cluster at 0x0D and the MFT's first cluster at 0x30.
std::vector<std::uint8_t> BootSector(std::uint16_t bytesPerSector, std::uint8_t sectorsPerCluster,
                                     std::uint64_t mftCluster) {
    std::vector<std::uint8_t> boot(512);
    platform::StoreLe16(boot.data() + 0x0B, bytesPerSector);
    boot[0x0D] = sectorsPerCluster;
    platform::StoreLe64(boot.data() + 0x30, mftCluster);
    return boot;
}

TEST(VolumeParameters, ReadFromTheBootSector) {
    const struct {
        std::uint16_t bytesPerSector;
        std::uint8_t sectorsPerCluster;
        bool accepted;
        // recordSize is 1024 unless a sector is larger, in which case it is one sector.
        // sectorsPerRecord is recordSize divided by the sector size: 2048-byte sectors give 2048
        // and 1.
        std::uint32_t sectorSize, clusterBytes, recordSize, sectorsPerRecord;
    } cases[] = {
        {512, 8, true, 512, 4096, 1024, 2},
        {0, 8, true, 512, 4096, 1024, 2},       // 0 means 512
        {512, 128, true, 512, 65536, 1024, 2},  // the byte is unsigned
        {4096, 1, true, 4096, 4096, 4096, 1},   // one sector per record
        {2048, 2, true, 2048, 4096, 2048, 1},
        {512, 0xF4, true, 512, 2u << 20, 1024, 2},  // 2^12 sectors: a 2 MiB cluster
        {512, 0xF3, false},                         // 4 MiB clusters do not fit an item
        {512, 0, false},
        {1000, 8, false},
        {8192, 1, false},  // a record would not fit a lookup
    };
    // Every boot sector places the MFT at cluster 4 and is read for a volume starting at sector
    // 2048.
    for (const auto& c : cases) {
        VolumeParameters parameters;
        const bool accepted = ReadVolumeParameters(
            BootSector(c.bytesPerSector, c.sectorsPerCluster, 4), 2048, parameters);
        ASSERT_EQ(accepted, c.accepted) << c.bytesPerSector << "/" << int{c.sectorsPerCluster};
        if (!accepted) continue;
        EXPECT_EQ(parameters.bytesPerSector, c.sectorSize);
        EXPECT_EQ(parameters.ClusterBytes(), c.clusterBytes);
        EXPECT_EQ(parameters.recordSize, c.recordSize);
        EXPECT_EQ(parameters.sectorsPerRecord, c.sectorsPerRecord);
        EXPECT_EQ(parameters.firstSector, 2048u);
        // With 8 sectors per cluster, the MFT starts at 2048 + 4 × 8 = 2080.
        EXPECT_EQ(parameters.mftStartSector, 2048u + 4u * parameters.sectorsPerCluster);
    }
    VolumeParameters parameters;
    // An MFT cluster near 2^62 times 8 sectors overflows 64 bits, and the boot sector is refused.
    EXPECT_FALSE(ReadVolumeParameters(BootSector(512, 8, ~std::uint64_t{0} / 4), 0, parameters));
    // Ten bytes are too few to hold the boot-sector fields.
    EXPECT_FALSE(ReadVolumeParameters(std::vector<std::uint8_t>(10), 0, parameters));
}

// Collects the type of every attribute the walk yields until Next returns nothing.
std::vector<std::uint32_t> TypesWalked(std::span<const std::uint8_t> record, AttributeWalk walk) {
    std::vector<std::uint32_t> types;
    AttributeCursor cursor(record, walk);
    while (const auto attribute = cursor.Next()) types.push_back(attribute->Type());
    return types;
}

// Builds a bare attribute header: type at offset 0, length at offset 4, and zeros after that.
std::vector<std::uint8_t> RawAttribute(std::uint32_t type, std::uint32_t length,
                                       std::size_t size = 16) {
    std::vector<std::uint8_t> bytes(size);
    platform::StoreLe32(bytes.data(), type);
    platform::StoreLe32(bytes.data() + 4, length);
    return bytes;
}

TEST(AttributeWalk, EachWalkKeepsItsOwnEndRule) {
    const std::vector<std::uint32_t> all = {0x30, 0x80};
    const struct {
        const char* what;
        std::vector<std::uint8_t> insert;  // between the two attributes
        std::vector<std::uint32_t> itemBuilding, runLookup, residentData;
    } cases[] = {
        {"plain", {}, all, all, all},
        {"fill type",
         RawAttribute(kAttributeFill, 16),
         {0x30},
         {0x30, kAttributeFill, 0x80},
         {0x30}},
        {"type above fill",
         RawAttribute(0xFEFEFEFE, 16),
         {0x30},
         {0x30, 0xFEFEFEFE, 0x80},
         {0x30, 0xFEFEFEFE, 0x80}},
        {"type zero", RawAttribute(0, 16), {0x30}, {0x30, 0, 0x80}, {0x30, 0, 0x80}},
        {"length zero", RawAttribute(0x40, 0), {0x30}, {0x30}, {0x30}},
        // Low 16 bits zero: the item walk ends, the others jump 64 KiB
        // past the buffer and end too.
        {"length 0x10000", RawAttribute(0x40, 0x10000), {0x30}, {0x30, 0x40}, {0x30, 0x40}},
        // Read as signed, 0xFFF0 would step backwards for ever.
        {"length 0xFFF0", RawAttribute(0x40, 0xFFF0), {0x30}, {0x30, 0x40}, {0x30, 0x40}},
    };
    for (const auto& c : cases) {
        RecordBuilder builder(40);
        builder.FileName(5, "a.txt");
        if (!c.insert.empty()) builder.Raw(c.insert);
        builder.ResidentData({1, 2, 3});
        std::vector<std::uint8_t> record = builder.Build();
        // ApplyFixups is run on the 1024-byte record before it is walked.
        ApplyFixups(record, 1024);
        // The item walk yields only the name once anything is inserted. The other two walks end at
        // length zero, and after a huge length they yield the inserted header and then end. Only
        // the resident-data walk also ends at the fill type.
        EXPECT_EQ(TypesWalked(record, AttributeWalk::kItemBuilding), c.itemBuilding) << c.what;
        EXPECT_EQ(TypesWalked(record, AttributeWalk::kRunLookup), c.runLookup) << c.what;
        EXPECT_EQ(TypesWalked(record, AttributeWalk::kResidentData), c.residentData) << c.what;
    }
}

TEST(AttributeWalk, BytesInUseBoundOnlyTheItemWalkAndNoWalkLeavesTheBuffer) {
    std::vector<std::uint8_t> record = RecordBuilder(40).FileName(5, "a").ResidentData({1}).Build();
    ApplyFixups(record, 1024);
    // Bytes in use ending right after the first attribute.
    const std::uint32_t second = 0x38 + platform::LoadLe32(record.data() + 0x38 + 4);
    // 0x18 is the record's bytes-in-use field, which now ends right where the data attribute
    // begins.
    platform::StoreLe32(record.data() + 0x18, second);
    EXPECT_EQ(TypesWalked(record, AttributeWalk::kItemBuilding), std::vector<std::uint32_t>{0x30});
    EXPECT_EQ(TypesWalked(record, AttributeWalk::kRunLookup),
              (std::vector<std::uint32_t>{0x30, 0x80}));

    // An attribute claiming more than the buffer is cut to it; a header
    // that does not fit ends the walk.
    std::vector<std::uint8_t> tail(64);
    // 0x14 holds the first attribute's offset. 0x38 leaves 8 of the 64 bytes, just enough for a
    // type and a length.
    platform::StoreLe16(tail.data() + 0x14, 0x38);
    platform::StoreLe32(tail.data() + 0x18, 0xFFFFFFFF);
    platform::StoreLe32(tail.data() + 0x38, 0x80);
    // The length claims far more than the 8 bytes that remain.
    platform::StoreLe32(tail.data() + 0x3C, 0x7FFFFFF0);
    AttributeCursor cursor(tail, AttributeWalk::kRunLookup);
    const auto attribute = cursor.Next();
    ASSERT_TRUE(attribute.has_value());
    EXPECT_EQ(attribute->bytes.size(), 8u);
    EXPECT_EQ(attribute->DataSize(), 0u);  // outside the bytes: read as 0
    EXPECT_FALSE(cursor.Next().has_value());

    // At offset 60 only 4 bytes remain, fewer than a type and a length need.
    platform::StoreLe16(tail.data() + 0x14, 60);  // header straddles the end
    EXPECT_TRUE(TypesWalked(tail, AttributeWalk::kRunLookup).empty());
}

// Builds one non-resident data attribute from the given run bytes. padTo adds a name of that many
// UTF-16 characters, which lengthens the attribute without changing its runs.
RunList Decode(const std::vector<std::uint8_t>& runBytes, std::uint32_t sectorSize = 512,
               std::size_t padTo = 0) {
    std::vector<std::uint8_t> record =
        RecordBuilder(40)
            .NonResident(0x80, runBytes, 1, padTo > 0 ? std::u16string(padTo, u'x') : u"")
            .Build();
    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
    const auto attribute = cursor.Next();
    RunList runs;
    DecodeRuns(*attribute, sectorSize, runs);
    return runs;
}

TEST(RunList, DecodesLengthsAndSignedDeltas) {
    // The low nibble of each header counts the length bytes and the high nibble the signed offset
    // bytes. For example, 0x21 reads 1 length byte (0x10, 16) and 2 offset bytes (0x0400, 1024).
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::pair<std::uint64_t, std::int64_t>> runs;
    } cases[] = {
        {"one run", {0x21, 0x10, 0x00, 0x04}, {{16, 1024}}},
        {"back 4,096 clusters",
         {0x21, 0x08, 0x00, 0x10, 0x21, 0x04, 0x00, 0xF0},
         {{8, 4096}, {4, -4096}}},
        {"sparse run", {0x11, 0x02, 0x20, 0x01, 0x05, 0x11, 0x01, 0x03}, {{2, 32}, {5, 0}, {1, 3}}},
        {"length above 32 bits", {0x15, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02}, {{1, 2}}},
        {"eight length bytes end", {0x11, 0x02, 0x20, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}, {{2, 32}}},
        {"eight offset bytes end", {0x81, 0x02, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"zero header ends", {0x00, 0x11, 0x02, 0x20}, {}},
        {"run past the attribute ends", {0x11, 0x02, 0x20, 0x44, 0x01}, {{2, 32}}},
    };
    // The offset 0xF000 read as signed 16 bits is -4096. The five length bytes 01 00 00 00 01 give
    // 0x100000001, and only the low 32 bits, 1, are kept.
    for (const auto& c : cases) {
        const RunList runs = Decode(c.bytes);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].length, c.runs[i].first) << c.what << " run " << i;
            EXPECT_EQ(runs[i].delta, c.runs[i].second) << c.what << " run " << i;
        }
    }
}

TEST(RunList, AttributesAsLongAsASectorYieldNothing) {
    const std::vector<std::uint8_t> run = {0x11, 0x02, 0x20};
    // 0x40 header + name + 4 run bytes, padded: 504 bytes, then 512.
    EXPECT_EQ(Decode(run, 512, 216).size(), 1u);
    EXPECT_TRUE(Decode(run, 512, 220).empty());
    EXPECT_EQ(Decode(run, 4096, 220).size(), 1u);

    // A run-list offset at or past the attribute's length decodes nothing.
    std::vector<std::uint8_t> record = RecordBuilder(40).NonResident(0x80, run, 1).Build();
    // Offset 0x20 in the attribute holds the run-list offset; 0x48 points at or past the
    // attribute's end.
    platform::StoreLe16(record.data() + 0x38 + 0x20, 0x48);
    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
    RunList runs;
    DecodeRuns(*cursor.Next(), 512, runs);
    EXPECT_TRUE(runs.empty());
}

TEST(RunList, RecordsMapThroughTheMftRuns) {
    VolumeParameters volume;
    volume.firstSector = 1000;
    volume.sectorsPerCluster = 8;
    // With 8 sectors per cluster and 2 per record, each cluster holds 4 records.
    volume.sectorsPerRecord = 2;
    // Records 0-7 in clusters 100-101, records 8-11 in cluster 50.
    const RunList runs = {{2, 100}, {1, -50}};
    // Record 0: 1000 + 100 × 8 = 1800.
    EXPECT_EQ(MapRecordToSector(runs, volume, 0), 1000u + 800);
    // Record 7: 1800 + 7 × 2 = 1814.
    EXPECT_EQ(MapRecordToSector(runs, volume, 7), 1000u + 800 + 14);
    // The first record after the end of a run is the next run's first sector.
    EXPECT_EQ(MapRecordToSector(runs, volume, 8), 1000u + 400);
    EXPECT_EQ(MapRecordToSector(runs, volume, 11), 1000u + 406);
    // Beyond the runs: the volume's first sector.
    EXPECT_EQ(MapRecordToSector(runs, volume, 12), 1000u);
    EXPECT_EQ(MapRecordToSector({}, volume, 0), 1000u);
}

TEST(FileNameAttribute, FieldsAndNameStayInsideTheAttribute) {
    std::vector<std::uint8_t> record =
        RecordBuilder(40).FileName(38, "Ünïcödé 😀.txt", 1, 12345, 777).Build();
    ApplyFixups(record, 1024);
    AttributeCursor cursor(record, AttributeWalk::kItemBuilding);
    auto attribute = cursor.Next();
    FileNameAttribute fileName = ReadFileName(*attribute);
    EXPECT_EQ(fileName.parentRecord, 38u);
    EXPECT_EQ(fileName.realSize, 12345u);
    EXPECT_EQ(fileName.modificationTime, 777u);
    EXPECT_EQ(fileName.nameSpace, 1);
    EXPECT_EQ(fileName.name, "Ünïcödé 😀.txt");

    // A name length reaching past the attribute gives only what is there.
    attribute->bytes = attribute->bytes.first(0x5A + 6);
    EXPECT_EQ(ReadFileName(*attribute).name, "Ünï");
    // 0x40 bytes end before the name starts, so the name comes back empty.
    attribute->bytes = attribute->bytes.first(0x40);
    EXPECT_EQ(ReadFileName(*attribute).name, "");
}

}  // namespace
}  // namespace korvane::ntfs
