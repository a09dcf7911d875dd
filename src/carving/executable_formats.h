#pragma once

#include "carving/recognizer.h"

namespace korvane::carving {

// Windows programs, libraries and drivers (PE images). They make no file
// of their own but end the walks that meet them.
extern const Recognizer kExecutableRecognizer;

}  // namespace korvane::carving
