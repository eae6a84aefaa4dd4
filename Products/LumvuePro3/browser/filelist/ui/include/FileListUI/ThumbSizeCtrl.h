// The thumbnail-size control at the right end of the file list's bottom bar: a smaller icon, an
// owner-drawn slider, a larger icon, and the size text while the pointer moves over it. The rules
// live in ThumbSliderModel and ThumbSizeTiming; these windows draw them and feed them events.
#pragma once

#include <functional>
#include <optional>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "FileList/ThumbSlider.h"
#include "Win/WinTypes.h"

class COptions;

// What the slider posts to its parent: the code (kSliderTrack, kSliderEnd) in GetInt, the
// position in GetExtraLong.
wxDECLARE_EVENT(wxEVT_THUMB_SLIDER, wxCommandEvent);

class CThumbSliderCtrl : public wxWindow {
public:
    static constexpr int kId = 1924;
    CThumbSliderCtrl(wxWindow* parent, const COLORREF* background);

    void SetRange(int minimum, int maximum) { m_model.SetRange(minimum, maximum); }
    int GetPos() const { return m_model.GetPos(); }
    // A position outside the range is ignored; with `notify` the end of a change is posted.
    void SetPos(int position, bool notify);
    void SetBackgroundColor(std::optional<COLORREF> colour);
    const ThumbSliderModel& Model() const { return m_model; }
    ThumbSliderModel& Model() { return m_model; }
    void Post(int code);

    void PaintTo(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void Answer(const ThumbSliderModel::Answer& answer);

    ThumbSliderModel m_model;
    std::optional<COLORREF> m_background;
    wxBitmap m_pressed, m_normal;
};

class CBaseThumbSizeCtrl : public wxWindow, private ISliderTimers {
public:
    static constexpr int kLargerIcon = 3620, kSmallerIcon = 3621, kPressedThumb = 7049, kNormalThumb = 7050;

    // `background` null: the pane gradient behind the control.
    CBaseThumbSizeCtrl(wxWindow* parent, wxWindowID id, const COLORREF* background);
    ~CBaseThumbSizeCtrl() override;

    // The size operations share their names with the window's own geometry.
    using wxWindow::GetSize;
    using wxWindow::SetSize;
    virtual void DrawBackground(wxDC& dc, const wxRect& rect);
    virtual void GetSize(int& width, int& height) { ReadSize(width, height); }
    virtual void SetSize(int size) { WriteSize(size); }
    virtual void Commit() {}
    virtual int GetMaxSize() = 0;
    virtual int GetMinSize() = 0;
    virtual void ReadSize(int& width, int& height) = 0;
    virtual void WriteSize(int size) = 0;

    // Reads the range and the size (after the subclass exists).
    void Init();
    void SetBackgroundColor(COLORREF colour);
    // Reads the size into the slider without notifying and formats the text.
    void Refresh();
    // The toolkit's repaint, called with its arguments; Refresh() without them is this class's own.
    void Refresh(bool eraseBackground, const wxRect* rect = nullptr) override { wxWindow::Refresh(eraseBackground, rect); }
    void Increase(int step);
    void Decrease(int step);
    CThumbSliderCtrl* GetSlider() const { return m_slider; }
    const wxString& GetSizeText() const { return m_text; }
    bool IsHovering() const { return m_timing.IsHovering(); }
    // A timer went off (the window's timers, or a test's clock).
    void FireTimer(int id);
    // With the injected timers a test drives the clock itself.
    void SetTimers(ISliderTimers* timers) { m_timers = timers; }

    void PaintTo(wxDC& dc);
    wxRect LargerRect() const { return m_larger; }
    wxRect SmallerRect() const { return m_smaller; }

protected:
    // The slider at `position` without notifying, and the text from the current size.
    void ShowSize(int position);

private:
    void Start(int id, int milliseconds) override;
    void Stop(int id) override;
    void OnSlider(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void FormatText();

    CThumbSliderCtrl* m_slider;
    ThumbSizeTiming m_timing;
    ISliderTimers* m_timers = nullptr;
    wxTimer m_commitTimer, m_hoverTimer;
    std::optional<COLORREF> m_background;
    wxString m_text;
    wxBitmap m_largerIcon, m_smallerIcon;
    wxRect m_larger, m_smaller, m_textRect;
};

// The manage-mode browser's control over its thumbnail options. `apply` is the frame's
// thumbnail-size step: false while the slider moves (the list lays out again without new
// thumbnails), true at the commit.
class CThumbSizeCtrl : public CBaseThumbSizeCtrl {
public:
    static constexpr int kId = 114;
    CThumbSizeCtrl(wxWindow* parent, COptions* options, std::function<void(bool final)> apply,
                   const COLORREF* background);

    using wxWindow::GetSize;
    using wxWindow::SetSize;
    void GetSize(int& width, int& height) override { ReadSize(width, height); }
    void SetSize(int size) override;
    void Commit() override;
    int GetMaxSize() override;
    int GetMinSize() override { return 25; }
    void ReadSize(int& width, int& height) override;
    void WriteSize(int size) override;

private:
    COptions* m_options;
    std::function<void(bool)> m_apply;
};
