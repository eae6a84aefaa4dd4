/*
 * Lists the formats the encoder plug-ins can write, lets the user pick a file, format and options,
 * and registers this dialog as the save UI. The constructor fills the controls from a request, the
 * event handlers keep path_, formatId_ and options_ in step with them, and Apply writes the result
 * back after OK. Entries of formats_ and of the format_ control share one order, so a selection
 * index serves for both. The block in options_ belongs to the dialog, and to the format in
 * formatId_, until Apply hands it to the request.
 */
#include "ImageLibUI/SaveAsDialog.h"

#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include "Win/WidePath.h"

namespace {

constexpr size_t kMaxPath = 260;

// Each byte becomes one wide character, so multi-byte text is not decoded. The cast matters
// because std::tolower is undefined for negative char values.
std::wstring Lower(std::string text) {
    std::wstring out;
    for (char c : text)
        out += wchar_t(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Stops at the terminator or at the field's size, so a fixed field filled to its last byte is not
// read past its end.
std::wstring Wide(const char* text, size_t size) { return std::wstring(text, text + strnlen(text, size)); }

}  // namespace

// Walks the encoders in the manager's order, which decides who wins when two of them list the same
// format id. The label and extension come from that first encoder as well.
std::vector<SaveFormatChoice> SaveFormatChoices(const CPlugInManager& manager, bool offerRaw) {
    std::vector<SaveFormatChoice> choices;
    Table<IE_PlugIn, IE_PlugIn*> encoders;
    manager.GetEncoderPlugIns(encoders, 0);
    for (int i = 0; i < encoders.GetCount(); ++i) {
        IE_PlugIn* encoder = encoders.GetAt(i);
        // A DNG encoder is listed only when the caller offers raw; encoders that count as raw
        // decoders are left out either way.
        if (!encoder || IsRawDecoderPlugIn(encoder) || (IsDngEncoderPlugIn(encoder) && !offerRaw))
            continue;
        for (const IEP_FormatInfo& format : encoder->GetFormats()) {
            // One entry a format: the first encoder that lists it writes it.
            const bool listed = std::any_of(choices.begin(), choices.end(),
                                            [&](const SaveFormatChoice& c) { return c.formatId == format.formatId; });
            if (listed)
                continue;
            SaveFormatChoice choice;
            choice.formatId = format.formatId;
            choice.extension = Lower(std::string(format.extension, strnlen(format.extension, sizeof format.extension)));
            // A short name "JPEG", description "JPEG image" and extension "JPG" give "JPEG - JPEG
            // image (*.jpg)".
            choice.label = Wide(format.shortName, sizeof format.shortName) + L" - " +
                           Wide(format.description, sizeof format.description) + L" (*." + choice.extension + L")";
            // Both are needed: the format's own flag and an encoder that has a dialog to show.
            choice.hasOptions = (format.flags & IEP_FORMAT_DIALOG) && encoder->HasEncodeParamsDialog();
            choices.push_back(std::move(choice));
        }
    }
    // Sorting comes last because callers use positions in this list as selection indexes. The
    // order is by character code, so capitals come before small letters.
    std::sort(choices.begin(), choices.end(),
              [](const SaveFormatChoice& a, const SaveFormatChoice& b) { return a.label < b.label; });
    return choices;
}

// Replaces only the last extension, or adds one: with "jpg", "photo.png" and "photo" both become
// "photo.jpg", and "photo.old.png" becomes "photo.old.jpg". An empty path or extension returns the
// path unchanged.
std::wstring WithExtension(const std::wstring& path, const std::wstring& extension) {
    if (path.empty() || extension.empty())
        return path;
    std::filesystem::path p = win::PathOfWide(path);
    p.replace_extension(win::PathOfWide(extension));
    return win::WideOfPath(p);
}

// The order of the steps counts: SetFormat ends in FormatChanged, which uses files_, path_,
// format_ and optionsButton_, so all four are set before it is called. The controls are children
// of the dialog, and wxWidgets destroys them with it.
CSaveAsDialog::CSaveAsDialog(wxWindow* parent, const CSaveAsRequest& request)
    : wxDialog(parent, wxID_ANY, request.title ? request.title : L"Save As", wxDefaultPosition, wxSize(760, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // The start folder goes to the list; the current folder stays as it is.
    const std::wstring folder = request.initialFolder ? request.initialFolder
                                : request.path.empty() ? std::wstring()
                                                       : win::WideOfPath(win::PathOfWide(request.path).parent_path());
    const std::wstring name = request.path.empty() ? std::wstring() : win::WideOfPath(win::PathOfWide(request.path).filename());
    files_ = new wxFileCtrl(this, wxID_ANY, folder, name, wxFileSelectorDefaultWildcardStr, wxFC_SAVE,
                            wxDefaultPosition, wxSize(460, 400));
    path_ = request.path;
    files_->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, [this](wxFileCtrlEvent&) { path_ = files_->GetPath().ToStdWstring(); });
    keepDate_ = new wxCheckBox(this, wxID_ANY, "Keep the file date");
    keepMetadata_ = new wxCheckBox(this, wxID_ANY, "Keep the metadata");
    const wxString qualities[] = {"Low", "Medium", "High", "Best"};
    quality_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, qualities);
    keepDate_->SetValue(request.settings.keepDate != 0);
    keepMetadata_->SetValue(request.settings.keepMetadata != 0);
    // Keeps the index within the four entries: a stored 7 selects 3 and a stored -1 selects 0.
    quality_->SetSelection(std::clamp(request.settings.quality, 0, 3));
    registryKey_ = request.registryKey;
    dialogName_ = request.dialogName;
    // Without a plug-in manager formats_ stays empty, no format is selected and formatId_ is not
    // set from the list.
    if (CPlugInManager* manager = GetImagePlugInManager())
        formats_ = SaveFormatChoices(*manager, request.offerRawFormat != 0);
    wxArrayString labels;
    for (const SaveFormatChoice& choice : formats_)
        labels.Add(choice.label);
    format_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
    format_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FormatChanged(); });
    optionsButton_ = new wxButton(this, wxID_ANY, "Options...");
    optionsButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditOptions(); });
    // The request's format comes first, then JPG when it names none; if the list lacks the wanted
    // one, its first entry is taken. The choice also gives a path already set that format's
    // extension.
    const uint32_t wanted = request.FormatId() ? request.FormatId() : PI_FORMAT_ID('J', 'P', 'G', 0);
    if (!SetFormat(wanted) && !formats_.empty())
        SetFormat(formats_.front().formatId);
    previewPane_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(240, 240));
    previewPane_->SetBackgroundColour(*wxBLACK);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(previewPane_, 1, wxEXPAND | wxBOTTOM, 6);
    side->Add(keepDate_, 0, wxBOTTOM, 4);
    side->Add(keepMetadata_, 0, wxBOTTOM, 4);
    side->Add(quality_, 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(format_, 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(optionsButton_, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(files_, 1, wxEXPAND | wxALL, 6);
    row->Add(side, 0, wxEXPAND | wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizer(column);
    Layout();

    preview_ = std::make_unique<ImageView>(previewPane_);
    if (!request.picture.IsNull()) {
        auto* image = new Image;
        image->SetFromDIB(request.picture);
        // Read after Layout, when the sizers have given the pane its real size.
        const wxSize box = previewPane_->GetClientSize();
        preview_->SetImage(image, ImageView::kOwnsImage);
        preview_->SetFitSize(box.x, box.y);
    }
}

CSaveAsDialog::~CSaveAsDialog() {
    // The view was built on previewPane_, so it goes before the base class destroys the child
    // windows.
    preview_.reset();
    std::free(options_);
}

// Returns false and changes nothing when the format is not listed. Selecting an entry from code
// sends no wxEVT_CHOICE, hence the direct call to FormatChanged.
bool CSaveAsDialog::SetFormat(uint32_t formatId) {
    const auto found = std::find_if(formats_.begin(), formats_.end(),
                                    [&](const SaveFormatChoice& c) { return c.formatId == formatId; });
    if (found == formats_.end())
        return false;
    format_->SetSelection(int(found - formats_.begin()));
    FormatChanged();
    return true;
}

void CSaveAsDialog::FormatChanged() {
    const int index = format_->GetSelection();
    if (index < 0 || size_t(index) >= formats_.size())
        return;
    const SaveFormatChoice& choice = formats_[size_t(index)];
    // Options fit one format only, so a change of format drops them; choosing the same format
    // again keeps the edits.
    if (choice.formatId != formatId_) {
        std::free(options_);
        options_ = nullptr;
    }
    formatId_ = choice.formatId;
    optionsButton_->Enable(choice.hasOptions);
    if (!path_.empty()) {
        path_ = WithExtension(path_, choice.extension);
        files_->SetFilename(win::WideOfPath(win::PathOfWide(path_).filename()));
    }
}

bool CSaveAsDialog::CanEditOptions() const { return optionsButton_->IsEnabled(); }

// Returns 1 only when the encoder's dialog returned 0, and 0 in every other case.
int CSaveAsDialog::EditOptions() {
    CPlugInManager* manager = GetImagePlugInManager();
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId_) : nullptr;
    if (!encoder || !CanEditOptions())
        return 0;
    // Loaded on first use only; later calls reopen the block with the edits made so far.
    if (!options_)
        options_ = LoadEncoderSettings(registryKey_, dialogName_, formatId_, HKEY_CURRENT_USER);
    if (!options_ || encoder->ShowEncodeParamsDialog(formatId_, static_cast<wxWindow*>(this), options_) != 0)
        return 0;
    uint32_t flags = 0;
    // Bytes 4 to 7 of the block hold the flags, and bit 0 asks for the settings to be stored. The
    // copy avoids an unaligned read; the block must have at least 8 bytes.
    std::memcpy(&flags, static_cast<const uint8_t*>(options_) + 4, 4);
    if (flags & 1)
        SaveEncoderSettings(registryKey_, dialogName_, formatId_, options_, HKEY_CURRENT_USER);
    return 1;
}

void CSaveAsDialog::SetPath(const std::wstring& path) {
    files_->SetPath(path);
    path_ = path;
}
void CSaveAsDialog::SetKeepDate(bool on) { keepDate_->SetValue(on); }
void CSaveAsDialog::SetKeepMetadata(bool on) { keepMetadata_->SetValue(on); }
void CSaveAsDialog::SetQuality(int quality) { quality_->SetSelection(std::clamp(quality, 0, 3)); }

// Takes the extension without its dot, in any case, and returns 0 when no listed format answers to
// it.
uint32_t CSaveAsDialog::FormatNamedBy(const std::wstring& extension) const {
    if (extension.empty())
        return 0;
    std::wstring lower = extension;
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(wint_t(c)));
    for (const SaveFormatChoice& choice : formats_)
        if (choice.extension == lower)
            return choice.formatId;
    // Other spellings of a listed format ("jpeg", "tiff") are its encoder's to know.
    const CPlugInManager* manager = GetImagePlugInManager();
    int index = -1;
    // The index receives the format's position in the encoder's own list, not in formats_; it
    // starts at -1 so that an unset value is rejected below.
    const IE_PlugIn* encoder = manager ? manager->FindEncoderByExtension(lower.c_str(), &index) : nullptr;
    if (!encoder || index < 0 || size_t(index) >= encoder->GetFormats().size())
        return 0;
    const uint32_t formatId = encoder->GetFormats()[size_t(index)].formatId;
    // The encoder may know a format this list leaves out, such as one already filtered by
    // offerRaw.
    const bool listed = std::any_of(formats_.begin(), formats_.end(),
                                    [&](const SaveFormatChoice& c) { return c.formatId == formatId; });
    return listed ? formatId : 0;
}

// Every check that can fail comes before the first write, so a false return leaves the request as
// it was. Though const, a successful call can give up options_.
bool CSaveAsDialog::Apply(CSaveAsRequest& request) const {
    if (path_.empty() || path_.size() > kMaxPath)
        return false;
    // The file's type follows its name: a typed extension of a format the list offers chooses that
    // format, and a name without one takes the chosen format's.
    std::wstring path = path_;
    uint32_t formatId = formatId_;
    std::wstring extension = win::WideOfPath(win::PathOfWide(path).extension());
    // The path library returns ".jpg" with its dot, while the listed extensions have none.
    if (!extension.empty())
        extension.erase(0, 1);
    if (const uint32_t named = FormatNamedBy(extension)) {
        // With PNG selected, "photo.jpg" is saved as JPG. An unknown extension, as in "photo.xyz",
        // keeps both the name and the selected format.
        formatId = named;
    } else if (extension.empty() && formatId_) {
        const auto chosen = std::find_if(formats_.begin(), formats_.end(),
                                         [&](const SaveFormatChoice& c) { return c.formatId == formatId_; });
        if (chosen != formats_.end())
            path = WithExtension(path, chosen->extension);
    }
    // Checked again because the added extension counts: 258 characters plus ".jpg" make 262, over
    // the limit of 260.
    if (path.size() > kMaxPath)
        return false;
    request.path = path;
    request.settings.keepDate = keepDate_->GetValue() ? 1 : 0;
    request.settings.keepMetadata = keepMetadata_->GetValue() ? 1 : 0;
    request.keepMetadata = request.settings.keepMetadata;
    request.settings.quality = quality_->GetSelection();
    // With no format known, the one already in the request stays.
    if (formatId)
        request.settings.formatId = formatId;
    if (options_ && formatId != formatId_) {
        // The edited options are those of the format the name did not keep.
        std::free(options_);
        options_ = nullptr;
    }
    if (options_) {
        // The request frees its block; the dialog forgets it.
        std::free(request.options);
        // Clearing options_ after this keeps the destructor from freeing the block a second time.
        request.options = options_;
        options_ = nullptr;
    }
    return true;
}

// The callbacks keep the bare parent pointer, so the window must live as long as they can be
// called.
void InstallSaveAsDialog(wxWindow* parent) {
    SaveAsUi ui;
    ui.chooseFile = [parent](CSaveAsRequest& request) {
        CSaveAsDialog dialog(parent, request);
        // Apply runs only after OK and while the dialog still exists, since it reads the controls.
        return dialog.ShowModal() == wxID_OK && dialog.Apply(request);
    };
    ui.confirm = [parent](const CSaveAsRequest&, UINT message) {
        return wxMessageBox(wxString::Format("Go on? (%u)", message), "Save As", wxOK | wxCANCEL, parent) == wxOK;
    };
    ui.report = [parent](const CSaveAsRequest&, UINT message) {
        wxMessageBox(wxString::Format("The picture could not be saved (%u).", message), "Save As", wxOK | wxICON_ERROR,
                     parent);
    };
    SetSaveAsUi(std::move(ui));
}
