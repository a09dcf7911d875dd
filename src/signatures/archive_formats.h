#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Archives: gzip, 7-Zip, ZIP, RAR, cabinets; and Ghost disk images, which
// make no file of their own but end the walks that meet them.
extern const Recognizer kGzipRecognizer;
extern const Recognizer kSevenZipRecognizer;
extern const Recognizer kZipRecognizer;
extern const Recognizer kRarRecognizer;
extern const Recognizer kCabinetRecognizer;
extern const Recognizer kGhostImageRecognizer;

// Whether bytes begin with the local header of an archive entry that reads
// as one: a known version, compression method and flags, a name of text,
// and sizes whose data ends where another record of the archive begins
// (or past the end of the source, which may have cut the archive off).
// Reads the sectors the entry spans through the context.
bool IsPlausibleLocalHeader(std::span<const std::uint8_t> bytes, CarveContext& context);

// The length of every ZIP-based file: the end of its end of central
// directory record and comment, found by following the archive's records;
// where they break off, a walk that ends 22 bytes after the last end of
// central directory signature of a chunk (the record's fixed part), at
// most cap bytes.
std::uint64_t EndOfCentralDirectoryLength(CarveContext& context, std::uint64_t cap);

// The end of the last of the gzip members written one after another, found
// by inflating them; where the data does not inflate, to the next file, at
// most 6 GiB.
std::uint64_t GzipLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

// To the end of the central directory, at most 4 GiB.
std::uint64_t ZipLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the end of the header pattern LZMA-packed headers end with, at most 4 GiB.
std::uint64_t SevenZipLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the end-of-archive block, at most 4 GiB.
std::uint64_t RarLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// The cabinet size of the header, at most 1 GiB.
std::uint64_t CabinetLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
