/*
 * Works out where a TIFF or Photoshop file ends by reading its own records through a FileStream.
 * TiffEnd checks the byte-order mark and reads the first directory offset, then a TiffWalk visits
 * directories from a pending stack, raising end_ to the furthest byte that any directory, value
 * block stored outside its entry, strip, tile or JPEG piece reaches. A directory cap and a budget
 * of array values, both shared across the walk, bound the reading. PsdEnd steps over the header,
 * three length-prefixed sections and the merged image data. Both answer none on damaged records or
 * on an end the reader does not hold.
 */
#include "signatures/picture_structures.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;

// Bounds that keep a hostile directory from making the rule read for long:
// real pictures stay far below them.
constexpr std::size_t kMostDirectories = 256;
// Offsets and byte counts of strips and tiles, and directory pointers, in
// all the directories of one file together.
constexpr std::uint64_t kMostArrayValues = 1 << 20;

// Pairs of tags: the offsets of a picture's pieces, then their byte counts.
// Strips, tiles, and the JPEG stream of old-style JPEG compression.
constexpr std::array<std::uint16_t, 6> kPieceTags = {273, 279, 324, 325, 513, 514};

// Bytes of one value of each field type (1 to 13); 0 for types unknown.
unsigned TiffTypeBytes(std::uint16_t type) {
    // Indexed by the type number itself, so slot 0 and any type past 13 give 0; for example, type
    // 3 gives 2 bytes and type 5 gives 8.
    constexpr std::array<unsigned, 14> kBytes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < kBytes.size() ? kBytes[type] : 0;
}

// Tags whose values point at further directories: sub-directories, Exif,
// GPS and interoperability.
bool PointsAtDirectories(std::uint16_t tag) {
    return tag == 330 || tag == 34665 || tag == 34853 || tag == 40965;
}

// Keeps the reader, the byte order and the state that every directory of one walk shares: end_,
// the furthest offset reached, and valuesLeft_, the array values still allowed. Run does not reset
// either, so one object serves one file.
class TiffWalk {
public:
    TiffWalk(FileStream& file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

    // Offsets already in seen are skipped, so a chain that loops back stops instead of repeating.
    // Meeting a 257th distinct directory, or any directory that fails to read, fails the whole
    // walk rather than answering a partial end.
    std::optional<std::uint64_t> Run(std::uint64_t firstDirectory) {
        std::vector<std::uint64_t> pending{firstDirectory};
        std::vector<std::uint64_t> seen;
        while (!pending.empty()) {
            const std::uint64_t directory = pending.back();
            pending.pop_back();
            if (std::ranges::find(seen, directory) != seen.end()) continue;
            if (seen.size() == kMostDirectories) return std::nullopt;
            seen.push_back(directory);
            if (!ReadDirectory(directory, pending)) return std::nullopt;
        }
        return end_;
    }

private:
    struct Entry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0;
        std::uint64_t count = 0;
        // Where the values lie: in the entry, or where it points.
        std::uint64_t values = 0;
    };

    // Reads an unsigned number of width bytes at offset in the file's byte order; none where the
    // reader cannot supply it.
    std::optional<std::uint64_t> Load(std::uint64_t offset, unsigned width) {
        return file_.Number(offset, width, bigEndian_);
    }

    // end_ only grows, so the order in which directories are visited does not change the answer.
    void Reach(std::uint64_t offset) { end_ = std::max(end_, offset); }

    // A directory is a two-byte entry count, twelve bytes per entry and a four-byte next-directory
    // offset. For example, at 8 with 10 entries the next offset lies at 8 + 2 + 120 = 130 and the
    // directory reaches 134. An offset inside the eight-byte header, or a directory with no
    // entries, counts as damage.
    bool ReadDirectory(std::uint64_t directory, std::vector<std::uint64_t>& pending) {
        const auto entries = Load(directory, 2);
        if (directory < 8 || !entries || *entries == 0) return false;
        const std::uint64_t nextField = directory + 2 + 12 * *entries;
        const auto next = Load(nextField, 4);
        if (!next) return false;
        Reach(nextField + 4);
        // The entries of kPieceTags the directory has, in its order.
        std::array<std::optional<Entry>, kPieceTags.size()> pieces;
        for (std::uint64_t i = 0; i < *entries; ++i) {
            const auto entry = ReadEntry(directory + 2 + 12 * i);
            if (!entry) return false;
            if (PointsAtDirectories(entry->tag) && !QueueDirectories(*entry, pending)) {
                return false;
            }
            // Stores the entry at the slot of its tag, so each offsets tag sits just before its
            // counts tag.
            const auto piece = std::ranges::find(kPieceTags, entry->tag);
            if (piece != kPieceTags.end()) pieces[piece - kPieceTags.begin()] = entry;
        }
        // Checks the pairs (0,1), (2,3) and (4,5); a pair missing either half adds nothing to the
        // end.
        for (std::size_t i = 0; i < pieces.size(); i += 2) {
            if (pieces[i] && pieces[i + 1] && !ReachPieces(*pieces[i], *pieces[i + 1])) {
                return false;
            }
        }
        // A zero offset ends the chain. Pushed last, the next directory is popped before the
        // sub-directories this one queued.
        if (*next != 0) pending.push_back(*next);
        return true;
    }

    // The tag, type and count sit at 0, 2 and 4. The four bytes at 8 hold the values themselves
    // when they fit, or else the offset where they lie.
    std::optional<Entry> ReadEntry(std::uint64_t at) {
        const auto tag = Load(at, 2);
        const auto type = Load(at + 2, 2);
        const auto count = Load(at + 4, 4);
        if (!tag || !type || !count) return std::nullopt;
        Entry entry{static_cast<std::uint16_t>(*tag), static_cast<std::uint16_t>(*type), *count,
                    at + 8};
        // Readers skip entries of types they do not know.
        const unsigned width = TiffTypeBytes(entry.type);
        if (width == 0) return entry;
        const std::uint64_t bytes = width * entry.count;
        // The value block must start past the header and fit inside the limit; for example, 10
        // shorts are 20 bytes, and at pointer 1000 they reach 1020.
        if (bytes > 4) {
            const auto pointer = Load(at + 8, 4);
            if (!pointer || *pointer < 8 || *pointer >= file_.Limit() ||
                bytes > file_.Limit() - *pointer) {
                return std::nullopt;
            }
            entry.values = *pointer;
            Reach(*pointer + bytes);
        }
        return entry;
    }

    // The values of an entry of short or long integers.
    std::optional<std::vector<std::uint64_t>> Values(const Entry& entry) {
        const unsigned width = TiffTypeBytes(entry.type);
        if ((width != 2 && width != 4) || entry.count > valuesLeft_) return std::nullopt;
        valuesLeft_ -= entry.count;
        std::vector<std::uint64_t> values;
        values.reserve(entry.count);
        for (std::uint64_t i = 0; i < entry.count; ++i) {
            const auto value = Load(entry.values + width * i, width);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        return values;
    }

    // pending may hold at most kMostDirectories offsets at once; queuing more fails the walk.
    bool QueueDirectories(const Entry& entry, std::vector<std::uint64_t>& pending) {
        const auto directories = Values(entry);
        if (!directories || pending.size() + directories->size() > kMostDirectories) return false;
        pending.insert(pending.end(), directories->begin(), directories->end());
        return true;
    }

    // Each offset pairs with the count at the same index, so lists of unequal length count as
    // damage.
    bool ReachPieces(const Entry& offsetsEntry, const Entry& countsEntry) {
        const auto offsets = Values(offsetsEntry);
        const auto counts = Values(countsEntry);
        if (!offsets || !counts || offsets->size() != counts->size()) return false;
        for (std::size_t i = 0; i < offsets->size(); ++i) {
            // The min keeps an offset past the limit from wrapping the subtraction. For example,
            // with limit 1000, offset 900 and count 150, the room is 100 and the walk fails.
            if ((*counts)[i] > file_.Limit() - std::min(file_.Limit(), (*offsets)[i])) return false;
            Reach((*offsets)[i] + (*counts)[i]);
        }
        return true;
    }

    FileStream& file_;
    bool bigEndian_;
    // Starts past the eight-byte header, which every classic TIFF has.
    std::uint64_t end_ = 8;
    std::uint64_t valuesLeft_ = kMostArrayValues;
};

}  // namespace

// Either byte-order mark is accepted, and anything else is not classic TIFF; the first directory's
// offset is the four bytes at 4.
std::optional<std::uint64_t> TiffEnd(FileStream& file) {
    bool bigEndian = false;
    if (file.HasBytesAt(0, "MM\0*"sv)) {
        bigEndian = true;
    } else if (!file.HasBytesAt(0, "II*\0"sv)) {
        return std::nullopt;
    }
    const auto firstDirectory = file.Number(4, 4, bigEndian);
    if (!firstDirectory) return std::nullopt;
    const auto end = TiffWalk(file, bigEndian).Run(*firstDirectory);
    if (!end || !file.Holds(*end)) return std::nullopt;
    return end;
}

// All numbers are big-endian. The header holds the version at 4, channels at 12, height at 14,
// width at 18 and depth at 22, and is 26 bytes long.
std::optional<std::uint64_t> PsdEnd(FileStream& file) {
    constexpr std::uint64_t kHeaderBytes = 26;
    constexpr std::uint64_t kMostChannels = 56;
    const auto version = file.Be(4, 2);
    const auto channels = file.Be(12, 2);
    const auto height = file.Be(14, 4);
    const auto width = file.Be(18, 4);
    const auto depth = file.Be(22, 2);
    if (!version || (*version != 1 && *version != 2) || !channels || *channels == 0 ||
        *channels > kMostChannels || !height || !width || !depth) {
        return std::nullopt;
    }
    // A large document gives its layer section's length and its rows'
    // coded lengths in twice the bytes.
    const unsigned wide = *version == 2 ? 2 : 1;
    std::uint64_t offset = kHeaderBytes;
    // Each section is its length followed by that many bytes. For example, an empty colour-mode
    // section moves 26 to 30, and 100 bytes of resources move 30 to 134.
    for (const unsigned lengthBytes : {4u, 4u, 4u * wide}) {
        const auto sectionBytes = file.Be(offset, lengthBytes);
        if (!sectionBytes || *sectionBytes > file.Limit() - offset - lengthBytes) {
            return std::nullopt;
        }
        offset += lengthBytes + *sectionBytes;
    }
    const auto compression = file.Be(offset, 2);
    if (!compression) return std::nullopt;
    offset += 2;
    // Every channel is stored as its own plane of height rows; with channels at most 56, the
    // product cannot overflow.
    const std::uint64_t rows = *channels * *height;
    if (*compression == 0) {
        // Each row is width times depth bits rounded up to whole bytes, for example 3 one-bit
        // pixels make 1 byte. Dividing instead of multiplying keeps the check from overflowing.
        const std::uint64_t rowBytes = (*width * *depth + 7) / 8;
        if (rowBytes != 0 && rows > (file.Limit() - offset) / rowBytes) return std::nullopt;
        offset += rows * rowBytes;
    } else if (*compression == 1) {
        const unsigned countBytes = 2 * wide;
        if (rows > (file.Limit() - offset) / countBytes) return std::nullopt;
        std::uint64_t coded = 0;
        for (std::uint64_t row = 0; row < rows; ++row) {
            const auto rowCoded = file.Be(offset + countBytes * row, countBytes);
            if (!rowCoded) return std::nullopt;
            coded += *rowCoded;
        }
        offset += countBytes * rows;
        if (coded > file.Limit() - offset) return std::nullopt;
        offset += coded;
    } else {
        // Deflated image data says nothing of its length.
        return std::nullopt;
    }
    // Every step stays within Limit, but the reader must also hold the final end.
    if (!file.Holds(offset)) return std::nullopt;
    return offset;
}

}  // namespace korvane::signatures
