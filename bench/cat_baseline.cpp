/*
 * Spawns cat on the file once per iteration with its standard output opened onto /dev/null, and
 * waits for it to exit. Each timed iteration covers starting the process, reading the file and
 * exiting, and the reported byte rate is the iteration count times the file size.
 */
#include "cat_baseline.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>

extern char** environ;

namespace korvane::bench {

void TimeCatOf(benchmark::State& state, const std::string& path) {
    char* const arguments[] = {const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is redirected in the child only, so the benchmark's own output is untouched.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "cat", &actions, nullptr, arguments, environ) != 0) {
            state.SkipWithError("cat cannot be started");
            break;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

}  // namespace korvane::bench
