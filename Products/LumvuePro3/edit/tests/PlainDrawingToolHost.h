// A drawing tool's host for the tools' tests and benchmarks: the edit manager whose picture the
// tool paints on and the drawing settings; every other operation of the host does nothing, and
// there is no edit view or frame unless a derived host gives one.
#pragma once

#include "EditManager/EditMgr.h"
#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

class PlainDrawingToolHost : public IDrawingToolHostApp {
public:
    CEditMgr* manager = nullptr;
    DrawSettings settings = MakeViewerDrawingToolSettings({});

    IEditManager* GetEditManager() override { return manager; }
    HostWindowHandle GetToolEditView() override { return nullptr; }
    CImagePtr* GetToolImage(CImagePtr* out) override {
        *out = manager ? CImagePtr(manager->GetWorkingImage()) : CImagePtr();
        return out;
    }
    void OnToolRegion(int, int, int, int) override {}
    int ApplyToolImage(const CImagePtr&, int, int, int) override { return 0; }
    void SetPanelLayer(int) override {}
    DrawSettings* GetToolDrawSettings() override { return &settings; }
    void OnToolPoint(int, int) override {}
    void OnToolState(int) override {}
    int GetToolFlags() override { return 0; }
    int GetToolForeground() override { return 0; }
    int GetToolBackground() override { return 0; }
    void OnToolFirst(int) override {}
    void OnToolSecond(int) override {}
    int GetToolValue() override { return 0; }
    HostWindowHandle GetToolFrame() override { return nullptr; }
};
