/*
 * Runs the wizard page that decides where a batch writes its pictures, under which names and in
 * which format. Each time the page is shown, Activate fills the controls from the current
 * profile's output settings; while it is up, handlers keep the dependent controls, the encoder
 * block and the sample name in step. Nothing typed or ticked goes back until the page is left:
 * forward through Check and WriteSettings, backward through WriteSettings alone. The format
 * number, the encoder block and the sequence values live in members, so they must be set before
 * the handlers that read them run.
 */
#include "BatchUI/BatchProcessOption.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "BatchEngine/BatchContext.h"
#include "BatchEngine/BatchOutputWriter.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchUI/BatchSequenceNumberOptions.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataKinds.h"
#include "Options/SpecialFolders.h"
#include "PlugIns/PlugInManager.h"
#include "PropertiesUI/PropertyPickers.h"
#include "Win/WidePath.h"

namespace {

// The pixel formats the list offers, in its order (grey, indexed, colour), with their texts: the
// names the output settings give the same codes.
constexpr struct {
    // Matched against the codes an encoder reports and stored in the settings; the text beside it
    // is only for showing, so the two must stay paired.
    int32_t code;
    UINT text;
} kPixelFormats[] = {
    {65, 21065}, {68, 21067}, {72, 21069},  {80, 21075},  {129, 21066}, {132, 21068},
    {136, 21070}, {37, 21071}, {40, 21072}, {48, 21074}, {296, 21073},
};
// Output-exists codes by list position: entry i is shown with text kExistingFirstText + i, so the
// order here must follow the order of those texts. Position 2, for example, stands for code 8.
constexpr int32_t kExistingChoices[] = {6, 7, 8, 9};
// Room for the codes an encoder may write; FillPixelFormats passes it as the capacity and clamps
// the returned count to it.
constexpr int kMaxPixelFormats = 30;

// The block's first word is its size: a copy of exactly that many bytes.
std::vector<uint8_t> TakeBlock(void* block) {
    // Takes ownership: the block is released with free, so it must come from the C allocator, and
    // the caller must not touch it afterwards. Null gives an empty vector.
    std::vector<uint8_t> copy;
    if (!block) return copy;
    uint32_t size = 0;
    std::memcpy(&size, block, sizeof size);
    // Eight bytes cover the size word and the word after it, which EditEncoderOptions reads. A
    // first word of 12 copies 12 bytes; one of 4 gives an empty vector, which callers treat as
    // having no block.
    if (size >= 8) copy.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    std::free(block);
    return copy;
}

// Reads the 32-bit word at a word index, not a byte offset, and gives 0 when the block is too
// short. Index 1 needs 8 bytes, so a 7-byte block yields 0. The memcpy avoids any demand on
// alignment.
uint32_t BlockWord(const std::vector<uint8_t>& block, size_t index) {
    uint32_t word = 0;
    if (block.size() >= (index + 1) * 4) std::memcpy(&word, block.data() + index * 4, 4);
    return word;
}

}  // namespace

// Builds the controls empty; their contents wait for the page-shown event, so they reflect the
// profile and file list of that moment. The frame, context and item list are kept as plain
// pointers and must outlive the page's use of them.
CBatchProcessOption::CBatchProcessOption(wxWizard* wizard, IBrowser* frame, CBatchContext* context,
                                         CDirRefTable* items)
    : wxWizardPageSimple(wizard), m_frame(frame), m_context(context), m_items(items) {
    SetName("BatchProcessOption");
    BuildControls();
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        // The page check keeps an event that concerns another page from refilling this one.
        if (event.GetPage() == this) Activate();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CBatchProcessOption::OnPageChanging, this);
}

CBatchProcessOption::~CBatchProcessOption() = default;

// ---------------------------------------------------------------- controls

void CBatchProcessOption::BuildControls() {
    // Dialog units follow the page's font, so the spacing and the box widths grow with it.
    auto dlu = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    const int gap = dlu(4, 0).x;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, BatchText(kBatchOptionTitle));
    heading->SetFont(heading->GetFont().Bold());
    top->Add(heading, 0, wxBOTTOM, 2);
    top->Add(new wxStaticText(this, wxID_ANY, BatchText(kBatchOptionSubtitle)), 0, wxBOTTOM, dlu(0, 4).y);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    // Destination.
    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, L"Destination");
    // The controls of a group are children of its static box, not of the page. The variable is
    // reused for every group, so it has to be set again before the next group's controls are
    // created.
    wxWindow* box = destination->GetStaticBox();
    // wxRB_GROUP starts a new radio group, and the button for the specific folder joins it by
    // having no such flag. The file name pair starts its own group the same way, so the two
    // choices stay independent.
    m_sourceFolder = new wxRadioButton(box, kOptionSourceFolder, L"&Folder of the original files", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
    destination->Add(m_sourceFolder, 0, wxALL, gap / 2);
    auto* subRow = new wxBoxSizer(wxHORIZONTAL);
    m_subFolderCheck = new wxCheckBox(box, kOptionSubFolderCheck, L"Create a s&ub-folder:");
    m_subFolder = new wxComboBox(box, kOptionSubFolderBox, wxString(), wxDefaultPosition, dlu(70, -1));
    subRow->Add(m_subFolderCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap * 3);
    subRow->Add(m_subFolder, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    destination->Add(subRow, 0, wxEXPAND | wxALL, gap / 2);
    m_specificFolder = new wxRadioButton(box, kOptionSpecificFolder, L"&This folder:");
    destination->Add(m_specificFolder, 0, wxALL, gap / 2);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxComboBox(box, kOptionFolderBox, wxString(), wxDefaultPosition, dlu(100, -1));
    m_browse = new wxButton(box, kOptionBrowse, L"&Browse...");
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, gap * 3);
    folderRow->Add(m_browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    destination->Add(folderRow, 0, wxEXPAND | wxALL, gap / 2);
    left->Add(destination, 0, wxEXPAND);

    // File names.
    auto* names = new wxStaticBoxSizer(wxVERTICAL, this, L"File names");
    box = names->GetStaticBox();
    m_keepNames = new wxRadioButton(box, kOptionKeepNames, L"&Keep the original names", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    names->Add(m_keepNames, 0, wxALL, gap / 2);
    m_templateNames = new wxRadioButton(box, kOptionTemplateNames, L"&Rename with a template:");
    names->Add(m_templateNames, 0, wxALL, gap / 2);
    auto* templateRow = new wxBoxSizer(wxHORIZONTAL);
    m_templateLabel = new wxStaticText(box, kOptionTemplateLabel, L"Te&mplate:");
    m_template = new wxComboBox(box, kOptionTemplateBox, wxString(), wxDefaultPosition, dlu(80, -1));
    // The placeholders are texts in angle brackets: the button shows one.
    m_placeholders = new wxButton(box, kOptionPlaceholderButton, L"<>", wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT);
    m_placeholders->SetToolTip(L"Insert a placeholder");
    templateRow->Add(m_templateLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap * 3);
    templateRow->Add(m_template, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    templateRow->Add(m_placeholders, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap / 2);
    names->Add(templateRow, 0, wxEXPAND | wxALL, gap / 2);
    auto* sampleRow = new wxBoxSizer(wxHORIZONTAL);
    m_sampleLabel = new wxStaticText(box, kOptionSampleLabel, L"Sample:");
    m_sample = new wxTextCtrl(box, kOptionSampleName, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    sampleRow->Add(m_sampleLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap * 3);
    sampleRow->Add(m_sample, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    names->Add(sampleRow, 0, wxEXPAND | wxALL, gap / 2);
    left->Add(names, 0, wxEXPAND | wxTOP, gap);

    // Format.
    auto* format = new wxStaticBoxSizer(wxVERTICAL, this, L"Format");
    box = format->GetStaticBox();
    auto* formatGrid = new wxFlexGridSizer(2, gap, gap);
    formatGrid->AddGrowableCol(1);
    formatGrid->Add(new wxStaticText(box, wxID_ANY, L"&Image format:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    m_format = new wxChoice(box, kOptionFormatList, wxDefaultPosition, dlu(90, -1));
    m_encoderButton = new wxButton(box, kOptionEncoderButton, L"&Options...");
    formatRow->Add(m_format, 1, wxALIGN_CENTER_VERTICAL);
    formatRow->Add(m_encoderButton, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, gap);
    formatGrid->Add(formatRow, 1, wxEXPAND);
    formatGrid->Add(new wxStaticText(box, wxID_ANY, L"&Pixel format:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pixelFormat = new wxChoice(box, kOptionPixelFormatList);
    formatGrid->Add(m_pixelFormat, 1, wxEXPAND);
    format->Add(formatGrid, 0, wxEXPAND | wxALL, gap / 2);
    right->Add(format, 0, wxEXPAND);

    // What travels with the pictures, and existing files.
    auto* options = new wxStaticBoxSizer(wxVERTICAL, this, L"Options");
    box = options->GetStaticBox();
    m_keepMetadata = new wxCheckBox(box, kOptionKeepMetadata, L"Keep the &metadata");
    m_keepAudio = new wxCheckBox(box, kOptionKeepAudio, L"Keep embedded &audio");
    m_keepProfile = new wxCheckBox(box, kOptionKeepProfile, L"Keep the colour p&rofile");
    m_keepDate = new wxCheckBox(box, kOptionKeepDate, L"Keep the files' modified &date");
    m_copyCatalog = new wxCheckBox(box, kOptionCopyCatalog, L"Copy the &catalog information");
    for (wxCheckBox* check : {m_keepMetadata, m_keepAudio, m_keepProfile, m_keepDate, m_copyCatalog})
        options->Add(check, 0, wxALL, gap / 2);
    options->Add(new wxStaticText(box, wxID_ANY, L"When a file &exists:"), 0, wxLEFT | wxRIGHT | wxTOP, gap / 2);
    m_existing = new wxChoice(box, kOptionExistingList);
    options->Add(m_existing, 0, wxEXPAND | wxALL, gap / 2);
    right->Add(options, 0, wxEXPAND | wxTOP, gap);

    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND | wxLEFT, gap);
    top->Add(columns, 1, wxEXPAND);
    SetSizer(top);

    m_sourceFolder->SetName("BatchOptionSourceFolder");
    m_specificFolder->SetName("BatchOptionSpecificFolder");
    m_folder->SetName("BatchOptionFolder");
    m_subFolder->SetName("BatchOptionSubFolder");
    m_template->SetName("BatchOptionTemplate");
    m_format->SetName("BatchOptionFormat");
    m_sample->SetName("BatchOptionSample");

    // Command events climb from the controls through their static box to the page, which is why
    // they can be bound here by id. Setting a value from code sends none of them, so Activate
    // calls the same handlers itself.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { DestinationChanged(); }, kOptionSourceFolder);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { DestinationChanged(); }, kOptionSpecificFolder);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { NameChoiceChanged(); }, kOptionKeepNames);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { NameChoiceChanged(); }, kOptionTemplateNames);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SubFolderChanged(); }, kOptionSubFolderCheck);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kOptionBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditEncoderOptions(); }, kOptionEncoderButton);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FormatChanged(); }, kOptionFormatList);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMenu menu;
        menu.Append(kOptionMetadataField, L"&Metadata field...");
        menu.Append(kOptionOriginalName, L"&Original name");
        menu.Append(kOptionSequenceOptions, L"&Sequence number options...");
        menu.Append(kOptionSequenceDigits, L"Sequence &digits");
        // The metadata picker works on the data manager; without one the entry is greyed, and
        // RunPlaceholderCommand checks again before using it.
        menu.Enable(kOptionMetadataField, m_frame && m_frame->GetDataManager());
        // GetRect is relative to the button's parent, so the menu has to be popped up by that
        // parent for it to open just under the button.
        const wxRect button = m_placeholders->GetRect();
        m_placeholders->GetParent()->PopupMenu(&menu, button.GetBottomLeft());
    }, kOptionPlaceholderButton);
    // The command is captured by value: each handler outlives the loop and needs its own copy of
    // the id.
    for (const int command : {kOptionMetadataField, kOptionOriginalName, kOptionSequenceOptions, kOptionSequenceDigits})
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunPlaceholderCommand(command); }, command);
    m_template->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Skip lets the combo box go on with its own handling of the event; the sample is
        // refreshed in addition to it.
        event.Skip();
        MakeSampleName(m_template->GetValue().ToStdWstring());
    });
    m_template->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        MakeSampleName(m_template->GetStringSelection().ToStdWstring());
    });
    // A typed template joins the list when the box is left.
    m_template->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // A selected entry is already in the list, and an empty box has nothing to add, so both
        // leave the history as it is.
        if (m_template->GetSelection() != wxNOT_FOUND) return;
        const std::wstring typed = m_template->GetValue().ToStdWstring();
        if (typed.empty()) return;
        PutOnTop(m_template, typed);
        MakeSampleName(typed);
    });
}

// ---------------------------------------------------------------- helpers

CBatchOutputOption* CBatchProcessOption::GetOutputSettings() const {
    // Follows context, manager and current profile, giving null as soon as one is absent. The
    // result points into the profile and is not owned; callers ask again each time instead of
    // keeping it, and must test it.
    BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr;
    CBatchProfile* set = manager ? manager->GetCurrentProfile() : nullptr;
    return set ? &set->GetOutputOption() : nullptr;
}

// A manager set on the page takes precedence over the shared one.
CPlugInManager* CBatchProcessOption::PlugIns() const { return m_plugIns ? m_plugIns : GetImagePlugInManager(); }

// Format 0 means none chosen and is never looked up. Callers must expect null, both for that and
// for a format no encoder claims.
IE_PlugIn* CBatchProcessOption::EncoderFor(uint32_t format) const {
    CPlugInManager* plugIns = PlugIns();
    return plugIns && format ? plugIns->FindEncoderByFormat(format) : nullptr;
}

std::wstring CBatchProcessOption::KeyPath() const { return BatchApplicationKey(); }

// Prefers the selected list entry and falls back to the typed text when nothing is selected. Check
// and WriteSettings read GetValue instead, which is what the edit field holds.
std::wstring CBatchProcessOption::BoxText(const wxComboBox* box) {
    const int selected = box->GetSelection();
    return (selected == wxNOT_FOUND ? box->GetValue() : box->GetString(unsigned(selected))).ToStdWstring();
}

// Keeps the list free of exact duplicates with the latest entry first: putting C into A, B, C
// gives C, A, B with C selected. The comparison is case-sensitive, so texts differing only in case
// are separate entries. Empty text changes nothing, not even the selection.
void CBatchProcessOption::PutOnTop(wxComboBox* box, const std::wstring& text) {
    if (text.empty()) return;
    const int equal = box->FindString(text, true);
    if (equal != wxNOT_FOUND) box->Delete(unsigned(equal));
    box->Insert(text, 0);
    box->SetSelection(0);
}

// Replaces the block with the one stored for this user and format. It ends up empty if nothing
// usable is stored, so callers still have to test it.
void CBatchProcessOption::LoadBlock(uint32_t format) {
    m_block = TakeBlock(LoadEncoderSettings(KeyPath().c_str(), kEncoderSettingsName, format, HKEY_CURRENT_USER));
}

// Pairs each tick with whether its box is enabled, so the receiver can tell a box that the format
// greys out from one the user cleared.
MetadataBoxes CBatchProcessOption::ReadMetadataBoxes() const {
    MetadataBoxes boxes;
    boxes.metadata = {m_keepMetadata->IsEnabled(), m_keepMetadata->GetValue()};
    boxes.audio = {m_keepAudio->IsEnabled(), m_keepAudio->GetValue()};
    boxes.profile = {m_keepProfile->IsEnabled(), m_keepProfile->GetValue()};
    return boxes;
}

// ---------------------------------------------------------------- showing the page

void CBatchProcessOption::Activate() {
    CBatchOutputOption* settings = GetOutputSettings();
    const std::wstring key = KeyPath();
    for (const auto& [box, value] : {std::pair{m_template, kTemplateHistory}, std::pair{m_folder, kFolderHistory},
                                     std::pair{m_subFolder, kSubFolderHistory}}) {
        // The page can be shown more than once, so the old entries go before the stored history is
        // loaded again.
        box->Clear();
        LoadComboHistory(box, key.c_str(), value);
    }
    wxWindow* start = GetParent()->FindWindow(wxID_FORWARD);
    if (start) {
        // The run starts from here: the button says so (the wizard names it Next again on the
        // other pages).
        start->Enable();
        start->SetLabel(LoadResourceStringOr(nullptr, kBatchStartCaption, L"&Start"));
        // The caption may have changed its width, so the wizard lays its buttons out again.
        GetParent()->Layout();
    }
    if (wxWindow* back = GetParent()->FindWindow(wxID_BACKWARD)) back->Enable();
    if (CBatchEngine* engine = m_context ? m_context->GetEngine() : nullptr) {
        // Clearing first keeps a second visit to the page from queueing the same files twice.
        // Without an item list the engine is left with none. This comes before the settings test,
        // so it does not depend on having a profile.
        engine->ClearFiles();
        for (int i = 0; m_items && i < m_items->GetCount(); ++i) engine->AddFile(m_items->GetAt(i));
    }
    // Without a current profile only the histories, the wizard buttons and the engine's files have
    // been prepared; the remaining controls are left as they were.
    if (!settings) return;
    // A profile without a folder gets the user's pictures folder at once, written to the settings
    // themselves, so the folder box has an entry to offer below.
    if (settings->GetSpecificFolder().empty()) {
        std::wstring shown, pictures;
        GetMyPicturesFolder(shown, pictures, nullptr);
        settings->SetSpecificFolder(pictures);
    }
    m_formatId = settings->GetFormat();
    m_pixelFormatCode = settings->GetPixelFormat();
    // The block saved in the profile wins; the one stored for the user is loaded only when the
    // profile has none. FormatChanged keeps it as long as the selected format equals m_formatId.
    m_block = settings->GetEncoderSettings();
    if (m_block.empty()) LoadBlock(m_formatId);
    FillFormatList();
    FormatChanged();

    // Any destination other than the source folder shows as the specific folder, so exactly one of
    // the two buttons is on.
    m_sourceFolder->SetValue(settings->GetDestinationOption() == CBatchOutputOption::kSourceFolder);
    m_specificFolder->SetValue(settings->GetDestinationOption() != CBatchOutputOption::kSourceFolder);
    DestinationChanged();
    // DestinationChanged has just set whether this box is enabled; SubFolderChanged needs both
    // that state and the tick, so it runs after them.
    m_subFolderCheck->SetValue(settings->GetCreateSubFolder() != 0);
    SubFolderChanged();
    // Set before NameChoiceChanged, which builds a sample name from the numbering and the start
    // value.
    m_sequenceNumbers = settings->GetNumbers() != 0;
    m_sequenceStart = settings->GetStartNumber();
    m_keepNames->SetValue(settings->GetFileNameOption() == CBatchOutputOption::kKeepNames);
    m_templateNames->SetValue(settings->GetFileNameOption() != CBatchOutputOption::kKeepNames);
    NameChoiceChanged();
    // The profile's own values go above the loaded history and become the selection; the sample is
    // then built again from the template now on top.
    PutOnTop(m_template, settings->GetTemplate());
    PutOnTop(m_folder, settings->GetSpecificFolder());
    PutOnTop(m_subFolder, settings->GetSubFolder());
    MakeSampleName(BoxText(m_template));

    m_existing->Clear();
    // Position and code go together: a stored option of 7 selects position 1. An option outside
    // the table selects nothing, and WriteSettings then leaves the stored option alone.
    for (size_t i = 0; i < std::size(kExistingChoices); ++i) {
        m_existing->Append(BatchText(kExistingFirstText + UINT(i)));
        if (kExistingChoices[i] == settings->GetOutputExistOption()) m_existing->SetSelection(int(i));
    }
    // The enabled states read here come from the FormatChanged call above; the stored flags then
    // decide the ticks.
    MetadataBoxes boxes = ReadMetadataBoxes();
    CheckMetadataBoxes(boxes, settings->GetMetadata());
    m_keepMetadata->SetValue(boxes.metadata.checked);
    m_keepAudio->SetValue(boxes.audio.checked);
    m_keepProfile->SetValue(boxes.profile.checked);
    m_keepDate->SetValue(settings->GetPreserveModifiedDate() != 0);
    m_copyCatalog->SetValue(settings->GetCopyDatabaseInfo() != 0);
    test_events::Event("batch options shown")
        .Add("formats", int(m_formatIds.size()))
        .Add("start", start ? wxStripMenuCodes(start->GetLabel()).utf8_string() : std::string())
        .Add("sourceFolder", m_sourceFolder->GetValue())
        .Add("subFolder", m_subFolderCheck->GetValue() ? wxString(BoxText(m_subFolder)).utf8_string() : std::string());
}

// Fills the list and m_formatIds in step, so a list position is also the index of its id. If the
// stored format is not offered, nothing is selected and the sample name stays blank.
void CBatchProcessOption::FillFormatList() {
    m_format->Clear();
    m_formatIds.clear();
    for (const BatchOutputFormat& format : ListBatchOutputFormats(PlugIns())) {
        m_format->Append(format.text);
        m_formatIds.push_back(format.id);
        if (format.id == m_formatId) m_format->SetSelection(int(m_formatIds.size() - 1));
    }
}

// Offers the formats the encoder accepts for the current format and block, in the table's order
// instead of the encoder's. Reported codes 132 and 65 give three entries: keep the source's, 65,
// 132. A stored code of 132 then selects position 2. Codes missing from the table are not offered.
void CBatchProcessOption::FillPixelFormats(IE_PlugIn* encoder) {
    m_pixelFormat->Clear();
    m_pixelCodes.clear();
    int32_t codes[kMaxPixelFormats] = {};
    // Goes in as the capacity of the array and comes back as the number of codes written.
    int32_t count = kMaxPixelFormats;
    if (encoder->GetValidPixelFormats(m_formatId, m_block.empty() ? nullptr : m_block.data(), &count, codes) != 0)
        count = 0;
    // The returned count bounds the search below, so it must not run past the array or below zero.
    count = std::clamp(count, 0, kMaxPixelFormats);
    m_pixelFormat->Append(BatchText(kKeepSourcePixelFormat));
    m_pixelCodes.push_back(CBatchOutputOption::kKeepPixelFormat);
    for (const auto& format : kPixelFormats)
        if (std::find(codes, codes + count, format.code) != codes + count) {
            m_pixelFormat->Append(BatchText(format.text));
            m_pixelCodes.push_back(format.code);
        }
    const auto shown = std::find(m_pixelCodes.begin(), m_pixelCodes.end(), m_pixelFormatCode);
    // 0 and -1 both keep the source's format: the first item.
    m_pixelFormat->SetSelection(shown == m_pixelCodes.end() ? 0 : int(shown - m_pixelCodes.begin()));
}

// Brings everything that depends on the format up to date: the encoder block, the metadata boxes,
// the pixel formats, the sample name and the options button. With nothing selected only the button
// is updated.
void CBatchProcessOption::FormatChanged() {
    const int selected = m_format->GetSelection();
    if (selected != wxNOT_FOUND) {
        const std::wstring text = m_format->GetString(unsigned(selected)).ToStdWstring();
        const uint32_t id = m_formatIds[size_t(selected)];
        // A block belongs to one format. On a change the old one is dropped so that the stored
        // block of the new format can be loaded; for the same format it stays, along with what the
        // options dialog wrote into it.
        if (id != m_formatId) {
            m_block.clear();
            m_formatId = id;
        }
        if (m_block.empty()) LoadBlock(id);
        // Cleared before the encoder is looked up: without an encoder the list stays empty, has no
        // selection, and WriteSettings keeps the stored pixel format.
        m_pixelFormat->Clear();
        m_pixelCodes.clear();
        if (IE_PlugIn* encoder = EncoderFor(id)) {
            const MetadataBoxes boxes =
                EnabledMetadataBoxes(text, encoder->SupportsMetadata(id, md::kIptc) != 0,
                                     encoder->SupportsMetadata(id, md::kAudio) != 0,
                                     encoder->SupportsMetadata(id, md::kColorProfile) != 0);
            m_keepMetadata->Enable(boxes.metadata.enabled);
            m_keepAudio->Enable(boxes.audio.enabled);
            m_keepProfile->Enable(boxes.profile.enabled);
            FillPixelFormats(encoder);
        }
        MakeSampleName(BoxText(m_template));
    }
    UpdateEncoderButton();
}

void CBatchProcessOption::UpdateEncoderButton() {
    const int selected = m_format->GetSelection();
    IE_PlugIn* encoder = selected == wxNOT_FOUND ? nullptr : EncoderFor(m_formatIds[size_t(selected)]);
    // Stays -1 without a selection or an encoder, and the test of the index comes first in the
    // condition below, so a null encoder is never used there.
    const int index = encoder ? encoder->FindFormat(m_formatIds[size_t(selected)]) : -1;
    // Only an encoder that has the dialog can show it: the button never does nothing.
    m_encoderButton->Enable(index >= 0 && (encoder->GetFormats()[size_t(index)].flags & 1) &&
                            encoder->HasEncodeParamsDialog());
}

// The sub-folder controls belong to the source folder choice, the folder box and Browse to the
// other. The sub-folder box also needs its tick: with the source folder chosen and the box
// unticked, only the check box is enabled.
void CBatchProcessOption::DestinationChanged() {
    const bool source = m_sourceFolder->GetValue();
    m_subFolder->Enable(source && m_subFolderCheck->GetValue());
    m_subFolderCheck->Enable(source);
    m_folder->Enable(!source);
    m_browse->Enable(!source);
}

void CBatchProcessOption::SubFolderChanged() {
    // Tests the check box's enabled state too, as a tick left on while the specific folder is
    // chosen must not open the box.
    m_subFolder->Enable(m_subFolderCheck->GetValue() && m_subFolderCheck->IsEnabled());
    if (m_subFolder->GetCount() > 0) m_subFolder->SetSelection(0);
}

void CBatchProcessOption::NameChoiceChanged() {
    const bool templated = m_templateNames->GetValue();
    // The list mixes window types, so two entries are cast to the common base to give the loop one
    // element type.
    for (wxWindow* window : {static_cast<wxWindow*>(m_template), m_templateLabel, m_sampleLabel,
                             static_cast<wxWindow*>(m_placeholders)})
        window->Enable(templated);
    // Goes back to the newest template, which PutOnTop keeps first, so the sample matches the box.
    if (m_template->GetCount() > 0) m_template->SetSelection(0);
    MakeSampleName(BoxText(m_template));
}

// ---------------------------------------------------------------- commands

void CBatchProcessOption::SelectFormat(int index) {
    m_format->SetSelection(index);
    FormatChanged();
}

// Lets the encoder's dialog edit m_block in place. The edited block reaches the profile through
// WriteSettings; storing it for the user as well depends on the block itself. A 24-byte block is
// stored only if its first word is still 24 and the lowest bit of its second word is set.
void CBatchProcessOption::EditEncoderOptions() {
    const int selected = m_format->GetSelection();
    if (selected == wxNOT_FOUND) return;
    const uint32_t id = m_formatIds[size_t(selected)];
    IE_PlugIn* encoder = EncoderFor(id);
    if (!encoder || !encoder->HasEncodeParamsDialog()) return;
    // The same swap as in FormatChanged, so the dialog is never given another format's block.
    if (id != m_formatId) {
        m_block.clear();
        m_formatId = id;
    }
    if (m_block.empty()) LoadBlock(id);
    // The two words tested after the dialog take eight bytes; a shorter or empty block never
    // reaches it.
    if (m_block.size() < 8) return;
    // Any result but 0 ends the command with nothing stored for the user.
    if (encoder->ShowEncodeParamsDialog(id, static_cast<wxWindow*>(this), m_block.data()) != 0) return;
    // The dialog writes into the block: one whose size field changed is not stored.
    if (BlockWord(m_block, 0) == m_block.size() && (BlockWord(m_block, 1) & 1))
        SaveEncoderSettings(KeyPath().c_str(), kEncoderSettingsName, id, m_block.data(), HKEY_CURRENT_USER);
}

// Starts from the selected folder or, with no selection, from the one in the settings. If that is
// empty or not an existing directory, the documents folder is used instead.
void CBatchProcessOption::Browse() {
    const int selected = m_folder->GetSelection();
    CBatchOutputOption* settings = GetOutputSettings();
    std::wstring path = selected != wxNOT_FOUND ? m_folder->GetString(unsigned(selected)).ToStdWstring()
                                                : (settings ? settings->GetSpecificFolder() : std::wstring());
    // The overload taking an error code reports an unreadable path as not a directory instead of
    // throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(win::PathOfWide(path), error)) {
        std::wstring shown;
        GetMyDocumentsFolder(shown, path, nullptr);
    }
    // The path is both the starting folder and the result; a false return leaves the list
    // untouched.
    if (!BrowseForFolderAt(this, path, BatchText(kOptionBrowseTitle).ToStdWstring().c_str(), true)) return;
    // Folders are compared without regard to case, so C:\Out and c:\out count as one entry. A
    // known folder is selected where it stands; only a new one is inserted at the top.
    for (unsigned i = 0; i < m_folder->GetCount(); ++i)
        if (m_folder->GetString(i).IsSameAs(wxString(path), false)) {
            m_folder->SetSelection(int(i));
            return;
        }
    m_folder->Insert(path, 0);
    m_folder->SetSelection(0);
}

// Builds the new template from the current one and, at the end, puts it in place of the selected
// entry, so adding placeholders step by step does not fill the history with half-built templates.
// Paths that return early leave the template as it was.
void CBatchProcessOption::RunPlaceholderCommand(int command) {
    std::wstring text = BoxText(m_template);
    switch (command) {
        case kOptionMetadataField: {
            CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
            CMetadataHandler* handler = data ? data->GetMetadataHandler() : nullptr;
            if (!handler) return;
            CMultiplePropertyPickerDialog picker(data, this);
            if (picker.ShowModal() != wxID_OK) return;
            std::wstring fields;
            CMetadataUtility::FormatMetadataConditionList(fields, *handler, picker.m_resultGroups, picker.m_resultFields);
            text += fields;
            break;
        }
        case kOptionOriginalName:
            // The star goes in front of what is there: _web becomes *_web.
            text.insert(0, L"*");
            break;
        case kOptionSequenceOptions: {
            CBatchProcessSequenceNumberOptions options(this, m_sequenceStart, m_sequenceNumbers);
            if (options.ShowModal() != wxID_OK) return;
            m_sequenceStart = options.GetValue();
            m_sequenceNumbers = options.IsNumbers();
            // The numbering is kept outside the template, so only the sample has to be refreshed.
            MakeSampleName(BoxText(m_template));
            return;
        }
        case kOptionSequenceDigits:
            // The number of files and the start value are passed along with the text; without an
            // item list the count is 0.
            text = AppendSequenceDigits(text, m_items ? m_items->GetCount() : 0, m_sequenceStart);
            break;
        default:
            return;
    }
    // The new text replaces the selected entry at the top of the list.
    if (const int selected = m_template->GetSelection(); selected != wxNOT_FOUND) m_template->Delete(unsigned(selected));
    PutOnTop(m_template, text);
    MakeSampleName(text);
}

// Runs the naming code of the batch itself on the first file, so the sample follows the same rules
// as the run. Without settings, a selected format or a template the sample is blank.
void CBatchProcessOption::MakeSampleName(const std::wstring& templateText) {
    CBatchOutputOption* settings = GetOutputSettings();
    const int selected = m_format->GetSelection();
    if (!settings || selected == wxNOT_FOUND || templateText.empty()) {
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        m_sample->ChangeValue(wxString());
        return;
    }
    // The name the run gives the first file, from what the page shows now.
    CBatchOutputOption shown(PlugIns());
    // Works on a copy: the page's unsaved choices go into it and the profile's settings stay
    // untouched. Template naming is forced, so the sample shows the template's result even while
    // the original names are being kept.
    shown.CopyFrom(settings);
    shown.SetFileNameOption(CBatchOutputOption::kTemplateNames);
    shown.SetTemplate(templateText);
    shown.SetStartNumber(m_sequenceStart);
    shown.SetNumbers(m_sequenceNumbers ? 1 : 0);
    shown.SetFormat(m_formatIds[size_t(selected)]);
    // With no files the pointer is empty and the name is made from an empty path.
    const DirEntryRefCountPtr first = m_items && m_items->GetCount() > 0 ? m_items->GetAt(0) : DirEntryRefCountPtr();
    const std::wstring path = first ? first->GetPath() : std::wstring();
    std::wstring name;
    BatchOutputFileName(shown, 0, path, m_frame ? m_frame->GetDataManager() : nullptr,
                        m_frame ? m_frame->GetOptions() : nullptr, name);
    m_sample->ChangeValue(name);
}

// ---------------------------------------------------------------- leaving the page

UINT CBatchProcessOption::Check() const {
    // Returns the first problem found, in the order folder, sub-folder, template, or 0 when there
    // is none. Only choices in effect are tested: a bad sub-folder name does not matter while its
    // box is disabled.
    if (m_specificFolder->GetValue())
        if (const UINT message = CheckOutputFolder(m_folder->GetValue().ToStdWstring())) return message;
    if (m_subFolderCheck->GetValue() && m_subFolderCheck->IsEnabled())
        if (const UINT message = CheckSubFolderName(m_subFolder->GetValue().ToStdWstring())) return message;
    if (m_templateNames->GetValue()) return CheckTemplate(m_template->GetValue().ToStdWstring());
    return 0;
}

bool CBatchProcessOption::Next() {
    // The settings are written only after the check passes, so a refused page leaves the profile
    // unchanged.
    const UINT message = Check();
    test_events::Event("batch options checked").Add("message", int(message));
    if (message) {
        // A check result doubles as the id of its text, except for this one, which has a text id
        // of its own.
        const UINT text = message == kOutputFolderNotAbsolute ? kOutputFolderNotAbsoluteText : message;
        // A folder that cannot take a file gets a plain box; the others warn and go back to the box.
        const UINT icon = message == kOutputFolderNotWritable ? 0 : MB_ICONWARNING;
        ShowMessageBox(this, BatchText(text).ToStdWstring(), BatchText(kBatchCaption).ToStdWstring(), MB_OK | icon);
        if (message == kTemplateEmpty)
            m_template->SetFocus();
        else if (message == kNameCharactersRefused && !m_specificFolder->GetValue())
            m_subFolder->SetFocus();
        else if (message != kOutputFolderNotWritable)
            m_folder->SetFocus();
        return false;
    }
    WriteSettings();
    return true;
}

// Going back keeps the choices without checking them, so an incomplete page never holds the user
// here.
void CBatchProcessOption::Back() { WriteSettings(); }

void CBatchProcessOption::WriteSettings() {
    CBatchOutputOption* settings = GetOutputSettings();
    if (!settings) return;
    // The folder is written only when it is the chosen destination; otherwise the settings keep
    // the one they had.
    if (!m_sourceFolder->GetValue()) {
        settings->SetDestinationOption(CBatchOutputOption::kSpecificFolder);
        settings->SetSpecificFolder(m_folder->GetValue().ToStdWstring());
    } else {
        settings->SetDestinationOption(CBatchOutputOption::kSourceFolder);
    }
    // The tick is stored even while the box is disabled, so it is still there if the user returns
    // to the source folder choice.
    settings->SetCreateSubFolder(m_subFolderCheck->GetValue() ? 1 : 0);
    settings->SetTemplate(m_template->GetValue().ToStdWstring());
    settings->SetStartNumber(m_sequenceStart);
    settings->SetFileNameOption(m_templateNames->GetValue() ? CBatchOutputOption::kTemplateNames
                                                            : CBatchOutputOption::kKeepNames);
    settings->SetSubFolder(m_subFolder->GetValue().ToStdWstring());
    // The list position is turned into a code through m_pixelCodes, which FillPixelFormats fills
    // in step with the list.
    if (const int pixel = m_pixelFormat->GetSelection(); pixel != wxNOT_FOUND)
        settings->SetPixelFormat(m_pixelCodes[size_t(pixel)]);
    settings->SetFormatByName(m_format->GetStringSelection().ToStdWstring());
    // Both the flags stored so far and the state of the boxes go into the new flags.
    settings->SetMetadata(MetadataFlagsFromBoxes(settings->GetMetadata(), ReadMetadataBoxes()));
    settings->SetPreserveModifiedDate(m_keepDate->GetValue() ? 1 : 0);
    settings->SetCopyDatabaseInfo(m_copyCatalog->GetValue() ? 1 : 0);
    if (const int existing = m_existing->GetSelection(); existing != wxNOT_FOUND)
        settings->SetOutputExistOption(kExistingChoices[existing]);
    settings->SetNumbers(m_sequenceNumbers ? 1 : 0);
    // An empty block is passed as null with size 0.
    settings->SetEncoderSettings(m_block.empty() ? nullptr : m_block.data(), m_block.size());
}

void CBatchProcessOption::SaveHistories() {
    const std::wstring key = KeyPath();
    for (const auto& [box, value] : {std::pair{m_template, kTemplateHistory}, std::pair{m_folder, kFolderHistory},
                                     std::pair{m_subFolder, kSubFolderHistory}})
        SaveComboHistory(box, true, kHistoryLength, 0, key.c_str(), value);
}

void CBatchProcessOption::OnPageChanging(wxWizardEvent& event) {
    // Only a change that leaves this page may validate and save it.
    if (event.GetPage() != this) return;
    // True means forward. A veto keeps the wizard on this page, and the return skips the
    // histories, so entries from a refused page are not stored.
    if (event.GetDirection()) {
        if (!Next()) {
            event.Veto();
            return;
        }
    } else {
        Back();
    }
    SaveHistories();
}
