#include "EditUI/SmallViewTools.h"

#include "EditUI/DragTool.h"
#include "EditUI/PerspectiveTool.h"
#include "EditUI/PickerTools.h"
#include "EditUI/PreviewLocationTool.h"
#include "EditUI/SelectionTool.h"

namespace {

template <class Tool>
std::unique_ptr<CEditViewTool> Make(const ToolGuid& id) {
    return id == Tool::kId ? std::make_unique<Tool>() : nullptr;
}

}  // namespace

std::unique_ptr<CEditViewTool> CreateSmallViewTool(const ToolGuid& id) {
    for (auto make : {Make<CRotateAngleTool>, Make<CPointSelectTool>, Make<CColorSelectTool>, Make<CSetPreviewLocationTool>,
                      Make<CDragTool>, Make<CSelectionTool>, Make<CPerspectiveTool>})
        if (auto tool = make(id))
            return tool;
    return nullptr;
}
