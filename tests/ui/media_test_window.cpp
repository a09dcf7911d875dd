/*
 * Builds a test window from an inline layout plus the program's real skin files, and answers
 * message boxes for tests. ProgramSkinFiles reads every regular file under the source tree's skin
 * folder into a map keyed by its path relative to that folder. The constructor hands that map and
 * the layout to ControlsWindow, so the layout's Include sources are looked up among those keys.
 * MessageBoxAnswers installs a modal observer that, for each modal window holding a control named
 * message, records that text and closes the window with one fixed answer.
 */
#include "media_test_window.h"

#include <filesystem>
#include <fstream>
#include <sstream>


namespace korvane::ui::test {
namespace {

// The program's own skin files, with the test layout beside them.
std::map<std::string, std::string> ProgramSkinFiles() {
    // If this folder does not exist, the directory iterator throws filesystem_error, so the window
    // cannot be built without the skin.
    const std::filesystem::path root = std::filesystem::path(KORVANE_SOURCE_DIR) / "skin";
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps the bytes unchanged, with no line-ending translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        // generic_string uses '/' on every platform, so keys such as "xml/common.xml" match the
        // Include source attributes in the layout.
        files[std::filesystem::relative(entry.path(), root).generic_string()] = contents.str();
    }
    return files;
}

// The two Include sources, xml/common.xml and xml/ScanDisk.xml, must appear as keys in the skin
// map.
constexpr const char* kLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="900,600" caption="0,0,0,52" roundcorner="6,6">
  <Include source="xml/common.xml"/>
  <Font id="5" name="DejaVu Sans" size="13"/>
  <VerticalLayout bkcolor="#FFF4F6F8" bordersize="1" bordercolor="#FFC8CCD2">
    <HorizontalLayout height="52" inset="16,0,16,0" childpadding="8" bkcolor="#FFFFFFFF">
      <Control width="24" height="24" padding="0,14,0,14" bkimage="logo.png"/>
      <Label text="Korvane" font="4" textcolor="#FF1F2933" width="110"/>
      <Option name="TabScan" text="Select location" group="steps" selected="true" width="150" textcolor="#FF303A45"/>
      <Option name="TabFileType" text="File types" group="steps" enabled="false" width="150" textcolor="#FF303A45"
              disabledtextcolor="#FFA0A8B0"/>
      <Control/>
    </HorizontalLayout>
    <Control height="1" bkcolor="#FFE3E6EA"/>
    <TabLayout name="TabPage" selectedid="0">
      <Include source="xml/ScanDisk.xml"/>
    </TabLayout>
    <HorizontalLayout height="56" inset="16,10,16,10" childpadding="10" bkcolor="#FFFFFFFF">
      <Button name="BtnDeepRecovery" text="Recover Deleted Files" style="SecondaryButton" width="180"/>
      <Control/>
      <Button name="BtnLoadImage" text="Load Image" style="SecondaryButton" width="120"/>
      <Button name="BtnAdvanceScan" text="Choose File Types" style="SecondaryButton" width="160" enabled="false"/>
      <Button name="BtnScan" text="Scan" style="PrimaryButton"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)";

}  // namespace

MediaTestWindow::MediaTestWindow() : ControlsWindow(kLayout, ProgramSkinFiles()) {}

MessageBoxAnswers::MessageBoxAnswers(int answer)
    : observer_([this, answer](toolkit::WindowImplBase& window) {
          toolkit::CControlUI* message = window.FindControl("message");
          // Windows without a message control are left open for other code to close.
          if (message == nullptr) return;
          messages.push_back(message->GetText());
          // The answer becomes the closed window's result, such as 1 for OK or 2 for Cancel.
          window.Close(answer);
      }) {}

}  // namespace korvane::ui::test
