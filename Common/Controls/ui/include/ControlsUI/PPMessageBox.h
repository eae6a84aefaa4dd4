// The suite's message box: rich-text header, message and details over fill effects, a row of
// standard or custom buttons, a "Do not show again" check box whose answer is remembered in the
// registry, and a countdown. The rules live in Controls/MessageBoxCore.h.
//
// The foundation's `ShowMessageBox(owner, text, caption, type)` stays the toolkit's dialog; this
// one takes the record as a fifth argument. Both go through the foundation's replaceable handler
// (SetMessageBoxHandler): with one in place no window is shown, and the handler's answer stands
// for a press with the check box as it started.
#pragma once

#include "Controls/MessageBoxCore.h"
#include "ControlsUI/richtext/PPHtmlDrawer.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class wxButton;
class wxCheckBox;
class wxStaticText;
struct HICON__;

inline constexpr int kMessageBoxHotArea = 0x8064;  // the drawers' hover notification

class CPPMessageBoxTemplate : public wxDialog {
public:
    explicit CPPMessageBoxTemplate(const MessageBoxParams& params);
    ~CPPMessageBoxTemplate() override;

    int DoModal() { return ShowModal(); }

    // For owners and tests.
    wxButton* Button(UINT id) const;
    const std::vector<UINT>& ButtonIds() const { return m_row.ids; }
    wxCheckBox* CheckBox() const { return m_checkBox; }
    const MessageBoxLayout& Layout() const { return m_layout; }
    bool Expanded() const { return m_expanded; }
    bool CloseEnabled() const { return m_closeEnabled; }
    // Runs a button's command as a click does.
    void Command(UINT id);
    // One countdown second.
    void CountdownTick();
    // Paints the backgrounds and texts of the client area (not the buttons) into `dc`.
    void Render(wxDC& dc);

private:
    void LayOut();
    void BuildBackground();
    void OnPaint(wxPaintEvent&);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void SetCloseEnabled(bool enabled);
    wxRect DetailsRect() const;

    MessageBoxParams m_params;
    MessageBoxRow m_row;
    CMessageBoxCountdown m_countdown;
    MessageBoxLayout m_layout;
    std::wstring m_caption, m_countdownFormat, m_message, m_header, m_details;
    std::wstring m_headerSeparator, m_controlSeparator, m_detailsSeparator;
    std::wstring m_less, m_more, m_defaultCaption;
    std::vector<wxButton*> m_buttons;
    wxCheckBox* m_checkBox = nullptr;
    wxStaticText* m_label = nullptr;
    HICON__* m_icon = nullptr;
    CPPHtmlDrawer m_headerDrawer, m_messageDrawer, m_detailsDrawer;
    wxBitmap m_background, m_composition;
    wxTimer m_timer;
    bool m_expanded = false;
    bool m_closeEnabled = true;
};

// Copies `params` (null: the defaults), puts the four arguments in and shows the box.
int ShowMessageBox(wxWindow* parent, const wchar_t* text, const wchar_t* caption, UINT style,
                   const MessageBoxParams* params);
// The pressed button's id (with 0x2000000 when the check box ended checked and the style had it),
// or a stored answer without showing anything.
int ShowMessageBoxIndirect(const MessageBoxParams& params);
