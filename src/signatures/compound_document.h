#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Compound documents: Word, Excel and PowerPoint 97-2003 files, told apart
// by the stream after the header, the root entry's class and the directory
// names; any other compound file is a generic one.
extern const Recognizer kCompoundDocumentRecognizer;

// The size the header's allocation table gives, at most 134,217,727 bytes;
// where the header cannot be used, a walk to the next boundary or to the
// class-information stream Word writes near its end.
std::uint64_t CompoundDocumentLength(std::span<const std::uint8_t> firstSector,
                                     CarveContext& context);

// The size from the header alone (and the allocation table sectors it
// names), in bytes; 0 when the header's counts cannot be used or the last
// allocation table sector cannot be read.
std::uint64_t CompoundFileSizeFromHeader(std::span<const std::uint8_t> header,
                                         CarveContext& context);

}  // namespace korvane::signatures
