// The two interfaces through which the editing components (the edit manager, its filter dialogs
// and pages, its drawing tools) reach the viewer frame that hosts them. Only the frame implements
// them; a component gets a pointer to the interface part and never sees the frame. They are C++
// interfaces of the program, not part of the plug-in interface: no plug-in or component library
// outside the program receives them.
//
// The operations stand in a fixed order (the components were written against it); the comment of
// each gives its position. The positions with a default answer it without looking at their
// arguments; the others every host must answer.
#pragma once

#include <string>

#include "ImageOps/ImagePtr.h"

// The viewer's drawing-tool settings record (Viewer/DrawingToolSettings.h), by the name the
// interfaces were written with.
struct DrawingToolSettings;
using DrawSettings = DrawingToolSettings;
struct AsShotWhiteBalance;

// A window or cursor of the host, opaque to the components.
using HostWindowHandle = void*;
using HostCursorHandle = void*;

// What the develop filter hands back when it reports its result or closes.
struct DevelopDoneResult {
    CImagePtr image;         // the develop page's current image
    CImagePtr secondImage;   // passed on unchanged
    std::wstring description;  // for the undo label
    int closing = 0;         // develop mode ends
    CImagePtr reserved;
    int keep = 0;            // the develop filter only reports and stays open
};

// The camera facts the develop page shows for the current item.
struct DevelopCameraInfo {
    float measured[3]{};
    unsigned char zero[8]{};
    int code = 9;
};

// The develop page's data that a save in develop mode carries unchanged: the source to develop
// (none while only a reduced picture stands in), the camera's four as-shot multipliers and the
// settings text.
struct SaveDevelopData {
    CImagePtr image;
    float values[4]{};
    std::wstring text;
};

// The view tab manager as the edit views drive it while the user pans or drags a scroll bar in
// the develop layout: the second view moves, and the main view comes back at the new place.
class IViewTabNavigation {
public:
    virtual ~IViewTabNavigation() = default;
    virtual int ShowsSecondView() = 0;
    virtual void SwitchToSecondView(int show) = 0;
    // The shown view takes a press at a client point over as the start of its pan.
    virtual void TakeOverPan(int x, int y) = 0;
    // A scroll-bar action of the main view, for the shown view.
    virtual void PassScroll(int vertical, int code, int position) = 0;
};

class IHostAppCB {
public:
    virtual ~IHostAppCB() = default;

    /*  0 */ virtual int StepProgress(int done, int total) = 0;
    /*  1 */ virtual void BeginProgress(int dialogMode, const wchar_t* name) = 0;
    /*  2 */ virtual void EndProgress() = 0;
    /*  3 */ virtual void OnFilterApplied(const CImagePtr& image, const CImagePtr& second, const std::wstring& description,
                                         int keepOpen) = 0;
    /*  4 */ virtual int OnFilterCancelled() = 0;
    /*  5 */ virtual void OnDoneDevelopMode(DevelopDoneResult& result) = 0;
    /*  6 */ virtual int IsHostReady() = 0;
    /*  7 */ virtual int OnFilterClosed() = 0;
    /*  8 */ virtual void Undo() = 0;
    /*  9 */ virtual void Redo() = 0;
    /* 10 */ virtual int GetUndoPosition() = 0;
    /* 11 */ virtual int CanRedo() = 0;
    /* 12 */ virtual const wchar_t* GetUndoName() = 0;
    /* 13 */ virtual const wchar_t* GetRedoName() = 0;
    /* 14 */ virtual int ExportDevelopedImage(std::wstring /*settings*/) { return 0; }
    /* 15 */ virtual int ConfirmLeaveItem() = 0;
    /* 16 */ virtual int ShowPreviewWindow(int show) = 0;
    /* 17 */ virtual HostWindowHandle SetEditViewState(const wchar_t* text, int flag) = 0;
    /* 18 */ virtual void RebuildEditPreview(int layer) = 0;
    // The view tabs' compare button: 19 released shows the edited tab, 20 held the original.
    /* 19 */ virtual void SelectWorkingTab() = 0;
    /* 20 */ virtual void SelectOtherTab() = 0;
    /* 21 */ virtual int RequestLeaveEditMode() = 0;
    /* 22 */ virtual void SetEditViewStateQuiet(const wchar_t* text, int flag) = 0;
    /* 23 */ virtual int OnToolButtonDown(int button, int x, int y) = 0;
    /* 24 */ virtual int OnToolMouseMove(int button, int x, int y) = 0;
    /* 25 */ virtual HostCursorHandle UpdateToolCursor(int flags, int x, int y) = 0;
    /* 26 */ virtual void OnToolNotice(int first, int second) = 0;
    /* 27 */ virtual int ShowToolCursor(int /*on*/) { return 0; }
    /* 28 */ virtual int IsEditCursorShown() { return 0; }
    /* 29 */ virtual void SetToolActive(int value) = 0;
    /* 30 */ virtual int GetEditViewValue() = 0;
    /* 31 */ virtual void SetToolGroupValue(int value) = 0;
    /* 32 */ virtual void ZoomIn() = 0;
    /* 33 */ virtual void ZoomOut() = 0;
    /* 34 */ virtual void SetFixedZoom(int value) = 0;
    /* 35 */ virtual int SelectEditTool(int tool, int flags) = 0;
    /* 36 */ virtual DrawSettings* GetDrawSettings() = 0;
    /* 37 */ virtual void UpdateBrushCursor() = 0;
    /* 38 */ virtual HostWindowHandle GetEditView() { return nullptr; }
    /* 39 */ virtual void RestoreHistogramPane() {}
    /* 40 */ virtual void HideHistogramPane() {}
    /* 41 */ virtual void SetHistogramMode(int /*mode*/) {}
    /* 42 */ virtual void SetEditViewShown(int /*show*/) {}
    /* 43 */ virtual int ToggleHistogramPane() { return 0; }
    /* 44 */ virtual int IsHistogramPaneVisible() { return 0; }
    /* 45 */ virtual void UpdateHistogram(const CImagePtr& /*image*/, int /*index*/) {}
    /* 46 */ virtual void SetHistogramValues(int /*first*/, int /*second*/) {}
    /* 47 */ virtual void* GetHistogram() { return nullptr; }
    /* 48 */ virtual void RepaintHistogramPane() {}
    /* 49 */ virtual void RefreshEditManager() {}
    /* 50 */ virtual int FillDevelopCameraInfo(DevelopCameraInfo* /*info*/) { return 0; }
    /* 51 */ virtual int SaveImage(int /*useDefaults*/, std::wstring /*fileName*/, const SaveDevelopData* /*develop*/,
                                   int /*value1*/, int /*value2*/, int /*addSavedCopy*/, int /*reserved*/) {
        return 0;
    }
    /* 52 */ virtual void OnEditNotify(int /*kind*/, const void* /*record*/) {}
    /* 53 */ virtual void GetCurrentPageSize(int* /*width*/, int* /*height*/, int /*page*/) {}
    /* 54 */ virtual int ExpandTextTemplate(int /*pick*/, std::wstring* /*text*/, int /*expand*/) { return 0; }
    /* 55 */ virtual int QueryHostValue(int /*first*/, int /*second*/, int /*third*/) { return 0; }
    /* 56 */ virtual void SetLayerViewValue(int /*value*/) {}
    /* 57 */ virtual void PassEditValue(int /*value*/) {}
    /* 58 */ virtual void RefreshEditTools() {}
    /* 59 */ virtual void RefreshEditLayers() {}
    /* 60 */ virtual int CheckCanvasSize(int /*rebuild*/) { return 0; }
    /* 61 */ virtual void SetEditValueFirst(int /*value*/) {}
    /* 62 */ virtual void PassEditValueAndRedraw(int /*value*/) {}
    /* 63 */ virtual void SetEditValueSecond(int /*value*/) {}
    /* 64 */ virtual int QueryHostFirst() { return 0; }
    /* 65 */ virtual int QueryHostSecond() { return 0; }
    /* 66 */ virtual void Next() {}
    /* 67 */ virtual void Previous() {}
    /* 68 */ virtual void GoTo(int /*index*/) {}
    /* 69 */ virtual void OnDevelopImageDecoded(const CImagePtr& /*image*/) {}
    /* 70 */ virtual void PassEditCommand() {}
    /* 71 */ virtual void SwitchDevelopToEdit() {}
    /* 72 */ virtual void SwitchEditToDevelop() {}
    /* 73 */ virtual void PassToActivePage(int /*first*/, int /*second*/) {}
    /* 74 */ virtual int IsCurrentItemSavable(int* /*out*/) { return 0; }
    // What the filter pages and the edit view ask besides: whether the drawing tool holds the
    // mouse, the state that pans the edit view while Space is down, a release for the tool (the
    // press and move are 23 and 24), and the tab manager of position 38 as it navigates.
    /* 75 */ virtual int IsForwardCaptured() { return 0; }
    /* 76 */ virtual void SetSpaceKeyState(int /*down*/) {}
    /* 77 */ virtual int OnToolButtonUp(int /*button*/, int /*x*/, int /*y*/) { return 0; }
    /* 78 */ virtual IViewTabNavigation* GetViewTabNavigation() { return nullptr; }
    // The white balance the camera was set to for the picture being developed, from its EXIF
    // fields; 0 (the record untouched) when the picture does not tell it.
    /* 79 */ virtual int GetAsShotWhiteBalance(AsShotWhiteBalance* /*record*/) { return 0; }
};

class IEditManager;
struct EditMaskBuffer;

class IDrawingToolHostApp {
public:
    virtual ~IDrawingToolHostApp() = default;

    /*  0 */ virtual IEditManager* GetEditManager() = 0;
    /*  1 */ virtual HostWindowHandle GetToolEditView() = 0;
    /*  2 */ virtual CImagePtr* GetToolImage(CImagePtr* out) = 0;
    /*  3 */ virtual void OnToolRegion(int left, int top, int right, int bottom) = 0;
    /*  4 */ virtual int ApplyToolImage(const CImagePtr& image, int unused1, int value, int unused2) = 0;
    /*  5 */ virtual void SetPanelLayer(int layer) = 0;
    /*  6 */ virtual DrawSettings* GetToolDrawSettings() = 0;
    /*  7 */ virtual void OnToolPoint(int x, int y) = 0;
    /*  8 */ virtual void OnToolState(int state) = 0;
    /*  9 */ virtual int GetToolFlags() = 0;
    /* 10 */ virtual int GetToolForeground() = 0;
    /* 11 */ virtual int GetToolBackground() = 0;
    /* 12 */ virtual void OnToolFirst(int value) = 0;
    /* 13 */ virtual void OnToolSecond(int value) = 0;
    /* 14 */ virtual int GetToolValue() = 0;
    /* 15 */ virtual HostWindowHandle GetToolFrame() = 0;
    // The magic wand's new selection: a copy becomes the edit view's selection, the step named
    // `name`. A host without a selection ignores it.
    /* 16 */ virtual void SetToolSelection(const EditMaskBuffer& /*mask*/, const wchar_t* /*name*/) {}
};

// Which of the three brush sizes of the drawing settings a tool kind paints with (1-3), 0 for a
// kind that has no brush cursor.
inline int BrushSizeSlotForToolKind(int kind) {
    switch (kind) {
        case 5:
        case 19:
        case 22:
        case 23:
        case 24: return 1;
        case 11: return 2;
        case 17:
        case 18: return 3;
        default: return 0;
    }
}
