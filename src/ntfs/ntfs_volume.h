#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "disk/sector_device.h"
#include "layout/ntfs_layout.h"
#include "ntfs/run_list.h"
#include "ntfs/volume_parameters.h"
#include "platform/errors.h"

namespace korvane::ntfs {

using platform::Status;

// Results of the NTFS routines besides 0 and the system's error numbers.
inline constexpr Status kNotFileRecord = platform::kNtfsNotFileRecord;
// The read failed without an error number, or the attribute is absent.
inline constexpr Status kReadFailedOrAbsent = platform::kNtfsReadFailedOrAbsent;
inline constexpr Status kDataNotResident = platform::kNtfsDataNotResident;

// Every record lookup reads this much; the record sits at its start.
inline constexpr std::size_t kRecordReadBytes = 8192;
// The volume is read from a boot sector of this many bytes.
inline constexpr std::size_t kBootSectorBytes = 4096;

using RecordBuffer = std::array<std::uint8_t, kRecordReadBytes>;

// An NTFS volume as the engines read it: its parameters, the sector device
// it lies on and the run list of its MFT, decoded once when it is opened.
// The routines here are shared by every NTFS engine.
class NtfsVolume {
public:
    // Takes the parameters from the boot sector (the first 4,096 bytes of
    // the area) and reads the MFT's own run list from record 0; a volume
    // whose MFT cannot be read is open with no MFT runs. 0, or 1005 when the
    // boot sector describes no volume that can be read (the volume then
    // stays closed). The device must outlive the volume.
    Status Open(disk::SectorDevice& device, std::span<const std::uint8_t> bootSector,
                std::uint64_t firstSector);
    // An area whose boot sector is not to be trusted (a reformatted
    // volume): there are no MFT runs, records are read and walked only
    // within their own bytes, and attribute lists are not followed, since
    // the MFT that holds their extension records is unknown (runs of a
    // record with a list answer 87). Clusters are those of the items read.
    void OpenRecordsOnly(disk::SectorDevice& device, std::uint32_t bytesPerSector,
                         std::uint64_t firstSector);
    bool IsOpen() const { return device_ != nullptr; }
    // How many bytes of a record lookup the walks look at: all 8 KiB, or
    // the record alone.
    std::size_t RecordReach() const {
        return recordsOnly_ ? parameters_.recordSize : kRecordReadBytes;
    }

    const VolumeParameters& Parameters() const { return parameters_; }
    const RunList& MftRuns() const { return mftRuns_; }

    // Reads the 8 KiB that start at an absolute sector (the record alone
    // when records only are read, the rest then zeros); the record is at
    // the start. Near the end of the device, where fewer sectors remain, the
    // record's own sectors are enough and the rest reads as zeros. 0 or the
    // read's error; the caller checks the signature and applies the fixups.
    Status ReadRecordAt(std::uint64_t sector, RecordBuffer& record) const;
    // Reads only the record's own sectors (record size bytes) into the
    // start of the buffer, for walks that never leave the record. 0 or the
    // read's error.
    Status ReadRecordOnly(std::uint64_t sector, RecordBuffer& record) const;
    // Reads sectors of the volume's size through the device, going on past
    // unreadable ones, which come as zeros and are counted on the device
    // (disk::ReadSectorsPastErrors): a bad sector costs the records, folder
    // entries or file bytes it holds, not the scan. 87 past the end.
    Status ReadSectors(std::uint32_t count, std::uint8_t* buffer, std::uint64_t sector,
                       std::uint32_t& sectorsRead) const;

    // The size of the device the volume lies on, in bytes; UINT64_MAX when
    // it cannot be told.
    std::uint64_t DeviceBytes() const;

    // The absolute sector where MFT record R starts.
    std::uint64_t RecordSector(std::uint64_t record) const;

    // Appends the runs of the first attribute of this type in the record at
    // an absolute sector, following the record's attribute list when the
    // attribute lives in other records. 0 when found or followed; -1 when
    // the sector holds no FILE record; -100 when the attribute is absent and
    // there is no list; otherwise the read's error.
    Status FindAttributeRuns(std::uint64_t sector, std::uint32_t type, RunList& runs) const;

    // The data size of the record's first $DATA attribute, read as a
    // non-resident one. 87 when the record has none, -1 without a FILE
    // record, or the read's error.
    Status DataSizeAt(std::uint64_t sector, std::uint64_t& size) const;

private:
    Status FindAttributeRunsAt(std::uint64_t sector, std::uint32_t type, RunList& runs,
                               bool followLists) const;
    Status FollowResidentList(const Attribute& list, RunList& runs) const;
    Status FollowNonResidentList(const Attribute& list, RunList& runs) const;
    // Reads a record and applies its fixups: 0, -1 without "FILE", or the
    // read's error.
    Status ReadFileRecord(std::uint64_t sector, RecordBuffer& record) const;

    disk::SectorDevice* device_ = nullptr;
    VolumeParameters parameters_;
    RunList mftRuns_;
    bool recordsOnly_ = false;
};

}  // namespace korvane::ntfs
