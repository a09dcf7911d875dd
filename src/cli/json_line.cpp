/*
 * Prints a JSON object as one compact line, replacing invalid UTF-8 bytes.
 */
#include "cli/json_line.h"

#include <iostream>

namespace korvane::cli {

void PrintJsonLine(const nlohmann::ordered_json& object) {
    std::cout << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
}

}  // namespace korvane::cli
