/*
 * Gives a wizard page its shared top: a bold title and an optional subtitle in a vertical sizer,
 * which a derived page can extend through GetSizer.
 */
#include "BatchUI/BatchProcessPages.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchUI/BatchProcessWizard.h"

CBatchProcessPage::CBatchProcessPage(wxWizard* wizard, const char* name, UINT title, UINT subtitle, int templateId)
    : wxWizardPageSimple(wizard), m_templateId(templateId) {
    SetName(name);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, BatchText(title));
    heading->SetFont(heading->GetFont().Bold());
    sizer->Add(heading, 0, wxBOTTOM, 2);
    // A subtitle id of 0 adds no line.
    if (subtitle) sizer->Add(new wxStaticText(this, wxID_ANY, BatchText(subtitle)));
    SetSizer(sizer);
}

