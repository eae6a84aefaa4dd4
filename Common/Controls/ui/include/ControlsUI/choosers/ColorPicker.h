// The colour picker ("ColorPicker"): a button-like window showing the current colour with a small
// drop-down arrow. A click on the swatch (or Space) runs the colour dialog; a click on the arrow
// opens the palette ("ColorPalette"), a hue/lightness field that previews the colour under the
// mouse and keeps it on release. The parent hears CPN_COLORCHANGED (1136) as a `CControlEvent`
// whose `First()` is the COLORREF, queued after every paint while the colour differs from the
// previous one. The rules live in CColorPickerState.
#pragma once

#include "Controls/choosers/ColorPickerState.h"
#include "ControlsUI/OwnerDrawnButton.h"

#include <wx/bitmap.h>
#include <wx/colourdata.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>
#include <wx/window.h>

class CColorPalette;

class CColorPicker : public wxWindow {
public:
    static constexpr int CPN_COLORCHANGED = CColorPickerState::CPN_COLORCHANGED;

    CColorPicker() = default;
    CColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Messages 1034, 1035, 1137 and 1138.
    void SetColor(bool keepPrevious, COLORREF color);
    COLORREF GetColor() const { return m_state.GetColor(); }
    // Enables the picker and makes it a tab stop, or neither.
    void EnablePicker(bool on);
    void RestoreColor();

    const CColorPickerState& State() const { return m_state; }
    bool AcceptsFocus() const override { return true; }
    // A tab stop only while enabled.
    bool AcceptsFocusFromKeyboard() const override { return m_state.Enabled(); }
    // The open palette, or null.
    CColorPalette* Palette() const;
    // The custom colours every swatch click shares for the whole program run.
    static wxColourData& SharedColorData();

    // Paints the picker into `dc` over its client size for the item state (ODS_SELECTED,
    // ODS_FOCUS, ODS_DISABLED); sends nothing.
    void Draw(wxDC& dc, unsigned state);

private:
    void OpenPalette();
    void RunDialog(wxColourData& data, bool keepPrevious);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    CColorPickerState m_state;
    wxWeakRef<wxWindow> m_palette;
};

// The palette: 256 x 64 pixels of hue (top to bottom) by lightness (left to right).
class CColorPalette : public wxPopupTransientWindow {
public:
    static constexpr int kWidth = 256, kHeight = 64;

    explicit CColorPalette(CColorPicker* picker);
    // Shows the palette with its top-left corner at `at` (screen).
    void Open(const wxPoint& at);
    // The field, built once.
    static const wxBitmap& Field();
    // Hides the palette and destroys it once the toolkit is done with it; with `restore` the
    // picker goes back to the colour it had when the palette opened.
    void Close(bool restore);

protected:
    void OnDismiss() override;

private:
    bool Inside(const wxPoint& point) const;
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxWeakRef<CColorPicker> m_picker;
    bool m_closing = false;
};

// The bounds of all displays together, where the choosers' pop-ups must stay.
RECT VirtualScreenRect();

// Dialogs that hold pickers register the classes first; answers a non-zero atom-like value.
unsigned short RegisterColorPickerClasses();
