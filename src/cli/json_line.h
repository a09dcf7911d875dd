#pragma once

#include <nlohmann/json.hpp>

namespace korvane::cli {

// Writes one JSON object as a line of standard output. Paths and names may
// hold bytes that form no UTF-8 (a Linux file name is any bytes but "/" and
// NUL, and found names come from the scanned media): each such byte is
// written as U+FFFD instead of ending the program.
void PrintJsonLine(const nlohmann::ordered_json& object);

}  // namespace korvane::cli
