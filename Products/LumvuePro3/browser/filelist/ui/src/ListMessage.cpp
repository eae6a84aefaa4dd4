#include "FileListUI/ListMessage.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/settings.h>

#include "Win/WinTypes.h"

namespace {

constexpr int kLargeIcon = 32;
constexpr int kTopGap = 10, kMargin = 10;

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString line;
    wxString word;
    auto flush = [&] {
        if (word.empty()) return;
        const wxString next = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.GetTextExtent(next).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = next;
        }
        word.clear();
    };
    for (wxUniChar c : text) {
        if (c == ' ')
            flush();
        else
            word += c;
    }
    flush();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void DrawLines(wxDC& dc, const std::vector<wxString>& lines, const wxRect& area, bool centre) {
    const int h = dc.GetCharHeight();
    int y = area.y;
    for (const wxString& line : lines) {
        const int w = dc.GetTextExtent(line).x;
        dc.DrawText(line, centre ? area.x + (area.width - w) / 2 : area.x, y);
        y += h;
    }
}

void PaintListMessage(wxDC& dc, const wxSize& size, int headerHeight, const wxString& text, bool withIcon,
                      COLORREF back, COLORREF textColor) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(Wx(back)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int top = headerHeight + kTopGap;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(Wx(textColor));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int width = std::max(1, size.x - 2 * kMargin);
    if (!withIcon) {
        DrawLines(dc, WrapWords(dc, text, width), wxRect(kMargin, top, width, size.y - top), true);
        return;
    }
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX, wxSize(kLargeIcon, kLargeIcon));
    const int iconSize = kLargeIcon;
    const int textWidth = dc.GetTextExtent(text).x;
    if (textWidth + iconSize + 8 > width) {
        // Icon centred on top, the text below it.
        if (icon.IsOk()) dc.DrawBitmap(icon, (size.x - iconSize) / 2, top, true);
        DrawLines(dc, WrapWords(dc, text, width), wxRect(kMargin, top + iconSize + 4, width, size.y), true);
    } else {
        const int blockWidth = iconSize + 8 + textWidth;
        const int x = (size.x - blockWidth) / 2;
        if (icon.IsOk()) dc.DrawBitmap(icon, x, top, true);
        DrawLines(dc, WrapWords(dc, text, width - iconSize - 8),
                  wxRect(x + iconSize + 8, top + iconSize / 4, textWidth, size.y), false);
    }
}
