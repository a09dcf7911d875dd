#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Video and Flash: MPEG program and elementary streams, MP4, RealMedia,
// ASF, Flash movies and videos, AVI, 3GPP, Matroska, MXF, QuickTime and
// Flash authoring files.
extern const Recognizer kMpegRecognizer;
extern const Recognizer kMp4Recognizer;
extern const Recognizer kRealMediaRecognizer;
extern const Recognizer kAsfRecognizer;
extern const Recognizer kSwfRecognizer;
extern const Recognizer kAviRecognizer;
extern const Recognizer kFlvRecognizer;
extern const Recognizer k3gpRecognizer;
extern const Recognizer kMatroskaRecognizer;
extern const Recognizer kMxfRecognizer;
extern const Recognizer kQuickTimeRecognizer;
// Answers only the content check of the extension "fla": compound files
// found by the sweep are classified by the document rows ahead of it.
extern const Recognizer kFlashAuthoringRecognizer;

// Rules that measure a file by its own records fall back, where the records
// are damaged or claim more than the cap, to the walk after the colon.
// Program streams by their packs; video streams, and program streams whose
// packs do not chain: to the stream's end code, at most 6 GiB, other MPEG
// sectors being no boundary.
std::uint64_t MpegLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the top-level boxes: to the end of the encoder's "IsoMedia File
// Produced" text, at most 6 GiB.
std::uint64_t Mp4Length(std::span<const std::uint8_t> firstSector, CarveContext& context);
// QuickTime and 3GPP, by the top-level boxes: the plain walk, at most 6 GiB.
std::uint64_t QuickTimeLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the segment: the plain walk, at most 64 GiB.
std::uint64_t MatroskaLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the tag chain: the plain walk, at most 6 GiB.
std::uint64_t FlvLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the partitions' key-length-value chain: the plain walk, at most 6 GiB.
std::uint64_t MxfLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the chunks and the data packets: to the end of the index header, at
// most 6 GiB.
std::uint64_t RealMediaLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// The file size of the file properties object, at most 256 MiB; one sector
// for a broadcast stream, whose size is unknown.
std::uint64_t AsfLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// The uncompressed movie's declared length, at most 256 MiB.
std::uint64_t SwfLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
