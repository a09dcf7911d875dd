// A small pop-up that exercises the toolkit as the program's windows do: a
// layout from the embedded skin, a worker thread posting progress messages,
// a list filled at run time, options, and the message box.
//
//   korvane-toolkit-demo                 shows the window
//   korvane-toolkit-demo --auto FILE     starts the work, waits for the end,
//                                        draws the window into FILE and exits
//                                        (0 when it all went as expected)

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ui/languages/message_format.h"
#include "ui/popups/message_box.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/progress.h"

namespace korvane::ui {
namespace {

using namespace toolkit;

// Posted by the worker: wParam = percent done.
constexpr MessageId WM_DEMO_PROGRESS = WM_USER + 1;
// Posted by the worker when it has finished.
constexpr MessageId WM_DEMO_FINISHED = WM_USER + 2;

// Sizes are already display text; the demo does not format them.
struct DemoFile {
    const char* name;
    const char* size;
};

constexpr DemoFile kFiles[] = {
    {"IMG_2041.jpg", "3.2 MB"},     {"Holiday video.mp4", "412.9 MB"}, {"Thesis draft.docx", "1.1 MB"},
    {"Budget 2026.xlsx", "88.0 KB"}, {"Voice memo.m4a", "4.6 MB"},     {"Scans.zip", "23.4 MB"},
};

class CToolkitDemoWnd : public CPopUpWnd {
public:
    // With a picture path the window runs by itself and draws its end state there.
    explicit CToolkitDemoWnd(std::string picture) : picture_(std::move(picture)), automatic_(!picture_.empty()) {
        SetSkin("ToolkitDemo.xml");
    }
    ~CToolkitDemoWnd() override {
        // A joinable std::thread must be joined before it is destroyed, or the program ends.
        if (worker_.joinable()) worker_.join();
    }
    int Finished() const { return finished_; }

protected:
    std::string GetWindowClassName() const override { return "UIToolkitDemoWnd"; }
    // main keeps the window on its stack, so nothing is deleted here.
    void OnFinalMessage() override {}  // main() owns the window

    void OnWindowInit() override {
        FindControl("title")->SetText("Korvane toolkit demo");
        FindControl("stage")->SetText("Ready to copy " + std::to_string(std::size(kFiles)) + " files");
        FindControl("percent")->SetText("0%");
        FindControl("time")->SetText("Not started");
        auto* list = FindControl<CListUI>("items");
        for (const DemoFile& file : kFiles) {
            auto* row = new CListContainerElementUI();
            row->SetFixedHeight(26);
            // Three cells per row: name, size and status; ShowProgress rewrites the status, cell
            // 2.
            for (const std::string& text : {std::string(file.name), std::string(file.size), std::string("Waiting")}) {
                auto* cell = new CLabelUI();
                cell->SetAttribute("textpadding", "6,0,6,0");
                cell->SetAttribute("endellipsis", "true");
                cell->SetText(text);
                row->Add(cell);
            }
            list->Add(row);
        }
        list->SelectItem(0);
        // In automatic mode the OK button is pressed, which reaches StartWork through OnClick.
        if (automatic_) FindControl<CButtonUI>("okbtn")->Activate();
    }

    void OnClick(TNotifyUI& msg) override {
        if (msg.pSender->GetName() == "okbtn") {
            StartWork();
            return;
        }
        CPopUpWnd::OnClick(msg);
    }

    LResult HandleMessage(MessageId message, WParam wParam, LParam, bool& handled) override {
        if (message == WM_DEMO_PROGRESS) {
            handled = true;
            ShowProgress(static_cast<int>(wParam));
        } else if (message == WM_DEMO_FINISHED) {
            handled = true;
            finished_ = true;
            FindControl("stage")->SetText(FormatText("All %d files copied", static_cast<int>(std::size(kFiles))));
            FindControl("time")->SetText("Done");
            FindControl("okbtn")->SetEnabled(false);
            FindControl("cancelbtn")->SetText("Close");
            // The exit code is IDOK only when the picture was drawn, else 3; main needs IDOK and
            // Finished() for exit code 0.
            if (automatic_) Close(RenderToPng(picture_) ? IDOK : 3);
        }
        return 0;
    }

private:
    void StartWork() {
        // The thread stays joinable until the destructor joins it, so the work starts only once.
        if (worker_.joinable()) return;
        FindControl("okbtn")->SetEnabled(false);
        FindControl("stage")->SetText("Copying files...");
        const WindowHandle window = GetHWND();
        // The worker captures only the window handle and only posts messages; every control is
        // changed on the window's thread.
        worker_ = std::thread([window] {
            // Posts 0, 4, ... 100, 26 messages about 15 ms apart.
            for (int percent = 0; percent <= 100; percent += 4) {
                toolkit::PostMessage(window, WM_DEMO_PROGRESS, static_cast<WParam>(percent));
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
            toolkit::PostMessage(window, WM_DEMO_FINISHED);
        });
    }

    void ShowProgress(int percent) {
        FindControl<CProgressUI>("progress")->SetValue(percent);
        FindControl("percent")->SetText(FormatText("%d%%", percent));
        // At 40% this reads "About 6 seconds left".
        FindControl("time")->SetText(FormatText("About %d seconds left", (100 - percent) / 10));
        auto* list = FindControl<CListUI>("items");
        // With 6 rows at 50%, done is 3: rows 0 to 2 read Copied and row 3 Copying; at 100% all 6
        // are Copied.
        const int done = percent * list->GetCount() / 100;
        for (int index = 0; index < list->GetCount(); ++index) {
            auto* row = As<CContainerUI>(list->GetItemAt(index));
            row->GetItemAt(2)->SetText(index < done ? "{c #FF107C10}Copied{/c}" : index == done ? "Copying" : "Waiting");
            // HTML is turned on so the {c ...} color markup shows as color.
            if (auto* cell = As<CLabelUI>(row->GetItemAt(2))) cell->SetShowHtml(true);
        }
        // At 100% done equals the row count, so the selection stays where it was.
        if (done < list->GetCount()) list->SelectItem(done);
    }

    const std::string picture_;
    const bool automatic_;
    bool finished_ = false;
    std::thread worker_;
};

}  // namespace
}  // namespace korvane::ui

int main(int argc, char** argv) {
    const bool automatic = argc == 3 && std::strcmp(argv[1], "--auto") == 0;
    if (argc != 1 && !automatic) {
        std::fprintf(stderr, "usage: korvane-toolkit-demo [--auto PICTURE.png]\n");
        return 2;
    }
    korvane::toolkit::EnsureApplication();
    korvane::ui::CToolkitDemoWnd window(automatic ? argv[2] : "");
    if (!window.Create(nullptr, 520, 400)) {
        std::fprintf(stderr, "korvane-toolkit-demo: %s\n", window.GetLastError().c_str());
        return 1;
    }
    const int result = window.ShowModal();
    if (!automatic) return 0;
    // Automatic mode succeeds only when the window closed with IDOK and the finished message
    // arrived.
    return result == korvane::toolkit::IDOK && window.Finished() ? 0 : 1;
}
