#pragma once

#include "signatures/recognizer.h"

namespace korvane::signatures {

// Windows programs, libraries and drivers (PE images). They make no file
// of their own but end the walks that meet them.
extern const Recognizer kExecutableRecognizer;

}  // namespace korvane::signatures
