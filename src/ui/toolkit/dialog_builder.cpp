/*
 * Turns layout XML, from a skin archive or from text, into a tree of controls. CDialogBuilder
 * parses the text with pugixml and hands a top <Window> element's attributes and resources to the
 * paint manager. The anonymous Builder then walks the elements depth first. It makes each control
 * from the toolkit's own tags or the callback, joins it to the manager, applies defaults and
 * attributes, and adds it to its parent before building its children. Includes reuse the same
 * Builder, and its include depth is a reference to the CDialogBuilder's counter, so nesting is
 * bounded across all of them.
 */
#include "ui/toolkit/dialog_builder.h"

#include <pugixml.hpp>

#include "ui/toolkit/attribute_values.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/container.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/option.h"
#include "ui/toolkit/paint_manager.h"
#include "ui/toolkit/progress.h"
#include "ui/toolkit/rich_edit.h"
#include "ui/toolkit/skin_archive.h"
#include "ui/toolkit/tree_view.h"
#include "ui/toolkit/virtual_list.h"

namespace korvane::toolkit {
namespace {

// Includes nest at most this deep, so that a layout that includes itself
// ends.
constexpr int kMaxIncludeDepth = 8;

// Adds a child where its parent keeps such children: tree nodes under
// nodes, everything else through the container's Add.
bool AddChild(CControlUI* parent, CControlUI* child) {
    // A tree node takes tree node children through AddChildNode; any other child of a tree node
    // falls through to the container check below.
    if (auto* node = As<CTreeNodeUI>(parent)) {
        if (auto* childNode = As<CTreeNodeUI>(child)) return node->AddChildNode(childNode);
    }
    if (auto* container = As<CContainerUI>(parent)) return container->Add(child);
    // A parent that is neither a tree node nor a container cannot hold the child, so the child is
    // deleted here and false tells Parse to skip its subtree.
    delete child;
    return false;
}

// Holds one build's state; unknownTags and includeDepth refer to the CDialogBuilder's members, so
// what nested includes record or count outlives this object.
struct Builder {
    const SkinArchive* archive;
    IDialogBuilderCallback* callback;
    CPaintManagerUI* manager;
    std::vector<std::string>& unknownTags;
    int& includeDepth;

    void ReadWindow(const pugi::xml_node& window) {
        // Without a manager, the window's attributes, fonts, defaults, styles and resource
        // includes are all ignored.
        if (manager == nullptr) return;
        for (const pugi::xml_attribute& attribute : window.attributes()) {
            manager->SetWindowAttribute(attribute.name(), attribute.value());
        }
        for (const pugi::xml_node& child : window.children()) {
            const std::string_view tag = child.name();
            if (tag == "Font") {
                FontInfo font;
                font.name = child.attribute("name").as_string();
                font.SetSize(child.attribute("size").as_string());
                font.bold = ParseBool(child.attribute("bold").as_string());
                font.underline = ParseBool(child.attribute("underline").as_string());
                font.italic = ParseBool(child.attribute("italic").as_string());
                manager->AddFont(font, ParseBool(child.attribute("default").as_string()));
            } else if (tag == "Default") {
                manager->AddDefaultAttributeList(child.attribute("name").as_string(), child.attribute("value").as_string());
            } else if (tag == "Style") {
                manager->AddStyle(child.attribute("name").as_string(), child.attribute("value").as_string());
            } else if (tag == "Include") {
                IncludeResources(child.attribute("source").as_string());
            }
        }
    }

    // Fonts, defaults and styles shared by several layouts, in a file whose
    // top element is <Resources>.
    void IncludeResources(std::string_view source) {
        // Resource files that include each other stop at depth 8, where further includes are
        // dropped without a message.
        if (archive == nullptr || includeDepth >= kMaxIncludeDepth) return;
        const auto text = archive->ReadFile(source);
        pugi::xml_document document;
        if (!text || !document.load_buffer(text->data(), text->size())) return;
        // A missing or malformed file, or one whose top element is not <Resources>, adds nothing.
        if (std::string_view(document.document_element().name()) != "Resources") return;
        ++includeDepth;
        ReadWindow(document.document_element());
        --includeDepth;
    }

    // Builds the children of node under parent; returns the first control
    // made at this level.
    CControlUI* Parse(const pugi::xml_node& node, CControlUI* parent) {
        CControlUI* first = nullptr;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view tag = child.name();
            // Resource and window tags are read only by ReadWindow, so inside the control tree
            // they are passed over without making a control.
            if (tag == "Font" || tag == "Default" || tag == "Style" || tag == "Window" || tag == "Resources") {
                continue;
            }
            if (tag == "Include") {
                // An included layout's controls go under the same parent; its first control can
                // become this level's first, which at the top level makes it the window's root.
                CControlUI* included = Include(child.attribute("source").as_string(), parent);
                if (first == nullptr) first = included;
                continue;
            }
            CControlUI* control = CDialogBuilder::CreateStandardControl(tag);
            // Toolkit tags win: the callback is asked only for tags that CreateStandardControl
            // does not know.
            if (control == nullptr && callback != nullptr) control = callback->CreateControl(tag);
            if (control == nullptr) {
                // The tag is recorded each time it appears, so a repeated unknown tag is listed
                // repeatedly, and its child elements are never visited.
                unknownTags.emplace_back(tag);
                continue;
            }
            if (parent == nullptr && first != nullptr) {
                // A window has one root control; the rest is not shown.
                delete control;
                continue;
            }
            // The control joins the window first, so that styles and option
            // groups resolve; then it takes its attributes and children.
            if (manager != nullptr) control->SetManager(manager, parent, false);
            // A <Default> list registered for this tag is applied before the element's own
            // attributes, so the element's attributes are set after it.
            if (manager != nullptr) {
                const std::string defaults = manager->GetDefaultAttributeList(tag);
                if (!defaults.empty()) control->ApplyAttributeList(defaults);
            }
            for (const pugi::xml_attribute& attribute : child.attributes()) {
                control->SetAttribute(attribute.name(), attribute.value());
            }
            // If the parent refuses the child, its subtree is not built and it cannot become this
            // level's first control.
            if (parent != nullptr && !AddChild(parent, control)) continue;
            // Children are built only once the control is in its parent, so while they are added
            // their parent already has its manager, attributes and place in the tree.
            Parse(child, control);
            if (first == nullptr) first = control;
        }
        return first;
    }

    CControlUI* Include(std::string_view source, CControlUI* parent) {
        // A missing archive, a missing file, malformed XML and depth 8 all give nullptr, which the
        // caller treats as nothing included.
        if (archive == nullptr || includeDepth >= kMaxIncludeDepth) return nullptr;
        const auto text = archive->ReadFile(source);
        if (!text) return nullptr;
        pugi::xml_document document;
        if (!document.load_buffer(text->data(), text->size())) return nullptr;
        ++includeDepth;
        // Parsing from the document node makes the included file's top element itself a control
        // under parent; a top element of <Window> or <Resources> is skipped, so such a file adds
        // no controls.
        CControlUI* first = Parse(document, parent);
        --includeDepth;
        return first;
    }
};

}  // namespace

// Exact, case-sensitive match; each call allocates a new control that the caller owns, and an
// unknown tag gives nullptr so the callback can be tried.
CControlUI* CDialogBuilder::CreateStandardControl(std::string_view tag) {
    if (tag == "Control") return new CControlUI();
    if (tag == "Container") return new CContainerUI();
    if (tag == "VerticalLayout") return new CVerticalLayoutUI();
    if (tag == "HorizontalLayout") return new CHorizontalLayoutUI();
    if (tag == "TabLayout") return new CTabLayoutUI();
    if (tag == "Label") return new CLabelUI();
    if (tag == "Text") return new CTextUI();
    if (tag == "Button") return new CButtonUI();
    if (tag == "Option") return new COptionUI();
    if (tag == "CheckBox") return new CCheckBoxUI();
    if (tag == "Progress") return new CProgressUI();
    if (tag == "List") return new CListUI();
    if (tag == "ListHeader") return new CListHeaderUI();
    if (tag == "ListHeaderItem") return new CListHeaderItemUI();
    if (tag == "ListLabelElement") return new CListLabelElementUI();
    if (tag == "ListContainerElement") return new CListContainerElementUI();
    if (tag == "TreeView") return new CTreeViewUI();
    if (tag == "TreeNode") return new CTreeNodeUI();
    if (tag == "RichEdit") return new CRichEditUI();
    if (tag == "VirtualList") return new CVirtualListUI();
    if (tag == "VirtualColumn") return new CVirtualColumnUI();
    return nullptr;
}

CControlUI* CDialogBuilder::Create(std::string_view file, const SkinArchive& archive,
                                   IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
    const auto text = archive.ReadFile(file);
    if (!text) {
        lastError_ = "the skin has no layout " + std::string(file);
        return nullptr;
    }
    return CreateFromText(*text, &archive, callback, manager, parent);
}

CControlUI* CDialogBuilder::CreateFromText(std::string_view xml, const SkinArchive* archive,
                                           IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                           CControlUI* parent) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        // lastError_ is set only on failure, so after a success it still holds any earlier
        // message.
        lastError_ = std::string("layout is not well-formed XML: ") + parsed.description();
        return nullptr;
    }
    // A nullptr archive makes every layout and resource include a no-op.
    Builder builder{archive, callback, manager, unknownTags_, includeDepth_};
    pugi::xml_node top = document.document_element();
    // With a <Window> top, its attributes and resources go to the manager and its child elements
    // become the controls; any other top element is parsed from the document node, so it becomes
    // the root control itself.
    if (std::string_view(top.name()) == "Window") {
        builder.ReadWindow(top);
    } else {
        top = document;
    }
    CControlUI* root = builder.Parse(top, parent);
    // This also covers a layout with only unknown tags, only resources, or controls that the
    // parent refused.
    if (root == nullptr) lastError_ = "the layout has no controls";
    return root;
}

}  // namespace korvane::toolkit
