/*
 * Runs a three-page wizard that copies photos from a phone folder into a destination folder. The
 * welcome page checks the two folders and writes the choices into the shared sync object. The copy
 * page scans from a timer, starts the sync object's worker and follows its progress through queued
 * events, and the finish page sums up the counts. The sheet owns the pages, passes wxWizard's page
 * events on to them and keeps the button mask they set. Because the pages reach the sync object
 * through the sheet, both must outlive them. The last two functions hook the wizard into the sync
 * class and run it for a browser frame.
 */
#include "ImportUI/MobilePhoneWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/dcscreen.h>
#include <wx/fontenum.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <system_error>

#include "Browser/IBrowser.h"
#include "ControlsUI/VykProgress.h"
#include "Data/DirRefTable.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/NameAliases.h"
#include "FoundationUI/SettledKeys.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/MobilePhoneSync.h"
#include "ImportUI/TwainFileList.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

namespace fs = std::filesystem;

// Ids of the two optional lines in the finish page's summary; each is used there with an English
// fallback.
constexpr unsigned kKeptText = 876, kNotCopiedText = 877;

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

wxStaticText* AddTitle(wxWindow* page, wxSizer* sizer, int id, const wchar_t* text) {
    auto* title = new wxStaticText(page, id, text);
    title->SetFont(MobilePhoneTitleFont());
    // Its size was taken with the plain font: the bold one is wider and would be cut off.
    title->SetMinSize(title->GetTextExtent(title->GetLabel()));
    sizer->Add(title, 0, wxBOTTOM, 12);
    return title;
}

// Puts the label above a row in which the edit takes the spare width and the button keeps its own.
// Nothing is bound here: the click travels up to the page, which handles it by browseId.
wxTextCtrl* AddFolderRow(wxWindow* page, wxSizer* sizer, const char* label, int editId, int browseId) {
    sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxBOTTOM, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* field = new wxTextCtrl(page, editId);
    row->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxButton(page, browseId, "B&rowse..."), 0);
    sizer->Add(row, 0, wxEXPAND | wxBOTTOM, 10);
    return field;
}

std::wstring FieldText(const wxTextCtrl* field) { return field->GetValue().ToStdWstring(); }

// The error_code overload turns an unreadable or vanished path into false, where the plain one
// would throw out of the Next handler.
bool IsFolder(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(win::PathOfWide(path), error);
}

const char* PageName(const wxWizardPage* page, const CMobilePhoneWizardSheet& sheet) {
    if (page == sheet.Welcome()) return "welcome";
    if (page == sheet.CopyPhotos()) return "copy";
    if (page == sheet.Finish()) return "finish";
    return "";
}

}  // namespace

// Tells where the destination lies as seen from the phone folder. Both paths are made absolute and
// their links resolved, so two spellings of one folder compare equal; weakly_canonical also
// accepts a destination that does not exist yet. The test goes one way only: a phone folder that
// lies inside the destination counts as kApart.
PhoneFolderPlace PlacePhoneFolders(const std::wstring& phoneFolder, const std::wstring& destination) {
    std::error_code error;
    const fs::path phone = fs::weakly_canonical(fs::absolute(win::PathOfWide(phoneFolder), error), error);
    const fs::path target = fs::weakly_canonical(fs::absolute(win::PathOfWide(destination), error), error);
    // A trailing separator leaves an empty last level, which is no level of its own.
    const auto levels = [](const fs::path& path) {
        std::vector<fs::path> parts;
        for (const fs::path& part : path)
            if (!part.empty()) parts.push_back(part);
        return parts;
    };
    const std::vector<fs::path> a = levels(phone), b = levels(target);
    // An empty phone path would otherwise pass as the beginning of any destination and be reported
    // as kInside.
    if (a.empty() || b.empty()) return PhoneFolderPlace::kApart;
    if (a == b) return PhoneFolderPlace::kSame;
    // Whole levels are compared, not characters: /media/phone against /media/phone/new gives three
    // equal levels out of four, so kInside, while /media/phone2 differs in its third level and is
    // kApart. The size test comes first, as std::equal would read past the end of a shorter b.
    if (b.size() > a.size() && std::equal(a.begin(), a.end(), b.begin())) return PhoneFolderPlace::kInside;
    return PhoneFolderPlace::kApart;
}

wxFont MobilePhoneTitleFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    // "Verdana" may be missing: the message font's own face stays then.
    if (wxFontEnumerator::IsValidFacename("Verdana Bold")) font.SetFaceName("Verdana Bold");
    else if (wxFontEnumerator::IsValidFacename("Verdana")) font.SetFaceName("Verdana");
    // Set whichever face was found, so the title has the same point size with the fallback face.
    font.SetPointSize(12);
    return font;
}

// ---- the pages ---------------------------------------------------------------------------------

CMobilePhonePropertyPage::CMobilePhonePropertyPage(CMobilePhoneWizardSheet* sheet, const char* name)
    : wxWizardPageSimple(sheet), m_sheet(sheet) {
    SetName(name);
}

// Asks the sheet each time instead of keeping a reference, so it works only while the sheet's own
// members live. The copy page still calls it in its destructor.
CMobilePhoneSync& CMobilePhonePropertyPage::Sync() const { return m_sheet->Sync(); }

CMobilePhoneWelcomePage::CMobilePhoneWelcomePage(CMobilePhoneWizardSheet* sheet)
    : CMobilePhonePropertyPage(sheet, "MobilePhoneWelcome") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddTitle(this, sizer, kPhoneWelcomeTitle, L"Welcome to the Mobile Phone Wizard");
    auto* intro = new wxStaticText(this, wxID_ANY,
                                   "This wizard copies the new photos of your phone into a folder on this computer.");
    intro->Wrap(440);
    sizer->Add(intro, 0, wxBOTTOM, 14);
    m_phoneFolder = AddFolderRow(this, sizer, "&Phone folder:", kPhoneFolderEdit, kPhoneFolderBrowse);
    m_destination = AddFolderRow(this, sizer, "&Destination folder:", kPhoneDestinationEdit, kPhoneDestinationBrowse);
    m_subfolder = new wxCheckBox(this, kPhoneSubfolderBox, "Copy into a new &dated subfolder");
    m_removePhotos = new wxCheckBox(this, kPhoneRemovePhotosBox, "R&emove the photos from the phone after copying");
    sizer->Add(m_subfolder, 0, wxBOTTOM, 6);
    sizer->Add(m_removePhotos);
    SetSizer(sizer);

    // The fields start from the stored settings. ChangeValue sends no text event, and a setting
    // that is empty leaves its field empty, which keeps Next disabled until a folder is chosen.
    const CMobilePhoneSyncSettings& settings = Sync().GetSettings();
    if (!settings.sourceFolder.empty()) m_phoneFolder->ChangeValue(settings.sourceFolder);
    if (!settings.destinationFolder.empty()) m_destination->ChangeValue(settings.destinationFolder);
    m_removePhotos->SetValue(settings.enableRemovePhotos != 0);
    m_subfolder->SetValue(settings.createDestSubfolder != 0);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowsePhoneFolder(); }, kPhoneFolderBrowse);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseDestination(); }, kPhoneDestinationBrowse);
    // Only this box marks a change by itself, because it alters where the copies go. The remove
    // box has no handler: its value is simply read at Next.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_changed = true; }, kPhoneSubfolderBox);
}

// Called by the sheet each time the page comes up, also after Back. Clearing m_changed here makes
// it stand for changes made during this showing.
void CMobilePhoneWelcomePage::OnSetActive() {
    Sheet().ShowCancel(true);
    UpdateButtons();
    m_changed = false;
}

void CMobilePhoneWelcomePage::UpdateButtons() {
    // Typing does not come here: the buttons follow the page's showing and the choices.
    Sheet().SetWizardButtons(m_phoneFolder->IsEmpty() || m_destination->IsEmpty() ? kPhoneButtonsNone : kPhoneButtonNext);
}

// Offers the mounted volumes first and falls through to the folder picker when there are none or
// the user asks for another folder. Cancelling either dialog leaves the field as it was.
void CMobilePhoneWelcomePage::BrowsePhoneFolder() {
    const wxString title = Text(kPhoneFolderBrowseTitle, L"Choose the folder of your phone's photos");
    // A phone is usually a mount (GVfs's MTP or camera mount, a card): those come first.
    if (const auto mounts = Sheet().Mounts(); !mounts.empty()) {
        wxArrayString choices;
        for (const auto& mount : mounts) choices.Add(wxString::FromUTF8(mount.name + "  (" + mount.root + ")"));
        // Added last, so its index equals mounts.size(): with two mounts, 0 and 1 choose a mount
        // and 2 fails the test below and goes on to the picker.
        choices.Add(Text(kPhoneOtherFolderText, L"Another folder..."));
        wxSingleChoiceDialog dialog(this, title, title, choices);
        dialog.SetName("MobilePhoneMounts");
        if (dialog.ShowModal() != wxID_OK) return;
        if (const size_t chosen = size_t(dialog.GetSelection()); chosen < mounts.size()) {
            m_phoneFolder->ChangeValue(win::Utf8ToWide(mounts[chosen].root));
            UpdateButtons();
            return;
        }
    }
    // Without a folder the picker starts at the top of the file system, as "this computer" does.
    std::wstring path = FieldText(m_phoneFolder);
    if (path.empty()) path = L"/";
    // path goes in as the starting folder and comes back as the choice; the field takes it only on
    // a result of 1.
    if (BrowseForFolderAt(this, path, title.wc_str(), false) == 1) m_phoneFolder->ChangeValue(path);
    UpdateButtons();
}

void CMobilePhoneWelcomePage::BrowseDestination() {
    const wxString title = Text(kPhoneDestinationBrowseTitle, L"Choose the folder the photos are copied into");
    std::wstring path = FieldText(m_destination);
    if (!path.empty()) {
        if (BrowseForFolderAt(this, path, title.wc_str(), true) == 1) {
            // Paths compare exactly here.
            m_changed = path != Sync().GetSettings().destinationFolder;
            m_destination->ChangeValue(path);
        }
    } else {
        // With no destination yet, the picker starts at the user's pictures folder. The id list is
        // this method's to free, after its path has been read; if no list is got, path stays
        // empty.
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures) path = GetPathFromItemIdList(pictures);
        FreeItemIdList(pictures);
        if (BrowseForFolderAt(this, path, title.wc_str(), false) == 1) m_destination->ChangeValue(path);
    }
    UpdateButtons();
}

// Returning false makes the sheet veto the page change. All checks come before the first write to
// the sync object, so a refused Next leaves the values of the last accepted one in place.
bool CMobilePhoneWelcomePage::OnWizardNext() {
    const std::wstring phone = FieldText(m_phoneFolder), destination = FieldText(m_destination);
    switch (PlacePhoneFolders(phone, destination)) {
        case PhoneFolderPlace::kSame:
            MessageBoxIDs(nullptr, this, kPhoneSameFolderText, CMobilePhoneSync::kWizardCaptionText, MB_OK | MB_ICONERROR);
            return false;
        case PhoneFolderPlace::kInside:
            MessageBoxIDs(nullptr, this, kPhoneDestinationInsideText, CMobilePhoneSync::kWizardCaptionText,
                          MB_OK | MB_ICONERROR);
            return false;
        case PhoneFolderPlace::kApart:
            break;
    }
    if (!IsFolder(phone)) {
        MessageBoxIDs(nullptr, this, kPhoneFolderMissingText, CMobilePhoneSync::kWizardCaptionText, MB_OK | MB_ICONERROR);
        return false;
    }
    // Reached only after the placement and phone folder checks, so no folder is created for a pair
    // that would be refused. If it cannot be created, the page stays.
    if (!IsFolder(destination) && !CreateFolderPathWithError(destination.c_str(), nullptr, this, 1)) return false;

    CMobilePhoneSync& sync = Sync();
    CMobilePhoneSyncSettings& settings = sync.GetSettings();
    // The comparison that follows must come before the setters, since settings refers to the sync
    // object's own values, those of the Next before.
    const bool subfolder = m_subfolder->GetValue();
    // Nothing changed since the last Next: only the photos the phone has gained are looked for.
    const bool same = !m_firstTime && !m_changed && subfolder == (settings.createDestSubfolder != 0) &&
                      phone == settings.sourceFolder && destination == settings.destinationFolder;
    // Back and Next without a change gives kNewPhotosOnly. Ticking the subfolder box and unticking
    // it again leaves its value equal but m_changed set, so that gives kFullScan.
    const int mode = same ? CMobilePhoneSync::kNewPhotosOnly : CMobilePhoneSync::kFullScan;
    // The copy page reads this flag when it is shown: with 0 it resumes a paused copy, with 1 it
    // drops the pause and scans by the mode.
    sync.SetCopyAll(m_changed ? 1 : 0);
    sync.SetScanMode(mode);
    sync.SetSourceFolder(phone);
    sync.SetDestinationFolder(destination);
    settings.enableRemovePhotos = m_removePhotos->GetValue() ? 1 : 0;
    // A scan for new photos copies into the copy destination of the Next before.
    if (mode == CMobilePhoneSync::kFullScan) sync.SetCreateSubfolder(subfolder);
    // Cleared only by an accepted Next, so a new wizard begins with a full scan even if its
    // folders equal the stored ones.
    m_firstTime = false;
    return true;
}

CMobilePhoneCopyPhotosPage::CMobilePhoneCopyPhotosPage(CMobilePhoneWizardSheet* sheet)
    : CMobilePhonePropertyPage(sheet, "MobilePhoneCopyPhotos"), m_scanAll(this, kScanAllTimer), m_scanNew(this, kScanNewTimer) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, Text(kPhoneCopyPageTitle, L"Copying the photos"));
    heading->SetFont(heading->GetFont().Bold());
    sizer->Add(heading, 0, wxBOTTOM, 4);
    auto* below = new wxStaticText(this, wxID_ANY,
                                   Text(kPhoneCopyPageSubtitle, L"The new photos of the phone are copied into the destination."));
    below->Wrap(440);
    sizer->Add(below, 0, wxBOTTOM, 10);
    const wxSize listSize(460, 230);
    auto* placeholder = new wxWindow(this, kPhoneListPlaceholder, wxDefaultPosition, listSize);
    sizer->Add(placeholder, 1, wxEXPAND | wxBOTTOM, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_progress = new CVykProgress();
    m_progress->Create(wxRect(0, 0, 300, 14), this, kPhoneProgressBar);
    m_progress->SetMinSize(wxSize(300, 14));
    m_progress->Show();
    row->Add(m_progress, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    m_stop = new wxButton(this, kPhoneStopButton, Text(kPhoneStopText, L"&Stop"));
    // The button's enabled state also tells whether a run is under way: OnQueryCancel relies on
    // it, so enable it only when a run starts and disable it when the run ends.
    m_stop->Disable();
    row->Add(m_stop);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);

    // The list takes the placeholder's place.
    m_list = std::make_unique<CMobilePhoneFileList>(Sync().GetFrame(), this, wxRect(wxPoint(0, 0), listSize));
    m_list->SetEmptyText(kPhoneEmptyListText, TRUE);
    CFileListCtrl* list = m_list->GetList();
    // The window draws its own text id, not the controller's.
    list->SetEmptyText(kPhoneEmptyListText);
    list->SetMinSize(listSize);
    // The list must take over the slot, with its proportion and border, before the placeholder
    // goes: wx detaches a dying window from its sizer, and the slot would go with it.
    sizer->Replace(placeholder, list);
    placeholder->Destroy();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleCopy(); }, kPhoneStopButton);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) { OnScanTimer(event.GetId()); });
    // The extra long holds the worker's wParam, here the number of photos copied so far, counting
    // from 1.
    Bind(wxEVT_THREAD, [this](wxThreadEvent& event) { OnCopied(int(event.GetExtraLong())); }, CMobilePhoneSync::kCopiedMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
        // The end of a run stopped and started again is not the end of the copy.
        if (unsigned(event.GetInt()) == m_run.load()) OnFinished();
    }, CMobilePhoneSync::kFinishedMessage);
}

CMobilePhoneCopyPhotosPage::~CMobilePhoneCopyPhotosPage() {
    m_scanAll.Stop();
    m_scanNew.Stop();
    // Nothing may be posted to the page once it goes.
    Sync().StopCopy();
}

// Called from the worker, so it touches no control: it packs the values into an event and queues
// it for the UI thread. wxQueueEvent takes ownership of the event, which must not be used or
// deleted afterwards. The message becomes the event id that picks the handler.
void CMobilePhoneCopyPhotosPage::PostToWindow(int message, uintptr_t wParam, intptr_t) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, message);
    event->SetExtraLong(long(wParam));
    // Stamps the event with the run it was posted in. If run 3 is stopped and run 4 started while
    // the end of run 3 is still queued, the handler compares 3 with 4 and ignores it.
    event->SetInt(int(m_run.load()));
    wxQueueEvent(this, event);
}

// Chooses between three ways in: resuming a paused copy, starting a scan, or just showing the page
// when the mode is kNoScan, as after Back from the finish page.
void CMobilePhoneCopyPhotosPage::OnSetActive() {
    Sheet().ShowCancel(true);
    Sheet().SetWizardButtons(kPhoneButtonBack | kPhoneButtonNext);
    if (m_paused && !Sync().GetCopyAll()) {
        ToggleCopy();
        return;
    }
    // A pause that was not resumed above is given up, so the button has to read Stop again for the
    // next run.
    m_paused = false;
    m_stop->SetLabel(Text(kPhoneStopText, L"&Stop"));
    m_progress->SetPos(0, true);
    switch (Sync().GetScanMode()) {
        case CMobilePhoneSync::kFullScan:
            // A full scan starts the list afresh; a scan for new photos keeps the earlier rows and
            // adds to them.
            m_list->Clear();
            // The scan runs on the UI thread in OnScanTimer. Starting it from a timer lets this
            // handler return first, so the page change is complete before the scan holds up the
            // window.
            m_scanAll.StartOnce(kScanDelayMs);
            break;
        case CMobilePhoneSync::kNewPhotosOnly:
            m_scanNew.StartOnce(kScanDelayMs);
            break;
        default:
            break;
    }
}

// Scans by the timer that fired, then either ends at once, when there is nothing to copy, or hands
// the photos to the worker. Back and Next stay disabled from then until the copy ends or is
// paused.
void CMobilePhoneCopyPhotosPage::OnScanTimer(int timer) {
    CMobilePhoneSync& sync = Sync();
    if (timer == kScanAllTimer) sync.ScanAll();
    else if (timer == kScanNewTimer) sync.ScanNew();
    else return;
    if (sync.GetPhotoCount() == 0) {
        // An empty dated folder of this run goes again; never the destination itself.
        if (sync.GetSettings().createDestSubfolder && sync.GetCopyDestination() != sync.GetDestinationFolder()) {
            std::error_code ignored;
            // fs::remove deletes a directory only when it is empty, so a dated folder that already
            // holds photos stays; that failure is ignored on purpose.
            fs::remove(win::PathOfWide(sync.GetCopyDestination()), ignored);
        }
        OnFinished();
        return;
    }
    m_progress->SetRange(0, sync.GetPhotoCount());
    m_stop->Enable();
    StartRun();
    Sheet().SetWizardButtons(kPhoneButtonsNone);
}

void CMobilePhoneCopyPhotosPage::StartRun() {
    // The worker is idle here (its run ended or was stopped): whatever it posts from now on is
    // of the new run.
    ++m_run;
    // Must follow the increment: a very short run could otherwise post its end under the old
    // number, and the page would wait for an end it had already thrown away.
    Sync().StartCopy(this);
}

void CMobilePhoneCopyPhotosPage::OnCopied(int copied) {
    // The bar trails by one until the run ends. With 5 photos the range is 0 to 5, the messages
    // set 0 to 4, and OnFinished sets 5.
    m_progress->SetPos(copied - 1);
    // The message comes after the photo joined the copied table.
    if (const DirEntryRefCountPtr item = Sync().GetCopiedItem(copied - 1)) {
        CDirRefTable items;
        items.Add(item);
        m_list->AddItemsNoRedraw(items);
    }
    // Sets the same mask again. The buttons do not change, but ApplyButtons then reports the new
    // copied count when test events are on.
    Sheet().SetWizardButtons(Sheet().GetWizardButtons());
}

// Reached from the worker's last message of the current run, or straight from OnScanTimer when the
// scan found nothing. In that second case, with no copies at all, the bar keeps its position.
void CMobilePhoneCopyPhotosPage::OnFinished() {
    if (const int copied = Sync().GetCopiedCount()) m_progress->SetPos(copied);
    m_stop->Disable();
    Sheet().SetWizardButtons(kPhoneButtonBack | kPhoneButtonNext);
}

// Switches between running and paused, for the button, for a return to the page and for the cancel
// question. The button stays enabled in both states, as it is also the way to continue.
void CMobilePhoneCopyPhotosPage::ToggleCopy() {
    CMobilePhoneSync& sync = Sync();
    if (m_paused) {
        m_stop->SetLabel(Text(kPhoneStopText, L"&Stop"));
        // What was copied before the pause is known now: it is not copied again.
        sync.SetCopyAll(0);
        // Continuing counts as a new run with its own number, so a late end message of the stopped
        // run cannot end this one.
        StartRun();
        Sheet().SetWizardButtons(kPhoneButtonsNone);
    } else {
        m_stop->SetLabel(Text(kPhoneContinueText, L"&Continue"));
        sync.StopCopy();
        Sheet().SetWizardButtons(kPhoneButtonBack | kPhoneButtonNext);
    }
    m_paused = !m_paused;
}

// True lets the wizard close. It asks only while a copy is running: a disabled Stop button means
// no run, and a paused copy is already waiting.
bool CMobilePhoneCopyPhotosPage::OnQueryCancel() {
    if (!m_stop->IsEnabled() || m_paused) return true;
    // The copy waits while the user answers; No lets it go on as Continue does.
    ToggleCopy();
    const int answer = MessageBoxIDs(nullptr, this, kPhoneCancelQuestion, CMobilePhoneSync::kWizardCaptionText,
                                     MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) return true;
    // The message box runs its own event loop, so the end of the run may be handled while the
    // question is open. OnFinished has then disabled the button, and there is nothing left to
    // continue.
    if (m_paused && m_stop->IsEnabled()) ToggleCopy();
    return false;
}

// A nonzero result would make the sheet request further idle events; 0 lets the application come
// to rest.
int CMobilePhoneCopyPhotosPage::OnKickIdle() {
    // The list window takes its own idle turns (its type-ahead and selection notice).
    return 0;
}

CMobilePhoneFinishPage::CMobilePhoneFinishPage(CMobilePhoneWizardSheet* sheet)
    : CMobilePhonePropertyPage(sheet, "MobilePhoneFinish") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddTitle(this, sizer, kPhoneFinishTitle, L"Completing the Mobile Phone Wizard");
    // Empty for now: the counts are known only when the page is shown, and OnSetActive fills it.
    m_summary = new wxStaticText(this, kPhoneSummary, wxEmptyString);
    sizer->Add(m_summary, 0, wxEXPAND | wxBOTTOM, 16);
    m_showDestination = new wxCheckBox(this, kPhoneShowDestinationBox, "&Show the copied photos after Finish");
    m_showDestination->SetValue(Sync().GetSettings().enableBrowseToFolder != 0);
    sizer->Add(m_showDestination);
    SetSizer(sizer);
}

// Builds the summary anew on each showing, since the user can go back and copy more.
void CMobilePhoneFinishPage::OnSetActive() {
    Sheet().ShowCancel(false);
    // Back stays: it shows the copy page again as it was.
    Sheet().SetWizardButtons(kPhoneButtonBack | kPhoneButtonFinish);
    const CMobilePhoneSync& sync = Sync();
    wxString summary = wxString::Format(Text(kPhoneSummaryText, L"%d photos were copied."), sync.GetCopiedCount());
    if (const int kept = sync.CountProblems(MobilePhoneProblem::kKept))
        summary += "\n" + wxString::Format(Text(kKeptText, L"%d copied photos stay on the phone."), kept);
    // Two kinds of problem share this line, and a zero count adds no line. With 12 copied, 2 kept,
    // 1 failed and 1 refused name, the summary reads 12 copied, 2 staying on the phone, 2 not
    // copied.
    if (const int failed = sync.CountProblems(MobilePhoneProblem::kCopyFailed) + sync.CountProblems(MobilePhoneProblem::kNameRefused))
        summary += "\n" + wxString::Format(Text(kNotCopiedText, L"%d photos could not be copied."), failed);
    m_summary->SetLabel(summary);
    // Wrap puts line breaks into the label itself, so it has to follow SetLabel, and Layout then
    // makes room for the new height.
    m_summary->Wrap(440);
    Layout();
}

// Runs before the copy page is shown. With kNoScan that page starts neither timer, so looking back
// does not begin another copy.
void CMobilePhoneFinishPage::OnWizardBack() { Sync().SetScanMode(CMobilePhoneSync::kNoScan); }

void CMobilePhoneFinishPage::OnWizardFinish() { Sync().BrowseToDestination(m_showDestination->GetValue()); }

// ---- the sheet ---------------------------------------------------------------------------------

CMobilePhoneWizardSheet::CMobilePhoneWizardSheet(unsigned captionId, CMobilePhoneSync& sync, int startPage)
    : m_sync(sync), m_mounts(&shell::VolumeMonitor::ListMounts) {
    // Events stay in the wizard: its Next and Back ids are the frame's Forward and Back commands too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS | wxWIZARD_EX_HELPBUTTON);
    // The frame may be null; the wizard then opens without a parent window.
    IBrowser* frame = sync.GetFrame();
    Create(frame ? frame->GetFrameWnd() : nullptr, wxID_ANY, Text(captionId, L"Mobile Phone Wizard"), wxNullBitmap,
           wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    SetName("MobilePhoneWizard");
    // The pages are children of the wizard, so they come after Create. Their constructors already
    // read the settings through Sync(), which works because m_sync is set in the initializer list.
    m_welcome = new CMobilePhoneWelcomePage(this);
    m_copy = new CMobilePhoneCopyPhotosPage(this);
    m_finish = new CMobilePhoneFinishPage(this);
    wxWizardPageSimple::Chain(m_welcome, m_copy);
    wxWizardPageSimple::Chain(m_copy, m_finish);
    // With all pages in the page area's sizer, the wizard is sized to fit the largest, not just
    // the first.
    for (wxWizardPage* page : {static_cast<wxWizardPage*>(m_welcome), static_cast<wxWizardPage*>(m_copy),
                               static_cast<wxWizardPage*>(m_finish)})
        GetPageAreaSizer()->Add(page);
    // Only 1 and 2 name a later page; every other value starts at the welcome page.
    m_start = startPage == 2 ? static_cast<wxWizardPage*>(m_finish)
              : startPage == 1 ? static_cast<wxWizardPage*>(m_copy)
                               : static_cast<wxWizardPage*>(m_welcome);
    SetTitle(Text(kPhoneWizardTitleText, L"Copy Photos from a Mobile Phone"));

    Bind(wxEVT_WIZARD_HELP, [](wxWizardEvent&) { OpenHelpTopic(kPhoneHelpTopic, nullptr); });
    // Sent when the new page is already current, the first page of the run included, so each page
    // sets its buttons on every showing.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent&) {
        if (GetCurrentPage() == m_welcome) m_welcome->OnSetActive();
        else if (GetCurrentPage() == m_copy) m_copy->OnSetActive();
        else if (GetCurrentPage() == m_finish) m_finish->OnSetActive();
    });
    // The event's page is the one being left, and a true direction means forward. Pressing Finish
    // also arrives here, as leaving the last page forward. Only the welcome page can hold the
    // change back.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        if (event.GetPage() == m_welcome && event.GetDirection() && !m_welcome->OnWizardNext()) event.Veto();
        else if (event.GetPage() == m_finish && !event.GetDirection()) m_finish->OnWizardBack();
        else if (event.GetPage() == m_finish) m_finish->OnWizardFinish();
    });
    // A veto keeps the wizard open; only the copy page may have something to ask about.
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        if (GetCurrentPage() == m_copy && !m_copy->OnQueryCancel()) event.Veto();
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (CMobilePhonePropertyPage* page = Shown(); page && page->OnKickIdle()) event.RequestMore();
    });
}

CMobilePhoneWizardSheet::~CMobilePhoneWizardSheet() {
    // The pages go while the sheet they ask for the sync object is whole.
    DestroyChildren();
}

int CMobilePhoneWizardSheet::Run() { return RunWizard(m_start) ? kFinished : kCancelled; }

// Null when no page is current, since dynamic_cast passes null through; the idle handler tests for
// that.
CMobilePhonePropertyPage* CMobilePhoneWizardSheet::Shown() const {
    return dynamic_cast<CMobilePhonePropertyPage*>(GetCurrentPage());
}

// The lister is a replaceable function. Without one the result is empty, and the welcome page goes
// straight to the folder picker.
std::vector<shell::VolumeMonitor::Mount> CMobilePhoneWizardSheet::Mounts() const {
    return m_mounts ? m_mounts() : std::vector<shell::VolumeMonitor::Mount>();
}

// The mask is kept so that the copy page can read it back and apply it again.
void CMobilePhoneWizardSheet::SetWizardButtons(int buttons) {
    m_buttons = buttons;
    ApplyButtons();
}

void CMobilePhoneWizardSheet::ApplyButtons() {
    if (wxWindow* back = FindWindow(wxID_BACKWARD)) back->Enable((m_buttons & kPhoneButtonBack) != 0);
    // wxWizard uses one button for both Next and Finish, so either flag enables it.
    if (wxWindow* next = FindWindow(wxID_FORWARD)) next->Enable((m_buttons & (kPhoneButtonNext | kPhoneButtonFinish)) != 0);
    if (!test_events::Enabled()) return;
    // Told once Next's new label (Finish) answers its key.
    CallWhenKeysSettled(*this, [this] {
        test_events::Event("phone wizard page")
            .Add("page", PageName(GetCurrentPage(), *this))
            .Add("buttons", m_buttons)
            .Add("copied", m_sync.GetCopiedCount())
            .Add("progress", m_copy ? m_copy->Progress()->State().GetTargetPos() : 0);
    });
}

// The finish page hides Cancel, so the other two pages must show it again when the user goes back.
void CMobilePhoneWizardSheet::ShowCancel(bool show) {
    if (wxWindow* cancel = FindWindow(wxID_CANCEL)) cancel->Show(show);
}

// Gives the sync class a function that opens the wizard, so it has to be called before a sync
// object is asked to run one. The sheet lives on the stack, and its end destroys the copy page,
// which stops the worker while sync still exists.
void InstallMobilePhoneWizard() {
    CMobilePhoneSync::SetWizard([](CMobilePhoneSync& sync) {
        CMobilePhoneWizardSheet sheet(CMobilePhoneSync::kWizardCaptionText, sync, 0);
        return sheet.Run();
    });
}

// The folders are refreshed whatever the answer is, because photos copied before a Cancel are
// still on the disk. A null frame only skips the refresh.
int RunMobilePhoneAcquisition(IBrowser* frame, const std::wstring& applicationKey) {
    int answer = 0;
    {
        CMobilePhoneSync sync(applicationKey);
        answer = sync.RunWizard(frame);
        // The copies' folders are new to the tree.
        if (frame) frame->RefreshFolders(0);
    }
    return answer;
}
