// The side pane of combined browsing and the caption strip of the file list's side panes. The
// combined-browsing pane is empty here: the view filter never shows it yet, and the wrapper
// keeps its place for it.
#pragma once

#include <wx/window.h>

#include "ChromeUI/BasePane.h"

class CSelectiveBrowsingPane : public CBasePane {
public:
    static constexpr int kId = 112;
    CSelectiveBrowsingPane(wxWindow* wrapper, wxWindow* content);
};

// A caption strip at the top of a side pane, in the pane caption colours.
class CSelectiveBrowsingInfoPane : public wxWindow {
public:
    CSelectiveBrowsingInfoPane(wxWindow* parent, wxWindowID id);
    void SetCaption(const wxString& text);
    const wxString& GetCaption() const { return m_caption; }
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

private:
    void OnPaint(wxPaintEvent& event);
    wxString m_caption;
};
