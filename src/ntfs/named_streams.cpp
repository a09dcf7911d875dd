/*
 * Collects a file's named $DATA streams and finds the stream a found item stands for. The base
 * record is walked first. Then, when the volume knows its MFT runs, every extension record the
 * attribute list names for $DATA is walked, in list order. AddStreamPiece joins pieces by name and
 * takes a piece only where its stream's mapped clusters end, so this order decides which copy of a
 * piece wins. FindItemStream rebuilds the "file:" prefix from the record at the item's entry
 * sector and looks up the rest of the item's name among those streams.
 */
#include "ntfs/named_streams.h"

#include <algorithm>
#include <unordered_set>

#include "layout/ntfs_file_record.h"
#include "ntfs/attribute_walk.h"
#include "ntfs/mft_record_facts.h"
#include "ntfs/nameless_file.h"
#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::ntfs {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

// NTFS keeps an attribute list below 256 KiB; only this much of a damaged
// one is read.
constexpr std::uint64_t kLargestListBytes = 256 * 1024;
// A file reference keeps the record number in its low 48 bits. The high 16 bits hold the sequence
// number, which is dropped here.
constexpr std::uint64_t kRecordNumberMask = 0xFFFFFFFFFFFFULL;

// A resident attribute's value, cut to the attribute's bytes.
std::span<const std::uint8_t> ResidentValue(const Attribute& attribute) {
    // Both the offset and the length are clamped to the attribute's bytes, so a damaged header
    // yields a shorter or empty span, never one past the attribute.
    const std::uint64_t start =
        std::min<std::uint64_t>(attribute.ValueOffset(), attribute.bytes.size());
    const std::uint64_t length =
        std::min<std::uint64_t>(attribute.ValueLength(), attribute.bytes.size() - start);
    return attribute.bytes.subspan(static_cast<std::size_t>(start),
                                   static_cast<std::size_t>(length));
}

std::string AttributeName(const Attribute& attribute) {
    const std::uint64_t offset = LoadLe16(attribute.bytes, kAttributeNameOffset);
    // A name offset past the attribute gives an empty name, which AddStreamPiece skips like an
    // unnamed $DATA.
    if (offset >= attribute.bytes.size()) return {};
    // The name length counts UTF-16 units, clipped to whole units that fit: 10 bytes left after
    // the offset allow 5.
    const std::size_t units =
        std::min<std::size_t>(attribute.NameLength(), (attribute.bytes.size() - offset) / 2);
    return platform::Utf16LeToUtf8(attribute.bytes.data() + offset, units);
}

// Counts every run's clusters, sparse ones too, which is the lowest VCN the stream's next piece
// must start at. Runs of 16 and 4 clusters expect 20.
std::uint64_t MappedClusters(const RunList& runs) {
    std::uint64_t clusters = 0;
    for (const DataRun& run : runs) clusters += run.length;
    return clusters;
}

// Adds one named $DATA attribute (or one piece of it) to the streams. A
// deleted file's extension records may still hold copies of attributes
// since moved back to its record: only a piece that goes on where the
// stream's known pieces end is taken, so the first copy met wins.
void AddStreamPiece(const Attribute& attribute, std::uint32_t sectorSize,
                    std::vector<NamedStream>& streams) {
    std::string name = AttributeName(attribute);
    if (name.empty()) return;
    auto stream = std::find_if(streams.begin(), streams.end(),
                               [&](const NamedStream& known) { return known.name == name; });
    const bool known = stream != streams.end();
    // A resident stream is whole and cannot be continued, and a resident copy of a name already
    // known is dropped.
    if (known && (stream->resident || attribute.IsResident())) return;
    const std::uint64_t lowestVcn =
        attribute.IsResident() ? 0 : LoadLe64(attribute.bytes, kAttributeLowestVcn);
    if (known && lowestVcn != MappedClusters(stream->runs)) return;
    if (!known) {
        // A stream's first piece starts its value.
        if (lowestVcn != 0) return;
        stream = streams.insert(streams.end(), NamedStream{});
        stream->name = std::move(name);
    }
    if (attribute.IsResident()) {
        // The size is that of the clamped value, not the length the header claims.
        const std::span<const std::uint8_t> value = ResidentValue(attribute);
        stream->resident = true;
        stream->size = value.size();
        stream->residentData.assign(value.begin(), value.end());
        return;
    }
    // Only the piece that starts the value knows the value's size.
    if (lowestVcn == 0 && attribute.Length() > kShortestSizedNonResident) {
        stream->size = attribute.DataSize();
    }
    // This piece's runs are decoded into the stream's run list, after those of earlier pieces.
    DecodeRuns(attribute, sectorSize, stream->runs);
}

void AddStreamsOfRecord(std::span<const std::uint8_t> record, std::uint32_t sectorSize,
                        std::vector<NamedStream>& streams) {
    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        // Unnamed $DATA is the file's own contents and is not a stream.
        if (attribute->Type() == kAttributeData && attribute->NameLength() != 0) {
            AddStreamPiece(*attribute, sectorSize, streams);
        }
    }
}

// The value of an attribute list, resident or in clusters of its own.
std::vector<std::uint8_t> ListValue(const NtfsVolume& volume, const Attribute& list) {
    if (list.IsResident()) {
        const std::span<const std::uint8_t> value = ResidentValue(list);
        return {value.begin(), value.end()};
    }
    const VolumeParameters& parameters = volume.Parameters();
    RunList runs;
    DecodeRuns(list, parameters.bytesPerSector, runs);
    std::vector<std::uint8_t> value;
    std::uint64_t cluster = 0;
    for (const DataRun& run : runs) {
        cluster = AdvanceCluster(cluster, run);
        // Reading stops at the first sparse run, or once the cap is reached.
        if (run.sparse || value.size() >= kLargestListBytes) break;
        // No more sectors are asked for than fit under the cap. With 512-byte sectors and 4 KiB
        // short of the cap, at most 8 are read.
        const std::uint64_t sectors =
            std::min<std::uint64_t>(run.length * parameters.sectorsPerCluster,
                                    (kLargestListBytes - value.size()) / parameters.bytesPerSector);
        const std::size_t at = value.size();
        value.resize(at + sectors * parameters.bytesPerSector);
        std::uint32_t sectorsRead = 0;
        volume.ReadSectors(static_cast<std::uint32_t>(sectors), value.data() + at,
                           parameters.firstSector + cluster * parameters.sectorsPerCluster,
                           sectorsRead);
        // Only the sectors actually read are kept.
        value.resize(at + std::uint64_t{sectorsRead} * parameters.bytesPerSector);
    }
    // The value is cut to the data size when the header holds one. This drops the slack of the
    // last cluster but never grows the value past what was read.
    value.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
        value.size(), list.Length() > kShortestSizedNonResident ? list.DataSize() : value.size())));
    return value;
}

// The extension records the list names for $DATA, each once, in list
// order (which is the order of the pieces).
std::vector<std::uint64_t> StreamExtensionRecords(std::span<const std::uint8_t> list,
                                                  std::uint64_t baseRecord) {
    std::vector<std::uint64_t> records;
    // The base record is marked as seen from the start, so list entries for pieces it already
    // holds are not read again.
    std::unordered_set<std::uint64_t> seen{baseRecord};
    // An entry is read only when its record field fits in the list.
    for (std::uint64_t offset = 0; offset + kListEntryRecord + 8 <= list.size();) {
        const std::span<const std::uint8_t> entry = list.subspan(offset);
        const std::uint32_t type = LoadLe32(entry, kListEntryType);
        const std::uint16_t length = LoadLe16(entry, kListEntryLength);
        // A zero length would never move the offset, so it ends the walk like the end marker does.
        if (type == kAttributeEnd || type == 0 || length == 0) break;
        const std::uint64_t record = LoadLe64(entry, kListEntryRecord) & kRecordNumberMask;
        if (type == kAttributeData && seen.insert(record).second) {
            records.push_back(record);
        }
        offset += length;
    }
    return records;
}

}  // namespace

std::vector<NamedStream> ReadNamedStreams(const NtfsVolume& volume,
                                          std::span<const std::uint8_t> record) {
    const VolumeParameters& parameters = volume.Parameters();
    std::vector<NamedStream> streams;
    // Base record pieces come first, because extension pieces continue where they end.
    AddStreamsOfRecord(record, parameters.bytesPerSector, streams);
    std::optional<Attribute> list;
    AttributeCursor cursor(record, AttributeWalk::kRunLookup);
    while (const std::optional<Attribute> attribute = cursor.Next()) {
        if (attribute->Type() == kAttributeList) {
            list = attribute;
            break;
        }
    }
    // A volume read records-only does not know where extension records lie.
    if (!list || volume.MftRuns().empty()) return streams;
    const std::uint64_t baseRecord = RecordNumber(record);
    RecordBuffer extension;
    for (const std::uint64_t number :
         StreamExtensionRecords(ListValue(volume, *list), baseRecord)) {
        // Records that cannot be read, or are not FILE records, are skipped, and the other
        // extension records are still tried.
        if (volume.ReadRecordOnly(volume.RecordSector(number), extension) != platform::kSuccess ||
            !IsFileRecord(extension)) {
            continue;
        }
        const std::span<std::uint8_t> bytes = std::span(extension).first(parameters.recordSize);
        // Fixups are applied in place to the local copy of the extension record.
        ApplyFixups(bytes, parameters.recordSize);
        if ((LoadLe64(bytes, kRecordBaseReference) & kRecordNumberMask) != baseRecord) continue;
        AddStreamsOfRecord(bytes, parameters.bytesPerSector, streams);
    }
    return streams;
}

std::string StreamItemName(std::string_view fileName, std::string_view streamName) {
    // The name a stream is listed under: "a.txt" and "x" give "a.txt:x". An empty stream name
    // gives the prefix "a.txt:" that FindItemStream matches.
    std::string name(fileName);
    name += ':';
    name += streamName;
    return name;
}

std::optional<NamedStream> FindItemStream(const NtfsVolume& volume, const results::ScanItem& item) {
    RecordBuffer record;
    if (volume.ReadRecordAt(item.entrySector, record) != platform::kSuccess ||
        !IsFileRecord(record)) {
        return std::nullopt;
    }
    ApplyFixups(record, volume.Parameters().recordSize);
    const std::span<const std::uint8_t> bytes = std::span(record).first(volume.RecordReach());
    const MftRecordFacts facts = ReadMftRecordFacts(bytes);
    const std::string_view itemName = results::NameText(item.name);
    // A record without $FILE_NAME is listed under its LostFile name, so the prefix is built the
    // same way.
    const std::string prefix =
        StreamItemName(facts.firstName ? facts.name : NamelessFileName(facts.recordNumber), "");
    // The item's name must have stream text after the colon. "a.txt" or "a.txt:" name the file's
    // own contents, and "a.txt:x" leaves "x".
    if (itemName.size() <= prefix.size() || !itemName.starts_with(prefix)) return std::nullopt;
    const std::string_view streamName = itemName.substr(prefix.size());
    for (NamedStream& stream : ReadNamedStreams(volume, bytes)) {
        if (stream.name == streamName) return std::move(stream);
    }
    return std::nullopt;
}

}  // namespace korvane::ntfs
