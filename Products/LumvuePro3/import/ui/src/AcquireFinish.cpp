/*
 * Shows the wizard's closing page and keeps one choice, whether to go on to the acquired pictures.
 * The choice is read from the shared options when the page is built and written back only at
 * Finish, so leaving the wizard another way does not store it. Each time the page becomes active
 * it calls the function given by its owner.
 */
#include "ImportUI/AcquireFinish.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "ImportUI/MobilePhoneWizard.h"

CAcquireFinish::CAcquireFinish(CPropertySheetWithHelp& sheet, OptionsPtr<CAcquireOptions> options,
                               std::function<void()> tellPage)
    : CWizard97Page(sheet, kTemplateID), m_options(std::move(options)), m_tellPage(std::move(tellPage)) {
    SetName("AcquireFinishPage");
    // Without options the member keeps its initial value, and the page still works.
    if (!!m_options) m_browseChoice = m_options.Lock()->m_browseImages;
    wxWindow* body = Body();
    m_title = new wxStaticText(body, kTitleId, _("Completing the Acquire Wizard"));
    // The wizards share one title font, made once where the phone wizard's pages need it too.
    m_title->SetFont(MobilePhoneTitleFont());
    auto* text = new wxStaticText(body, wxID_ANY,
                                  _("The pictures have been saved in the folder you chose. Press Finish to close the "
                                    "wizard."));
    text->Wrap(FromDIP(300));
    m_browse = new wxCheckBox(body, kBrowseId, _("&Go to the acquired pictures afterwards"));
    m_browse->SetValue(m_browseChoice != 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_title, 0, wxBOTTOM, FromDIP(16));
    column->Add(text, 0, wxEXPAND | wxBOTTOM, FromDIP(16));
    column->AddStretchSpacer();
    column->Add(m_browse, 0, wxEXPAND);
    body->SetSizer(column);
}

bool CAcquireFinish::OnSetActive() {
    // Only Finish is asked for, without the Back flag, so the user cannot return from here to the
    // earlier pages.
    Sheet().SetWizardButtons(PSWIZB_FINISH);
    // An empty function is allowed; calling it unchecked would throw.
    if (m_tellPage) m_tellPage();
    return true;
}

bool CAcquireFinish::OnWizardFinish() {
    m_browseChoice = m_browse->GetValue() ? 1 : 0;
    if (!!m_options) m_options.Lock()->m_browseImages = m_browseChoice;
    test_events::Event("acquire finish").Add("browse", m_browseChoice);
    return true;
}

void CAcquireFinish::OnHelp() { OpenHelpTopic(kHelpTopic, this); }
