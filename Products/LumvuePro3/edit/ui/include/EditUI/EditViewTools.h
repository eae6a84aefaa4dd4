// The editing tools the filter dialogs ask the edit manager for, by identifier, and the place one
// of them lives while it is an edit view's current tool.
#pragma once

#include <memory>

#include <wx/weakref.h>

#include "Edit/FilterCB.h"
#include "EditUI/EditViewTool.h"

class CEditDIBView;
class CFilterGrid;

// A new tool of a known identifier (the small view tools, the crop tools, and the tools with a
// layer of their own: red-eye box, watermark, which the edit `manager` serves); null for any other.
std::unique_ptr<CEditViewTool> CreateEditViewTool(const ToolGuid& id, IFilterCB* manager);

// The tool a dialog asked for and the grid it shows, on one edit view. The view may go first
// (the frame destroys its windows before the editor): the slot then only frees the tool.
class CEditViewToolSlot {
public:
    CEditViewToolSlot() = default;
    CEditViewToolSlot(const CEditViewToolSlot&) = delete;
    CEditViewToolSlot& operator=(const CEditViewToolSlot&) = delete;
    ~CEditViewToolSlot();

    // The current tool is replaced by a new one of `id` on `view`; its subject part, or null
    // (no view, or an identifier no tool has).
    void* Create(CEditDIBView* view, const ToolGuid& id, IFilterCB* manager);
    void* Get() const;
    void Delete();
    void ShowGrid(CEditDIBView* view, CFilterGrid* grid);

private:
    std::unique_ptr<CEditViewTool> m_tool;
    wxWeakRef<CEditDIBView> m_view, m_gridView;
};
