#pragma once

#include "carving/recognizer.h"

namespace korvane::carving {

// TrueType fonts.
extern const Recognizer kTrueTypeRecognizer;

// The end of the table that ends last, by the table directory.
std::uint64_t TrueTypeLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::carving
