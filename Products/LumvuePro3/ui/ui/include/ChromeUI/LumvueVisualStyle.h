// The program's look on wxAUI: art providers for panes, tool bars and tabs that read the colour
// scheme's getters each time they draw (they keep no colour), and the fills that the bars and
// several panes share.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabart.h>

#include "Win/WinTypes.h"

// Tool-bar button style bits that change the fill: drawn pressed, and a check button.
inline constexpr long kButtonStylePressed = 0x20000;
inline constexpr long kButtonStyleChecked = 0x10000;

// States of a tool-bar button's fill and border.
enum class ToolButtonState { normal = 0, highlighted = 1, pressed = 2, checked = 3 };

class CLumvueVisualStyle {
public:
    // The fill of a highlighted, pressed or checked button: the two hot colours top to bottom,
    // darkened to 90 % when the style says pressed (and once more for a pressed check button);
    // a button that is not a check button is filled one pixel inside its rectangle.
    static void FillButton(wxDC& dc, wxRect rect, ToolButtonState state, long style);
    // Its frame: the border colour, the fixed red when checked.
    static void DrawButtonBorder(wxDC& dc, wxRect rect, ToolButtonState state);
    // The gradient of pane backgrounds (browser, viewer and task panes).
    static void FillPaneGradient(wxDC& dc, const wxRect& rect, bool horizontal);
    // A combo box of the path and quick-search bars: the tool-bar gradient over the drop-down
    // button when enabled and at rest, else the hot fill; then the arrow.
    static void DrawComboBox(wxDC& dc, const wxRect& rect, bool disabled, bool droppedDown, bool highlighted,
                             bool pressed, const wxRect& buttonRect);
    // A status bar's background: one flat colour, never a gradient.
    static void FillStatusBar(wxDC& dc, const wxRect& rect);
    // Caption gradients of panes and floating frames; the label colour to draw with.
    static COLORREF FillCaption(wxDC& dc, const wxRect& rect, bool active);

    // Gives the manager our pane art and every tool bar it manages our tool-bar art.
    static void Install(wxAuiManager& manager);
};

class CLumvueDockArt : public wxAuiDefaultDockArt {
public:
    wxAuiDockArt* Clone() override { return new CLumvueDockArt(*this); }
    wxColour GetColour(int id) override;
    void DrawSash(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override;
    void DrawBackground(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override;
    void DrawCaption(wxDC& dc, wxWindow* window, const wxString& text, const wxRect& rect,
                     wxAuiPaneInfo& pane) override;
    void DrawGripper(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
    void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect, wxAuiPaneInfo& pane) override;
};

class CLumvueToolBarArt : public wxAuiGenericToolBarArt {
public:
    wxAuiToolBarArt* Clone() override { return new CLumvueToolBarArt(*this); }
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawLabel(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawSeparator(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawGripper(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;

    // The fill and border state of an item, from its toolkit state.
    static ToolButtonState StateOf(const wxAuiToolBarItem& item);
};

class CLumvueTabArt : public wxAuiGenericTabArt {
public:
    wxAuiTabArt* Clone() override { return new CLumvueTabArt(*this); }
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
};
