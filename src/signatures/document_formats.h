#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Office Open XML documents (ZIP archives whose first entries are Word,
// Excel or PowerPoint parts) and PDF.
extern const Recognizer kOfficeOpenXmlRecognizer;
extern const Recognizer kPdfRecognizer;

// To the end of the central directory, at most 134,217,727 bytes.
std::uint64_t OfficeOpenXmlLength(std::span<const std::uint8_t> firstSector, CarveContext& context);
// Past the line end of the "%%EOF" that no further revision follows, or of
// the last one before the next file; without one, past the last
// "trailer"; at most 1 GiB.
std::uint64_t PdfLength(std::span<const std::uint8_t> firstSector, CarveContext& context);

}  // namespace korvane::signatures
