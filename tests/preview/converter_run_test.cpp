/*
 * Runs real programs through RunConverter with a deadline. A successful run's output comes back as
 * valid UTF-8. A failing exit, a program that cannot start, or a run that passes its deadline all
 * give kErrorInvalidParameter. The last test checks that an overrunning process is killed and
 * reaped.
 */
#include "preview/converter_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/fixtures.h"

namespace korvane::preview {
namespace {

Deadline In(std::chrono::milliseconds time) { return std::chrono::steady_clock::now() + time; }

TEST(ConverterRun, GivesTheOutputOfAProgramThatSucceedsAsValidUtf8) {
    std::string output;
    // printf turns the octal escape \351 into byte 0xE9, which is not valid UTF-8 on its own.
    EXPECT_EQ(
        RunConverter({"printf", "text \\351 %s", "$HOME"}, In(std::chrono::seconds(10)), output),
        platform::kSuccess);
    // A byte that forms no UTF-8 becomes U+FFFD; nothing is expanded.
    EXPECT_EQ(output, "text \xEF\xBF\xBD $HOME");
}

TEST(ConverterRun, AProgramThatFailsOrCannotStartGives87) {
    std::string output;
    EXPECT_EQ(RunConverter({"false"}, In(std::chrono::seconds(10)), output),
              platform::kErrorInvalidParameter);
    EXPECT_EQ(RunConverter({"/nonexistent/converter"}, In(std::chrono::seconds(10)), output),
              platform::kErrorInvalidParameter);
}

TEST(ConverterRun, AProgramThatOverrunsItsTimeIsEndedAndGives87) {
    test::TemporaryFolder folder;
    const std::string script = folder.Join("hang.sh");
    const std::string pidFile = folder.Join("pid");
    // The script writes its own pid and then execs sleep, which keeps that pid. The file therefore
    // names the exact process that RunConverter must end.
    std::ofstream(script) << "#!/bin/sh\necho $$ >" << pidFile << "\nexec sleep 60\n";
    ::chmod(script.c_str(), 0700);
    std::string output;
    // 300 ms is far shorter than the 60-second sleep, so only the deadline can end this run.
    EXPECT_EQ(RunConverter({script}, In(std::chrono::milliseconds(300)), output),
              platform::kErrorInvalidParameter);
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    // Ended and reaped: no entry is left for it, not even a zombie.
    EXPECT_FALSE(std::ifstream("/proc/" + pid + "/stat").is_open());
}

}  // namespace
}  // namespace korvane::preview
