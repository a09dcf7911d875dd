#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace korvane::bench {

// Times `cat` reading a file into /dev/null: the speed a listing of the
// same file is measured against, in the same run.
void TimeCatOf(benchmark::State& state, const std::string& path);

}  // namespace korvane::bench
