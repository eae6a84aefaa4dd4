/*
 * Draws a push button with a small alpha icon at the left edge and its caption centred in the
 * rest. SetIcon loads the picture and keeps it as a bitmap, which DrawItem paints last, over
 * either the themed or the classic look. The best size and the drawing both use kTextIndent and
 * kIconSize, so a change to either moves both.
 */
#include "BrowserUI/AlphaIconButton.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "Controls/AlphaPixels.h"
#include "Controls/LabelLayout.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/UxTheme.h"
#include "Foundation/DibSection.h"

bool CAlphaIconButton::SetIcon(UINT id) {
    m_iconID = id;
    // Dropped before loading, so a failed load leaves the button without an icon and returns false
    // instead of keeping the old picture.
    m_icon = wxBitmap();
    if (HBITMAP section = m_helper.LoadIconBitmap(nullptr, id, kIconSize, kIconSize, false)) {
        m_icon = AlphaBitmapFromSection(section);
        DeleteObject(section);
    }
    Refresh();
    return m_icon.IsOk();
}

wxSize CAlphaIconButton::DoGetBestClientSize() const {
    wxSize size = COwnerDrawnButton::DoGetBestClientSize();
    size.x += kTextIndent;
    // Two pixels above and below the icon, matching the offset of 2 at which DrawItem places it.
    size.y = std::max(size.y, kIconSize + 4);
    return size;
}

void CAlphaIconButton::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    using namespace uxtheme;
    // The state's theme look and the icon's drawing mode.
    int look = PBS_NORMAL, iconMode = Normal;
    // The first match wins: a button both pressed and focused looks pressed, and a disabled one
    // never looks hot.
    if (state & ODS_SELECTED) {
        look = PBS_PRESSED;
        iconMode = Dark;
    } else if (state & ODS_DISABLED) {
        look = PBS_DISABLED;
        iconMode = Grey;
    } else if (state & ODS_FOCUS) {
        look = PBS_HOT;
        iconMode = Dark;
    }
    wxRect text = rect;
    text.x += kTextIndent;
    // A button narrower than the indent gets an empty text area, not a negative width.
    text.width = std::max(0, text.width - kTextIndent);
    const std::wstring caption = GetLabelText().ToStdWstring();
    const UINT format = textfmt::DT_CENTER | textfmt::DT_VCENTER | textfmt::DT_SINGLELINE;

    CUxTheme theme(this, L"BUTTON");
    bool drawn = false;
    if (!theme.IsNull() && CUxTheme::IsAppThemed()) {
        if (theme.IsThemeBackgroundPartiallyTransparent(BP_PUSHBUTTON, look)) PaintParentBackground(this, dc, rect);
        // The caption is drawn only if the background succeeded. If either fails, the classic
        // branch repaints everything over the partial result.
        drawn = theme.DrawBackground(dc, BP_PUSHBUTTON, look, rect) == S_OK &&
                theme.DrawThemeText(dc, BP_PUSHBUTTON, look, caption.c_str(), int(caption.size()), format, 0, text) ==
                    S_OK;
    }
    if (!drawn) {
        PaintParentBackground(this, dc, rect);
        DrawClassicPart(this, dc, ThemePart::PushButton, look, rect);
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxSystemSettings::GetColour(look == PBS_DISABLED ? wxSYS_COLOUR_GRAYTEXT
                                                                                : wxSYS_COLOUR_BTNTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(caption, text, wxALIGN_CENTER);
    }
    if (m_icon.IsOk())
        DrawAlphaBitmap(dc, 0, 0, kIconSize, kIconSize, rect.x + 2, rect.y + 2, m_icon, iconMode, 255);
}
