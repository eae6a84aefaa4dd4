/*
 * Converts pictures from one ICC profile to another through a wizard and finds the installed
 * profiles for it. RunBatchIccProfile prepares one CBatchIccProfile on its stack; the options page
 * shows its values, TakeChoices writes them back when Next is pressed, and the progress page then
 * converts item by item with them. The index of a profile in the page's list is also its row in
 * both profile choices, so the list must not be reordered once the controls are filled. Settings
 * are saved after the wizard has ended, and only if it finished with SaveSettingsOnFinish on.
 */
#include "BatchClassicUI/IccProfileWizard.h"

#include <lcms2.h>

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassic/BatchIccProfile.h"
#include "BatchClassicUI/OutputOptionsDialog.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/ColorProfileFiles.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kIccCaption = 4276;
constexpr uint32_t kIccHelpContext = 5700;
constexpr uint32_t kRunHelpContext = 3500;
constexpr uint32_t kOptionsHelpContext = 5750;
constexpr uint32_t kTextConvert = 4287;
// Runs parallel to kIntentFallbacks, and the shared index is the value of RenderingIntent: 0
// perceptual, 1 relative colorimetric, 2 saturation, 3 absolute colorimetric. Reordering either
// table would put a wrong label on a stored setting.
constexpr uint32_t kTextIntents[] = {4292, 4293, 4294, 4295};
constexpr const wchar_t* kIntentFallbacks[] = {L"Perceptual", L"Relative colorimetric", L"Saturation",
                                               L"Absolute colorimetric"};

// A page's own help topic on the wizard's Help button; without a help book the sheet says so.
void BindPageHelp(wxWindow* page, CPropertySheetWithHelp* sheet, uint32_t context) {
    // The handler stays bound after this function returns, so it captures by value. The page is a
    // child of the sheet, so the pointer holds as long as the page does.
    page->Bind(wxEVT_WIZARD_HELP, [sheet, context](wxWizardEvent& event) {
        if (!ShowHtmlHelp(sheet, sheet->GetHelpFile(), HH_HELP_CONTEXT, context)) event.Skip();
    });
}

// Fills the options with addresses of the operation's own fields, so the dialog works on the
// operation directly. ShowModal blocks until the dialog has closed, which keeps these pointers
// valid for as long as they are used.
void ShowIccProfileOptions(wxWindow* parent, CBatchIccProfile& operation) {
    BatchOutputOptions options;
    options.caption = L"Colour Profile Conversion Options";
    options.name = "BatchIccProfileOptionsDialog";
    options.events = "icc profile";
    options.helpContext = kOptionsHelpContext;
    options.fileOutput = &operation.OutputMode;
    options.overwrite = &operation.OverwriteMode;
    options.outputFolder = &operation.OutputFolder;
    options.registryKeyPath = &operation.RegistryKeyPath;
    options.boxes = {{4499, L"Keep the &last-modified dates", &operation.KeepLastModified},
                     {4685, L"Carry the &catalog information over", &operation.SaveDBInfo},
                     {4686, L"Keep the &metadata", &operation.SaveMetadata},
                     {4504, L"Close the wizard &when done", &operation.AutoClose},
                     {4500, L"&Remember these settings", &operation.SaveSettingsOnFinish}};
    AddJpegOptionsButton(options, [&operation] { return operation.GetEncoderParams(); },
                         [&operation] { operation.StoreEncoderParamsIfDefault(); });
    CBatchOutputOptionsDialog dialog(parent, operation, std::move(options));
    dialog.ShowModal();
}

}  // namespace

// Builds the list first and then lengthens the shown text of names that occur more than once. The
// names are taken from the paths and not from the shown texts, so an entry that was already
// lengthened still counts as a duplicate for those after it.
std::vector<IccProfileEntry> InstalledIccProfiles(const std::vector<std::wstring>& folders) {
    // Folder by folder, so that the folders' order stands (each folder's names sorted).
    std::vector<IccProfileEntry> profiles;
    for (const std::wstring& folder : folders) {
        CSortStringArray paths;
        FindProfiles({folder}, paths);
        for (const std::wstring& path : paths) profiles.push_back({path, ProfileFileName(path)});
    }
    // A name two folders hold is told apart by its folder.
    for (IccProfileEntry& profile : profiles) {
        const std::wstring name = ProfileFileName(profile.path);
        const auto same = [&](const IccProfileEntry& other) { return ProfileFileName(other.path) == name; };
        // Cuts off the name and the slash before it, which needs the name to be the tail of the
        // path. For /a/b/x.icc the length is 10 - 5 - 1 = 4, so the entry shows as x.icc (/a/b).
        if (std::count_if(profiles.begin(), profiles.end(), same) > 1)
            profile.shown = name + L" (" + profile.path.substr(0, profile.path.size() - name.size() - 1) + L")";
    }
    return profiles;
}

// Gives the row of a file name that starts with sRGB in exactly this case, or -1 without one. The
// loop does not stop at a hit, so the last one wins: matches at rows 2 and 5 give 5.
int DefaultIccProfile(const std::vector<IccProfileEntry>& profiles) {
    int found = -1;
    for (size_t i = 0; i < profiles.size(); ++i)
        if (ProfileFileName(profiles[i].path).rfind(L"sRGB", 0) == 0) found = int(i);
    return found;
}

// An exact path beats an earlier entry that merely shares the file name. With /a/x.icc at 0 and
// /b/x.icc at 1, /b/x.icc gives 1 while /c/x.icc gives 0. An empty path or an unknown name gives
// -1.
int FindIccProfile(const std::vector<IccProfileEntry>& profiles, const std::wstring& path) {
    if (path.empty()) return -1;
    const std::wstring name = ProfileFileName(path);
    // The very file first; else the first of that name.
    for (size_t i = 0; i < profiles.size(); ++i)
        if (profiles[i].path == path) return int(i);
    for (size_t i = 0; i < profiles.size(); ++i)
        if (ProfileFileName(profiles[i].path) == name) return int(i);
    return -1;
}

// Has lcms open the file and closes the handle at once, so the test keeps nothing open. A null
// handle means that lcms could not read the file as a profile.
bool IccProfileOpens(const std::wstring& path) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(win::WideToUtf8(path).c_str(), "r");
    if (!profile) return false;
    cmsCloseProfile(profile);
    return true;
}

// The profile folders are scanned once, while the page is built. Files can disappear after that,
// which is why TakeChoices looks at the disk again.
CBatchIccProfileDialog::CBatchIccProfileDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation)
    : wxWizardPageSimple(sheet), m_sheet(sheet), m_operation(operation),
      m_profiles(InstalledIccProfiles(GetColorProfileFolders())) {
    SetName("BatchIccProfileDialog");
    auto* body = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, FromDIP(8), FromDIP(8));
    grid->AddGrowableCol(1);
    m_target = new wxChoice(this, kTarget);
    m_source = new wxChoice(this, kSource);
    m_intent = new wxChoice(this, kIntent);
    grid->Add(new wxStaticText(this, wxID_ANY, L"Convert &to:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_target, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"Pictures &are in:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_source, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, L"Rendering &intent:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_intent, 1, wxEXPAND);
    body->Add(grid, 0, wxEXPAND | wxBOTTOM, FromDIP(10));
    m_embedded = new wxCheckBox(this, kReadEmbedded, L"Use the profile a picture &embeds as its own");
    body->Add(m_embedded, 0, wxBOTTOM, FromDIP(12));
    body->Add(new wxButton(this, kOptions, L"&Options…"), 0);
    SetSizer(body);

    for (const IccProfileEntry& profile : m_profiles) {
        m_target->Append(profile.shown);
        m_source->Append(profile.shown);
    }
    // The standard profile is selected first and gives way to the operation's own profile if that
    // is in the list. With -1 the choice stays empty, which TakeChoices refuses.
    const int standard = DefaultIccProfile(m_profiles);
    m_target->SetSelection(standard);
    m_source->SetSelection(standard);
    if (const int target = FindIccProfile(m_profiles, operation.TargetProfile); target >= 0) m_target->SetSelection(target);
    if (const int source = FindIccProfile(m_profiles, operation.SourceProfile); source >= 0) m_source->SetSelection(source);
    for (size_t i = 0; i < std::size(kTextIntents); ++i) m_intent->Append(BatchText(kTextIntents[i], kIntentFallbacks[i]));
    // Clamped to the four rows: a stored 7 selects row 3, a negative value row 0.
    m_intent->SetSelection(std::clamp(operation.RenderingIntent, 0, 3));
    m_embedded->SetValue(operation.ReadEmbeddedProfile != 0);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowIccProfileOptions(this, m_operation); }, kOptions);
    BindPageHelp(this, sheet, kIccHelpContext);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() != this) return;
        if (wxWindow* back = m_sheet->GetBackButton()) back->Hide();
        // The new label may need another width, so the button's parent is laid out again.
        if (auto* next = dynamic_cast<wxButton*>(m_sheet->GetNextButton())) {
            next->SetLabel(BatchText(kTextConvert, L"&Convert"));
            next->GetParent()->Layout();
        }
        test_events::Event("icc profile wizard shown")
            .Add("files", m_operation.GetItemCount())
            .Add("target", m_target->GetStringSelection().utf8_string());
    });
    // Only a forward move from this page is checked. The veto keeps the user here; otherwise the
    // operation has its choices before the next page is shown.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
        if (!TakeChoices()) return event.Veto();
        event.Skip();
    });
}

// Checks both profiles before it writes anything, so a refusal leaves the operation as it was. A
// file that is gone is refused without a message, one that exists but does not open gets a
// message. The same profile for target and source is accepted.
bool CBatchIccProfileDialog::TakeChoices() {
    const int target = m_target->GetSelection(), source = m_source->GetSelection();
    // Without both profiles, or with one gone from the disk, Next stays.
    if (target < 0 || source < 0 || size_t(target) >= m_profiles.size() || size_t(source) >= m_profiles.size())
        return false;
    // With an error_code, is_regular_file returns false on a file system error instead of
    // throwing, so such a path counts as gone.
    std::error_code error;
    for (const int chosen : {target, source}) {
        const std::wstring& path = m_profiles[size_t(chosen)].path;
        if (!std::filesystem::is_regular_file(win::WideToUtf8(path), error)) return false;
        if (!IccProfileOpens(path)) {
            ShowMessageBox(this, L"The colour profile \"" + m_profiles[size_t(chosen)].shown + L"\" cannot be read.",
                           BatchText(kIccCaption, L"Colour Profile Conversion"), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    m_operation.TargetProfile = m_profiles[size_t(target)].path;
    m_operation.SourceProfile = m_profiles[size_t(source)].path;
    m_operation.ReadEmbeddedProfile = m_embedded->GetValue() ? 1 : 0;
    // Without a selection GetSelection gives -1, which becomes 0, the perceptual intent.
    m_operation.RenderingIntent = std::max(m_intent->GetSelection(), 0);
    return true;
}

CBatchIccProfileProgressDialog::CBatchIccProfileProgressDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation)
    : CBatchProgressPage(sheet, operation, operation.AutoClose), m_operation(operation) {
    SetName("IccProfileProgressPage");
    BindPageHelp(this, sheet, kRunHelpContext);
}

// Cuts the line to kLogLineLimit characters; a shorter line is stored whole.
void CBatchIccProfileProgressDialog::AppendLog(const std::wstring& line) {
    m_operation.Log.push_back(line.substr(0, CBatchOperation::kLogLineLimit));
}

void CBatchIccProfileProgressDialog::ProcessItem(int index) {
    IccProgress progress;
    // Lets the conversion pump this page while it works on a single picture, and passes the page's
    // answer back. The lambda holds this page's pointer, and progress ends with the method.
    progress.pump = [this] { return Pump(); };
    const bool converted = m_operation.ProcessItem(index, progress, this);
    test_events::Event("icc profile item").Add("index", index).Add("converted", converted);
}

CBatchIccProfileFinishDialog::CBatchIccProfileFinishDialog(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation)
    : CBatchFinishPage(sheet, operation) {
    SetName("BatchIccProfileFinishDialog");
    BindPageHelp(this, sheet, kRunHelpContext);
}

bool RunBatchIccProfile(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                        CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                        const std::wstring& defaultFolder, const std::wstring& presetTarget) {
    // The operation and the questions are declared before the sheet, so they are destroyed after
    // the pages that refer to them.
    CBatchIccProfile operation(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    operation.SetQuestions(&questions);
    // The frame's colour management names the profile it works in: the target offered first.
    std::wstring preferred = presetTarget;
    // A preset target wins; the colour management is asked only without one. Both the browser and
    // its colour manager may be null, and then no target is preset.
    if (preferred.empty() && browser)
        if (CLumvueColorManager* colors = browser->GetColorManager()) preferred = colors->GetInputProfile();
    if (!preferred.empty()) operation.SetTargetProfile(preferred);
    // Has to run before the options page is made, as that page's constructor copies the
    // operation's values into its controls.
    operation.LoadSettings(registryKey, defaultFolder, items);
    CPropertySheetWithHelp sheet(parent, BatchText(kIccCaption, L"Colour Profile Conversion"), operation.HelpFile,
                                 kIccHelpContext, wxNullBitmap);
    sheet.SetName("IccProfileWizard");
    auto* options = new CBatchIccProfileDialog(&sheet, operation);
    auto* progress = new CBatchIccProfileProgressDialog(&sheet, operation);
    auto* finish = new CBatchIccProfileFinishDialog(&sheet, operation);
    options->Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(options);
    sheet.SetPageSize(sheet.FromDIP(wxSize(460, 300)));
    const bool finished = sheet.RunWizard(options);
    if (finished && operation.SaveSettingsOnFinish) operation.SaveSettings();
    test_events::Event("icc profile conversion")
        .Add("finished", finished)
        .Add("converted", int(operation.OutputPaths.size()))
        .Add("log", int(operation.GetLog().size()));
    return finished;
}
