#include "ui/controls/list_container_node.h"

namespace korvane::ui {

std::string CListContainerNodeUI::GetClass() const { return "ListContainerNodeUI"; }

void* CListContainerNodeUI::GetInterface(std::string_view name) {
    return name == "ListContainerNodeUI" ? this : CListContainerElementUI::GetInterface(name);
}

}  // namespace korvane::ui
