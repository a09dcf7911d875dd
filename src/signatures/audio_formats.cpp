#include "signatures/audio_formats.h"

#include <algorithm>

#include "platform/little_endian.h"
#include "signatures/file_stream.h"
#include "signatures/format_bytes.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kMp3Cap = 2 * kGiB;
constexpr std::uint64_t kMidiCap = 8 * kMiB;
constexpr std::uint64_t kApeCap = 2 * kGiB;
constexpr std::uint64_t kId3v1TagBytes = 128;
constexpr std::uint64_t kMidiHeaderChunkBytes = 14;
constexpr std::uint64_t kMidiChunkHeaderBytes = 8;
constexpr std::string_view kApeTag = "APETAGEX\xD0\x07";
constexpr std::uint64_t kApeTagFooterBytes = 32;

FileTypeId RecognizeMp3(std::span<const std::uint8_t> bytes, CarveContext&) {
    if (bytes.size() < 10 || !HasBytesAt(bytes, 0, "ID3")) return FT_NONE;
    if (bytes[3] == 0xFF || bytes[4] == 0xFF || (bytes[5] & 0x1F) != 0) return FT_NONE;
    // The tag size is four 7-bit bytes.
    return std::all_of(bytes.begin() + 6, bytes.begin() + 10,
                       [](std::uint8_t b) { return b < 0x80; })
               ? FT_MP3
               : FT_NONE;
}

FileTypeId RecognizeMidi(std::span<const std::uint8_t> bytes, CarveContext&) {
    return bytes.size() >= 18 && HasBytesAt(bytes, 0, "MThd") && LoadBe32(bytes, 4) == 6 &&
                   HasBytesAt(bytes, 14, "MTrk")
               ? FT_MID
               : FT_NONE;
}

FileTypeId RecognizeApe(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, "MAC ") ? FT_APE : FT_NONE;
}

FileTypeId RecognizeWave(std::span<const std::uint8_t> bytes, CarveContext&) {
    return IsRiffForm(bytes, "WAVE", "fmt ") ? FT_WAV : FT_NONE;
}

FileTypeId RecognizeMp2(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, std::string_view("\xFF\xFD\xE4\x00", 4)) ? FT_MP2 : FT_NONE;
}

FileTypeId RecognizeMmf(std::span<const std::uint8_t> bytes, CarveContext&) {
    return HasBytesAt(bytes, 0, "MMMD") ? FT_MMF : FT_NONE;
}

// The header chunk, then chunks of a four-letter type and a length: the
// file ends after the last of the tracks the header announces. Chunks of
// other types may stand between tracks and are counted too.
std::optional<std::uint64_t> MidiChunksEnd(FileStream& file) {
    const auto headerBytes = file.Be(4, 4);
    const auto tracks = file.Be(10, 2);
    if (!headerBytes || !tracks || *tracks == 0) return std::nullopt;
    std::uint64_t offset = kMidiChunkHeaderBytes + *headerBytes;
    for (std::uint64_t found = 0; found < *tracks;) {
        for (std::uint64_t i = 0; i < 4; ++i) {
            const auto letter = file.At(offset + i);
            if (!letter || *letter < 0x20 || *letter > 0x7E) return std::nullopt;
        }
        const auto chunkBytes = file.Be(offset + 4, 4);
        if (!chunkBytes || *chunkBytes > file.Limit() - offset - kMidiChunkHeaderBytes) {
            return std::nullopt;
        }
        if (file.HasBytesAt(offset, "MTrk")) ++found;
        offset += kMidiChunkHeaderBytes + *chunkBytes;
    }
    if (!file.Holds(offset)) return std::nullopt;
    return offset;
}

}  // namespace

const Recognizer kMp3Recognizer{&RecognizeMp3, {{'I'}, 1}};
const Recognizer kMidiRecognizer{&RecognizeMidi, {{'M'}, 1}};
const Recognizer kApeRecognizer{&RecognizeApe, {{'M'}, 1}};
const Recognizer kWaveRecognizer{&RecognizeWave, {{'R'}, 1}};
const Recognizer kMp2Recognizer{&RecognizeMp2, {{0xFF}, 1}};
const Recognizer kMmfRecognizer{&RecognizeMmf, {{'M'}, 1}};

std::uint64_t Mp3Length(std::span<const std::uint8_t>, CarveContext& context) {
    // A "TAG" only proposes an end: the walk goes on to the next boundary,
    // a later chunk's tag replaces it, and the shorter of the two counts.
    std::optional<std::uint64_t> candidate;
    const std::uint64_t walked = MeasuringWalk(
        context, kMp3Cap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            if (const auto tag = FindFirst(chunk.bytes, "TAG")) {
                candidate = chunk.offset + *tag + kId3v1TagBytes;
            }
            return std::nullopt;
        });
    return candidate ? std::min(walked, *candidate) : walked;
}

// Where the chunks are damaged: the walk counts the "MTrk" chunks that
// begin after the first sector and adds up their lengths. Tracks that begin
// in the first sector are not counted, so in most files the count never
// runs out and the walk alone measures the file. Tags at or after a
// boundary belong to the file that begins there: counted, the tracks of a
// MIDI file right behind this one would cut this one short.
std::uint64_t MidiLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    if (const auto end = EndByStructure(context, kMidiCap, &MidiChunksEnd)) return *end;
    std::int32_t tracksExpected = LoadBe16(firstSector, 10);
    std::uint64_t total = kMidiHeaderChunkBytes;
    const std::uint32_t sectorSize = context.SectorBytes();
    return MeasuringWalk(
        context, kMidiCap, [&](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            const std::span<const std::uint8_t> ownBytes =
                chunk.boundarySector
                    ? chunk.bytes.first(std::size_t{*chunk.boundarySector} * sectorSize)
                    : chunk.bytes;
            std::size_t from = 0;
            while (const auto tag = FindFirst(ownBytes, "MTrk", from)) {
                --tracksExpected;
                const std::size_t lengthField = *tag + 4;
                if (chunk.bytes.size() - lengthField < 4) break;
                total += LoadBe32(chunk.bytes, lengthField) + kMidiChunkHeaderBytes;
                if (tracksExpected == 0) {
                    const std::uint64_t walked =
                        chunk.offset + (chunk.boundarySector
                                            ? std::uint64_t{*chunk.boundarySector} * sectorSize
                                            : 0);
                    return std::min(walked, total);
                }
                from = lengthField;
            }
            if (!chunk.boundarySector) total += chunk.bytes.size();
            return std::nullopt;
        });
}

std::uint64_t ApeLength(std::span<const std::uint8_t>, CarveContext& context) {
    return MeasuringWalk(
        context, kApeCap, [](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
            const auto header = FindFirst(chunk.bytes, kApeTag);
            if (!header) return std::nullopt;
            // A tag with a header and a footer ends 32 bytes into the footer;
            // a lone footer leaves the file to the end of the chunk.
            if (const auto footer = FindFirst(chunk.bytes, kApeTag, *header + kApeTag.size())) {
                return chunk.offset + *footer + kApeTagFooterBytes;
            }
            return chunk.offset + chunk.bytes.size();
        });
}

std::uint64_t RiffLength(std::span<const std::uint8_t> firstSector, CarveContext& context) {
    if (firstSector.size() < 16) return context.SectorBytes();
    return std::uint64_t{platform::LoadLe32(firstSector, 4)} + 8;
}

}  // namespace korvane::signatures
