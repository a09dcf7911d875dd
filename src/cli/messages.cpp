/*
 * Shared error text for the CLI. Each message goes to standard error with the program name in
 * front, and an access-denied source error also carries a hint.
 */
#include "cli/messages.h"

#include <iostream>

namespace korvane::cli {

void PrintError(const std::string& message) { std::cerr << "korvane-cli: " << message << '\n'; }

std::string SourceErrorMessage(const std::string& source, platform::Status status) {
    std::string message = "cannot read '" + source + "': " + platform::StatusText(status);
    if (status == platform::kErrorAccessDenied) {
        message += " (run as root or join the disk group)";
    }
    return message;
}

}  // namespace korvane::cli
