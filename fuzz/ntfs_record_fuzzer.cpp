// FILE records from hostile volumes: fixups, every attribute walk, the
// facts the quick scan takes from a record and the run lists of its
// attributes must answer for any bytes without reading past them or
// looping. The first input byte picks the sector size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/ntfs_file_record.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/run_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::ntfs;
    if (size == 0) return 0;
    const std::uint32_t sectorSize = (data[0] & 1) != 0 ? 4096 : 512;
    // An exact-size copy, so that the sanitizer sees any read past the input.
    std::vector<std::uint8_t> record(data + 1, data + size);
    ApplyFixups(record, sectorSize == 512 ? 1024 : sectorSize);
    ReadMftRecordFacts(record);
    for (AttributeWalk walk :
         {AttributeWalk::kItemBuilding, AttributeWalk::kRunLookup, AttributeWalk::kResidentData}) {
        AttributeCursor cursor(record, walk);
        while (const auto attribute = cursor.Next()) {
            RunList runs;
            DecodeRuns(*attribute, sectorSize, runs);
            std::uint64_t cluster = 0;
            for (const DataRun& run : runs) cluster = AdvanceCluster(cluster, run);
        }
    }
    return 0;
}
