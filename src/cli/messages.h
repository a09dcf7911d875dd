#pragma once

#include <string>

#include "platform/errors.h"

namespace korvane::cli {

// Writes "korvane-cli: <message>" to standard error.
void PrintError(const std::string& message);

// Why a source cannot be opened or read, naming it and the system's reason,
// with what to do about missing access rights.
std::string SourceErrorMessage(const std::string& source, platform::Status status);

}  // namespace korvane::cli
