#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/control.h"

namespace korvane::toolkit {

class CPaintManagerUI;
class SkinArchive;

// Makes the program's own control kinds for tags the toolkit does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(std::string_view tag) = 0;
};

// Builds a control tree from a layout:
//   <Window size="w,h" caption="l,t,r,b" sizebox="..." roundcorner="w,h" ...>
//     <Font id="0" name="..." size="13" bold="true" default="true"/>
//     <Default name="Button" value="attribute list"/>
//     <Style name="..." value="attribute list"/>
//     <Include source="xml/part.xml"/>          (anywhere in the tree)
//     <VerticalLayout> ... controls ... </VerticalLayout>
//   </Window>
// A control takes its kind's defaults, then its own attributes in order.
// Tags that neither the toolkit nor the callback know are left out and
// reported by UnknownTags().
class CDialogBuilder {
public:
    // From a file of the skin archive ("xml/MessageBox_Error.xml"); nullptr
    // when it is missing or not a layout.
    CControlUI* Create(std::string_view file, const SkinArchive& archive, IDialogBuilderCallback* callback,
                       CPaintManagerUI* manager, CControlUI* parent = nullptr);
    // From layout text.
    CControlUI* CreateFromText(std::string_view xml, const SkinArchive* archive,
                               IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                               CControlUI* parent = nullptr);

    const std::vector<std::string>& UnknownTags() const { return unknownTags_; }
    const std::string& GetLastError() const { return lastError_; }

    // The toolkit's own kind for a tag, or nullptr.
    static CControlUI* CreateStandardControl(std::string_view tag);

private:
    std::vector<std::string> unknownTags_;
    std::string lastError_;
    int includeDepth_ = 0;
};

}  // namespace korvane::toolkit
