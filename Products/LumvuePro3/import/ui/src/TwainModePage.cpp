/*
 * Lets the user choose between one scan and several, between separate files and one multi-page
 * file, and the output format with its options. Two format lists are gathered once from the
 * encoder plug-ins, and the control shows one of them, picked by OneFile. An index in the control
 * has meaning just for that list, so a change of check box or radio must refill the control before
 * the selection is read. The chosen format goes into the shared settings at once, while the scan
 * mode is stored when Next is pressed.
 */
#include "ImportUI/TwainModePage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <cstring>

#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "ImageDocument/Image.h"
#include "Import/TwainWizardSettings.h"
#include "ImportUI/AcquireWizard.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

namespace {

// The plug-in's fixed-size texts, byte for byte (they are in the system code page).
std::wstring RecordText(const char* text, size_t size) { return std::wstring(text, text + strnlen(text, size)); }

}  // namespace

// The settings are read here and written by the handlers without a null check, so they must exist
// and outlive the page.
CTwainModePage::CTwainModePage(CAcquireWizard& sheet, CTwainWizardSettings* settings)
    : CWizard97Page(sheet, CAcquireWizard::kModePage, kHeaderTitle, kHeaderSubtitle), m_wizard(sheet), m_settings(settings) {
    SetName("TwainModePage");
    wxWindow* body = Body();
    m_multiScan = new wxCheckBox(body, kMultiScanId, _("&Scan several pictures"));
    // wxRB_GROUP starts a new radio group, and the radio button made next joins it, so the two
    // exclude each other as long as they are created in this order.
    m_separate = new wxRadioButton(body, kSeparateId, _("Save each scan as a s&eparate file"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_oneFile = new wxRadioButton(body, kOneFileId, _("Save all scans in &one multi-page file"));
    m_formats = new wxChoice(body, kFormatListId);
    m_formats->SetName("TwainFormatList");
    m_formatOptions = new wxButton(body, kFormatOptionsId, _("Format &Options..."));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_multiScan, 0, wxBOTTOM, FromDIP(6));
    column->Add(m_separate, 0, wxLEFT | wxBOTTOM, FromDIP(18));
    column->Add(m_oneFile, 0, wxLEFT | wxBOTTOM, FromDIP(18));
    column->Add(new wxStaticText(body, wxID_ANY, _("Output &format:")), 0, wxTOP, FromDIP(8));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_formats, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    row->Add(m_formatOptions, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxEXPAND | wxTOP, FromDIP(4));
    body->SetSizer(column);

    m_multiScan->SetValue(m_settings->m_multiScan != 0);
    (m_settings->m_multiPage ? m_oneFile : m_separate)->SetValue(true);
    if (CPlugInManager* plugIns = GetImagePlugInManager()) {
        Table<IE_PlugIn, IE_PlugIn*> encoders;
        plugIns->GetEncoderPlugIns(encoders, 0);
        for (int i = 0; i < encoders.GetCount(); ++i) {
            const IE_PlugIn* encoder = encoders.GetAt(i);
            if (!encoder) continue;
            for (const IEP_FormatInfo& record : encoder->GetFormats()) {
                const std::wstring text = RecordText(record.shortName, sizeof record.shortName) + L" (" +
                                          RecordText(record.description, sizeof record.description) + L")";
                m_allFormats.push_back({record.formatId, record.flags, text});
                // A format that can hold several pages goes into both lists, as it serves for
                // separate files as well.
                if (record.flags & IEP_FORMAT_PAGES) m_pageFormats.push_back({record.formatId, record.flags, text});
            }
        }
    }
    FillFormats();

    m_multiScan->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        FillFormats();
        EnableFileChoice();
    });
    m_separate->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillFormats(); });
    m_oneFile->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillFormats(); });
    m_formats->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); });
    m_formatOptions->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFormatOptions(); });
}

// The radio buttons keep their state while disabled, so the check box has to be asked as well.
bool CTwainModePage::OneFile() const { return m_multiScan->GetValue() && !m_separate->GetValue(); }

void CTwainModePage::EnableFileChoice() {
    m_separate->Enable(m_multiScan->GetValue());
    m_oneFile->Enable(m_multiScan->GetValue());
}

// Rebuilds the control from the list that goes with the present mode and selects the format stored
// for it. With ids 4, 7 and 9 in the list and 7 stored, the second entry is selected. If the
// stored id is not in the list, the first entry is, and OnFormatChanged then stores that one in
// its place. An empty list leaves the stored format as it was.
void CTwainModePage::FillFormats() {
    const bool oneFile = OneFile();
    const std::vector<Format>& formats = oneFile ? m_pageFormats : m_allFormats;
    const uint32_t stored = oneFile ? m_settings->m_outputFormatM : m_settings->m_outputFormatS;
    m_formats->Clear();
    int selected = 0;
    for (size_t i = 0; i < formats.size(); ++i) {
        m_formats->Append(wxString(formats[i].text));
        if (formats[i].id == stored) selected = int(i);
    }
    if (!formats.empty()) m_formats->SetSelection(selected);
    OnFormatChanged();
}

// Returns 0 when nothing is selected; wxChoice gives -1 then, which must be caught before the cast
// to size_t.
uint32_t CTwainModePage::GetSelectedFormat() const {
    const std::vector<Format>& formats = OneFile() ? m_pageFormats : m_allFormats;
    const int selected = m_formats->GetSelection();
    return selected >= 0 && size_t(selected) < formats.size() ? formats[size_t(selected)].id : 0;
}

std::vector<std::wstring> CTwainModePage::GetFormatTexts() const {
    std::vector<std::wstring> texts;
    for (unsigned i = 0; i < m_formats->GetCount(); ++i) texts.push_back(m_formats->GetString(i).ToStdWstring());
    return texts;
}

// Enables the options button if the format's record is flagged as having a dialog, then stores the
// id in the field for the present mode. The two fields let either mode keep its own format when
// the user switches to and fro.
void CTwainModePage::OnFormatChanged() {
    const uint32_t id = GetSelectedFormat();
    // FindEncoderByFormat fills in the format's place among the encoder's records; the range check
    // below covers an index left at -1.
    int index = -1;
    CPlugInManager* plugIns = GetImagePlugInManager();
    IE_PlugIn* encoder = id && plugIns ? plugIns->FindEncoderByFormat(id, &index) : nullptr;
    const bool dialog = encoder && index >= 0 && index < encoder->GetFormatCount() &&
                        (encoder->GetFormats()[size_t(index)].flags & IEP_FORMAT_DIALOG);
    m_formatOptions->Enable(dialog);
    if (!id) return;
    (OneFile() ? m_settings->m_outputFormatM : m_settings->m_outputFormatS) = id;
}

void CTwainModePage::OnFormatOptions() {
    const uint32_t id = GetSelectedFormat();
    CPlugInManager* plugIns = GetImagePlugInManager();
    IE_PlugIn* encoder = id && plugIns ? plugIns->FindEncoderByFormat(id) : nullptr;
    if (!encoder || !encoder->HasEncodeParamsDialog()) return;
    // The block belongs to this method from here on: the dialog works on it, a result of 0 has it
    // saved, and it is freed either way.
    void* block = m_settings->LoadEncodeParams(id);
    if (!block) return;
    test_events::Event("acquire format options").Add("format", static_cast<long long>(id));
    if (encoder->ShowEncodeParamsDialog(id, static_cast<wxWindow*>(this), block) == 0) m_settings->SaveEncodeParams(id, block);
    std::free(block);
}

// The constructor leaves the radios' enabled state alone, so it is set whenever the page becomes
// active.
bool CTwainModePage::OnSetActive() {
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    EnableFileChoice();
    FillFormats();
    m_wizard.TellPage();
    return true;
}

// m_multiPage follows the radios even with the check box off, so it may be 1 for a single scan;
// read it together with m_multiScan. The settings are complete before ModeChosen is asked for the
// result.
int CTwainModePage::OnWizardNext() {
    m_settings->m_multiScan = m_multiScan->GetValue() ? 1 : 0;
    m_settings->m_multiPage = m_separate->GetValue() ? 0 : 1;
    OnFormatChanged();
    return m_wizard.ModeChosen();
}

int CTwainModePage::OnWizardBack() { return m_wizard.PopPage(); }

void CTwainModePage::OnHelp() { OpenHelpTopic(CAcquireWizard::kHelpTopic, this); }
