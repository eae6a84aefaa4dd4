// The small controls the filter pages share: the gradient strip beside a curve, a spin button that
// never shows without its buddy, a slider that keeps its value while it has no window, and the
// numeric edit whose flags choose the characters it takes.
#pragma once

#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/weakref.h>

#include "ControlsUI/FancySlider.h"
#include "ControlsUI/edits/VykEdit.h"

// A strip from black to a channel's colour (0 red, 1 blue, 2 green, 3 or any other white).
class CGradientWindow : public wxWindow {
public:
    CGradientWindow() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetChannel(int channel);
    // Top to bottom, the colour at the top.
    void SetVertical() { m_reversed = 1, m_horizontal = 0; }
    // Left to right, black at the left.
    void SetHorizontal() { m_reversed = 0, m_horizontal = 1; }
    // Swaps the ends.
    void SetInverted(int inverted) { m_inverted = inverted; }
    int GetChannel() const { return m_channel; }
    // The strip as a paint draws it.
    void Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    int m_channel = 3;
    int m_reversed = 0;
    int m_horizontal = 1;
    int m_inverted = 0;
};

// A spin button whose buddy is hidden stays hidden, whatever tries to show it.
class CSafeSpinButtonCtrl : public wxSpinButton {
public:
    using wxSpinButton::wxSpinButton;
    void SetBuddy(wxWindow* buddy) { m_buddy = buddy; }
    wxWindow* GetBuddy() const { return m_buddy.get(); }
    bool Show(bool show = true) override;

private:
    wxWeakRef<wxWindow> m_buddy;
};

// A fancy slider that may be given its value before its window exists: the value waits in a
// cache, which GetValue answers with until there is a window to ask.
class CSafeFancySlider : public CFancySlider {
public:
    using CFancySlider::CFancySlider;
    int GetValue() const override;
    void SetValue(int value);
    // The window and its children are there to take a value.
    bool HasSliderWindow() const;

private:
    mutable int m_cachedValue = 0;
};

// A page's slider of `width` at (left, top) with its caption, range and start value in slider look
// `look`, as tall as its look needs; `top` moves below it by that height and `gap`.
CSafeFancySlider* AddPageSlider(wxWindow* page, int id, const wxString& caption, int low, int high, int start,
                                int look, int left, int width, int& top, int gap);

// A point of `window` (its client coordinates) on its frame, as the program tests click there:
// the pages tell the test event log where their controls are.
wxPoint PointOnFrame(wxWindow* window, wxPoint client);
// The middle of `window` on its frame.
wxPoint MiddleOnFrame(wxWindow* window);

// The numeric edit of the filter dialogs: digits, with flag bit 0 the decimal point, with bit 1
// the minus sign (the dialogs use 3); one sign, at the start, and one point. Pasted text is
// filtered the same way, so that no letter gets in.
class CNumEdit : public CVykEdit {
public:
    explicit CNumEdit(int flags = 0) : m_flags(flags) {}
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = {}, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    int GetFlags() const { return m_flags; }

private:
    void OnChar(wxKeyEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    int m_flags;
};

// The frame of a group of controls, with the caption its owner sets. It is the toolkit's own
// frame: the controls it surrounds are its siblings, and a frame painted by a window of its own
// would cover them under GTK.
class CVykGroupBox : public wxStaticBox {
public:
    using wxStaticBox::wxStaticBox;
    // A new caption drawn once, without the frame flickering through an empty one.
    virtual void SetText(const wxString& text);
};
