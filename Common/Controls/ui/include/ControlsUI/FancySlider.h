// The parameter slider of the filter, effect, develop and batch dialogs: a bitmap slider with a
// caption and, in most looks, a numeric edit and a spin button kept in step with it. It tells its
// owner of every new value (`CControlEvent` WM_FANCYSLIDER_CHANGED, sent at once, the slider as
// sender) and resets to its default on a right click.
#pragma once

#include "Controls/edits/NumericBehavior.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/BitmapSlider.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/edits/VykEdit.h"

#include <functional>

#include <wx/spinbutt.h>
#include <wx/timer.h>

// The parameter slider's spin button: a face with two chevrons, grey (0xC2C2C2) in the dark looks.
// The toolkit's spin button cannot be painted, and on GTK 3 it is a side-by-side pair of at least
// 71 × 34 pixels that breaks at the 15 × 26 the slider gives it, so every look uses this one. A
// press steps once, and holding it repeats with growing steps.
class CFancySpinButtonCtrl : public wxSpinButtonBase {
public:
    CFancySpinButtonCtrl() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    int GetValue() const override { return m_value; }
    void SetValue(int value) override { m_value = std::max(std::min(value, m_max), m_min); }
    void SetIncrement(int step) override { m_step = std::max(1, step); }
    void SetFace(COLORREF face) { m_face = face, Refresh(); }
    int GetIncrement() const override { return m_step; }

    // One step up or down as a press gives it; the repeat timer calls it again while held.
    void Step(bool up, int amount);
    // The repeat step of the next timer tick: the increment, growing by one every 5 ticks.
    int RepeatStep() const { return m_step * (1 + m_ticks / 5); }
    void Draw(wxDC& dc);
    // Painted entirely here: the toolkit's spin button style, which GTK works out anew for every
    // paint DC of a control, adds nothing to the plain window defaults.
    wxVisualAttributes GetDefaultAttributes() const override { return wxWindow::GetClassDefaultAttributes(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Stop();

    int m_value = 0;
    int m_step = 1;
    COLORREF m_face = kDarkEditBackground;
    int m_ticks = 0;
    bool m_up = false;
    wxTimer m_repeat{this};
};

// The edit's own scale, where it shows another quantity than the slider's positions (a temperature
// in Kelvin along a curve of positions): `shown` turns a position into the edit's number,
// `position` a typed number into a position, and `low` to `high` may be typed. Without `shown`
// the edit shows the positions.
struct FancyEditScale {
    std::function<int(int)> shown, position;
    int low = 0, high = 0;
};

class CFancySlider : public wxWindow, public IParentBackground {
public:
    static constexpr int kSliderId = 3455;
    static constexpr int kEditId = 3455;
    static constexpr int kSpinId = 3456;

    explicit CFancySlider(const ResourceModule* module = nullptr);
    ~CFancySlider() override;
    using wxWindow::Create;
    using wxWindow::SetPosition;

    // Applied by Create: caption, range and (when given and inside the range) default, decimals.
    void SetParams(const FancySliderParams& params);
    // Builds the children of look `styleType` inside the window, which already exists.
    bool Create(int styleType, const BitmapSliderStyle* channelStyle = nullptr);
    void SetRangeAndDefault(float min, float max, float defaultValue, const wxString* caption = nullptr);
    void SetValueRange(float min, float max) { m_core.SetValueRange(min, max); }
    // The value in the value range (the position when the two ranges agree).
    virtual int GetValue() const;
    // Clamped into the range; the edit shows it.
    virtual void SetPosition(int position);
    void SetEditValue(int value);
    void SetEditScale(FancyEditScale scale);
    void SetValueDivisor(int divisor);
    CBitmapSlider* GetBitmapSlider() { return m_slider; }
    CAMSEditWindow* GetEdit() { return m_edit; }
    wxSpinButtonBase* GetSpin() { return m_spin; }
    void SetChannelStyle(const BitmapSliderStyle* style);
    void SetStep(int step, bool logarithmic, bool apply);
    void ResetToDefault();
    wxSize CalcSize() const;
    // The children and the bitmap slider's look follow.
    bool Enable(bool enable = true) override;

    void SetNotify(bool notify) { m_core.SetNotify(notify); }
    void SetResetOnRightClick(bool reset) { m_resetOnRightClick = reset; }
    void SetHoverNotify(bool notify, int value) { m_hoverNotify = notify, m_hoverValue = value; }
    const CFancySliderCore& Core() const { return m_core; }
    const FancySliderStyle& Style() const { return m_style; }
    // Paints the control's own parts (background, edit strip, frame) into `dc`.
    void DrawBackground(wxDC& dc);

    // IParentBackground: the bitmap slider shows this control's background.
    void PaintBackgroundFor(wxWindow* child, wxDC& dc, const wxRect& rect) override;

private:
    bool Dark() const { return m_style.type >= kFirstDarkFancyStyle; }
    void Moved(bool writeEdit);
    void Report();
    void ApplySpin(int position);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnSliderMoved(CControlEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnEditText(wxCommandEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    const ResourceModule* m_module;
    CFancySliderCore m_core;
    FancySliderStyle m_style;
    std::wstring m_caption;
    CBitmapSlider* m_slider = nullptr;
    CAMSEditWindow* m_edit = nullptr;
    CAMSNumericEdit* m_numeric = nullptr;  // the edit's rules
    wxSpinButtonBase* m_spin = nullptr;
    wxCursor m_cursor;
    bool m_resetOnRightClick = true;
    bool m_hoverNotify = false;
    int m_hoverValue = 0;
    bool m_writingEdit = false;
    FancyEditScale m_editScale;
};
