/*
 * Holds the drawing helpers shared by the interface and carries a colour scheme to the toolkit,
 * the menus and the open windows. InstallUiColorSchemeSources supplies the scheme code with system
 * colours, the Ctrl key state and the theme answer. ApplyUiColorScheme is the path for a change of
 * scheme, ending with a colour-change event to each window of every top-level tree.
 */
#include "ChromeUI/UiDrawing.h"

#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "GtkTheme/ScreenCss.h"
#include "GtkTheme/ThemeVariant.h"

// The old brush and pen are put back, so callers can mix this with their own drawing on the same
// dc.
bool FillRectSolid(wxDC& dc, const wxRect& rect, COLORREF colour) {
    if (rect.IsEmpty()) return false;
    const wxBrush oldBrush = dc.GetBrush();
    const wxPen oldPen = dc.GetPen();
    dc.SetBrush(wxBrush(UiColour(colour)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
    return true;
}

void DrawSizeGrip(wxDC& dc, const wxRect& grip, COLORREF colour) {
    const int right = grip.GetRight() - 2, bottom = grip.GetBottom() - 2;
    // Row r puts r + 1 squares on a diagonal, six in all: row 0 fills the corner, row 1 the
    // squares 4 pixels left of it and 4 above it.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= row; ++i)
            FillRectSolid(dc, wxRect(right - 1 - 4 * (row - i), bottom - 1 - 4 * i, 2, 2), colour);
}

void DrawRectFrame(wxDC& dc, const wxRect& rect, COLORREF colour) {
    if (rect.IsEmpty()) return;
    FillRectSolid(dc, wxRect(rect.x, rect.y, rect.width, 1), colour);
    // GetBottom and GetRight are the last pixels inside the rectangle, so the frame never spills
    // over its edge.
    FillRectSolid(dc, wxRect(rect.x, rect.GetBottom(), rect.width, 1), colour);
    FillRectSolid(dc, wxRect(rect.x, rect.y, 1, rect.height), colour);
    FillRectSolid(dc, wxRect(rect.GetRight(), rect.y, 1, rect.height), colour);
}

void InstallUiColorSchemeSources() {
    // wxSystemColour uses the Windows numbers, so the entry's role passes through unchanged.
    SetUiSystemColorProvider([](int n) -> COLORREF {
        const wxColour c = wxSystemSettings::GetColour(wxSystemColour(n));
        return c.IsOk() ? COLORREF(c.GetRGB()) : 0;
    });
    SetUiColorSchemeCtrlKey([] { return wxGetKeyState(WXK_CONTROL); });
    SetUiVisualThemeProbe([] { return true; });  // GTK always draws with a theme
}

namespace {

// A window hears of the change before its children do, and the walk goes down through the whole
// tree.
void NotifyColoursChanged(wxWindow* window) {
    wxSysColourChangedEvent event;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    for (wxWindow* child : window->GetChildren()) NotifyColoursChanged(child);
}

}  // namespace

std::string UiMenuCss() {
    auto hex = [](COLORREF c) { return UiColour(c).GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); };
    return "menu, .menu, .context-menu { background-color: " + hex(GetUiMenuBackColor()) +
           "; background-image: none; color: " + hex(GetUiPaneTextColor()) + "; }\n"
           "menu menuitem { color: " + hex(GetUiPaneTextColor()) + "; }\n"
           "menu menuitem:hover { background-color: " + hex(GetUiMenuHighlightColor()) +
           "; box-shadow: inset 0 0 0 1px " + hex(GetUiMenuHighlightBorderColor()) + "; color: " +
           hex(GetUiPaneTextColor()) + "; }\n"
           "menu menuitem:disabled { color: " + hex(GetUiPaneDisabledTextColor()) + "; }\n";
}

void ApplyUiMenuStyle() { SetScreenCss(UiMenuCss()); }

namespace {
bool g_toolkitFollowsScheme = false;
}

// Until this is called, FollowUiColorSchemeInToolkit returns at once and the toolkit keeps its own
// variant.
void LetToolkitFollowUiColorScheme() { g_toolkitFollowsScheme = true; }

void FollowUiColorSchemeInToolkit(int scheme) {
    if (!g_toolkitFollowsScheme) return;
    // The unsigned comparison also catches negative numbers: -1 becomes a huge value, and the
    // current scheme is used instead.
    if (unsigned(scheme) >= unsigned(kUiColorSchemeCount)) scheme = GetUiColorScheme();
    SetThemeVariant(scheme == 2 ? ThemeVariant::kDark : scheme == 3 ? ThemeVariant::kDesktop : ThemeVariant::kLight);
}

void ApplyUiColorScheme(int scheme) {
    FollowUiColorSchemeInToolkit(scheme);
    // The scheme must be set before the menu style is built, because UiMenuCss reads the colours
    // of the current one.
    SetUiColorScheme(scheme);
    ApplyUiMenuStyle();
    for (wxWindow* top : wxTopLevelWindows) RedoUiColours(top);
}

void RedoUiColours(wxWindow* window) {
    NotifyColoursChanged(window);
    window->Refresh();
}

wxBitmap LoadUiIcon(const ResourceModule* module, UINT id, int size) {
    CAlphaBitmapHelper helper;
    HBITMAP section = helper.LoadIconBitmap(module, id, size, size, false);
    // A failed load gives an invalid bitmap, so callers test IsOk before drawing.
    if (!section) return wxBitmap();
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    DeleteObject(section);
    return bitmap;
}
