// A push button that looks like a link with an alpha icon: a soft horizontal background ramp, a
// hand cursor, a hot colour and font while the mouse is over its hot area, a grey icon and text
// while disabled. It tells its parent when the mouse enters and leaves the hot area; a press
// outside that area never clicks.
#pragma once

#include "ControlsUI/OwnerDrawnButton.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTypes.h"

#include <wx/bitmap.h>
#include <wx/font.h>

class CHyperlinkBtn : public COwnerDrawnButton {
public:
    // Notifications to the parent (WM_USER + 1 and + 2); the sender is the button.
    static constexpr int EnterMessage = 0x0401, LeaveMessage = 0x0402;

    CHyperlinkBtn() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetBackgroundColors(COLORREF first, COLORREF second);
    void SetTextColor(COLORREF colour);
    void SetHotTextColor(COLORREF colour);
    // The icon of group `iconGroupId` at iconSize x iconSize (an id of 0 or a missing icon: none),
    // the text and the fonts: bold, both fonts bold and underlined as asked; otherwise the normal
    // font underlined as asked and the hot one always.
    void SetLink(const ResourceModule* module, UINT iconGroupId, const wxString& text, int iconSize, bool bold,
                 bool underline);
    void SetLink(const wxBitmap& icon, const wxString& text, int iconSize, bool bold, bool underline);
    void SetText(const wxString& text);

    bool IsHot() const { return m_hot; }
    // The part that reacts to the mouse, in client coordinates.
    wxRect HotArea() const;
    void Render(wxDC& dc) { DrawItem(dc, wxRect(GetClientSize()), ItemState()); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;

private:
    void Measure();
    void SetHot(bool hot);

    COLORREF m_first = 0, m_second = 0, m_text = 0, m_hotText = 0;
    wxBitmap m_icon;
    wxString m_caption;
    wxFont m_normalFont, m_hotFont;
    bool m_hot = false;
    int m_extent = 0;
    bool m_bold = false;
    int m_iconSize = 16;
};
