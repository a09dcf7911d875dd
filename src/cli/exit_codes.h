/*
 * Process exit statuses of korvane-cli; 130 follows the shell convention of 128 plus SIGINT.
 */
#pragma once

namespace korvane::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSomeFilesFailed = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitSourceUnreadable = 3;
inline constexpr int kExitStopped = 130;

}  // namespace korvane::cli
