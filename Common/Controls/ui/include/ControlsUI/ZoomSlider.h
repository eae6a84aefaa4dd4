// The zoom control of the viewers and thumbnail panes: a zoom-out button, a flat slider track, a
// zoom-in button and, optionally, an editable list of percentages. Positions map to percentages
// linearly or along a curve that gives fine control at small zooms. The composite tells its owner
// of every change (`CControlEvent` WM_USER + 50, the composite as sender).
#pragma once

#include "Controls/sliders/ZoomSliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "Foundation/ResourceModule.h"

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

class CFlatComboBox;

// The track: a thin band and a thumb picture. Scrolls are posted to the parent as
// `CControlEvent`s kZoomScrollMessage (first the code, second the position).
class CZoomSliderCtrl : public wxWindow {
public:
    explicit CZoomSliderCtrl(const ResourceModule* module = nullptr) : m_module(module) {}
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetRange(int min, int max) { m_track.SetRange(min, max), Refresh(); }
    int GetPos() const { return m_track.GetPos(); }
    int GetRangeSize() const { return m_track.GetRangeSize(); }
    int GetRangeMin() const { return m_track.GetRangeMin(); }
    int GetRangeMax() const { return m_track.GetRangeMax(); }
    void SetPos(int position, bool notify);
    void NotifyParent(int code);
    void SetBackgroundColor(COLORREF colour) { m_background = colour, Refresh(); }
    void SetTrackBorderColor(COLORREF colour) { m_border = colour, Refresh(); }
    void SetTrackFillColor(COLORREF colour) { m_fill = colour, Refresh(); }
    const CZoomTrack& Track() const { return m_track; }
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    const ResourceModule* m_module;
    CZoomTrack m_track;
    COLORREF m_background = 0, m_fill = 0, m_border = 0;
    wxBitmap m_thumbDragging, m_thumb;
};

class CZoomSlider : public wxWindow {
public:
    static constexpr int kTrackId = 1813;
    static constexpr int kListId = 3042;
    static constexpr int kZoomInTimer = 567;
    static constexpr int kZoomOutTimer = 367;
    static constexpr int kChangedMessage = 0x0400 + 50;

    explicit CZoomSlider(const ResourceModule* module = nullptr);
    ~CZoomSlider() override;
    // Both before Create.
    void SetShowList(bool show) { m_showList = show; }
    void SetLogarithmic(bool logarithmic) { m_core.SetLogarithmic(logarithmic); }
    // Range and default before Create; the default only when it is not -999999 and in range.
    void SetRange(int min, int max, int defaultValue);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    wxSize GetPreferredSize() const { return m_showList ? wxSize(170, 21) : wxSize(101, 21); }
    int GetPos() const { return m_slider ? m_slider->GetPos() : 0; }
    int GetZoom() const { return m_core.GetZoom(GetPos()); }
    int PosFromZoom(int percent) const { return m_core.PosFromZoom(percent); }
    // Moves without notifying; the list shows the new value.
    void SetPosition(int position);
    using wxWindow::SetPosition;
    void SetZoomText(int percent);
    void StepUp(int step);
    void StepDown(int step);
    // Whether the keyboard focus is in the composite (the list and its parts included).
    bool HasFocus() const override;
    void SetBackgroundColor(COLORREF colour);
    void SetListBackgroundColor(COLORREF colour);
    void SetListTextColor(COLORREF colour);
    void SetTrackFillColor(COLORREF colour);
    void SetTrackBorderColor(COLORREF colour);

    CZoomSliderCtrl* GetSlider() { return m_slider; }
    CFlatComboBox* GetList() { return m_list; }
    const CZoomSliderCore& Core() const { return m_core; }
    wxRect ZoomInRect() const { return m_zoomIn; }
    wxRect ZoomOutRect() const { return m_zoomOut; }
    // One tick of the repeat timer `timerId` while a button is held.
    void Repeat(int timerId);
    void Draw(wxDC& dc);

private:
    void Notify();
    void ApplyListText(const wxString& text);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnTrack(CControlEvent& event);
    void StopRepeat();

    const ResourceModule* m_module;
    CZoomSliderCore m_core;
    bool m_showList = false;
    bool m_listCommands = true;
    CZoomSliderCtrl* m_slider = nullptr;
    CFlatComboBox* m_list = nullptr;
    std::vector<std::wstring> m_entries;
    wxBitmap m_zoomInPicture, m_zoomOutPicture;
    wxRect m_zoomIn, m_zoomOut;
    COLORREF m_background = 0;
    wxTimer m_zoomInTimer, m_zoomOutTimer;
};
