/*
 * Turns clicks on the wizard's web pages into wx events for a target window, instead of letting
 * the browser follow them. The menu's links become page changes and the content's links become
 * menu commands; a link that is not recognised goes on to the base class.
 */
#include "BrowserUI/StartupHTMLCtrl.h"

#include "Browser/StartupWizardRules.h"

wxDEFINE_EVENT(EVT_STARTUP_GO_TO_PAGE, wxCommandEvent);

CStartupBaseCtrl::CStartupBaseCtrl(wxEvtHandler* target) : CWebApp(kAllowScrollBars | kNoBorder, nullptr), m_target(target) {}

bool CStartupBaseCtrl::Create(wxWindow* parent, const wxRect& rect) {
    if (!CWebApp::Create(parent, true)) return false;
    GetWindow()->SetSize(rect);
    SetOpenLinksOutside(false);
    return true;
}

void CStartupMenuBarCtrl::OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame,
                                            const std::wstring& targetFrame, bool& cancel) {
    const std::optional<StartupLink> link = ParseStartupMenuLink(url);
    if (!link) {
        CWebApp::OnBeforeNavigate2(browser, url, mainFrame, targetFrame, cancel);
        return;
    }
    auto* event = new wxCommandEvent(EVT_STARTUP_GO_TO_PAGE, kStartupGoToPageMessage);
    event->SetInt(link->page);
    event->SetExtraLong(link->panel);
    // wxQueueEvent takes over the event and delivers it later, so the page does not change while
    // the web view is still inside this callback.
    wxQueueEvent(Target(), event);
    cancel = true;
}

void CStartupHTMLCtrl::OnBeforeNavigate2(wxWebView* browser, const std::wstring& url, bool mainFrame,
                                         const std::wstring& targetFrame, bool& cancel) {
    int command = 0;
    if (!IsStartupContentLink(url, command)) {
        CWebApp::OnBeforeNavigate2(browser, url, mainFrame, targetFrame, cancel);
        return;
    }
    // A command of 0 is a recognised link that has nothing to send; it is cancelled all the same.
    if (command != 0) {
        auto* event = new wxCommandEvent(wxEVT_MENU, command);
        event->SetInt(1);
        wxQueueEvent(Target(), event);
    }
    cancel = true;
}
