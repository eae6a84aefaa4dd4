// An edit view as the edit manager sees it: the picture it shows, its zoom and visible part, and
// the filter preview drawn over it at the scale it was made at. The preview bar's view is on
// screen only while the bar is shown, which the bar's owner answers. The tool a dialog asks for
// lives on the view while the dialog keeps it.
#pragma once

#include <functional>

#include "EditManager/EditMgr.h"
#include "EditUI/EditViewTools.h"

class CEditDIBView;

class CEditViewCanvas : public IEditCanvas {
public:
    explicit CEditViewCanvas(CEditDIBView& view, std::function<bool()> shown = {});

    void ShowImage(const CDIBPtr& image) override;
    CDIBPtr GetImage() override;
    void SetPreviewImage(const CDIBPtr& preview) override;
    CDIBPtr GetPreviewImage() override;
    void GetZoom(int* num, int* den) override;
    RECT GetVisibleImageRect() override;
    int IsViewVisible() override;
    void ShowPreview(const CDIBPtr& preview, int fullWidth, int fullHeight, int num, int den) override;
    void* CreateTool(const ToolGuid& id, IFilterCB* manager) override { return m_tools.Create(&m_view, id, manager); }
    void* GetTool() override { return m_tools.Get(); }
    void DeleteTool() override { m_tools.Delete(); }
    void ShowFilterGrid(CFilterGrid* grid) override { m_tools.ShowGrid(&m_view, grid); }
    void SetScaledDrawing(int on) override;

private:
    CEditDIBView& m_view;
    std::function<bool()> m_shown;
    CEditViewToolSlot m_tools;
};
