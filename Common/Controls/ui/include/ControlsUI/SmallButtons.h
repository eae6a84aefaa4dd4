// Small owner-drawn buttons: `CTitleBarButton` (a caption close button), `CGroupingButton` (a tiny gradient button with two chevrons or a
// bullet that tells a target window or its parent when pressed) and `CSXButton` (a push button
// with a picture and a caption, placed automatically or at fixed positions, with an optional
// coloured corner tab and default frame).
#pragma once

#include "ControlsUI/OwnerDrawnButton.h"
#include "Win/WinTypes.h"

#include <wx/bitmap.h>
#include <wx/weakref.h>

class CGroupingButton : public COwnerDrawnButton {
public:
    enum Kind { Previous = 1, Contents = 2, Next = 3 };
    // The messages a press sends: kinds 1 and 2 to the target, kind 3 to the parent.
    static constexpr int PreviousMessage = 0x0400 + 15, ContentsMessage = 0x0400 + 16, NextMessage = 0x0400 + 17;

    explicit CGroupingButton(wxWindow* target = nullptr) : m_target(target) {}
    bool Create(wxWindow* parent, wxWindowID id, int kind, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(16, 16));

    // Repaints only when the value changes.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetColors(COLORREF frame, COLORREF face, COLORREF hotFrame, COLORREF hotFace, COLORREF text, COLORREF grey);
    void SetHover(bool hover);
    bool IsHovering() const { return m_hover; }

    // Paints the button in its present state.
    void Render(wxDC& dc) { DrawItem(dc, wxRect(GetClientSize()), ItemState()); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    void Press();

    int m_kind = Previous;
    bool m_active = false;
    bool m_hover = false;
    wxWeakRef<wxWindow> m_target;
    COLORREF m_frame = 0, m_face = 0, m_hotFrame = 0, m_hotFace = 0, m_text = 0, m_grey = 0;
};

class CSXButton : public COwnerDrawnButton {
public:
    CSXButton() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The picture; the disabled look is made from it. False for a picture that is not valid.
    bool SetImage(const wxBitmap& image);
    // Fixed placement; each returns the previous position (-1 centres that axis).
    POINT SetImagePos(POINT pos);
    POINT SetTextPos(POINT pos);
    // Automatic placement; each returns the previous value.
    int SetImageMargin(int margin);
    int SetTextOffset(int offset);
    void SetColorTab(COLORREF colour);
    // Makes the button its window's default item (or not); returns the previous flag.
    bool SetDefault(bool isDefault);

    void Render(wxDC& dc) { DrawItem(dc, wxRect(GetClientSize()), ItemState()); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    bool m_automatic = true;
    POINT m_imagePos{-1, -1};
    POINT m_textPos{-1, -1};
    int m_imageMargin = 4;
    int m_textOffset = 8;
    wxBitmap m_image;
    wxBitmap m_disabled;
    bool m_colorTab = false;
    COLORREF m_tabColour = 0;
    bool m_default = false;
};

class CTitleBarButton : public COwnerDrawnButton {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(20, 20));
    bool IsHot() const { return m_hot; }
    void Render(wxDC& dc) { DrawItem(dc, wxRect(GetClientSize()), ItemState()); }

protected:
    // The theme's close button, pressed, hot or normal; the classic one without a theme.
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    bool m_hot = false;
};
