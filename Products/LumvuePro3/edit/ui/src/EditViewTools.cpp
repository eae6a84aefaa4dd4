/*
 * Makes view tools from their ids and manages the one tool and the one filter grid in use. The
 * slot owns its tool, while the view has only a plain pointer to it, so Delete detaches the tool
 * from the view before freeing it.
 */
#include "EditUI/EditViewTools.h"

#include "EditUI/BubbleTextTool.h"
#include "EditUI/CropTool.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FreeAngleCropTool.h"
#include "EditUI/GeometryCropTool.h"
#include "EditUI/RedeyeTool.h"
#include "EditUI/SmallViewTools.h"
#include "EditUI/WatermarkTool.h"
#include "Foundation/TestEvents.h"

namespace {

// Gives null when the id belongs to another tool. As every instance has the same signature, they
// can be tried in one loop.
template <class Tool>
std::unique_ptr<CEditViewTool> Make(const ToolGuid& id) {
    return id == Tool::kToolId ? std::make_unique<Tool>() : nullptr;
}

}  // namespace

std::unique_ptr<CEditViewTool> CreateEditViewTool(const ToolGuid& id, IFilterCB* manager) {
    if (id == CRedeyeTool::kId) return std::make_unique<CRedeyeTool>(manager);
    if (id == CWatermarkTool::kId) return std::make_unique<CWatermarkTool>();
    if (id == CBubbleTextTool::kId) return std::make_unique<CBubbleTextTool>();
    if (auto tool = CreateSmallViewTool(id)) return tool;
    for (auto make : {Make<CCropTool>, Make<CFreeAngleCropTool>, Make<CGeometryCropTool>})
        if (auto tool = make(id)) return tool;
    return nullptr;
}

CEditViewToolSlot::~CEditViewToolSlot() {
    Delete();
    ShowGrid(nullptr, nullptr);
}

void* CEditViewToolSlot::Create(CEditDIBView* view, const ToolGuid& id, IFilterCB* manager) {
    // The old tool goes first, so after a null view or an unknown id the slot is empty and does
    // not keep the former tool.
    Delete();
    if (!view) return nullptr;
    m_tool = CreateEditViewTool(id, manager);
    test_events::Event("edit view tool").Add("made", m_tool != nullptr);
    if (!m_tool) return nullptr;
    m_view = view;
    view->SetTool(m_tool.get());
    view->Refresh();
    // Converted to CSubject before it becomes a void pointer. A caller must cast back to CSubject
    // and to nothing else, because another base could lie at a different address.
    return static_cast<CSubject*>(m_tool.get());
}

void* CEditViewToolSlot::Get() const { return m_tool ? static_cast<CSubject*>(m_tool.get()) : nullptr; }

void CEditViewToolSlot::Delete() {
    if (!m_tool) return;
    // The view may be gone or may have been given another tool since; only our own tool is taken
    // off it.
    if (CEditDIBView* view = m_view.get(); view && view->GetTool() == m_tool.get()) {
        view->SetTool(nullptr);
        view->Refresh();
    }
    m_view = nullptr;
    m_tool.reset();
}

void CEditViewToolSlot::ShowGrid(CEditDIBView* view, CFilterGrid* grid) {
    // When the grid moves to another view, the former view loses it first. A null grid clears the
    // given view, and two nulls clear whatever is showing.
    if (CEditDIBView* shown = m_gridView.get(); shown && shown != view) {
        shown->SetFilterGrid(nullptr);
        shown->Refresh();
    }
    m_gridView = grid ? view : nullptr;
    if (view) {
        view->SetFilterGrid(grid);
        view->Refresh();
    }
}
