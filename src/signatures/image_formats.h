#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Pictures: GIF, BMP, JPEG, PNG, Photoshop, TIFF and icons.
extern const Recognizer kGifRecognizer;
extern const Recognizer kBmpRecognizer;
extern const Recognizer kJpegRecognizer;
extern const Recognizer kPngRecognizer;
extern const Recognizer kPsdRecognizer;
extern const Recognizer kTiffRecognizer;
extern const Recognizer kIconRecognizer;

// Past the trailer, following the blocks; where they break off, to the
// trailer 00 3B that ends a sector's data, at most 128 MiB.
std::uint64_t GifLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// The file size the header declares, at most 128 MiB.
std::uint64_t BmpLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the end marker that closes the outermost picture (and the pictures
// its multi-picture index stores after it), following its segments and
// data; where they break off, to the end marker FF D9 that closes a
// sector, at most 128 MiB.
std::uint64_t JpegLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the end of the IEND chunk, following the chunks; where they break
// off, to the IEND chunk that ends a sector's data, at most 128 MiB.
std::uint64_t PngLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// To the end of the last image of the icon directory.
std::uint64_t IconLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the directories and the pieces they point at, at most 128 MiB; where
// they are damaged, the plain walk.
std::uint64_t TiffLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// By the sections and the merged image, at most 128 MiB; where they are
// damaged or the image is deflated, the plain walk.
std::uint64_t PsdLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
