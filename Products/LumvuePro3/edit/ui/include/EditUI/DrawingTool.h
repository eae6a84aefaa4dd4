// The drawing tools that the viewer frame drives on the edit view in edit mode: exactly one at a
// time, made by its id (CreateDrawingTool), handed presses, moves and releases in image pixels
// (top-down) with the mouse flags (1 left, 2 right, 4 Shift, 8 Ctrl). A brush works on a 24-bit
// copy of the current image that the edit view shows while the stroke lasts, and commits the
// finished result to the edit manager with an undo step. The stroke arithmetic is Edit's
// (Edit/BrushStroke.h); the host is the frame's IDrawingToolHostApp.
#pragma once

#include <memory>

#include "Edit/BrushStroke.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CEditMgr;
class CLayerView;
class CViewTabManager;
class IDrawingToolHostApp;
struct DrawingToolSettings;
using DrawSettings = DrawingToolSettings;
struct EditMaskBuffer;

class CDrawingTool {
public:
    static constexpr int kNoTool = 0, kRectSelect = 2, kFreeSelect = 3, kMagicWand = 13, kClone = 19, kRepair = 24;
    // Mouse flags of the presses and releases.
    static constexpr int kLeft = 1, kRight = 2, kShift = 4, kControl = 8;

    CDrawingTool(int toolId, IDrawingToolHostApp* host);
    virtual ~CDrawingTool();
    CDrawingTool(const CDrawingTool&) = delete;
    CDrawingTool& operator=(const CDrawingTool&) = delete;

    // 1 while the tool holds the press (a stroke runs).
    virtual int OnButtonDown(int /*x*/, int /*y*/, int /*flags*/) { return 0; }
    virtual void OnMove(int /*x*/, int /*y*/, int /*flags*/) {}
    virtual void OnButtonUp(int /*x*/, int /*y*/, int /*flags*/) {}
    virtual void Reserved(int, int) {}
    virtual int IsBrushTool(int /*ignored*/) { return 0; }
    virtual int SupportsPixelFormat(int /*format*/) { return 1; }
    virtual int GetToolId() { return m_toolId; }

    // The shared operations of the brushes (the heal brush uses them too).
    // Whether the edit view is the one shown: its tab manager's current view is the edited one;
    // a view without tabs, or no host, counts as shown.
    bool IsEditTabActive();
    // The image the edit view shows (the edit manager's, reduced to 8 bits a channel; the host's
    // display image without a manager) and its size.
    CDIBPtr GetDisplayImage();
    SIZE GetImageSize();
    // The edit manager's working image at full depth.
    CDIBPtr GetCurrentImage();
    void InvalidateImageRect(const RECT& rect, bool update);
    // A 24-bit copy of the current image becomes the working image and the view shows it; false
    // when it cannot be made.
    bool CreateWorkingImage();
    // The working image goes; the view shows the display image again.
    void ReleaseWorkingImage();
    // The result becomes the edit manager's image with an undo step over `rect` (image pixels),
    // named by string `nameId`.
    void CommitResult(const CDIBPtr& result, const RECT& rect, unsigned nameId);
    void ShowWaitCursor(bool on);
    EditMaskBuffer* GetSelectionMask();

    // The brushes' source marker: a cross of ±kMarkerArm and a disc of kMarkerRadius (window
    // pixels) over the source position, drawn last in every paint of the view, never into the
    // working copy, so nothing of it is ever cloned.
    static constexpr int kMarkerArm = 10, kMarkerRadius = 5;
    bool IsMarkerShown() const { return m_markerShown; }
    POINT GetMarker() const { return m_marker; }

protected:
    CEditMgr* GetEditMgr();
    // The host's edit view, fetched again at each use; null without one.
    CLayerView* GetView();
    CViewTabManager* GetTabManager();
    const DrawSettings& Settings();
    // The brush the settings record describes: size, feather, blend mode and opacity.
    CloneBrushSettings BrushFromSettings();
    // The marker moves to `at` (image pixels) and shows; hidden, it leaves the view's paint.
    void MoveMarker(POINT at);
    void HideMarker();
    // A brush pressed before its source was chosen: message 32959 to the frame and to the view
    // tab manager, each once.
    void PostSourceNeeded();

    int m_toolId;
    IDrawingToolHostApp* m_host;
    CDIBPtr m_spare, m_strokeMask, m_working;
    int m_waitCursor = 0;
    // What the tool paints with while the host has no settings record: its start values, with
    // the opacity the host would give this tool.
    std::unique_ptr<DrawSettings> m_fallback;

private:
    bool m_markerShown = false;
    POINT m_marker{};
};

// The clone brush: a right press picks the source, a left stroke paints the source's pixels at
// the same offset. States: no source → source set → stroking → source set.
class CCloneTool : public CDrawingTool {
public:
    static constexpr unsigned kSourceSetSinkText = 26895, kStepName = 26898, kSourceSetText = 26967;

    explicit CCloneTool(IDrawingToolHostApp* host) : CDrawingTool(kClone, host) {}
    ~CCloneTool() override;

    int OnButtonDown(int x, int y, int flags) override;
    void OnMove(int x, int y, int flags) override;
    void OnButtonUp(int x, int y, int flags) override;
    int IsBrushTool(int) override { return 1; }
    int SupportsPixelFormat(int format) override { return format == 40 || format == 48; }

    bool IsStroking() const { return m_stroking; }
    const CCloneStroke& Stroke() const { return m_stroke; }

private:
    CloneBrushSettings Brush() { return BrushFromSettings(); }
    void Paint(POINT from, POINT to);
    void EndStroke();

    CDIBPtr m_deep;
    POINT m_last{};
    RECT m_bounds{};
    bool m_stroking = false;
    int m_painted = 0;  // segments of this stroke that painted
    CCloneStroke m_stroke;
};

// The magic wand: a release selects by colour through the view's selection mask; Shift adds,
// Ctrl subtracts, both add, neither replaces.
class CMagicWandTool : public CDrawingTool {
public:
    static constexpr unsigned kStepName = 26960;
    explicit CMagicWandTool(IDrawingToolHostApp* host) : CDrawingTool(kMagicWand, host) {}
    void OnButtonUp(int x, int y, int flags) override;
};

// The rectangle and free-hand selections: the view's own selection gestures do the work.
class CRectSelectTool : public CDrawingTool {
public:
    explicit CRectSelectTool(IDrawingToolHostApp* host) : CDrawingTool(kRectSelect, host) {}
};
class CFreeSelectTool : public CDrawingTool {
public:
    explicit CFreeSelectTool(IDrawingToolHostApp* host) : CDrawingTool(kFreeSelect, host) {}
};

// The tool of an id (0, 2, 3, 13, 19, 24); null for any other.
std::unique_ptr<CDrawingTool> CreateDrawingTool(int id, IDrawingToolHostApp* host);
// The opacity a host gives its settings when it makes the tool: 100 for the clone brush, 80 for
// the heal brush; other tools leave it.
void SetDrawingToolOpacity(int id, DrawSettings& settings);

// The host's side of its one drawing tool: made by id, and the edit view's presses, moves and
// releases (window pixels) mapped to image pixels and handed on.
class CDrawingToolDriver {
public:
    explicit CDrawingToolDriver(IDrawingToolHostApp* host) : m_host(host) {}
    // The current tool goes, the tool of the id comes; a brush sets the settings' opacity.
    void SetDrawingTool(int id, DrawSettings* settings);
    CDrawingTool* GetTool() const { return m_tool.get(); }
    // The tool holds the press (a stroke runs), so the view's own handling stays out.
    int IsCaptured() const { return m_captured; }
    // A press inside the view's client area reaches a tool with a nonzero id; whether it was inside.
    int ButtonDown(CLayerView& view, int flags, int x, int y);
    void MouseMove(CLayerView& view, int x, int y);
    // A release inside the client area, and any release while the tool holds the press: a stroke
    // released off the view ends there instead of running on to the next press.
    int ButtonUp(CLayerView& view, int flags, int x, int y);

private:
    bool Takes(CLayerView& view, int x, int y) const;
    IDrawingToolHostApp* m_host;
    std::unique_ptr<CDrawingTool> m_tool;
    int m_captured = 0;
};
