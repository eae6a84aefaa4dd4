// A page of text lines whose applicability and height its owner chooses: what the pane shows for a
// page kind that has no page of its own yet, and the page the pane's tests stack.
#pragma once

#include <functional>

#include <wx/stattext.h>

#include "PropertiesUI/PropertyDialog.h"

class CPlainPropertyPage : public CPropertyDialog {
public:
    using Applies = std::function<bool(const CDirRefTable& selection)>;
    // The page's text for the pane's selection.
    using Text = std::function<wxString(const CDirRefTable& selection)>;
    // `height` 0: the page's own best height; kFillHeight: fill the host.
    CPlainPropertyPage(CPropertyBar2* pane, wxWindow* host, Applies applies, Text text, int height = 0);

    void Refresh() override;
    bool IsApplicable(const CDirRefTable& selection) override { return m_applies(selection); }
    int GetPageHeight() override;

    wxString GetText() const { return m_label->GetLabel(); }
    int RefreshCount() const { return m_refreshes; }

private:
    Applies m_applies;
    Text m_text;
    int m_wanted;
    wxStaticText* m_label;
    int m_refreshes = 0;
};
