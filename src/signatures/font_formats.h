#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// TrueType fonts.
extern const Recognizer kTrueTypeRecognizer;

// The end of the table that ends last, by the table directory, padded to
// four bytes.
std::uint64_t TrueTypeLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
