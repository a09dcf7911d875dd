#pragma once

#include <optional>
#include <string>

#include "app/source_area.h"

namespace korvane::cli {

using SourceSpec = app::SourceArea;

// How the commands describe SOURCE in their help.
inline constexpr const char* kSourceHelp =
    "An image file (IMAGE@N: its partition N, IMAGE@free:K: its free stretch K), disk:N, "
    "disk:N:FIRST:COUNT, or part:K for row K of 'disks'";

// "disk:N", "disk:N:FIRST:COUNT", "part:K", a path, or "PATH@N" or
// "PATH@free:K" for an area of a whole-disk image; nothing for a
// malformed disk or row form (the message says why).
std::optional<SourceSpec> ParseSource(const std::string& text, std::string& error);

// Parses a SOURCE argument and reads its probe. Nothing, after the reason
// was written to standard error, when the argument is malformed (exitCode 2)
// or the source cannot be opened or read (exitCode 3).
std::optional<app::ProbedSource> ProbeSource(const std::string& text, int& exitCode);

}  // namespace korvane::cli
