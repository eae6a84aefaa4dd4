/*
 * Lets the user pick what a slide show runs over and remembers the answer for each situation. The
 * choice lives in m_choice as a number: SetSituation loads it, the choice box changes it and
 * StoreOptions writes it back. Without a window the loaded value simply stays in force.
 */
#include "SlideShowRunUI/SlideShowFileSelectionPage.h"

#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowRunUI/SlideShowSource.h"

namespace {

std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

// The box's item data is the choice number.
int ChoiceAt(wxChoice* box, int index) {
    // The client data is the number itself cast to a pointer, so it is never dereferenced or
    // freed. No selection gives -1.
    return index < 0 ? -1 : int(reinterpret_cast<intptr_t>(box->GetClientData(unsigned(index))));
}

}  // namespace

// The viewer has one fixed choice, so nothing is loaded for it. Elsewhere the stored choice and
// the don't-ask flag are loaded, provided the options are already set.
void CSlideShowFileSelectionPage::SetSituation(int situation) {
    m_situation = situation;
    if (situation == kViewerSituation) m_choice = kViewerChoice;
    else if (m_options) LoadSlideShowSourceChoice(*m_options, situation, m_choice, m_dontAsk);
}

void CSlideShowFileSelectionPage::SetCounts(int folders, int files) {
    m_folderCount = folders;
    m_fileCount = files;
}

std::wstring CSlideShowFileSelectionPage::SituationText() const {
    const SlideShowSituation* row = FindSlideShowSituation(m_situation);
    UINT id = row ? row->text : kNoFilesSituationText;
    if (m_situation == 0 && m_fileCount == 0) id = kNoFilesSituationText;
    // The folder text counts folders only; the others count files first.
    wchar_t text[512] = {};
    if (id == kFoldersSituationText) FormatStringID(text, 512, nullptr, id, m_folderCount);
    else FormatStringID(text, 512, nullptr, id, m_fileCount, m_folderCount);
    return text;
}

void CSlideShowFileSelectionPage::StoreOptions() {
    if (m_options) StoreSlideShowSourceChoice(*m_options, m_situation, m_choice, m_dontAsk);
}

wxWindow* CSlideShowFileSelectionPage::CreatePage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    m_page = page;
    m_situationText = SituationText();
    auto* situation = new wxStaticText(page, kSituationText, m_situationText);
    m_choiceBox = new wxChoice(page, kChoiceBox);
    // Labels and choices run in parallel, entry for entry. Each number offered here needs a row in
    // the choice table, because its label is read directly.
    const std::vector<int> choices = OfferedSourceChoices(m_situation, m_basketChoiceEnabled != 0);
    std::vector<std::wstring> labels;
    for (int choice : choices) {
        labels.push_back(Text(FindSlideShowSourceChoice(choice)->label));
        m_choiceBox->Append(labels.back(), reinterpret_cast<void*>(intptr_t(choice)));
    }
    const SlideShowSourceChoice* remembered = FindSlideShowSourceChoice(m_choice);
    const SlideShowSituation* row = FindSlideShowSituation(m_situation);
    // The remembered choice is passed as its label, or as an empty string when its number has no
    // row.
    const int entry = SelectSourceEntry(labels, remembered ? Text(remembered->label) : std::wstring(), choices,
                                        row ? row->defaultChoice : 0);
    m_choiceBox->SetSelection(entry);
    m_choiceLabel = new wxStaticText(page, kChoiceText, wxString(), wxDefaultPosition, wxSize(360, -1));
    m_dontAskBox = new wxCheckBox(page, kDontAskBox, L"Do not ask again; use this choice every time");
    m_dontAskBox->SetValue(m_dontAsk != 0);
    m_dontAskBox->Show(m_situation != kViewerSituation);
    m_choiceBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChoiceChanged(); });
    // Setting the selection from code sends no event, so the explanation is filled in by hand.
    OnChoiceChanged();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(situation, 0, wxEXPAND | wxALL, 10);
    column->Add(new wxStaticText(page, wxID_ANY, L"Show:"), 0, wxLEFT | wxRIGHT, 10);
    column->Add(m_choiceBox, 0, wxEXPAND | wxALL, 10);
    column->Add(m_choiceLabel, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    column->Add(m_dontAskBox, 0, wxALL, 10);
    page->SetSizer(column);
    return page;
}

void CSlideShowFileSelectionPage::OnChoiceChanged() {
    m_choice = ChoiceAt(m_choiceBox, m_choiceBox->GetSelection());
    const SlideShowSourceChoice* row = FindSlideShowSourceChoice(m_choice);
    m_choiceText = row ? Text(row->explanation) : std::wstring();
    m_choiceLabel->SetLabel(m_choiceText);
    // Wrapping puts line breaks into the label, so it has to be repeated after each SetLabel. The
    // layout follows because the height may have changed.
    m_choiceLabel->Wrap(360);
    m_page->Layout();
}

// Does nothing if the page was never created or is already gone, which keeps the loaded or last
// taken choice.
void CSlideShowFileSelectionPage::TakeControls() {
    if (!m_page) return;
    m_choice = ChoiceAt(m_choiceBox, m_choiceBox->GetSelection());
    m_dontAsk = m_dontAskBox->GetValue() ? 1 : 0;
}

// Drops only the pointers; m_choice and m_dontAsk stay readable after the window is closed.
void CSlideShowFileSelectionPage::ForgetWindow() {
    m_page = nullptr;
    m_choiceBox = nullptr;
    m_choiceLabel = nullptr;
    m_dontAskBox = nullptr;
}
