/*
 * Settles whether a session that offers a saved deep scan resumes it or restarts, and passes that
 * answer to the session. An explicit choice is used as given. An unsaid one becomes a question
 * only when standard input and standard error are both terminals; otherwise it falls through to
 * resuming. The outcome is always reported through PrintError.
 */
#include "cli/resume_choice.h"

#include <unistd.h>

#include <iostream>

#include "cli/messages.h"

namespace korvane::cli {
namespace {

std::string SavedScanText(const results::ScanLogEntry& saved) {
    return std::to_string(saved.sectorsDone) + " sectors swept, " +
           std::to_string(saved.filesFound) + " items found, results in " + saved.scanFolder;
}

// True unless the answer begins with "n".
bool AskToResume(const app::SavedScan& saved) {
    std::cerr << (saved.finished
                      ? "An earlier deep scan of this drive was finished. Show its results "
                        "instead of scanning again?"
                      : "An earlier deep scan of this drive was not finished. Continue where it "
                        "stopped?")
              << " (" << SavedScanText(saved.entry) << ") [Y/n] " << std::flush;
    std::string answer;
    // End of input or a failed read counts as yes, so a closed standard input resumes the saved
    // scan.
    if (!std::getline(std::cin, answer)) return true;
    const std::size_t first = answer.find_first_not_of(" \t");
    // An empty answer, or one made only of spaces and tabs, also resumes; only a first non-blank
    // 'n' or 'N' restarts.
    return first == std::string::npos || (answer[first] != 'n' && answer[first] != 'N');
}

}  // namespace

void SettleResume(app::ScanSession& session, ResumeChoice choice, const std::string& sourceName) {
    const std::optional<app::SavedScan> saved = session.SavedScanOffer();
    if (!saved) return;
    // Both must be terminals: the question is written to standard error and the answer is read
    // from standard input.
    if (choice == ResumeChoice::kUnsaid && isatty(STDIN_FILENO) != 0 &&
        isatty(STDERR_FILENO) != 0) {
        choice = AskToResume(*saved) ? ResumeChoice::kResume : ResumeChoice::kRestart;
    }
    if (choice == ResumeChoice::kRestart) {
        session.AnswerResume(app::ResumeAnswer::kRestart);
        PrintError("the earlier deep scan of '" + sourceName + "' was deleted; starting afresh");
        return;
    }
    // Reached for kResume, and for kUnsaid when no question could be asked.
    session.AnswerResume(app::ResumeAnswer::kResume);
    PrintError(std::string(saved->finished ? "showing the finished" : "continuing the") +
               " deep scan of '" + sourceName + "' (" + SavedScanText(saved->entry) +
               "); --no-resume starts afresh");
}

}  // namespace korvane::cli
