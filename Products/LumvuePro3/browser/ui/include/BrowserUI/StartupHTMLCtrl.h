// The start-up wizard's two HTML windows over the program's own pages: the menu on the left and
// the page beside it. Navigation stays inside each window; the "startup://" links are the
// wizard's own and never load: the menu's name a page, the page's ask for an action.
#pragma once

#include <string>

#include <wx/event.h>

#include "ControlsUI/WebApp.h"

// Posted to the wizard by a menu link: page in GetInt, panel in GetExtraLong.
wxDECLARE_EVENT(EVT_STARTUP_GO_TO_PAGE, wxCommandEvent);

class CStartupBaseCtrl : public CWebApp {
public:
    // `target`: the wizard, which gets the links' events.
    explicit CStartupBaseCtrl(wxEvtHandler* target);
    // Made in `parent` at `rect`, shown, with every navigation kept inside.
    bool Create(wxWindow* parent, const wxRect& rect);

    // The wizard shows no page titles, status texts or history buttons.
    void OnTitleChange(const std::wstring&) override {}
    void OnStatusTextChange(const std::wstring&) override {}
    void OnCommandStateChange(long, bool) override {}
    // Counts the pages loaded, for whoever waits for one.
    void OnDownloadComplete() override { ++m_loads; }
    int LoadCount() const { return m_loads; }

protected:
    wxEvtHandler* Target() const { return m_target; }

private:
    wxEvtHandler* m_target;
    int m_loads = 0;
};

class CStartupMenuBarCtrl : public CStartupBaseCtrl {
public:
    using CStartupBaseCtrl::CStartupBaseCtrl;
    void OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame, const std::wstring& targetFrame,
                           bool& cancel) override;
};

class CStartupHTMLCtrl : public CStartupBaseCtrl {
public:
    using CStartupBaseCtrl::CStartupBaseCtrl;
    void OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame, const std::wstring& targetFrame,
                           bool& cancel) override;
};
