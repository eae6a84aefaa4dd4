/*
 * Builds and runs the wizard that converts image files, from the choice of format to the log. Its
 * pages share one CBatchConvert: they fill their controls from it when built and write the choices
 * back when the user goes forward. The format and options pages override GetNext to pass over a
 * page that is not wanted, which ties them to the order of the chain. RunBatchConvert loads the
 * settings before it makes the pages, and after the wizard has ended it aborts output and, if
 * asked to, saves the settings.
 */
#include "BatchClassicUI/ConvertWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassic/BatchConvert.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"

namespace {

constexpr int kConvertCaption = 4005;
constexpr uint32_t kConvertHelpContext = 300;

class CConvertFormatDialog : public wxWizardPageSimple {
public:
    enum : int { kFormatList = 4290, kSkipOptions = 4289, kEncoderOptions = 4314 };
    CConvertFormatDialog(wxWizard* sheet, CBatchConvert& convert) : wxWizardPageSimple(sheet), m_convert(convert) {
        SetName("ConvertFormatDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"Convert the selected files to this format:"), 0, wxBOTTOM, FromDIP(6));
        m_list = new wxListBox(this, kFormatList);
        body->Add(m_list, 1, wxEXPAND | wxBOTTOM, FromDIP(6));
        m_encoderOptions = new wxButton(this, kEncoderOptions, L"&Options...");
        m_encoderOptions->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditEncoderOptions(); });
        body->Add(m_encoderOptions, 0, wxBOTTOM, FromDIP(6));
        m_skipOptions = new wxCheckBox(this, kSkipOptions, L"&Skip the options page");
        m_skipOptions->SetValue(convert.SkipOptions != 0);
        // Stored at the click, not on leaving the page: wxWizard calls GetNext before it sends the
        // page-changing event, so a value written in that handler would come too late to choose
        // the page.
        m_skipOptions->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_convert.SkipOptions = m_skipOptions->GetValue(); });
        body->Add(m_skipOptions, 0);
        SetSizer(body);
        if (CPlugInManager* manager = GetImagePlugInManager())
            for (int e = 0; e < manager->GetEncoderCount(); ++e)
                // The RAW plug-in's formats are there for their sidecars: it writes no pixels, as
                // the Save As dialog knows too.
                if (IE_PlugIn* encoder = manager->GetEncoder(e); encoder && !IsRawDecoderPlugIn(encoder))
                    for (const IEP_FormatInfo& format : encoder->GetFormats()) {
                        // The description is a fixed-size array that may have no terminating zero
                        // when full, so the length is bounded by the array's size.
                        const std::string name(format.description, strnlen(format.description, sizeof format.description));
                        m_list->Append(wxString::FromUTF8(name));
                        m_formats.push_back(format.formatId);
                        m_formatFlags.push_back(format.flags);
                        if (format.formatId == convert.FormatID) m_list->SetSelection(m_list->GetCount() - 1);
                    }
        // A remembered format that no encoder offers falls back to the first entry. With no
        // formats at all nothing is selected, and Next is refused below.
        if (m_list->GetSelection() == wxNOT_FOUND && !m_formats.empty()) m_list->SetSelection(0);
        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { EnableEncoderOptions(); });
        // SetSelection sends no wxEVT_LISTBOX, so the button's first state has to be set here.
        EnableEncoderOptions();
        // A double click is passed on as a press of the Next button, so the page-changing handler
        // checks and stores the format just as for a real press.
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [sheet](wxCommandEvent&) {
            if (wxWindow* next = sheet->FindWindow(wxID_FORWARD)) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
                click.SetEventObject(next);
                next->GetEventHandler()->ProcessEvent(click);
            }
        });
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() == this)
                test_events::Event("convert wizard shown").Add("files", m_convert.GetItemCount());
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            const int chosen = m_list->GetSelection();
            // The selection is tested before it is used as an index, since wxNOT_FOUND is -1. A
            // format that SetFormat refuses keeps the page open too.
            if (chosen == wxNOT_FOUND || !m_convert.SetFormat(m_formats[size_t(chosen)])) return event.Veto();
            // The options page's GetNext reads this to decide whether the pages page is worth
            // showing.
            m_convert.MultiPageOutputPossible = (m_formatFlags[size_t(chosen)] & IEP_FORMAT_PAGES) != 0;
            event.Skip();
        });
    }

    // With the options skipped, Next goes from here to the page after the options page.
    wxWizardPage* GetNext() const override {
        // wxWizard also calls this to find out whether a next page exists when it labels the
        // button, so it must stay free of side effects.
        wxWizardPage* options = wxWizardPageSimple::GetNext();
        return m_convert.SkipOptions && options ? options->GetNext() : options;
    }

private:
    // The encoder of the chosen format when it has an options dialog for it.
    IE_PlugIn* ChosenEncoderWithOptions(uint32_t& formatId) const {
        // Both the format's flag and the encoder itself must promise a dialog. `formatId` may be
        // written even when the result is null, so callers use it only with a non-null encoder.
        const int chosen = m_list->GetSelection();
        CPlugInManager* manager = GetImagePlugInManager();
        if (chosen == wxNOT_FOUND || !manager || !(m_formatFlags[size_t(chosen)] & IEP_FORMAT_DIALOG)) return nullptr;
        formatId = m_formats[size_t(chosen)];
        IE_PlugIn* encoder = manager->FindEncoderByFormat(formatId);
        return encoder && encoder->HasEncodeParamsDialog() ? encoder : nullptr;
    }
    void EnableEncoderOptions() {
        uint32_t formatId = 0;
        m_encoderOptions->Enable(ChosenEncoderWithOptions(formatId) != nullptr);
    }
    void EditEncoderOptions() {
        uint32_t formatId = 0;
        IE_PlugIn* encoder = ChosenEncoderWithOptions(formatId);
        // The format is set first so that the parameters fetched next belong to the one whose
        // dialog opens. It stays set when that dialog is cancelled; Next sets the selected format
        // again anyway.
        if (!encoder || !m_convert.SetFormat(formatId)) return;
        void* params = m_convert.GetEncoderParams();
        // The dialog gets the operation's own parameter block. Any result but 0 returns before the
        // parameters are stored.
        if (!params || encoder->ShowEncodeParamsDialog(formatId, static_cast<wxWindow*>(this), params) != 0) return;
        m_convert.StoreEncoderParamsIfDefault();
        test_events::Event("convert encoder options").Add("format", static_cast<long long>(formatId));
    }

    CBatchConvert& m_convert;
    wxListBox* m_list = nullptr;
    wxButton* m_encoderOptions = nullptr;
    wxCheckBox* m_skipOptions = nullptr;
    // Runs parallel to the list box and m_formatFlags: entry i of the list has its id and flags at
    // index i. The list must therefore stay unsorted, and the three must be filled together.
    std::vector<uint32_t> m_formats;
    std::vector<uint32_t> m_formatFlags;
};

class CConvertOptionsDialog : public wxWizardPageSimple {
public:
    enum : int {
        kNextToSource = 4291, kInFolder = 4292, kFolder = 4293, kOverwrite = 4294, kKeepTimeStamps = 4295,
        kCatalogInfo = 4296, kMetadata = 4297, kReplaceOriginals = 4298
    };
    // The output folders used before, newest first.
    static constexpr unsigned kFolderHistory = 12;
    CConvertOptionsDialog(wxWizard* sheet, CBatchConvert& convert) : wxWizardPageSimple(sheet), m_convert(convert) {
        SetName("ConvertOptionsDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        // wxRB_GROUP starts a new group that the next radio button joins, so choosing one clears
        // the other.
        m_nextToSource = new wxRadioButton(this, kNextToSource, L"&Next to each source", wxDefaultPosition,
                                           wxDefaultSize, wxRB_GROUP);
        m_inFolder = new wxRadioButton(this, kInFolder, L"In this &folder:");
        m_folder = new wxComboBox(this, kFolder);
        LoadComboHistory(m_folder, convert.RegistryKeyPath.c_str(), convert.HistoryValueName.c_str());
        // Set after the history is loaded, so the field shows the remembered folder whatever the
        // history holds.
        m_folder->SetValue(convert.OutputFolder);
        body->Add(m_nextToSource, 0, wxBOTTOM, FromDIP(4));
        body->Add(m_inFolder, 0, wxBOTTOM, FromDIP(4));
        body->Add(m_folder, 0, wxEXPAND | wxBOTTOM, FromDIP(12));
        // The position in this array is the value stored in OverwriteMode, from 0 for asking to 3
        // for adding a number. Reordering the texts would change what saved settings mean.
        const wxString modes[] = {L"Ask", L"Skip the file", L"Replace it", L"Add a number"};
        m_overwrite = new wxRadioBox(this, kOverwrite, L"When an output file exists", wxDefaultPosition, wxDefaultSize,
                                     4, modes, 2);
        // A stored value out of range is brought to the nearest choice: 7 selects entry 3, -1
        // selects entry 0.
        m_overwrite->SetSelection(std::clamp(convert.OverwriteMode, 0, 3));
        body->Add(m_overwrite, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        // Each row ties a check box to its setting by a member pointer. The constructor and the
        // page-changing handler both go through these pairs, so a new setting of this kind needs
        // just one more row.
        const struct {
            int id;
            const wchar_t* text;
            int32_t CBatchConvert::*setting;
        } boxes[] = {{kKeepTimeStamps, L"Keep the &time stamps of the sources", &CBatchConvert::PreserveTimeStamps},
                     {kCatalogInfo, L"Carry the &catalog information over", &CBatchConvert::SaveDBInfo},
                     {kMetadata, L"Save the &metadata", &CBatchConvert::SaveMetadata},
                     {kReplaceOriginals, L"&Replace the originals", &CBatchConvert::ReplaceOriginals}};
        for (const auto& box : boxes) {
            auto* check = new wxCheckBox(this, box.id, box.text);
            check->SetValue(convert.*box.setting != 0);
            body->Add(check, 0, wxBOTTOM, FromDIP(4));
            m_boxes.emplace_back(check, box.setting);
        }
        SetSizer(body);
        (convert.UseOutputFolder ? m_inFolder : m_nextToSource)->SetValue(true);
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() == this) test_events::Event("convert options shown");
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            // Going back stores nothing in the operation, but the controls keep what was entered,
            // as the page lives as long as the wizard.
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            m_convert.UseOutputFolder = m_inFolder->GetValue();
            m_convert.OutputFolder = m_folder->GetValue().ToStdWstring();
            m_convert.OverwriteMode = m_overwrite->GetSelection();
            for (const auto& [check, setting] : m_boxes) m_convert.*setting = check->GetValue() ? 1 : 0;
            // The folder is checked only when it is going to be used. A refusal keeps the page
            // open with the choices already copied; the next press of Next copies them again.
            if (m_convert.UseOutputFolder && !m_convert.ValidateOutputFolder(m_convert.OutputFolder, this))
                return event.Veto();
            // A folder written into heads the list.
            if (m_convert.UseOutputFolder)
                SaveComboHistory(m_folder, true, kFolderHistory, 0, m_convert.RegistryKeyPath.c_str(),
                                 m_convert.HistoryValueName.c_str());
            test_events::Event("convert options")
                .Add("inFolder", m_convert.UseOutputFolder != 0)
                .Add("keepTimeStamps", m_convert.PreserveTimeStamps)
                .Add("catalogInfo", m_convert.SaveDBInfo)
                .Add("metadata", m_convert.SaveMetadata)
                .Add("replaceOriginals", m_convert.ReplaceOriginals);
            event.Skip();
        });
    }

    // The pages page only when a source has several pages and the format can write several.
    wxWizardPage* GetNext() const override {
        wxWizardPage* pages = wxWizardPageSimple::GetNext();
        // The format is tested first, so the sources are looked at only when several pages could
        // be written. A three-page source with a single-page format gives false, and the wizard
        // goes straight to the progress page.
        const bool ask = m_convert.MultiPageOutputPossible && m_convert.AnySourceHasPages();
        return !ask && pages ? pages->GetNext() : pages;
    }

private:
    CBatchConvert& m_convert;
    wxRadioButton* m_nextToSource = nullptr;
    wxRadioButton* m_inFolder = nullptr;
    wxComboBox* m_folder = nullptr;
    wxRadioBox* m_overwrite = nullptr;
    std::vector<std::pair<wxCheckBox*, int32_t CBatchConvert::*>> m_boxes;
};

// Chooses which pages of a source are read and how they are spread over output files. When the
// wizard passes over this page, PageSelection and PageMode keep the values they had.
class CConvertPagesDialog : public wxWizardPageSimple {
public:
    enum : int { kPageSelection = 4300, kPageMode = 4301 };
    CConvertPagesDialog(wxWizard* sheet, CBatchConvert& convert) : wxWizardPageSimple(sheet), m_convert(convert) {
        SetName("ConvertPagesDialog");
        auto* body = new wxBoxSizer(wxVERTICAL);
        const wxString selections[] = {L"The &first page only", L"&All pages"};
        m_selection = new wxRadioBox(this, kPageSelection, L"Pages of each source", wxDefaultPosition, wxDefaultSize,
                                     2, selections, 1);
        m_selection->SetSelection(convert.PageSelection == CBatchConvert::kFirstPage ? 0 : 1);
        const wxString modes[] = {L"One file for each &source", L"One file for each &page",
                                  L"One file for all the sources"};
        m_mode = new wxRadioBox(this, kPageMode, L"Output files", wxDefaultPosition, wxDefaultSize, 3, modes, 1);
        // PageMode counts from 1 and the radio box from 0: mode 3 selects entry 2, and a stored 0
        // becomes -1 and is clamped to entry 0. The handler below adds the 1 again.
        m_mode->SetSelection(std::clamp(convert.PageMode - 1, 0, 2));
        body->Add(m_selection, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        body->Add(m_mode, 0, wxEXPAND);
        SetSizer(body);
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            m_convert.PageSelection = m_selection->GetSelection() == 0 ? CBatchConvert::kFirstPage : CBatchConvert::kAllPages;
            m_convert.PageMode = m_mode->GetSelection() + 1;
            test_events::Event("convert pages")
                .Add("selection", m_convert.PageSelection)
                .Add("mode", m_convert.PageMode);
            event.Skip();
        });
    }

private:
    CBatchConvert& m_convert;
    wxRadioBox* m_selection = nullptr;
    wxRadioBox* m_mode = nullptr;
};

// Converts one source for each step of the base page's walk, which also handles the buttons, the
// cancel and the ending.
class CConvertProgressDialog : public CBatchProgressPage {
public:
    CConvertProgressDialog(CPropertySheetWithHelp* sheet, CBatchConvert& convert)
        : CBatchProgressPage(sheet, convert, convert.AutoClose), m_convert(convert) {
        SetName("ConvertProgressDialog");
    }

protected:
    void ProcessItem(int index) override {
        ConvertProgress progress;
        // Lets ConvertFile keep the window alive and learn of a cancel in the middle of a file,
        // not just between two files.
        progress.pump = [this] { return Pump(); };
        m_convert.ConvertFile(index, progress, this);
        // The cancel is dealt with before the walk ends. RunBatchConvert calls AbortOutput once
        // more after the wizard, so it must accept a second call, and also one after a run that
        // ended normally.
        if (IsCancelled()) m_convert.AbortOutput();
        test_events::Event("convert item").Add("index", index).Add("outputs", int(m_convert.OutputPaths.size()));
    }

private:
    CBatchConvert& m_convert;
};

}  // namespace

bool RunBatchConvert(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                     CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                     const std::wstring& defaultFolder) {
    // Declared before the sheet, so it outlives the pages, which hold references to it.
    CBatchConvert convert(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    convert.SetQuestions(&questions);
    // Must come before the sheet and its pages are made: the sheet takes the help file from the
    // operation, and the page constructors copy the settings into their controls.
    convert.LoadSettings(registryKey, defaultFolder, items);
    CPropertySheetWithHelp sheet(parent, BatchText(kConvertCaption, L"Convert Files"), convert.HelpFile,
                                 kConvertHelpContext, wxNullBitmap);
    sheet.SetName("ConvertWizard");
    // The pages are child windows of the sheet, which destroys them; nothing here deletes them.
    auto* format = new CConvertFormatDialog(&sheet, convert);
    auto* options = new CConvertOptionsDialog(&sheet, convert);
    auto* pages = new CConvertPagesDialog(&sheet, convert);
    auto* progress = new CConvertProgressDialog(&sheet, convert);
    auto* finish = new CBatchFinishPage(&sheet, convert);
    // Chain returns the page it was given, so each call links the next pair. The GetNext overrides
    // pass over exactly one page, so inserting or moving a page here changes what they skip.
    format->Chain(options).Chain(pages).Chain(progress).Chain(finish);
    // The sizer needs only the first page; it reaches the following ones through GetNext.
    sheet.GetPageAreaSizer()->Add(format);
    sheet.SetPageSize(sheet.FromDIP(wxSize(420, 300)));
    // True only when the wizard ended with wxID_OK, by Close on the progress page, by closing
    // itself after the run or by the button of the log page. A cancel gives false.
    const bool finished = sheet.RunWizard(format);
    convert.AbortOutput();
    // A cancelled wizard leaves the saved settings alone. The folder history does not depend on
    // this, since the options page saves it on Next.
    if (finished && convert.RememberSettings) convert.SaveSettings();
    test_events::Event("batch convert")
        .Add("finished", finished)
        .Add("converted", int(convert.OutputPaths.size()))
        .Add("log", int(convert.GetLog().size()));
    return finished;
}
