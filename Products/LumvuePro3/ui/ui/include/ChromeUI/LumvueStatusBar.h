// The frames' status bar: panes drawn in the scheme's colours; pane 1000 shows the current
// item's indicators or the colour read-out; panes 1001 and 1002 report the background engine
// (which may be absent) and answer clicks and hovering.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "Chrome/StatusIndicators.h"
#include "Win/WinTypes.h"

class COptions;
class ResourceModule;

// What the bar asks of the background engine.
class IBackgroundEngineStatus {
public:
    virtual ~IBackgroundEngineStatus() = default;
    // 0 running, 1 paused, 2 idle.
    virtual int GetState() const = 0;
    // Whether a running task's kind lies within the mask.
    virtual bool HasRunningTaskOfType(int kindMask) const { return false; }
    // The panes' pictures: the animation of `which` (2 the imports, else the general tasks) and
    // the still strip while paused; null for none.
    virtual const wxImageList* GetStatusImageList(int which) { return nullptr; }
    virtual const wxImageList* GetPausedImageList() { return nullptr; }
    // The text of the running task whose kind lies within the mask, if any.
    virtual std::optional<std::wstring> GetCurrentTaskInfo(int kindMask) const = 0;
    virtual std::vector<int> GetTaskIds(int kindMask) const = 0;
    virtual void ActivateTask(int id) = 0;
    // The owner frame's status window of the engine (a click on pane 1001).
    virtual void ShowStatus() = 0;
};

class CLumvueStatusBar : public wxStatusBarGeneric {
public:
    static constexpr int kIndicatorPane = 1000;
    static constexpr int kEnginePane = 1001;
    static constexpr int kImportPane = 1002;
    // The bar sets its own tips (the engine's task, a pane's tip): the toolkit's automatic tips of
    // cut texts would refuse them.
    static constexpr long kStyle = wxSTB_DEFAULT_STYLE & ~wxSTB_SHOW_TIPS;

    explicit CLumvueStatusBar(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CLumvueStatusBar() override;

    // The panes by id, with their widths (-1 stretches).
    void SetPanes(const std::vector<int>& ids, const std::vector<int>& widths);
    int FieldOf(int paneId) const;

    // Where the overlay switches come from; without a source the shown flags stay.
    void SetOverlaySource(std::function<std::optional<OverlaySwitches>()> source) { m_overlays = std::move(source); }
    // The frame's options (not owned; null for none): the thumbnail overlay switches, read under
    // their group's lock, say which indicators show.
    void SetOptions(COptions* options);
    // The indicator images from the icon groups of `module` (null: the default one), at 16 x 16,
    // or 32 x 32 drawn as 16 where the window's content scale factor (or `scale`) is 2 or more.
    // Returns how many were found; a missing one draws nothing.
    int LoadIndicatorIcons(const ResourceModule* module = nullptr, double scale = 0.0);
    const wxBitmap& IndicatorIcon(int n) const { return m_icons.at(size_t(n)); }
    // Where entry `entry` of pane 1000 draws its 16 x 16 image (client pixels); false while it
    // is not shown or the bar has no pane 1000.
    bool GetIndicatorRect(int entry, wxRect& cell) const;
    // Makes the item's facts current and gives pane 1000 its width; repaints nothing.
    void SetCurrentItem(const IndicatorFacts& facts);
    const StatusIndicators& Indicators() const { return m_indicators; }
    // Pane 1000's click on an indicator: (kind, screen point).
    void SetIndicatorClickHandler(std::function<void(int, wxPoint)> handler) { m_onIndicator = std::move(handler); }

    void SetBackgroundEngine(IBackgroundEngineStatus* engine);
    // What pane 1001 or 1002 shows of the engine: a frame of the pane's animation while its tasks
    // run, the paused strip while the engine is paused, nothing otherwise (list null).
    struct EnginePicture {
        const wxImageList* list = nullptr;
        int frame = 0;
    };
    EnginePicture EnginePaneShows(int paneId) const;
    static constexpr int kEngineFrameMs = 250;
    // The colour read-out: the colour the frame gives, and the pixel under the cursor in our own
    // image views (nullopt outside them: the screen itself cannot be read everywhere).
    void SetColorReadout(bool on) { m_readout = on; }
    void SetReadoutColor(COLORREF colour) { m_readoutColor = colour; }
    void SetPixelProbe(std::function<std::optional<COLORREF>()> probe) { m_probe = std::move(probe); }

    // The size grip at the right end (on by default); the viewer turns it off while maximised.
    // It shows only while the frame can be resized and is not maximised.
    void ShowSizeGrip(bool show);
    bool IsSizeGripShown() const { return ShowsSizeGrip(); }
    // The rectangle of pane `paneId` in screen coordinates; false when the bar has no such pane.
    bool GetPaneScreenRect(int paneId, wxRect& rect) const;

    // A 16 x 16 picture drawn before the text of pane `field` (a null bitmap: none). SetPanes
    // takes every pane's picture away.
    void SetPaneIcon(int field, const wxBitmap& icon);
    const wxBitmap* PaneIcon(int field) const;

    // While set, SetStatusText through the bar changes nothing.
    void SetIgnoreText(bool ignore) { m_ignoreText = ignore; }
    // From now on a right-click on the bar does nothing (the frame's menu does not open).
    void DisableContextMenu() { m_contextMenu = false; }
    bool HasContextMenu() const { return m_contextMenu; }
    void SetStatusText(const wxString& text, int field = 0);

    // A progress bar over pane `field` (range 0 to `range`, its percentage written on it with
    // `withText`); a range of -1 takes it away. The position is kept while the bar is off.
    void SetPaneProgress(int field, int range, bool withText);
    void SetPaneProgressPos(int position);
    int GetPaneProgressPos() const { return m_progressPos; }
    // The pane that shows the bar, -1 for none.
    int ProgressPane() const { return m_progressRange > 0 ? m_progressField : -1; }
    // A pane without its frame (a pane of width 0, the activity panes), or with it.
    void SetPaneBorderless(int field, bool borderless);
    bool IsPaneBorderless(int field) const;
    // The tool tip while the pointer rests on pane `field`; empty for none.
    void SetPaneTip(int field, const wxString& tip);

    // The whole bar into `dc` (the paint handler and the picture tests).
    void PaintTo(wxDC& dc);
    // The info tip's text while hovering pane 1001 or 1002, empty for none.
    const wxString& TipText() const { return m_tip; }

private:
    void DrawPane(wxDC& dc, int field);
    // The field's rectangle inside its frame.
    wxRect ContentRect(int field) const;
    void DrawIndicators(wxDC& dc);
    void DrawReadout(wxDC& dc, const wxRect& rect);
    void DrawSizeGrip(wxDC& dc);
    void DrawProgress(wxDC& dc, const wxRect& rect);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnHover(wxTimerEvent& event);
    void OnEngineFrame(wxTimerEvent& event);
    int FieldAt(const wxPoint& point) const;

    std::vector<int> m_ids;
    std::vector<wxBitmap> m_paneIcons;  // by field
    std::vector<wxString> m_paneTips;   // by field
    int m_progressField = -1, m_progressRange = -1, m_progressPos = 0;
    bool m_progressText = false;
    StatusIndicators m_indicators;
    std::function<std::optional<OverlaySwitches>()> m_overlays;
    std::function<void(int, wxPoint)> m_onIndicator;
    IBackgroundEngineStatus* m_engine = nullptr;
    wxTimer m_engineFrames;  // runs while an engine pane animates
    int m_engineFrame = 0;
    std::map<int, wxRect> m_toldEnginePanes;  // by pane id: where the test event log last heard it is
    bool m_readout = false;
    COLORREF m_readoutColor = 0xffffff;
    std::function<std::optional<COLORREF>()> m_probe;
    bool m_ignoreText = false;
    bool m_contextMenu = true;
    std::array<wxBitmap, StatusIndicators::kIconCount> m_icons;
    wxTimer m_hover;
    wxPoint m_hoverPoint;
    wxString m_tip;
};
