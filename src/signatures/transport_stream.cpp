#include "signatures/transport_stream.h"

#include <algorithm>

#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kStreamCap = 64 * kGiB;
// A stream start must show this many packet starts in a row.
constexpr std::uint32_t kLookAheadBytes = 4096;
constexpr std::uint32_t kLookAheadPackets = 22;
constexpr std::string_view kTimeCodedPat("\x00\x00\xB0\x11\x00\x00\xC1\x00", 8);

// While a stream is being walked or swept past, a sector whose predecessor
// has packet starts at the sector-end grid only continues it.
bool ContinuesPreviousSector(CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    if (context.currentSector == 0 || !context.ReadLookAhead(context.currentSector - 1, 1)) {
        return true;
    }
    for (std::uint32_t back = kTsPacketBytes; back <= sectorSize; back += kTsPacketBytes) {
        if (context.lookAheadBuffer[sectorSize - back] == kTsSyncByte) return true;
    }
    return false;
}

FileTypeId RecognizeTransportStream(std::span<const std::uint8_t> bytes, CarveContext& context) {
    if (bytes.size() < kTsPacketBytes || bytes[0] != kTsSyncByte ||
        (bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0)) {
        return FT_NONE;
    }
    for (std::size_t offset = kTsPacketBytes; offset < bytes.size(); offset += kTsPacketBytes) {
        if (bytes[offset] != kTsSyncByte) return FT_NONE;
    }
    const std::uint32_t sectorSize = context.SectorBytes();
    if (sectorSize == 0 ||
        !context.ReadLookAhead(context.currentSector,
                               (kLookAheadBytes + sectorSize - 1) / sectorSize)) {
        return FT_NONE;
    }
    for (std::uint32_t packet = 0; packet < kLookAheadPackets; ++packet) {
        if (context.lookAheadBuffer[packet * kTsPacketBytes] != kTsSyncByte) return FT_NONE;
    }
    if (context.tsWalkActive &&
        (ContinuesPreviousSector(context) || context.tsRanges.Contains(context.fileStartSector))) {
        return FT_NONE;
    }
    return FT_TS;
}

// A time-coded stream found while one is being walked is taken for a piece
// of it unless its time code is zero, which marks a recording's start.
// 192-byte packets (a 4-byte arrival time, then a transport packet) whose
// first packet starts a programme table: the association table on PID 0,
// as cameras write it, or the service description table on PID 0x11, as
// ffmpeg writes it first.
bool OpensWithProgrammeTable(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kTimeCodeBytes = 4;
    constexpr std::size_t kTimeCodedPacketBytes = kTimeCodeBytes + kTsPacketBytes;
    constexpr std::uint8_t kPayloadStart = 0x40;
    constexpr std::uint8_t kSectionSyntax = 0x80;
    const std::uint16_t pid = static_cast<std::uint16_t>(((bytes[5] & 0x1F) << 8) | bytes[6]);
    const std::uint8_t table = bytes[9];
    const bool programmeTable =
        (pid == 0x0000 && table == 0x00) || (pid == 0x0011 && table == 0x42);
    if (bytes[4] != kTsSyncByte || (bytes[5] & kPayloadStart) == 0 || bytes[8] != 0 ||
        !programmeTable || (bytes[10] & kSectionSyntax) == 0) {
        return false;
    }
    for (std::size_t offset = kTimeCodeBytes + kTimeCodedPacketBytes; offset < bytes.size();
         offset += kTimeCodedPacketBytes) {
        if (bytes[offset] != kTsSyncByte) return false;
    }
    return true;
}

FileTypeId RecognizeTimeCodedStream(std::span<const std::uint8_t> bytes, CarveContext& context) {
    if (bytes.size() < 16 ||
        !(HasBytesAt(bytes, 8, kTimeCodedPat) || OpensWithProgrammeTable(bytes))) {
        return FT_NONE;
    }
    if (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) return FT_MTS;
    return context.mtsWalkActive ? FT_NONE : FT_MTS;
}

}  // namespace

const Recognizer kTransportStreamRecognizer{&RecognizeTransportStream, {{kTsSyncByte}, 1}};
const Recognizer kTimeCodedStreamRecognizer{&RecognizeTimeCodedStream, kAnyFirstByte};

std::uint64_t TransportStreamLength(std::span<const std::uint8_t>, CarveContext& context) {
    const std::uint32_t sectorSize = context.SectorBytes();
    // remainder: bytes of the packet that straddles into the next chunk;
    // gridEnd: the start of that packet, counted from the file start.
    std::uint64_t remainder = sectorSize % kTsPacketBytes;
    std::uint64_t gridEnd = sectorSize - remainder;
    bool following = true;
    const std::uint64_t walked = MeasuringWalk(
        context, kStreamCap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            if (!following) return std::nullopt;
            gridEnd += kTsPacketBytes;
            const std::uint64_t span = chunk.bytes.size() + remainder;
            if (span < kTsPacketBytes) return std::nullopt;
            const std::uint64_t packets = (span - kTsPacketBytes) / kTsPacketBytes;
            for (std::uint64_t packet = 0; packet < packets; ++packet) {
                const std::uint64_t start = kTsPacketBytes - remainder + packet * kTsPacketBytes;
                if (chunk.bytes[start] != kTsSyncByte) {
                    following = false;
                    return std::nullopt;
                }
                gridEnd += kTsPacketBytes;
            }
            remainder = (span - kTsPacketBytes) % kTsPacketBytes;
            return std::nullopt;
        });
    const std::uint64_t length = std::min(walked, gridEnd);
    const std::uint64_t sectors =
        std::max<std::uint64_t>(1, (length + sectorSize - 1) / sectorSize);
    context.tsRanges.Append(context.fileStartSector, context.fileStartSector + sectors - 1);
    return length;
}

}  // namespace korvane::signatures
