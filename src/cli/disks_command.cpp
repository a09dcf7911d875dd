/*
 * Lists every record of the disk enumeration as a fixed-width text table or as one JSON line per
 * record, then reports on standard error the disks that could not be read. RunDisks refreshes the
 * enumeration and collects its records. It wraps each record in a Row that carries a 1-based row
 * number, the disk's removable flag (queried once per disk and cached) and a device path, and
 * PrintText or PrintJson renders that Row. Standard output is flushed before the error lines are
 * written, so the whole table has been handed over before any disk is reported as unreadable.
 */
#include "cli/disks_command.h"

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/json_line.h"
#include "cli/messages.h"
#include "cli/visible_text.h"
#include "disk/device_queries.h"
#include "disk/disk_enumeration.h"
#include "platform/disk_table.h"
#include "ui/formatting/display_text.h"

namespace korvane::cli {
namespace {

// Gives the word used in the KIND column and in the JSON "kind" field. The empty string after the
// switch is reached only for a value outside the three listed kinds.
const char* KindName(disk::RecordKind kind) {
    switch (kind) {
        case disk::RecordKind::kVolume:
            return "partition";
        case disk::RecordKind::kUnallocated:
            return "unallocated";
        case disk::RecordKind::kWholeDisk:
            return "disk";
    }
    return "";
}

// The device path of the whole disk with this number, or an empty string when no disk carries it.
// Rows without a volume path and the unreadable-disk messages use it.
std::string DiskDevice(std::int32_t diskNumber) {
    const auto disk = platform::DiskByNumber(static_cast<std::uint32_t>(diskNumber));
    return disk ? disk->devicePath : std::string();
}

// Row holds a reference to its record, so it must not outlive the records vector it was built
// from.
struct Row {
    const disk::PartitionRecord& record;
    std::uint32_t number;
    bool removable;
    std::string device;  // the volume's, or its disk's for other rows
};

void PrintJson(const Row& row) {
    const disk::PartitionRecord& record = row.record;
    const nlohmann::ordered_json line = {
        {"row", row.number},
        {"disk", record.diskNumber},
        {"kind", KindName(record.kind)},
        {"filesystem", record.fsName},
        {"label", record.label},
        {"firstSector", record.firstSector},
        {"sectorCount", record.sectorCount},
        {"totalBytes", record.totalBytes},
        {"usedBytes", record.usedBytes},
        {"freeBytes", record.freeBytes},
        {"removable", row.removable},
        {"partition", record.partitionNumber},
        {"fsCode", record.fsCode},
        {"volumeTag", record.letter},
        {"device", row.device},
    };
    PrintJsonLine(line);
}

void PrintText(const Row& row) {
    const disk::PartitionRecord& record = row.record;
    // SizeText takes a signed count, so the unsigned byte figures are cast on the way in.
    const auto size = [](std::uint64_t bytes) {
        return ui::SizeText(static_cast<std::int64_t>(bytes));
    };
    // An empty file system name or label prints as "-" so its column is never blank. Names read
    // from the disk go through VisibleText before they reach the terminal.
    std::printf("%-4u %-4d %-11s %-11s %-12s %12llu %12llu %10s %10s %10s %-9s %s\n", row.number,
                record.diskNumber, KindName(record.kind),
                record.fsName.empty() ? "-" : VisibleText(record.fsName).c_str(),
                record.label.empty() ? "-" : VisibleText(record.label).c_str(),
                static_cast<unsigned long long>(record.firstSector),
                static_cast<unsigned long long>(record.sectorCount), size(record.totalBytes).c_str(),
                size(record.usedBytes).c_str(), size(record.freeBytes).c_str(),
                row.removable ? "yes" : "no", row.device.c_str());
}

}  // namespace

int RunDisks(const DisksOptions& options) {
    disk::DiskEnumeration enumeration;
    // If the enumeration cannot be refreshed, nothing goes to standard output and the exit status
    // is kExitSourceUnreadable. The message names the block class directory under the sysfs root.
    if (!enumeration.Refresh()) {
        PrintError("cannot list the disks: " + platform::SysfsRoot() +
                   "/class/block cannot be read");
        return kExitSourceUnreadable;
    }
    std::vector<disk::PartitionRecord> records;
    enumeration.ListAll(records);

    // The header is printed only for the text table; JSON output has no header line.
    if (!options.json) {
        std::printf("%-4s %-4s %-11s %-11s %-12s %12s %12s %10s %10s %10s %-9s %s\n", "ROW",
                    "DISK", "KIND", "FILE SYSTEM", "LABEL", "FIRST SECTOR", "SECTORS", "SIZE",
                    "USED", "FREE", "REMOVABLE", "DEVICE");
    }
    // Caches IsRemovableDisk by disk number so a disk with several rows is queried once. For
    // example, records on disks 0, 0 and 1 make two queries.
    std::map<std::int32_t, bool> removable;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const disk::PartitionRecord& record = records[i];
        if (!removable.contains(record.diskNumber)) {
            removable[record.diskNumber] =
                disk::IsRemovableDisk(static_cast<std::uint32_t>(record.diskNumber));
        }
        // Record index 0 becomes row 1. Rows with no volume path, such as unallocated stretches
        // and whole disks, show their disk's device instead.
        const Row row{record, static_cast<std::uint32_t>(i + 1), removable[record.diskNumber],
                      record.volumePath.empty() ? DiskDevice(record.diskNumber) : record.volumePath};
        options.json ? PrintJson(row) : PrintText(row);
    }
    std::fflush(stdout);
    // Unreadable disks are reported after the table and do not change the exit status, which stays
    // kExitSuccess.
    for (const disk::UnreadableDisk& unreadable : enumeration.UnreadableDisks()) {
        const std::string device = DiskDevice(static_cast<std::int32_t>(unreadable.diskNumber));
        PrintError(SourceErrorMessage(device, unreadable.status) + "; disk " +
                   std::to_string(unreadable.diskNumber) + " is not listed");
    }
    return kExitSuccess;
}

Command AddDisksCommand(CLI::App& app) {
    // The options are held by a shared_ptr because the parser writes into them during parsing. The
    // run lambda reads them later, after this function has returned.
    auto options = std::make_shared<DisksOptions>();
    CLI::App* command = app.add_subcommand(
        "disks", "List disks with their partitions, unallocated stretches and whole disks");
    command->add_flag("--json", options->json, "One JSON object per row on standard output");
    return {command, [options] { return RunDisks(*options); }};
}

}  // namespace korvane::cli
