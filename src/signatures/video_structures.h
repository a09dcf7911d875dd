#pragma once

#include <cstdint>
#include <optional>

#include "signatures/file_stream.h"

namespace korvane::signatures {

// Where a video file ends by its own records, read through the reader from
// the file's first byte. None when the records are damaged, do not chain,
// or claim more than the reader's limit: the caller then measures the file
// another way.

// ISO base media (MP4, 3GPP) and QuickTime: the chain of top-level boxes,
// ending where the next bytes begin no top-level box, or begin a second
// file type or movie box (the next file's). A movie box must be among them.
std::optional<std::uint64_t> IsoBoxChainEnd(FileStream& file);

// Matroska and WebM: the EBML header and the segment. A segment of known
// size ends where it says, once its top-level elements are seen to chain up
// to there; one of unknown size ends after the last of them that chains.
std::optional<std::uint64_t> MatroskaEnd(FileStream& file);

// Flash video: the header, then tags, each followed by its own size; the
// file ends after the last tag whose size after it matches.
std::optional<std::uint64_t> FlvTagChainEnd(FileStream& file);

// MPEG program streams: packs and the packets after them, to the end code
// or to the last packet before bytes that begin no pack nor packet (most
// writers leave the end code out). A pack whose clock goes back begins the
// next stream. At least one packet of a stream must be seen.
std::optional<std::uint64_t> ProgramStreamEnd(FileStream& file);

// MXF: the file is a chain of key-length-value triplets; it ends after its
// random index pack, or after the last triplet once the footer partition
// was seen. The header partition of the next file ends the chain too.
std::optional<std::uint64_t> MxfEnd(FileStream& file);

// RealMedia: the chain of chunks, each with its size, except the data
// chunk, which is measured by its packets: its size is not always right.
// The eight zero bytes some writers put right after the packets end the
// file with them. A data chunk must be among the chunks.
std::optional<std::uint64_t> RealMediaEnd(FileStream& file);

}  // namespace korvane::signatures
