// A dial with a numeric edit and an up-down control beside or below it, kept in step. The owner
// passes its text events and the dial's notifications to `OnParentMessage`; the block then sends
// the owner message 1026 (`CControlEvent`, `First()` the block's id, `Second()` the degrees).
#pragma once

#include "ControlsUI/choosers/AngleControl.h"

#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>

class CAngleCtrlBlock {
public:
    static constexpr int kAngleChanged = 1026;  // WM_USER + 2
    static constexpr int kEditWidth = 60, kEditHeight = 20;

    // layout 0: edit to the right of the dial; otherwise below it.
    explicit CAngleCtrlBlock(int layout = 0) : m_layout(layout) { RegisterAngleControlClass(); }
    virtual ~CAngleCtrlBlock() = default;

    // The three windows inside `rect` of `parent`, after `insertAfter` in tab order when given.
    bool Create(wxWindow* parent, const wxRect& rect, wxWindowID id, wxWindow* insertAfter = nullptr);
    // The width the edit with its up-down takes in a block of `parent` (the toolkit's up-down has
    // a width of its own), so that an owner can give the dial its room.
    static int EditRowWidth(wxWindow* parent);
    // Takes the place of a placeholder window, which is destroyed.
    bool ReplaceControl(wxWindow* placeholder, wxWindowID id, wxWindow* insertAfter = nullptr);

    // Shows `degrees` in all three windows.
    void SetAngle(int degrees) { SetAngle(degrees, true, true); }
    // Stores `degrees` and moves the up-down; the edit and the dial only when asked and only when
    // they show something else, so that a value typed into the edit is not written back over the
    // caret and the dial keeps an angle it shows modulo 360.
    void SetAngle(int degrees, bool updateEdit, bool updateDial);
    // The stored value, or its remainder modulo 360 (the sign of the value) with wrap.
    int GetAngle(bool wrap = false) const { return wrap ? m_value % 360 : m_value; }
    // The owner's text events (wxEVT_TEXT) and ACN_ANGLE notifications; true when they were the
    // block's own. Nothing is handled while the block updates its windows itself.
    bool OnParentMessage(wxEvent& event);

    CAngleControl* Dial() const { return m_dial; }
    wxTextCtrl* Edit() const { return m_edit; }
    wxSpinButton* UpDown() const { return m_upDown; }

private:
    static int RowWidthFor(const wxSize& spin) { return spin.x + kEditWidth; }
    void Changed();
    void WriteEdit();

    wxWeakRef<CAngleControl> m_dial;
    wxWeakRef<wxTextCtrl> m_edit;
    wxWeakRef<wxSpinButton> m_upDown;
    wxWeakRef<wxWindow> m_parent;
    int m_value = 0;
    bool m_busy = false;
    int m_layout = 0;
    wxWindowID m_id = 0;
};
