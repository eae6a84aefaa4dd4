/*
 * Maps a tool id to a new view tool owned by the caller, or to null for an unknown id; the two
 * tools tested by name come first, then the list of small ones.
 */
#include "EditUI/SmallViewTools.h"

#include "EditUI/DragTool.h"
#include "EditUI/PerspectiveTool.h"
#include "EditUI/PickerTools.h"
#include "EditUI/PreviewLocationTool.h"
#include "EditUI/RedeyeTool.h"
#include "EditUI/SelectionTool.h"
#include "EditUI/WatermarkTool.h"

namespace {

// Each instance knows one tool class, and the shared signature lets them sit in one list that is
// tried in order.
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

std::unique_ptr<CEditViewTool> CreateEditViewTool(const ToolGuid& id, IFilterCB* manager) {
    if (id == CRedeyeTool::kId)
        return std::make_unique<CRedeyeTool>(manager);
    if (id == CWatermarkTool::kId)
        return std::make_unique<CWatermarkTool>();
    return CreateSmallViewTool(id);
}
