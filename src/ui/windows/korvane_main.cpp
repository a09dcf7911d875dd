// The desktop program: one running instance per user, the main window,
// and the clean-up once it has closed.
//
//   korvane [IMAGE...]   opens the main window with the image files loaded

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/source_catalogue.h"
#include "app/user_scan_log.h"
#include "platform/app_folders.h"
#include "platform/single_instance.h"
#include "ui/popups/message_box.h"
#include "ui/skin/program_skin.h"
#include "ui/toolkit/desktop_services.h"
#include "ui/windows/main_wnd.h"
#include "ui/windows/program_files.h"

namespace korvane::ui {
namespace {

// How long a later start waits for the running one to answer.
constexpr int kAnswerTimeoutMs = 3000;

// A later start: the running instance shows its window; when it does not
// answer (it may still be starting), the user is told it runs.
int HandOverToRunningInstance(const platform::SingleInstance& instance) {
    if (!instance.AskFirstToShow(kAnswerTimeoutMs))
        CMessageBox::Show(MessageBoxKind::Information, nullptr, "Korvane is running.", 350, 150);
    return 0;
}

int Run(int argc, char** argv) {
    toolkit::EnsureApplication();
    platform::SingleInstance instance(platform::PrivateRuntimeFolder(), "korvane");
    if (!instance.IsFirst()) return HandOverToRunningInstance(instance);

    if (const std::string missing =
            MissingProgramFiles(platform::ProgramFolder(), ProgramSkin().get());
        !missing.empty()) {
        std::fprintf(stderr, "korvane: %s\n", missing.c_str());
        toolkit::ShowPlainMessage("Information", missing);
        return 0;
    }

    auto scanLog = app::OpenUserScanLog();
    app::SourceCatalogue sources(scanLog);
    {
        auto window = std::make_unique<CMainWnd>(sources);
        if (!window->Create(nullptr, std::string())) {
            std::fprintf(stderr, "korvane: %s\n", window->GetLastError().c_str());
            return 1;
        }
        window->CenterWindow();
        window->ShowWindow();
        // Named from where the program was started; the list keeps where they are.
        for (int index = 1; index < argc; ++index) {
            std::error_code error;
            const std::filesystem::path image = std::filesystem::absolute(argv[index], error);
            window->MediaPage().AddImage(error ? argv[index] : image.string());
        }
        instance.Listen([handle = window->GetHWND()] {
            return toolkit::PostMessage(handle, WM_SHOW_INSTANCE);
        });
        toolkit::RunMessageLoop();
    }

    // Shutdown, once the window has gone. The media players a preview
    // starts belong to its session, which ends them by their process ids
    // when it ends; what is left to do here is the file it handed them.
    app::RemoveMediaPreviewFile();
    return 0;
}

}  // namespace
}  // namespace korvane::ui

int main(int argc, char** argv) { return korvane::ui::Run(argc, argv); }
