/*
 * Edits one option set per output format and hands out the enabled ones. m_sets runs parallel to
 * m_formats and to the list rows, and m_current names the set that the slot controls show and
 * write to; folder, prefix, existing-file mode and profile go into all sets at once. OnInitDialog
 * fills the drop-downs, then the rows and sets, then applies the last confirmed preset. Sizes are
 * held in pixels with the width leading, and units only convert for display. m_inUpdate marks
 * changes made by code, so that the handlers testing it ignore them.
 */
#include "BatchRawUI/BatchRawProcessingOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/QuestionBox.h"
#include "BatchRaw/RawOptionsPresets.h"
#include "BatchRaw/RawOutputFolder.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "DevelopMode/DevelopColorProfiles.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/ColorProfileFiles.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/Folders.h"
#include "Win/TextCodec.h"

namespace {

constexpr int kRefreshTimer = 1, kRefreshMs = 100, kHelpTopic = 10150;
// The resolutions offered for a slot. The bundle's texts 4148 to 4152 name the rename's messages
// here, so the numbers are the program's own.
constexpr int32_t kResolutions[] = {72, 96, 150, 240, 300};

wxString Text(uint32_t id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

// Text that does not parse in full, such as an empty edit or "12x", counts as 0, which the
// clamping in OnEditChanged turns into the smallest size.
double ParseNumber(const wxString& text) {
    double value = 0;
    // The edits show numbers in the C locale ("%5.2f").
    return text.ToCDouble(&value) ? value : 0;
}

}  // namespace

// ---- the preset bar ---------------------------------------------------------------------------

int CBRPOptionsPresetControlsDialog::LoadPresets(const std::wstring&) {
    MutableList().Assign(LoadOptionPresets(OptionPresetsKeyPath()));
    if (List().Count() > 0) MutableList().Select(0);
    ShowList();
    return 1;
}

// Entries without an item have no text to store and are skipped. The result is 1 when the write
// reports ERROR_SUCCESS, otherwise 0.
int CBRPOptionsPresetControlsDialog::SavePresets() {
    std::vector<NamedPreset> presets;
    for (int i = 0; i < List().Count(); ++i)
        if (const PresetEntry& entry = List().At(i); entry.item) presets.emplace_back(entry.name, PresetText(*entry.item));
    return SaveOptionPresets(OptionPresetsKeyPath(), presets) == ERROR_SUCCESS ? 1 : 0;
}

void CBRPOptionsPresetControlsDialog::FillItemFromPage(CPresetItem* item) {
    const std::wstring text = m_owner.WriteOptionsXml();
    item->data.assign(text.begin(), text.end());
}

void CBRPOptionsPresetControlsDialog::ApplyItemToPage(CPresetItem* item) {
    if (item) m_owner.ReadOptionsXml(PresetText(*item));
}

bool CBRPOptionsPresetControlsDialog::ApplyNamed(const std::wstring& name) {
    for (int i = 0; i < List().Count(); ++i)
        if (List().At(i).item && List().At(i).name == name) {
            OnSelectionChange(i);
            return true;
        }
    return false;
}

// ---- the dialog -------------------------------------------------------------------------------

CBatchRawProcessingOptions::CBatchRawProcessingOptions(wxWindow* parent, const std::wstring& keyPath,
                                                       CDirRefTable* items, CDataManager* dataManager,
                                                       IBrowser* newFolderTarget)
    : wxDialog(parent, kTemplateId, Text(21152, L"RAW Processing Output Options"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_keyPath(keyPath),
      m_items(items),
      m_dataManager(dataManager),
      m_newFolderTarget(newFolderTarget),
      m_refresh(this, kRefreshTimer) {
    m_dialogQuestions = std::make_unique<CBatchDialogQuestions>();
    m_questions = m_dialogQuestions.get();
    CreateControls();
    Bind(wxEVT_INIT_DIALOG, &CBatchRawProcessingOptions::OnInitDialog, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { if (m_presetBar) m_presetBar->ClearSelectionIfNone(); }, kRefreshTimer);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        Closing();
        EndModal(wxID_CANCEL);
    });
}

CBatchRawProcessingOptions::~CBatchRawProcessingOptions() { m_refresh.Stop(); }

void CBatchRawProcessingOptions::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_presetBar = new CBRPOptionsPresetControlsDialog(*this);
    m_presetBar->Create(this, nullptr);
    m_presetBar->SetThemed(0);
    m_presetBar->UpdateColours();
    column->Add(m_presetBar, 0, wxLEFT | wxTOP, 10);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_formatList = new wxListCtrl(this, kFormatList, wxDefaultPosition, wxSize(330, 200),
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME);
    m_formatList->EnableCheckBoxes(true);
    // The list draws itself: it takes the scheme's list colours, and again when they change.
    const auto listColours = [this] {
        m_formatList->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        m_formatList->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        m_formatList->Refresh();
    };
    listColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [listColours](wxSysColourChangedEvent& e) {
        e.Skip();
        listColours();
    });
    m_formatList->AppendColumn(Text(4110, L"Format"), wxLIST_FORMAT_LEFT, 100);
    m_formatList->AppendColumn(Text(4111, L"Description"), wxLIST_FORMAT_LEFT, 300);
    top->Add(m_formatList, 1, wxEXPAND | wxRIGHT, 10);

    auto* shared = new wxFlexGridSizer(2, 6, 6);
    shared->AddGrowableCol(1);
    shared->Add(new wxStaticText(this, wxID_ANY, wxString(L"Output folder:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxComboBox(this, kFolderBox, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    m_browse = new wxButton(this, kBrowseButton, L"\u2026", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_browse->SetToolTip(Text(4099, L"Choose the output folder"));
    folderRow->Add(m_folder, 1, wxEXPAND | wxRIGHT, 4);
    folderRow->Add(m_browse, 0);
    shared->Add(folderRow, 1, wxEXPAND);
    shared->Add(new wxStaticText(this, wxID_ANY, wxString(L"Name prefix:")), 0, wxALIGN_CENTER_VERTICAL);
    m_prefix = new wxTextCtrl(this, kPrefixEdit);
    m_prefix->SetMaxLength(kMaxPrefixLength);
    shared->Add(m_prefix, 1, wxEXPAND);
    shared->Add(new wxStaticText(this, wxID_ANY, wxString(L"Existing files:")), 0, wxALIGN_CENTER_VERTICAL);
    m_existing = new wxChoice(this, kExistingList);
    shared->Add(m_existing, 1, wxEXPAND);
    m_embed = new wxCheckBox(this, kEmbedBox, wxString(L"Embed colour profile:"));
    shared->Add(m_embed, 0, wxALIGN_CENTER_VERTICAL);
    m_profiles = new wxChoice(this, kProfileList);
    shared->Add(m_profiles, 1, wxEXPAND);
    shared->AddSpacer(0);
    m_encoder = new wxButton(this, kEncoderButton, wxString(L"Format &Settings\u2026"));
    shared->Add(m_encoder, 0);
    top->Add(shared, 1, wxEXPAND);
    column->Add(top, 0, wxEXPAND | wxALL, 10);

    // The order of these texts is the order of the Units values: the choice handler stores the
    // selected index, and ShowSet uses the stored value as an index. Reordering them would change
    // the meaning of existing sets.
    const wxString units[] = {Text(11018, L"pixels"), Text(4164, L"inches"), Text(4156, L"cm"), Text(4168, L"mm")};
    wxArrayString resolutions;
    for (int32_t dpi : kResolutions) resolutions.Add(wxString::Format("%d", dpi));
    // Ids advance by one per slot, except that the two sliders share one run and the size and
    // resolution labels another, so these step by 2: slot 1 has its width slider at 21157 and its
    // height slider at 21158.
    for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
        SlotControls& s = m_slots[k];
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
        wxWindow* parent = box->GetStaticBox();
        auto* head = new wxBoxSizer(wxHORIZONTAL);
        s.on = new wxCheckBox(parent, kSlotBox + k, wxEmptyString);
        s.label = new wxStaticText(parent, kSlotLabel + k, wxEmptyString);
        s.fullSize = new wxCheckBox(parent, kFullSizeBox + k, Text(21185, L"Full size"));
        head->Add(s.on, 0, wxALIGN_CENTER_VERTICAL);
        head->Add(s.label, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
        head->Add(s.fullSize, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(head, 0, wxEXPAND | wxALL, 4);
        auto* grid = new wxFlexGridSizer(5, 4, 6);
        grid->AddGrowableCol(1);
        // Builds one row of the five-column grid: caption, slider, edit, spin and a last cell that
        // holds the units in the width row and the resolution in the height row. The control
        // pointers come in by reference, so the same code fills either half of SlotControls.
        const auto sizeRow = [&](bool width, wxSlider*& slider, wxTextCtrl*& edit, wxSpinButton*& spin) {
            grid->Add(new wxStaticText(parent, wxID_ANY, width ? Text(21153, L"Width:") : Text(21154, L"Height:")), 0,
                      wxALIGN_CENTER_VERTICAL);
            slider = new wxSlider(parent, (width ? kWidthSlider : kHeightSlider) + 2 * k, 3, 3, 20000,
                                  wxDefaultPosition, wxSize(200, -1));
            grid->Add(slider, 1, wxEXPAND);
            edit = new wxTextCtrl(parent, (width ? kWidthEdit : kHeightEdit) + k, wxEmptyString, wxDefaultPosition,
                                  wxSize(90, -1));
            grid->Add(edit, 0);
            spin = new wxSpinButton(parent, (width ? kWidthSpin : kHeightSpin) + k, wxDefaultPosition, wxDefaultSize,
                                    wxSP_VERTICAL);
            // Only the direction of a spin is used; the button's own value is not read. The wide
            // range around 0 leaves room for many steps either way before the button stops at an
            // end.
            spin->SetRange(-100000, 100000);
            grid->Add(spin, 0, wxEXPAND);
            if (width) {
                s.units = new wxChoice(parent, kUnitList + k, wxDefaultPosition, wxDefaultSize, 4, units);
                grid->Add(s.units, 0);
            } else {
                auto* dpiRow = new wxBoxSizer(wxHORIZONTAL);
                s.resolution = new wxChoice(parent, kResolutionList + k, wxDefaultPosition, wxDefaultSize, resolutions);
                s.resolutionLabel = new wxStaticText(parent, kResolutionLabel + 2 * k, wxString(L"dpi"));
                dpiRow->Add(s.resolution, 0, wxRIGHT, 4);
                dpiRow->Add(s.resolutionLabel, 0, wxALIGN_CENTER_VERTICAL);
                grid->Add(dpiRow, 0);
            }
        };
        sizeRow(true, s.widthSlider, s.widthEdit, s.widthSpin);
        sizeRow(false, s.heightSlider, s.heightEdit, s.heightSpin);
        s.sizeLabel = new wxStaticText(parent, kSizeLabel + 2 * k, wxEmptyString);
        box->Add(grid, 0, wxEXPAND | wxALL, 4);
        box->Add(s.sizeLabel, 0, wxLEFT | wxBOTTOM, 4);
        column->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

        s.on->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateSlotControls(); });
        s.fullSize->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            for (int j = 0; j < ProcessingOptions::kSlots; ++j) Current().FullSize[size_t(j)] = m_slots[j].fullSize->GetValue();
            UpdateSlotControls();
        });
        // The slot number is captured by value because the handlers run long after this loop; a
        // reference to it would dangle. Sliders work in whole pixels whatever unit the slot shows.
        s.widthSlider->Bind(wxEVT_SLIDER, [this, k](wxCommandEvent& e) { SetSlotWidth(k, e.GetInt()); });
        s.heightSlider->Bind(wxEVT_SLIDER, [this, k](wxCommandEvent& e) { SetSlotHeight(k, e.GetInt()); });
        s.widthEdit->Bind(wxEVT_TEXT, [this, k](wxCommandEvent&) { OnEditChanged(k, true); });
        s.heightEdit->Bind(wxEVT_TEXT, [this, k](wxCommandEvent&) { OnEditChanged(k, false); });
        s.widthSpin->Bind(wxEVT_SPIN_UP, [this, k](wxSpinEvent&) { OnSpin(k, true, 1); });
        s.widthSpin->Bind(wxEVT_SPIN_DOWN, [this, k](wxSpinEvent&) { OnSpin(k, true, -1); });
        s.heightSpin->Bind(wxEVT_SPIN_UP, [this, k](wxSpinEvent&) { OnSpin(k, false, 1); });
        s.heightSpin->Bind(wxEVT_SPIN_DOWN, [this, k](wxSpinEvent&) { OnSpin(k, false, -1); });
        s.units->Bind(wxEVT_CHOICE, [this, k](wxCommandEvent& e) {
            Current().Units[size_t(k)] = e.GetSelection();
            ApplyUnits(k);
            UpdateSlotControls();
        });
        s.resolution->Bind(wxEVT_CHOICE, [this, k](wxCommandEvent& e) {
            long dpi = ProcessingOptions::kDefaultDpi;
            m_slots[k].resolution->GetString(e.GetSelection()).ToLong(&dpi);
            Current().DPI[size_t(k)] = int32_t(dpi);
            ApplyUnits(k);
            RestartRefresh();
        });
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = new wxButton(this, kResetButton, wxString(L"&Reset"));
    buttons->Add(reset, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK);
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_HELP), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    m_formatList->Bind(wxEVT_LIST_ITEM_SELECTED, &CBatchRawProcessingOptions::OnRowSelected, this);
    // A row's check changes only whether its set is exported.
    m_formatList->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent&) { UpdateOkButton(); });
    m_formatList->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent&) { UpdateOkButton(); });
    m_existing->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        for (ProcessingOptions& set : m_sets) set.OverWrite = e.GetSelection();
        RestartRefresh();
    });
    m_profiles->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        m_profileIndex = e.GetSelection();
        // An index of -1 becomes a huge size_t and fails the test, so it yields an empty path
        // instead of an access outside the vector.
        const std::wstring path = size_t(m_profileIndex) < m_profilePaths.size() ? m_profilePaths[size_t(m_profileIndex)] : L"";
        for (ProcessingOptions& set : m_sets) set.ICCProfile = path;
        RestartRefresh();
    });
    m_embed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        m_profiles->Enable(e.IsChecked() && m_profiles->GetCount() > 0);
        for (ProcessingOptions& set : m_sets) set.EmbeddedICC = e.IsChecked() ? 1 : 0;
        const std::wstring path = size_t(m_profileIndex) < m_profilePaths.size() ? m_profilePaths[size_t(m_profileIndex)] : L"";
        for (ProcessingOptions& set : m_sets) set.ICCProfile = path;
        RestartRefresh();
    });
    m_prefix->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPrefixChanged(); });
    m_folder->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ApplyFolderBox(); });
    // The check may open a question box, which would interfere with a focus change still under
    // way, so CallAfter postpones it until the event has been dealt with. Skip lets the combo box
    // do its own handling.
    m_folder->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] { ApplyFolderBox(); });
    });
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_encoder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEncoderSettings(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Closing();
        EndModal(wxID_CANCEL);
    }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
}

void CBatchRawProcessingOptions::SetTitle(bool set, const std::wstring& text) {
    m_titleSet = set && !text.empty();
    m_title = text;
}

void CBatchRawProcessingOptions::SetColorProfile(const std::wstring& path, bool convert) {
    m_forcedProfile = path;
    // The convert flag holds only together with a non-empty path. A forced path also replaces the
    // whole choice of profiles in ListProfiles.
    m_convert = !path.empty() && convert;
}

void CBatchRawProcessingOptions::SetImageSize(int32_t width, int32_t height) {
    m_imageWidth = width;
    m_imageHeight = height;
}

int CBatchRawProcessingOptions::ShowModal() { return wxDialog::ShowModal(); }

std::wstring CBatchRawProcessingOptions::FirstFileFolder() const {
    if (!m_items || m_items->GetCount() == 0 || m_items->GetAt(0).IsNull()) return L"";
    return win::Utf8ToWide(std::filesystem::path(win::WideToUtf8(m_items->GetAt(0)->GetPath())).parent_path().string());
}

// Works before the dialog has ever been shown, which is why it lists the formats itself. The
// result is a separate list with one set, and m_sets stays as it is. When no default row is found,
// the JPEG id takes its place.
ProcessingOptionsList* CBatchRawProcessingOptions::GetDefaultProcessingOptions() {
    if (m_formats.empty()) m_formats = ListRawFormats(m_plugIns ? m_plugIns : GetImagePlugInManager());
    const int row = DefaultFormatRow(m_formats);
    const uint32_t jpeg = row >= 0 ? m_formats[size_t(row)].formatId : PI_FORMAT_ID('J', 'P', 'G', 0);
    m_handedOut = std::make_unique<ProcessingOptionsList>(ProcessingOptionsList{DefaultProcessingOptions(m_keyPath, jpeg)});
    return m_handedOut.get();
}

// Each hand-out destroys the list of the one before, including the default one, so a caller must
// drop its old pointer. With no enabled set the answer is null and the earlier list survives.
ProcessingOptionsList* CBatchRawProcessingOptions::GetProcessingOptions() {
    ProcessingOptionsList enabled = EnabledSets(m_sets);
    if (enabled.empty()) return nullptr;
    m_handedOut = std::make_unique<ProcessingOptionsList>(std::move(enabled));
    return m_handedOut.get();
}

bool CBatchRawProcessingOptions::RowChecked(int row) const {
    return row >= 0 && row < m_formatList->GetItemCount() && m_formatList->IsItemChecked(row);
}

std::vector<bool> CBatchRawProcessingOptions::CheckedRows() const {
    std::vector<bool> checked;
    for (int row = 0; row < int(m_sets.size()); ++row) checked.push_back(RowChecked(row));
    return checked;
}

// The checks are read from the list control because a click on a check box reaches the sets'
// Enabled flags only in OnOK. The leading :: selects the free function; without it the member of
// the same name would be found.
std::wstring CBatchRawProcessingOptions::WriteOptionsXml() const { return ::WriteOptionsXml(m_sets, CheckedRows()); }

void CBatchRawProcessingOptions::ReadOptionsXml(const std::wstring& text) {
    std::vector<bool> checked = CheckedRows();
    // The reading starts from the present checks and gets the size ranges of the present picture.
    // Text that cannot be parsed ends the method here, with the row checks and the shown set left
    // alone.
    const ReadOptionsResult read = ::ReadOptionsXml(text, m_sets, checked, SlotPixelRanges(m_imageWidth, m_imageHeight));
    if (!read.parsed) return;
    ++m_inUpdate;
    for (int row = 0; row < int(checked.size()) && row < m_formatList->GetItemCount(); ++row)
        m_formatList->CheckItem(row, checked[size_t(row)]);
    --m_inUpdate;
    // With a negative index the current set stays the same and is shown again with its new values.
    if (read.current >= 0) m_current = read.current;
    ShowSet(m_current);
}

// The order matters. FillFormatList gives new sets the folder and profile that FillDropDowns has
// found, and the last confirmed preset can be applied only once there are sets and rows to write
// to. If there is no such preset, ShowSet puts the current set into the controls instead.
void CBatchRawProcessingOptions::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    m_selectionsHandled = false;
    if (m_titleSet) wxDialog::SetTitle(wxString(m_title));
    m_presetBar->LoadPresets(L"");
    FillDropDowns();
    FillFormatList();
    // Without formats there is no set for Current() to return, so the rest is skipped and OK is
    // disabled.
    if (m_sets.empty()) {
        m_ok->Enable(false);
        return;
    }
    if (!m_presetBar->ApplyNamed(LoadResourceStringOr(nullptr, kTextLastConfirmed, L"Last used"))) ShowSet(m_current);
    UpdateSlotLabels();
    if (m_convert) {
        m_embed->SetValue(true);
        m_profiles->Enable(m_profiles->GetCount() > 0);
    }
    RestartRefresh();
    // What the user finds: the checked formats with their outputs.
    std::wstring shown;
    for (size_t row = 0; row < m_sets.size(); ++row)
        if (RowChecked(int(row)))
            shown += (shown.empty() ? L"" : L"; ") + SlotSummaryLine(m_sets[row], m_formats[row].extension, L"full");
    test_events::Event("raw options shown").Add("sets", win::WideToUtf8(shown)).Add("presets", m_presetBar->List().Count());
}

void CBatchRawProcessingOptions::FillDropDowns() {
    m_existing->Clear();
    // Text 4124 names the rename's message caption in this bundle: the second mode has a text of
    // the template.
    m_existing->Append(Text(4131, L"Give the output a new name"));
    m_existing->Append(wxString(L"Skip the output"));
    m_existing->SetSelection(0);

    // The default folder is that of the first file, or the Pictures folder when there is none. If
    // a later showing has no first file, the earlier default stays, since Pictures is taken only
    // while nothing has been set.
    m_folder->Clear();
    const std::wstring pictures = shell::UserFolderPath(shell::UserFolder::Pictures);
    if (!pictures.empty()) m_folder->Append(wxString(pictures));
    LoadComboHistory(m_folder, m_keyPath.c_str(), kConvertHistDstFolders);
    if (m_defaultFolder.empty()) m_defaultFolder = pictures;
    const std::wstring first = FirstFileFolder();
    if (!first.empty()) {
        if (m_folder->FindString(wxString(first), true) == wxNOT_FOUND) m_folder->Insert(wxString(first), 0);
        m_defaultFolder = first;
    }
    if (m_folder->GetCount() > 0) m_folder->SetSelection(0);
    ListProfiles();
}

void CBatchRawProcessingOptions::ListProfiles() {
    m_profiles->Clear();
    m_profilePaths.clear();
    // Paths and list entries are added in step, so one index serves both. A forced profile is the
    // only entry. Otherwise the profiles found in the folders are listed, and a negative answer
    // from the search for the initial entry becomes entry 0.
    if (!m_forcedProfile.empty()) {
        m_profilePaths.push_back(m_forcedProfile);
        m_profiles->Append(wxString(ProfileFileName(m_forcedProfile)));
        m_profileIndex = 0;
    } else {
        m_profilePaths = ListMonitorProfiles(GetColorProfileFolders());
        std::vector<std::wstring> names;
        for (const std::wstring& path : m_profilePaths) {
            names.push_back(ProfileFileName(path));
            m_profiles->Append(wxString(names.back()));
        }
        m_profileIndex = std::max(InitialProfileEntry(names), 0);
    }
    if (m_profiles->GetCount() > 0) m_profiles->SetSelection(m_profileIndex);
    // The list starts disabled because it matters only to a set that embeds a profile; ShowSet or
    // the embed box enables it. The box itself is disabled when there is no profile to embed.
    m_profiles->Enable(false);
    m_embed->Enable(m_profiles->GetCount() > 0);
}

void CBatchRawProcessingOptions::FillFormatList() {
    m_formats = ListRawFormats(m_plugIns ? m_plugIns : GetImagePlugInManager());
    ++m_inUpdate;
    m_formatList->DeleteAllItems();
    const bool first = !m_listFilled;
    const std::wstring profile = size_t(m_profileIndex) < m_profilePaths.size() ? m_profilePaths[size_t(m_profileIndex)] : L"";
    if (first) m_sets.clear();
    for (size_t row = 0; row < m_formats.size(); ++row) {
        const RawFormatRow& format = m_formats[row];
        m_formatList->InsertItem(long(row), wxString(format.shortName));
        m_formatList->SetItem(long(row), 1, wxString(format.description));
        if (first) m_sets.push_back(NewFormatSet(format.formatId, m_imageWidth, m_imageHeight, profile, m_defaultFolder));
    }
    // Formats may come and go between showings: the sets follow the rows by id.
    if (!first && m_sets.size() != m_formats.size()) {
        // A format that was there before takes its set along, and a new one gets a fresh set.
        // Going from formats A, B, C to A, C, the sets become those of A and C, and the edits made
        // for B are dropped.
        ProcessingOptionsList sets;
        for (const RawFormatRow& format : m_formats) {
            const auto it = std::find_if(m_sets.begin(), m_sets.end(),
                                         [&](const ProcessingOptions& s) { return s.FormatID == format.formatId; });
            sets.push_back(it != m_sets.end() ? *it
                                              : NewFormatSet(format.formatId, m_imageWidth, m_imageHeight, profile,
                                                             m_defaultFolder));
        }
        m_sets = std::move(sets);
    }
    const int defaultRow = DefaultFormatRow(m_formats);
    if (defaultRow >= 0) {
        if (first) m_sets[size_t(defaultRow)].Enabled = 1;
        m_defaultSet = m_current = defaultRow;
    }
    for (size_t row = 0; row < m_sets.size(); ++row) m_formatList->CheckItem(long(row), m_sets[row].Enabled == 1);
    m_listFilled = true;
    --m_inUpdate;
    // The selection is made after m_inUpdate has been lowered again, so it is m_selectionsHandled,
    // still false here, that keeps OnRowSelected from running before the dialog is filled.
    if (defaultRow >= 0) {
        m_formatList->SetItemState(defaultRow, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_formatList->EnsureVisible(defaultRow);
    }
    m_formatList->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    m_formatList->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
    m_selectionsHandled = true;
}

// Selecting a row also checks it. ApplyFolderBox has to run before ShowSet, which puts the set's
// stored folder into the box: a folder typed but not yet applied would otherwise be lost.
void CBatchRawProcessingOptions::OnRowSelected(wxListEvent& event) {
    if (!m_selectionsHandled || m_inUpdate) return;
    const int row = int(event.GetIndex());
    if (row < 0 || row >= int(m_sets.size())) return;
    m_formatList->CheckItem(row, true);
    ApplyFolderBox();
    m_current = row;
    ShowSet(row);
    UpdateSlotLabels();
}

void CBatchRawProcessingOptions::UpdateSlotLabels() {
    const std::wstring extension = size_t(m_current) < m_formats.size() ? m_formats[size_t(m_current)].extension : L"";
    for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
        // The placeholders are replaced one by one instead of being used as a format, so a
        // translated text may put them in any order or leave one out. Slot 0 of a format with the
        // extension jpg gives "Output 1 (jpg)" from the fallback text.
        wxString label = Text(kTextSlotLabel, L"Output %d (%s)");
        label.Replace("%d", wxString::Format("%d", k + 1), false);
        label.Replace("%s", wxString(extension), false);
        m_slots[k].label->SetLabel(label);
    }
    if (size_t(m_current) < m_formats.size()) m_encoder->Enable((m_formats[size_t(m_current)].flags & 1) != 0);
}

// Puts the set at index into the controls and makes it current; an index out of range is ignored.
// m_inUpdate is raised because selecting the row would otherwise run OnRowSelected, which checks
// the row, and showing a set must not switch its format on.
void CBatchRawProcessingOptions::ShowSet(int index) {
    if (index < 0 || index >= int(m_sets.size())) return;
    ++m_inUpdate;
    m_current = index;
    const ProcessingOptions& set = m_sets[size_t(index)];
    m_embed->SetValue(set.EmbeddedICC != 0);
    m_formatList->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
        SlotControls& s = m_slots[k];
        const int dpi = s.resolution->FindString(wxString::Format("%d", set.DPI[size_t(k)]));
        s.resolution->SetSelection(dpi == wxNOT_FOUND ? 0 : dpi);
        s.units->SetSelection(std::clamp(set.Units[size_t(k)], 0, 3));
        // The slot's box is set before ApplyUnits, which reads it. The full-size box follows
        // later, so the enabled state that ApplyUnits leaves is provisional, and
        // UpdateSlotControls settles it at the end.
        s.on->SetValue(set.SizeEnabled[size_t(k)] != 0);
        ApplyUnits(k);
        s.fullSize->SetValue(set.FullSize[size_t(k)] != 0);
    }
    m_prefix->ChangeValue(wxString(set.Prefix));
    m_existing->SetSelection(std::clamp(set.OverWrite, 0, 1));
    const std::wstring folder = set.OutputDir.empty() ? m_defaultFolder : set.OutputDir;
    int at = m_folder->FindString(wxString(folder), true);
    if (at == wxNOT_FOUND && !folder.empty()) at = m_folder->Append(wxString(folder));
    if (at != wxNOT_FOUND) m_folder->SetSelection(at);
    // Profiles are compared by file name, so a set still finds its profile when the folder
    // differs. Among several of the same name the last one wins; with no match the list shows the
    // entry at m_profileIndex.
    int profile = wxNOT_FOUND;
    for (size_t i = 0; i < m_profilePaths.size(); ++i)
        if (ProfileFileName(m_profilePaths[i]) == ProfileFileName(set.ICCProfile)) profile = int(i);
    if (m_profiles->GetCount() > 0) m_profiles->SetSelection(profile == wxNOT_FOUND ? m_profileIndex : profile);
    m_profiles->Enable(set.EmbeddedICC != 0 && m_profiles->GetCount() > 0);
    --m_inUpdate;
    UpdateSlotControls();
}

// Besides enabling controls, this writes the slot boxes into the current set's SizeEnabled. It may
// therefore run only when the controls show that set; with m_current already moved on, it would
// copy one format's slots into another.
void CBatchRawProcessingOptions::UpdateSlotControls() {
    if (m_sets.empty()) return;
    for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
        SlotControls& s = m_slots[k];
        const bool on = s.on->GetValue();
        const bool sized = on && !s.fullSize->GetValue();
        for (wxWindow* w : std::initializer_list<wxWindow*>{s.widthSlider, s.heightSlider, s.widthEdit, s.heightEdit,
                                                            s.widthSpin, s.heightSpin, s.units, s.sizeLabel})
            w->Enable(sized);
        const bool resolution = sized && s.units->GetSelection() != ProcessingOptions::kPixels;
        s.resolution->Enable(resolution);
        s.resolutionLabel->Enable(resolution);
        s.fullSize->Enable(on);
        Current().SizeEnabled[size_t(k)] = on ? 1 : 0;
    }
    UpdateOkButton();
    RestartRefresh();
}

// OK needs at least one checked format with at least one slot switched on. A checked format
// without slots does not count, but does not block OK while another format has one.
void CBatchRawProcessingOptions::UpdateOkButton() {
    bool anyOutput = false;
    for (int row = 0; row < int(m_sets.size()); ++row) {
        if (!RowChecked(row)) continue;
        const auto& slots = m_sets[size_t(row)].SizeEnabled;
        anyOutput = anyOutput || std::any_of(slots.begin(), slots.end(), [](int32_t v) { return v != 0; });
    }
    m_ok->Enable(anyOutput);
}

// Falls back to 1 while no picture size is known, which also spares HeightOf a division by zero. A
// picture of 6000 by 4000 gives 1.5.
double CBatchRawProcessingOptions::Aspect() const {
    return m_imageWidth > 0 && m_imageHeight > 0 ? double(m_imageWidth) / double(m_imageHeight) : 1.0;
}

float CBatchRawProcessingOptions::HeightOf(float width) const {
    // The height as the export computes it, so the sizes shown are the sizes written.
    return m_imageWidth > 0 && m_imageHeight > 0 ? float(OutputHeightForWidth(width, m_imageWidth, m_imageHeight))
                                                 : float(width / Aspect());
}

// The number of pixels in one displayed unit: stored sizes are divided by it for display, and
// typed numbers are multiplied by it.
double CBatchRawProcessingOptions::Factor(int slot) const {
    const ProcessingOptions& set = m_sets[size_t(m_current)];
    return SlotUnitFactor(set.Units[size_t(slot)], set.DPI[size_t(slot)]);
}

// Brings a slot in line with its unit, its resolution and the picture. The stored width stays in
// pixels and changes only if it lies outside the picture's range, so another unit alters the
// numbers shown and not the output size.
void CBatchRawProcessingOptions::ApplyUnits(int slot) {
    ++m_inUpdate;
    SlotControls& s = m_slots[slot];
    ProcessingOptions& set = Current();
    const bool pixels = set.Units[size_t(slot)] == ProcessingOptions::kPixels;
    s.resolution->Enable(!pixels && s.on->GetValue() && !s.fullSize->GetValue());
    s.resolutionLabel->Enable(s.resolution->IsEnabled());
    const SlotRanges ranges = SlotPixelRanges(m_imageWidth, m_imageHeight);
    // The width is what the export sizes by: the height follows it as the export computes it.
    set.Width[size_t(slot)] = float(std::clamp<double>(set.Width[size_t(slot)], ranges.minWidth, ranges.maxWidth));
    set.Height[size_t(slot)] = HeightOf(set.Width[size_t(slot)]);
    // Sliders take whole numbers. Rounding the lower end up and cutting the fraction off the upper
    // one keeps both inside the range: limits of 3.4 and 5000.8 become 4 and 5000.
    s.widthSlider->SetRange(int(std::ceil(ranges.minWidth)), int(ranges.maxWidth));
    s.heightSlider->SetRange(int(std::ceil(ranges.minHeight)), int(ranges.maxHeight));
    s.widthSlider->SetValue(int(std::lround(set.Width[size_t(slot)])));
    s.heightSlider->SetValue(int(std::lround(set.Height[size_t(slot)])));
    --m_inUpdate;
    ShowSlotValues(slot);
}

// ChangeValue sends no text event, unlike SetValue, so filling the edits does not come back
// through OnEditChanged. With a factor of 300, a stored width of 1500 is shown as 5.
void CBatchRawProcessingOptions::ShowSlotValues(int slot) {
    ++m_inUpdate;
    const ProcessingOptions& set = Current();
    const double f = Factor(slot);
    const int32_t units = set.Units[size_t(slot)];
    m_slots[slot].widthEdit->ChangeValue(wxString(FormatSlotSize(set.Width[size_t(slot)] / f, units)));
    m_slots[slot].heightEdit->ChangeValue(wxString(FormatSlotSize(set.Height[size_t(slot)] / f, units)));
    m_slots[slot].sizeLabel->SetLabel(wxString::Format(L"%d \u00d7 %d", int(set.Width[size_t(slot)]),
                                                       int(set.Height[size_t(slot)])));
    --m_inUpdate;
}

// Sliders, edits and spins all end here or in SetSlotHeight, so this is where the limits are
// enforced for them. The set is written before ShowSlotValues is called, because that reads its
// numbers from the set.
void CBatchRawProcessingOptions::SetSlotWidth(int slot, double width) {
    const SlotRanges ranges = SlotPixelRanges(m_imageWidth, m_imageHeight);
    width = std::clamp(width, ranges.minWidth, ranges.maxWidth);
    ProcessingOptions& set = Current();
    set.Width[size_t(slot)] = float(width);
    // The height as the export computes it, so the sizes shown are the sizes written.
    set.Height[size_t(slot)] = HeightOf(float(width));
    ++m_inUpdate;
    m_slots[slot].widthSlider->SetValue(int(std::lround(width)));
    m_slots[slot].heightSlider->SetValue(int(std::lround(set.Height[size_t(slot)])));
    --m_inUpdate;
    ShowSlotValues(slot);
    RestartRefresh();
}

// The height is turned into a width and then computed afresh from that width, because the width is
// the leading value. With a picture of 6000 by 4000, a height of 1000 gives a width of 1500, and
// the stored height is what HeightOf makes of 1500.
void CBatchRawProcessingOptions::SetSlotHeight(int slot, double height) {
    const SlotRanges ranges = SlotPixelRanges(m_imageWidth, m_imageHeight);
    height = std::clamp(height, ranges.minHeight, ranges.maxHeight);
    ProcessingOptions& set = Current();
    set.Width[size_t(slot)] = float(height * Aspect());
    set.Height[size_t(slot)] = HeightOf(set.Width[size_t(slot)]);
    ++m_inUpdate;
    m_slots[slot].heightSlider->SetValue(int(std::lround(height)));
    m_slots[slot].widthSlider->SetValue(int(std::lround(set.Width[size_t(slot)])));
    --m_inUpdate;
    ShowSlotValues(slot);
    RestartRefresh();
}

// SetSlotWidth and SetSlotHeight rewrite both edits, so the typed text and the caret are put back
// afterwards. Without that, a first digit below the smallest size would be replaced by that size
// before the rest of the number could be typed.
void CBatchRawProcessingOptions::OnEditChanged(int slot, bool width) {
    if (m_inUpdate || m_sets.empty()) return;
    wxTextCtrl* edit = width ? m_slots[slot].widthEdit : m_slots[slot].heightEdit;
    // The edit keeps what the user types; the size follows it, clamped to the slot's range.
    const wxString typed = edit->GetValue();
    const long caret = edit->GetInsertionPoint();
    const SlotRanges ranges = SlotPixelRanges(m_imageWidth, m_imageHeight);
    const double pixels = ParseNumber(typed) * Factor(slot);
    ++m_inUpdate;
    if (width)
        SetSlotWidth(slot, std::clamp(pixels, ranges.minWidth, ranges.maxWidth));
    else
        SetSlotHeight(slot, std::clamp(pixels, ranges.minHeight, ranges.maxHeight));
    edit->ChangeValue(typed);
    edit->SetInsertionPoint(caret);
    --m_inUpdate;
}

void CBatchRawProcessingOptions::OnSpin(int slot, bool width, int direction) {
    const ProcessingOptions& set = Current();
    const double step = SlotUnitStep(set.Units[size_t(slot)]);
    const double f = Factor(slot);
    // The step is taken in the shown unit, not in pixels. With a factor of 300 and a step of 0.1,
    // a width of 1500 reads 5, goes to 5.1 and is stored as 1530.
    const double value = (width ? set.Width[size_t(slot)] : set.Height[size_t(slot)]) / f + direction * step;
    if (width)
        SetSlotWidth(slot, value * f);
    else
        SetSlotHeight(slot, value * f);
}

void CBatchRawProcessingOptions::ApplyFolderBox() {
    if (m_sets.empty()) return;
    std::wstring folder = m_folder->GetValue().ToStdWstring();
    // The validation may rewrite the folder it is given, so the box and all sets take the value as
    // it comes back. A rejected folder is replaced by the default one, whereas OnOK leaves the
    // dialog open for a correction.
    if (ValidateRawOutputFolder(folder, FirstFileFolder(), m_questions, this)) {
        if (m_folder->FindString(wxString(folder), true) == wxNOT_FOUND) m_folder->Append(wxString(folder));
        m_folder->SetValue(wxString(folder));
    } else {
        folder = m_defaultFolder;
        m_folder->SetValue(wxString(folder));
    }
    for (ProcessingOptions& set : m_sets) set.OutputDir = folder;
    RestartRefresh();
}

// Runs at each change of the text. A valid prefix goes into all sets at once; an invalid one is
// not stored, so Current().Prefix still holds the text from before and can be put back.
void CBatchRawProcessingOptions::OnPrefixChanged() {
    if (m_inUpdate || m_sets.empty()) return;
    const std::wstring prefix = m_prefix->GetValue().ToStdWstring();
    if (IsValidOutputPrefix(prefix)) {
        for (ProcessingOptions& set : m_sets) set.Prefix = prefix;
        RestartRefresh();
        return;
    }
    std::wstring message = LoadResourceStringOr(nullptr, kTextInvalidPrefix, L"The name cannot be used: %s");
    // The prefix replaces the first %s as plain text and the message is not used as a format, so
    // percent signs typed by the user have no effect.
    if (const size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, prefix);
    if (m_questions) m_questions->ShowMessage(message, this);
    ++m_inUpdate;
    m_prefix->ChangeValue(wxString(Current().Prefix));
    m_prefix->SetInsertionPointEnd();
    --m_inUpdate;
    m_prefix->SetFocus();
}

void CBatchRawProcessingOptions::OnBrowse() {
    if (m_sets.empty()) return;
    std::wstring folder = Current().OutputDir.empty() ? m_defaultFolder : Current().OutputDir;
    if (!m_questions || !m_questions->BrowseForFolder(Text(4099, L"Choose the output folder").ToStdWstring(), folder, this))
        return;
    if (m_folder->FindString(wxString(folder), true) == wxNOT_FOUND) m_folder->Insert(wxString(folder), 0);
    m_folder->SetValue(wxString(folder));
    for (ProcessingOptions& set : m_sets) set.OutputDir = folder;
    // A folder made in the picker is shown in the frame's views.
    if (m_newFolderTarget && m_dataManager) {
        // The target is told only when the data manager yields an entry for both the folder and
        // its parent, since the folder is reported as an addition to that parent.
        const DirEntryRefCountPtr created = m_dataManager->GetDirEntry(folder);
        const std::wstring parentPath =
            win::Utf8ToWide(std::filesystem::path(win::WideToUtf8(folder)).parent_path().string());
        const DirEntryRefCountPtr parent = m_dataManager->GetDirEntry(parentPath);
        if (!created.IsNull() && !parent.IsNull()) {
            CDirRefTable added;
            added.Add(created);
            m_newFolderTarget->OnDirEntriesAdded(parent, added, false);
        }
    }
    RestartRefresh();
}

void CBatchRawProcessingOptions::OnEncoderSettings() {
    if (size_t(m_current) >= m_formats.size()) return;
    const RawFormatRow& format = m_formats[size_t(m_current)];
    ProcessingOptions& set = Current();
    // The encoder's block is loaded the first time it is needed and then stays with the set. The
    // set releases it with free, so the block has to come from a matching allocation.
    if (!set.EncoderParams) {
        if (void* block = LoadEncoderSettings(m_keyPath.c_str(), kBatchConvertEncoderParams, format.formatId,
                                              HKEY_CURRENT_USER))
            set.EncoderParams = EncoderParamsBlock(block, std::free);
    }
    if (!format.encoder || !format.encoder->HasEncodeParamsDialog() || !set.EncoderParams) return;
    if (format.encoder->ShowEncodeParamsDialog(format.formatId, static_cast<wxWindow*>(this), set.EncoderParams.get()) != 0)
        return;
    uint32_t flags = 0;
    // The flags are the 32-bit value at byte 4 of the block, and memcpy reads them without any
    // demand on alignment. If bit 0 is set, the settings are also written under the user's
    // registry key; otherwise they stay in this set's block only.
    std::memcpy(&flags, static_cast<const uint8_t*>(set.EncoderParams.get()) + 4, sizeof flags);
    if (flags & 1)
        SaveEncoderSettings(m_keyPath.c_str(), kBatchConvertEncoderParams, format.formatId, set.EncoderParams.get(),
                            HKEY_CURRENT_USER);
}

// All sets are reset and all rows unchecked, then the default format alone is checked again with
// slot 0 on at full size. ShowSet at the end refreshes the controls and, through
// UpdateSlotControls, the OK button.
void CBatchRawProcessingOptions::OnReset() {
    for (ProcessingOptions& set : m_sets) ResetSet(set, m_imageWidth, m_imageHeight, m_defaultFolder);
    ++m_inUpdate;
    for (int row = 0; row < m_formatList->GetItemCount(); ++row) m_formatList->CheckItem(row, false);
    --m_inUpdate;
    if (size_t(m_defaultSet) < m_sets.size()) {
        ProcessingOptions& set = m_sets[size_t(m_defaultSet)];
        set.SizeEnabled[0] = set.FullSize[0] = 1;
        m_formatList->CheckItem(m_defaultSet, true);
        m_current = m_defaultSet;
    }
    ShowSet(m_current);
}

void CBatchRawProcessingOptions::OnOK() {
    // The box holds what the user sees: a folder typed and not yet left is the one checked.
    const std::wstring typed = m_folder->GetValue().ToStdWstring();
    for (ProcessingOptions& set : m_sets) set.OutputDir = typed;
    // Enabled is set here from the row checks. The first folder that fails validation ends the
    // method with the dialog still open; the flags of the rows before it have changed by then and
    // are simply set again at the next OK.
    for (int row = 0; row < int(m_sets.size()); ++row) {
        ProcessingOptions& set = m_sets[size_t(row)];
        if (!RowChecked(row)) {
            set.Enabled = 0;
            continue;
        }
        set.Enabled = 1;
        if (!ValidateRawOutputFolder(set.OutputDir, FirstFileFolder(), m_questions, this)) return;
        // The folder as it will be used, so that the user sees where the outputs go.
        if (row == m_current) m_folder->SetValue(wxString(set.OutputDir));
    }
    // The confirmed state has to be stored before Closing, which writes the presets out; the other
    // way round it would be missing from what is saved.
    m_presetBar->StoreLastUsed();
    Closing();
    EndModal(wxID_OK);
}

// Runs on OK, Cancel and the title bar's close alike, so changes to the preset list are kept even
// without OK. Stopping the timer keeps a pending refresh from arriving after the dialog has ended.
void CBatchRawProcessingOptions::Closing() {
    m_refresh.Stop();
    m_presetBar->SavePresets();
}

// Starting a running timer begins its time anew, so a burst of changes, such as a dragged slider,
// leads to one refresh 100 ms after the last of them.
void CBatchRawProcessingOptions::RestartRefresh() { m_refresh.StartOnce(kRefreshMs); }
