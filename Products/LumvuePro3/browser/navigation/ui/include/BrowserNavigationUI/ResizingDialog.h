// The base of the search dialogs and the saved-search window: a dialog the user resizes by its
// border or by the grip in its bottom-right corner, whose controls follow the size by anchoring
// rules (BrowserNavigation/AnchorLayout.h), never smaller than it opened, and painted in the
// colour scheme.
//
// A derived dialog creates its controls, then anchors them in its OnInitDialog after the base's
// (which runs when the dialog is first shown, or from InitDialog()).
//
// The same rules serve a dialog that lives inside another window (the search pane's groups): that
// one is a CResizingPanel, a child window, whose host calls InitDialog() once it is placed.
#pragma once

#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "BrowserNavigation/AnchorLayout.h"

// The grip: a small window drawn as the status bar's grip; a press starts the window manager's
// resize from the corner.
class CSizeGrip : public wxWindow {
public:
    static constexpr int kSize = 12;
    CSizeGrip(wxWindow* parent, wxWindowID id);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
};

template <class Base>
class TResizingWindow : public Base {
public:
    static constexpr int kGripId = 17733;

    // `templateId` names the dialog's layout in the language bundle; the rest makes the window.
    template <class... Args>
    explicit TResizingWindow(int templateId, Args&&... args)
        : Base(std::forward<Args>(args)...), m_templateId(templateId) {
        Setup();
    }

    int GetTemplateId() const { return m_templateId; }

    // Anchors child `id` where it stands now, with its rules (0 fixed, 1 stretch, 2 move,
    // 3 proportional) for each direction; an excluded control's area is not painted over.
    // False when the dialog has no such child.
    bool AddAnchor(int id, int horizontalRule, int verticalRule, bool excludeFromErase = false);
    // Whether the user may change the width and the height (both at construction). A fixed
    // direction keeps its initial extent, maximised too.
    void SetResizable(bool horizontal, bool vertical);
    void HideGrip();

    bool IsInitialised() const { return m_initialised; }
    const std::vector<ResizeAnchor>& GetAnchors() const { return m_anchors; }
    // The client size the anchors were taken at.
    SIZE GetInitialClientSize() const { return m_initialClient; }
    wxWindow* GetGrip() const { return m_grip; }

    // Moves the anchored controls for the current client size.
    void LayOutAnchors();

protected:
    // The base's part: takes the initial size as the minimum, places the grip and anchors it.
    virtual void OnInitDialog();

private:
    void Setup();
    void OnInitDialogEvent(wxInitDialogEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void ApplySizeLimits();
    // The scheme's colours on the dialog and its controls: edit boxes and lists in the field
    // colours, the rest in the dialog's.
    void ApplySchemeColours();

    int m_templateId;
    std::vector<ResizeAnchor> m_anchors;
    std::vector<RECT> m_placed;  // where each anchored control was last put
    SIZE m_initialClient;
    wxSize m_initialWindow;
    bool m_horizontal = true;
    bool m_vertical = true;
    CSizeGrip* m_grip = nullptr;
    bool m_initialised = false;
    COLORREF m_appliedBack = 0xffffffff;  // the dialog colour the controls wear, none yet
};

class CResizingDialog : public TResizingWindow<wxDialog> {
public:
    // `title` is the dialog's caption.
    CResizingDialog(int templateId, wxWindow* parent, const wxString& title = wxString())
        : TResizingWindow(templateId, parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}
};

// A resizing dialog that is a child of its host: it never limits its own size.
class CResizingPanel : public TResizingWindow<wxPanel> {
public:
    CResizingPanel(int templateId, wxWindow* parent, wxWindowID id = wxID_ANY)
        : TResizingWindow(templateId, parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {}
};
