// The viewer frame's part that the editing components see: both host interfaces, answered by the
// frame. The edit view, the view tab manager and the drawing tools are the editor's; until the
// editor brings them, the operations on them answer as a host without them.
#pragma once

#include <memory>

#include "Viewer/DrawingToolSettings.h"
#include "Viewer/HostCallbacks.h"

class CDrawingToolDriver;
class Viewer;

class ViewerHostCallbacks : public IHostAppCB, public IDrawingToolHostApp {
public:
    // The drawing-tool settings start from the system font's facts.
    explicit ViewerHostCallbacks(Viewer& viewer);
    ~ViewerHostCallbacks() override;

    // IHostAppCB.
    int StepProgress(int done, int total) override;
    void BeginProgress(int dialogMode, const wchar_t* name) override;
    void EndProgress() override;
    void OnFilterApplied(const CImagePtr& image, const CImagePtr& second, const std::wstring& description,
                         int keepOpen) override;
    int OnFilterCancelled() override;
    void OnDoneDevelopMode(DevelopDoneResult& result) override;
    int IsHostReady() override { return 1; }
    int OnFilterClosed() override;
    void Undo() override;
    void Redo() override;
    int GetUndoPosition() override;
    int CanRedo() override;
    const wchar_t* GetUndoName() override;
    const wchar_t* GetRedoName() override;
    int ExportDevelopedImage(std::wstring settings) override;
    int ConfirmLeaveItem() override;
    int ShowPreviewWindow(int show) override;
    HostWindowHandle SetEditViewState(const wchar_t* text, int flag) override;
    void RebuildEditPreview(int layer) override;
    void SelectWorkingTab() override;
    void SelectOtherTab() override;
    int RequestLeaveEditMode() override;
    void SetEditViewStateQuiet(const wchar_t* text, int flag) override;
    // The edit view's presses, moves and releases for the drawing tool (23, 24, 77), and whether
    // it holds the press (75).
    int OnToolButtonDown(int flags, int x, int y) override;
    int OnToolMouseMove(int flags, int x, int y) override;
    int OnToolButtonUp(int flags, int x, int y) override;
    int IsForwardCaptured() override;
    HostWindowHandle GetEditView() override;
    HostCursorHandle UpdateToolCursor(int, int, int) override { return nullptr; }
    void OnToolNotice(int, int) override {}
    int ShowToolCursor(int on) override;
    int IsEditCursorShown() override { return m_editCursor; }
    void SetToolActive(int value) override { m_toolActive = value; }
    int GetEditViewValue() override;
    void SetToolGroupValue(int) override {}
    void ZoomIn() override;
    void ZoomOut() override;
    void SetFixedZoom(int value) override;
    int SelectEditTool(int tool, int flags) override;
    DrawSettings* GetDrawSettings() override { return &m_drawSettings; }
    void UpdateBrushCursor() override;
    void SetHistogramMode(int mode) override;
    int IsHistogramPaneVisible() override;
    void OnEditNotify(int kind, const void* record) override;
    void Next() override;
    void Previous() override;
    void GoTo(int index) override;
    void OnDevelopImageDecoded(const CImagePtr& image) override;
    void SwitchDevelopToEdit() override;
    void SwitchEditToDevelop() override;
    int IsCurrentItemSavable(int* out) override;
    int SaveImage(int useDefaults, std::wstring fileName, const SaveDevelopData* develop, int value1, int value2,
                  int addSavedCopy, int) override;
    int GetAsShotWhiteBalance(AsShotWhiteBalance* record) override;

    // IDrawingToolHostApp.
    IEditManager* GetEditManager() override;
    HostWindowHandle GetToolEditView() override { return GetEditView(); }
    CImagePtr* GetToolImage(CImagePtr* out) override;
    void OnToolRegion(int, int, int, int) override {}
    int ApplyToolImage(const CImagePtr& image, int, int value, int) override;
    void SetPanelLayer(int) override {}
    DrawSettings* GetToolDrawSettings() override { return GetDrawSettings(); }
    void OnToolPoint(int, int) override {}
    void OnToolState(int) override {}
    int GetToolFlags() override { return 0; }
    int GetToolForeground() override { return 255; }
    int GetToolBackground() override { return 65280; }
    void OnToolFirst(int) override {}
    void OnToolSecond(int) override {}
    int GetToolValue() override { return 0; }
    HostWindowHandle GetToolFrame() override;
    void SetToolSelection(const EditMaskBuffer& mask, const wchar_t* name) override;
    // The drawing tool that SelectEditTool made, with the edit view's input for it.
    CDrawingToolDriver& DrawingTools() { return *m_drawingTools; }

    // The brush size and tool kind the last UpdateBrushCursor used (0: none).
    int BrushSlot() const { return m_brushSlot; }
    void SetToolKind(int kind) { m_toolKind = kind; }
    int ShownProgress() const { return m_shownProgress; }

private:
    bool MayLeaveItem();
    Viewer& m_viewer;
    std::unique_ptr<CDrawingToolDriver> m_drawingTools;
    DrawingToolSettings m_drawSettings;
    int m_editCursor = 0, m_toolActive = 0, m_toolKind = 0, m_brushSlot = 0;
    int m_progressDialog = 0, m_shownProgress = -1;
};

// Where StepProgress moves the status bar's progress pane (range 10000) and whether it repaints:
// only after a move of more than 1000 since the last shown value, at 0 and within 1000 of the end.
struct ProgressStep {
    int value;
    bool repaint;
};
ProgressStep StepProgressPane(int done, int total, int lastShown);

// The system font (wxSYS_SYSTEM_FONT) and the screen's dpi, as the drawing-tool settings take them.
SystemFontFacts CurrentSystemFontFacts();
