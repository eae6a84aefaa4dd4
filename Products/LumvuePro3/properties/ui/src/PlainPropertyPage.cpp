#include "PropertiesUI/PlainPropertyPage.h"

#include <wx/sizer.h>

#include "PropertiesUI/PropertyBar2.h"

CPlainPropertyPage::CPlainPropertyPage(CPropertyBar2* pane, wxWindow* host, Applies applies, Text text, int height)
    : CPropertyDialog(pane, host), m_applies(std::move(applies)), m_text(std::move(text)), m_wanted(height) {
    m_label = new wxStaticText(this, wxID_ANY, m_text(CDirRefTable()));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_label, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
    SetSize(GetBestSize());
    ApplyPageColours();
}

void CPlainPropertyPage::Refresh() {
    ++m_refreshes;
    CDirRefTable selection;
    if (GetPane()) GetPane()->GetSelection(selection);
    const wxString text = m_text(selection);
    if (text != m_label->GetLabel()) {
        m_label->SetLabel(text);
        Layout();
    }
}

int CPlainPropertyPage::GetPageHeight() {
    if (m_wanted != 0) return m_wanted;
    // Measured once, when the pane first asks: the page's height with its first text.
    return CPropertyDialog::GetPageHeight();
}
