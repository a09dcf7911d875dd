#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "controls_test_window.h"
#include "ui/windows/image_file_dialogs.h"

namespace korvane::ui::test {

// A window of the program's skin holding the media page and the
// main-window controls it touches, dressed like the main window.
class MediaTestWindow : public ControlsWindow {
public:
    MediaTestWindow();
};

// File dialogs answered from a script: each call takes the next answer
// (nothing: the user cancelled; an empty script cancels too).
class ScriptedFileDialogs : public ImageFileDialogs {
public:
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    // The names the save dialog offered, one per time it was shown.
    std::vector<std::string> offeredNames;

    std::optional<std::string> OpenImage(toolkit::WindowImplBase&) override {
        return Next(openAnswers);
    }
    std::optional<std::string> SaveImage(toolkit::WindowImplBase&,
                                         const std::string& defaultName) override {
        offeredNames.push_back(defaultName);
        return Next(saveAnswers);
    }

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers) {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Answers every message box that opens: records its message and presses
// OK (1) or Cancel (2); other modal windows are left to run.
class MessageBoxAnswers {
public:
    explicit MessageBoxAnswers(int answer);
    std::vector<std::string> messages;

private:
    toolkit::WindowImplBase::ScopedModalObserver observer_;
};

}  // namespace korvane::ui::test
