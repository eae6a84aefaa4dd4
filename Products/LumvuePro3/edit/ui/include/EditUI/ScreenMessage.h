// The on-screen message of the viewer, the edit manager and the develop page: a dark label over
// the lower part of a window, for some seconds or until it is hidden. At most one exists. Its window
// is a layered one (an RGBA popup drawn with Cairo): semi-transparent where a compositor runs,
// opaque with rounded corners where none does. The timer ends the window; the object stays until
// HideScreenMessage or the next ShowScreenMessage, so that nothing refers to a freed message.
#pragma once

#include <string>

#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class CScreenMessageThingee : public wxEvtHandler {
public:
    static constexpr int kControlId = 65535;

    CScreenMessageThingee(wxWindow* parent, const std::wstring& text, double seconds);
    ~CScreenMessageThingee() override;
    CScreenMessageThingee(const CScreenMessageThingee&) = delete;
    CScreenMessageThingee& operator=(const CScreenMessageThingee&) = delete;

    // The window, null once its timer ended it.
    wxPopupWindow* GetWindow() const { return m_window.get(); }
    wxWindow* GetParent() const { return m_parent.get(); }
    // The text as shown ("&" literal) and the window's place in the parent's client.
    wxString GetShownText() const;
    wxRect GetClientRect() const { return m_rect; }
    // 0 when the message stays until hidden.
    int GetTimerMs() const { return m_timerMs; }
    bool IsComposited() const { return m_composited; }
    // The message's picture as its paint draws it (opaque form).
    void Draw(wxDC& dc, bool composited) const;

private:
    void OnTimer(wxTimerEvent& event);

    wxWeakRef<wxWindow> m_parent;
    wxWeakRef<wxPopupWindow> m_window;
    wxFont m_font;
    wxString m_label;
    wxRect m_rect;
    int m_timerMs = 0;
    bool m_composited = false;
    wxTimer m_timer;
};

// Replaces the message shown (if any) with a new one over `parent`; `seconds` <= 0 keeps it until
// hidden.
void ShowScreenMessage(wxWindow* parent, const std::wstring& text, double seconds);
// Hides and frees the message; nothing when none exists.
void HideScreenMessage();
// The one message, or null.
CScreenMessageThingee* GetScreenMessage();
