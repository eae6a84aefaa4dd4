// The frame's commands that hand work to other programs or to the desktop: the photo frame, help
// and web pages, release notes, the file associations, the device detector and the video-disc
// wizard, the sound annotations of pictures, and the import commands. Programs and libraries that
// are not installed leave their commands disabled: nothing is shown that would do nothing.
#include "BrowserUI/BrowserHandOverCommands.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include <wx/app.h>
#include <wx/utils.h>

#include "Browser/HandOverRules.h"
#include "Browser/PlugInDownload.h"
#include "Browser/SelectionProperties.h"
#include "BrowserUI/BrowserPlugInCommands.h"
#include "BrowserUI/UploaderManagerDlg.h"
#include "PlugIns/PlugInManager.h"
#include "BrowserNavigation/CatalogRequest.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/ImageBasket.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Instance/Instance.h"
#include "AppInterface/ILumvueApp.h"
#include "Options/GlobalOptions.h"
#include "Shell/AssociationCheck.h"
#include "Shell/Associations.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

// Puts each menu command in commands_ as a pair of handlers, one that runs it and one that says
// whether it is enabled. The constructor fills that list through Add(), Commands() reports its
// numbers, and Run() and UpdateUI() look an event's number up in it. Programs, libraries and help
// files are looked up under HandOverFolder() each time, so a command follows what lies there at
// that moment. Work that opens a dialog is bracketed by SetModal(true) and SetModal(false) on the
// host. The sound commands share player_ and the host's one temporary audio file, so a playing
// sound is stopped before that file is written again.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The default failure text of ShareOnline(); a download that fails because its address is not
// secure replaces it with its own number.
constexpr unsigned kNoUploadServiceText = 21265;
constexpr unsigned kPhotoFrameTitleText = 5225, kWizardRunningText = 108,
                   kPageFailedText = 21077, kDeleteSoundText = 1299, kDeleteSoundCaption = 596;
// The names from here to kReleaseNotes are relative: they are joined to HandOverFolder() at each
// use, the association file with a Resources folder in between.
constexpr const wchar_t* kHelpFile = L"LumvuePro3.chm";
constexpr const wchar_t* kAssociationFile = L"LumvuePro.sip";
constexpr const char* kVideoWizardLibrary = "libOstrevan.so";
constexpr const char* kDeviceDetector = "Corrabin";
constexpr const char* kReleaseNotes = "ReleaseNotes.rtf";
// A help context number, handed to HtmlHelpW with HH_HELP_CONTEXT; it has to match a topic of the
// help book.
constexpr int kWhatsNewTopic = 13;
// How long a photo-frame program that was just started may take to come up.
constexpr auto kPhotoFrameStartWait = std::chrono::seconds(10);
// Bounds only the wait for the reply to the message; the start of the program has its own, longer
// limit above.
constexpr auto kPhotoFrameReplyWait = std::chrono::seconds(2);

// One video-disc wizard at a time, in the whole program.
std::atomic<bool> g_videoWizardAllowed{true};

// The constructor binds all of these to OpenWebPage(). A command added here also needs a code from
// WebPageConnectionCode(), or its click ends without a page.
const int kWebPageCommands[] = {kHelpSupportCommand, kHelpSubscribeCommand, kHelpWebSiteCommand,
                                kHelpTutorialsCommand, kHelpForumCommand, kHelpTipsCommand};


// A missing file or a failed lookup counts as "no": the overload with an error code returns false
// where the other one would throw. That matters because the enabled handlers call this for files
// that may well not be installed.
bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A program file we may start: a regular file that is executable.
bool IsProgramFile(const fs::path& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

// Starts `program` with `args` (never through a shell: a blank or a quote in the path is only a
// character of it). The child is reaped on a thread of its own whenever it ends; `exited` tells.
pid_t StartProgram(const fs::path& program, const std::vector<std::string>& args,
                   std::shared_ptr<std::atomic<bool>> exited) {
    // The argument array holds bare pointers into `path` and `copies`. Both are complete before
    // their addresses are taken and live until the spawn returns; growing `copies` afterwards
    // would leave the pointers dangling. For one argument the array is the path, the argument,
    // then the null that ends it.
    std::vector<char*> argv;
    std::string path = program.string();
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, and it does not search PATH,
    // so `program` has to be a usable path. The child inherits this program's environment. A
    // return of 0 from StartProgram() means that nothing was started.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    // The thread holds its own copies of the number and the shared flag, so the caller may give up
    // waiting and return while the child still runs.
    std::thread([pid, exited] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; without the loop the flag
        // would be set too early and the child left unreaped.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (exited) exited->store(true);
    }).detach();
    return pid;
}

// Keeps the order of the table but drops empty entries, so the result can be shorter: three
// entries with an empty one in the middle give two paths.
std::vector<std::wstring> PathsOf(const CDirRefTable& items) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) paths.push_back(item->GetPath());
    return paths;
}

}  // namespace

// ---- Menus ----

void AddHandOverMenus(MenuModel& menus) {
    // A menu that is not in the model is passed over, and its commands are then simply not offered
    // there.
    if (MenuItem* file = FindMenu(menus, L"&File")) {
        // Before the separator that leads to Exit.
        auto at = std::find_if(file->items.rbegin(), file->items.rend(), [](const MenuItem& i) { return i.separator; });
        // Each import item is labelled by the source kind it runs (RunImportCommand): 21654 a
        // CD or DVD (5), 21656 a folder the user chooses (17).
        std::vector<MenuItem> added = {
            MenuItem::Popup(L"Ac&quire", {MenuItem::Command(kAcquireImagesCommand, L"&Get Photos..."),
                                          MenuItem::Command(kImportFromFolderCommand, L"Import from &CD/DVD..."),
                                          MenuItem::Command(kImportFromScannerCommand, L"Import from &Scanner..."),
                                          MenuItem::Command(kImportFromDeviceCommand, L"Import from &Folder..."),
                                          MenuItem::Command(kAcquireScannerCommand, L"Scanner &Wizard..."),
                                          MenuItem::Command(kAcquirePhoneCommand, L"From &Mobile Phone...")})};
        // `at` runs backwards, and the base of a reverse iterator lies one element further on,
        // hence the + 1 to insert before the separator itself. With Open, Close, separator, Exit,
        // `at` is the separator at index 2, at.base() is Exit at index 3, and (at + 1).base() is
        // index 2. Without a separator the items go to the end.
        file->items.insert(at == file->items.rend() ? file->items.end() : (at + 1).base(), added.begin(), added.end());
    }
    if (MenuItem* tools = FindMenu(menus, L"&Tools")) {
        // The same search as for the File menu: the new group lands before the last separator of
        // Tools, or at the end when there is none.
        auto at = std::find_if(tools->items.rbegin(), tools->items.rend(), [](const MenuItem& i) { return i.separator; });
        std::vector<MenuItem> added = {
            MenuItem::Separator(),
            MenuItem::Popup(L"Picture Sou&nd", {MenuItem::Command(kSoundPlayCommand, L"&Play"),
                                               MenuItem::Command(kSoundStopCommand, L"&Stop"),
                                               MenuItem::Command(kSoundToggleCommand, L"Play or S&top"),
                                               MenuItem::Separator(),
                                               MenuItem::Command(kSoundEditCommand, L"&Record or Edit..."),
                                               MenuItem::Command(kSoundDeleteCommand, L"&Delete")}),
            MenuItem::Command(kPhotoFrameCommand, L"Show in Photo &Frame"),
            MenuItem::Popup(L"S&ystem", {MenuItem::Command(kDeviceDetectorCommand, L"&Device Detector"),
                                         MenuItem::Command(kVideoWizardCommand, L"&Video Disc Wizard..."),
                                         MenuItem::Command(kScreenCaptureToolCommand, L"Screen &Capture..."),
                                         MenuItem::Command(kUploaderCommand, L"Share &Online...").WithHelp(kNoUploadServicesHelp),
                                         MenuItem::Command(kFileAssociationsCommand, L"File &Associations..."),
                                         MenuItem::Command(kFileExtensionsCommand, L"File &Extensions...")}),
            MenuItem::Separator()};
        tools->items.insert(at == tools->items.rend() ? tools->items.end() : (at + 1).base(), added.begin(), added.end());
    }
    // Unlike File and Tools, this menu is not looked up but built whole and appended, so it stands
    // after the menus already in the model at the time of the call.
    menus.menus.push_back(MenuItem::Popup(
        L"&Help", {MenuItem::Command(kContextHelpCommand, L"&Contents"),
                   MenuItem::Command(kHelpTableOfContentsCommand, L"&Index"),
                   MenuItem::Command(kHelpWhatsNewCommand, L"&What's New"),
                   MenuItem::Command(kReleaseNotesCommand, L"Release &Notes"),
                   MenuItem::Command(kStartupWizardCommand, L"Start-&up Wizard..."), MenuItem::Separator(),
                   MenuItem::Command(kHelpSupportCommand, L"Technical &Support"),
                   MenuItem::Command(kHelpSubscribeCommand, L"Su&bscribe to Updates"),
                   MenuItem::Command(kHelpWebSiteCommand, L"&Lumvue on the Web"),
                   MenuItem::Command(kHelpTutorialsCommand, L"&Tutorials"),
                   MenuItem::Command(kHelpForumCommand, L"User &Forum"),
                   MenuItem::Command(kHelpTipsCommand, L"Tips and Tric&ks"), MenuItem::Separator(),
                   MenuItem::Command(wxID_ABOUT, L"&About Lumvue Pro")}));
}

// ---- Where the other programs lie ----

fs::path CHandOverCommands::HandOverFolder() const {
    // A folder set in handOverFolder_ takes precedence over the program's own folder for whatever
    // is looked up through here.
    return handOverFolder_.empty() ? shell::AssociationCheck::ProgramFolder() : handOverFolder_;
}

// ---- The photo frame ----

bool CHandOverCommands::CanHandToPhotoFrame() {
    // Serves both as the enabled state of the command and as the guard of HandToPhotoFrame(). The
    // cheap conditions come first; the folder is asked for only when the program is there and the
    // filter shows a single folder.
    if (!IsProgramFile(HandOverFolder() / kPhotoFrameProgram) || !host_.Browser().GetViewFilter() || !host_.Browser().GetViewFilter()->IsSingleFolderMode())
        return false;
    CDirRefTable folders;
    host_.Browser().GetViewFilter()->GetFolders(folders, false);
    // Anything but exactly one folder becomes an empty pointer, which the next line turns into
    // false before it reads the kind or the path.
    const DirEntryRefCountPtr folder = folders.GetCount() == 1 ? folders.GetAt(0) : DirEntryRefCountPtr();
    return folder && IsPhotoFrameFolder(folder->GetItemKind(), folder->GetFolderKind()) &&
           fs::is_directory(win::PathOfWide(folder->GetPath()));
}

// Blocks the calling thread until the program is up, has ended, or the ten seconds have passed.
// True means that it can now be sent a message.
bool CHandOverCommands::StartPhotoFrameProgram() {
    auto exited = std::make_shared<std::atomic<bool>>(false);
    if (!StartProgram(HandOverFolder() / kPhotoFrameProgram, {kPhotoFrameNoDefaultFolder}, exited)) return false;
    // The program is up once it holds its lock; one that ended first never will.
    const auto deadline = std::chrono::steady_clock::now() + kPhotoFrameStartWait;
    // Looks every 20 milliseconds, so at most about 500 times. The steady clock keeps the limit
    // right even if the system time is changed meanwhile.
    while (instance::IsProgramAbsent(kPhotoFrameInstance)) {
        if (exited->load() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool CHandOverCommands::HandToPhotoFrame() {
    // This check is what allows GetAt(0) below to be used without a test: it has just found
    // exactly one folder, and not an empty one.
    if (!CanHandToPhotoFrame()) return false;
    CDirRefTable folders;
    host_.Browser().GetViewFilter()->GetFolders(folders, false);
    const std::wstring folder = folders.GetAt(0)->GetPath();
    const wxBusyCursor busy;
    // Has to be asked before the start, since afterwards the program is present either way. The
    // answer decides below whether the message carries a window title.
    const bool started = instance::IsProgramAbsent(kPhotoFrameInstance);
    if (started && !StartPhotoFrameProgram()) return false;
    RegistryKey key;
    // The folder travels through this key and not in the message, so it must be written before the
    // message is sent. If the key cannot be opened, nothing is sent, even when the program was
    // just started.
    if (key.Open(HKEY_CURRENT_USER, (host_.KeyPath() + L"\\PromavoExchange").c_str()) != ERROR_SUCCESS) return false;
    key.SetString(L"Folder", folder.c_str());
    // A program just started shows the folder in its first frame, which the payload names; a
    // running one makes a new frame. Its reply comes once it has taken the folder.
    instance::Message message{instance::kPhotoFrameHandOver, uint32_t(kPhotoFrameFolderCommand), 0, {}};
    if (started)
        message.payload = win::WideToUtf8(PhotoFrameFirstTitle(LoadResourceString(nullptr, kPhotoFrameTitleText)));
    // Waits at most two seconds for the reply. Any result other than Taken, a timeout included,
    // makes the command return false.
    const instance::SendResult sent = instance::SendHandOver(kPhotoFrameInstance, message, kPhotoFrameReplyWait);
    // The frame's window number is for a desktop that lets us raise it; it never stays behind.
    DWORD frameWindow = 0;
    // The value is deleted whether or not the message was taken, so that a later hand-over does
    // not find an old window number.
    key.QueryDWORDValue(L"HWND", frameWindow);
    key.DeleteValue(L"HWND");
    const bool taken = sent == instance::SendResult::Taken;
    test_events::Event("photo frame handed").Add("folder", win::WideToUtf8(folder)).Add("started", started).Add("taken", taken);
    return taken;
}

// ---- Help and web pages ----

std::wstring CHandOverCommands::HelpFilePath() const { return win::WideOfPath(HandOverFolder() / kHelpFile); }

// The enabled state of the three commands that open the book. It tests the file that
// HelpBookPath() derives from the help file's name, not that name itself.
bool CHandOverCommands::HasHelpBook() const { return IsRegularFile(win::PathOfWide(HelpBookPath(HelpFilePath().c_str()))); }

// The focused pane, together with whether the view filter is in search mode, picks the topic.
// Where there is no topic for them, the table of contents opens and lastHelpTopic_ becomes 0.
void CHandOverCommands::ShowContextHelp() {
    const auto pane = PaneKind(host_.FocusedPaneKind());
    const bool search = host_.Browser().GetViewFilter() && host_.Browser().GetViewFilter()->HasMode(kModeSearch);
    const std::optional<int> topic = ContextHelpTopic(pane, search);
    lastHelpTopic_ = topic.value_or(0);
    HtmlHelpW(nullptr, HelpFilePath().c_str(), topic ? HH_HELP_CONTEXT : HH_DISPLAY_TOC, uintptr_t(topic.value_or(0)));
}

// The address is asked for at each click, never kept. True means that the desktop took the page.
// Having no code, no source or no address ends silently; an address that is refused or does not
// open brings the error box.
bool CHandOverCommands::OpenWebPage(int command) {
    const std::optional<int> code = WebPageConnectionCode(command);
    if (!code || !pageAddressSource_) return false;
    const std::optional<std::wstring> address = pageAddressSource_(*code);
    if (!address || address->empty()) return false;  // the service failed: nothing to show
    // Only web addresses leave the program: a page link of another scheme could run something here.
    if (IsOpenableWebAddress(*address) && ShellOpenWithWaitCursor(win::WideToUtf8(*address))) return true;
    host_.SetModal(true);
    MessageBoxIDs(nullptr, host_.Window(), kPageFailedText, 1034, MB_OK | MB_ICONERROR);
    host_.SetModal(false);
    return false;
}

// ---- Sharing online ----

bool CHandOverCommands::HasUploadServices() const { return uploadServicesSource_ || !UploadServicesAddress().empty(); }

// Offline items rule the command out because their pictures could not be read for the upload. An
// empty selection is tested by itself, so the other two answers are not relied on for it.
bool CHandOverCommands::CanShareOnline() {
    // Pictures of the focused pane, all of them there to be read, and a source of the list of the
    // services to offer: without one the manager could never open.
    if (!HasUploadServices()) return false;
    const CSelectionProperties& selection = host_.ActiveListSelection();
    return selection.GetItemCount() > 0 && selection.GetAllImages() && !selection.HasOfflineMediaItems();
}

// Takes the selection of the active pane; the overload below does the work for any items and any
// owner window.
bool CHandOverCommands::ShareOnline() { return ShareOnline(host_.PaneSelection(host_.ActivePane()), host_.Window()); }

bool CHandOverCommands::ShareOnline(const CDirRefTable& items, wxWindow* owner) {
    std::optional<std::wstring> answer;
    unsigned failureText = kNoUploadServiceText;
    // A source that was set wins over the configured address: if it gives no answer, the address
    // is not tried instead.
    if (uploadServicesSource_) {
        answer = uploadServicesSource_();
    } else if (const std::string address = UploadServicesAddress(); !address.empty()) {
        wxBusyCursor busy;
        std::wstring list;
        // The result is 0 for success and otherwise the number of a text, which is why one of them
        // can go straight into failureText.
        const unsigned result = FetchUploadServiceList(address, list);
        if (result == 0) answer = std::move(list);
        // An address that is not https is a setting to mend, not a service that is away.
        if (result == kServiceListNotSecureText) failureText = result;
    }
    // Captures failureText by value, so it has to stand below the download that may change it. It
    // returns false so that callers can show the box and leave in one statement.
    const auto noService = [this, failureText, owner] {
        host_.SetModal(true);
        MessageBoxIDs(nullptr, owner, failureText, 1034, MB_OK | MB_ICONWARNING);
        host_.SetModal(false);
        return false;
    };
    // Text that came back but is not a list of services, such as some other page, is treated like
    // no answer at all.
    if (!answer || !IsUploadServicesAnswer(*answer)) return noService();
    // May be null when the frame has no data manager; the dialog is then set up without a plug-in
    // manager and without a plug-in folder.
    CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    CUploaderManagerDlg::Setup setup;
    setup.plugIns = plugIns;
    // front() may only be read from a list that is not empty. The first of the plug-in folders is
    // the one handed to the dialog.
    if (plugIns && !plugIns->GetPlugInFolders().empty())
        setup.programPlugInFolder = win::PathOfWide(plugIns->GetPlugInFolders().front());
    setup.publicKey = TrustedUploaderKey();
    setup.helpFile = HelpFilePath();
    // The new plug-in's commands join the frame's menus.
    setup.plugInsChanged = [this] {
        // The host's window need not be a CBrowser; for any other kind the cast gives null and no
        // menus are refilled.
        if (auto* frame = dynamic_cast<CBrowser*>(host_.Window())) frame->Commands<CPlugInCommands>().FillPlugInMenus();
    };
    CUploaderManagerDlg dialog(items, &host_.Browser(), owner, std::move(setup));
    // Loaded before the dialog is shown, so a list it cannot use ends in the same warning box and
    // not in an empty dialog.
    if (!dialog.LoadPlugInList(*answer)) return noService();
    host_.SetModal(true);
    dialog.ShowModal();
    host_.SetModal(false);
    return true;
}

void CHandOverCommands::CheckFileAssociations() {
    ILumvueApp* app = GetLumvueApp();
    CGlobalOptions* global = app ? app->GetGlobalOptions() : nullptr;
    // Without global options the flag starts at 1. It is a local copy that VerifyAssociations()
    // may change.
    int flag = global ? global->m_verifyFileAssocs : 1;
    const fs::path folder = HandOverFolder();
    // A question set in associationQuestion_ replaces the usual one, which carries the
    // application's display name.
    const shell::AssociationQuestion ask =
        associationQuestion_ ? associationQuestion_
                              : AssociationQuestionFor(wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : L"");
    host_.SetModal(true);
    const int answer = shell::VerifyAssociations(folder / "Resources" / win::PathOfWide(kAssociationFile), 1,
                                                 folder / "Glimvex", &flag, ask);
    host_.SetModal(false);
    // The changed flag is kept only when the call returned 0; after any other result the option
    // stays as it was.
    if (answer == 0 && global) global->m_verifyFileAssocs = flag;
}

// ---- Other programs and libraries ----

bool CHandOverCommands::RunVideoWizard() {
    const fs::path library = HandOverFolder() / kVideoWizardLibrary;
    if (!IsRegularFile(library)) return false;  // not installed: the command ends silently
    // exchange() reads and clears the flag in one step, so two callers cannot both get in: the
    // first reads true and goes on, a second one reads false and gets the message. Each path past
    // this point has to set the flag again, or the wizard stays locked until the program ends.
    if (!g_videoWizardAllowed.exchange(false)) {
        host_.SetModal(true);
        MessageBoxIDs(nullptr, host_.Window(), kWizardRunningText, 1034, MB_OK | MB_ICONINFORMATION);
        host_.SetModal(false);
        return false;
    }
    // RTLD_NOW resolves the library's functions at loading, so one that is missing makes this call
    // fail here and not in the middle of the wizard. RTLD_LOCAL keeps its names from other
    // libraries.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    using RunWizard = int (*)(void* parent, const wchar_t* const* paths);
    const auto run = handle ? reinterpret_cast<RunWizard>(::dlsym(handle, "RunVCDWizard")) : nullptr;
    if (run) {
        // With the basket focused its items are handed over, otherwise what the frame lists. No
        // selection is consulted in the second case.
        const bool fromBasket = host_.FocusedPaneKind() == kPaneImageBasket && host_.ImageBasket();
        CDirRefTable items;
        if (fromBasket) host_.ImageBasket()->GetItems(&items, TRUE);
        else items = host_.ListedItems();
        // `paths` owns the strings and `array` holds only pointers, so `paths` must stay alive
        // until the wizard returns.
        const std::vector<std::wstring> paths = PathsOf(items);
        const std::vector<const wchar_t*> array = NullTerminatedPaths(paths);
        host_.SetModal(true);
        run(host_.Window(), array.data());
        host_.SetModal(false);
    }
    if (handle) ::dlclose(handle);
    // Set after the library is closed, so that a next run does not begin while this one is still
    // unloading.
    g_videoWizardAllowed.store(true);
    // Tells whether the wizard could be run, not how it ended: its own result is not looked at.
    return run != nullptr;
}

// ---- Sounds ----

DirEntryRefCountPtr CHandOverCommands::FocusedSoundItem() {
    // If the basket pane has the focus but there is no basket, this falls through to the focused
    // item of the file list.
    if (host_.FocusedPaneKind() == kPaneImageBasket)
        if (CImageBasket* basket = host_.ImageBasket()) return basket->GetFocusedItem();
    return host_.FocusedListItem();
}

// Accepts an empty item, and one without an asset, and answers false for both, so callers can pass
// FocusedSoundItem() straight in.
bool CHandOverCommands::HasSoundAnnotation(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->HasSound(false, false);
}

// player_ is created by the first PlaySound(); until then nothing can be playing.
bool CHandOverCommands::IsSoundPlaying() const { return player_ && player_->IsPlaying(); }

// 0 stands for "no sound is playing", the same 0 that RedrawPlayingItem() ignores.
int CHandOverCommands::PlayingSoundItem() const { return IsSoundPlaying() ? player_->GetItemValue() : 0; }

int CBrowserHub::GetPlayingSoundItem() { return frame_.Commands<CHandOverCommands>().PlayingSoundItem(); }

// Redraws the cell so that it shows the present playing state. It has to be called after the state
// has changed, for the item that stopped as well as for the one that starts.
void CHandOverCommands::RedrawPlayingItem(int id) {
    if (host_.FileListController() && id) host_.FileListController()->RedrawItemById(id);
}

// Needs player_ to exist: PlaySound(), which calls it, creates the player first. The item's number
// is read before Stop(), because it is needed for the redraw afterwards, when the player may no
// longer have it.
void CHandOverCommands::StopSound() {
    const int wasPlaying = player_->IsPlaying() ? player_->GetItemValue() : 0;
    if (player_->Stop()) test_events::Event("sound stopped");
    RedrawPlayingItem(wasPlaying);
}

// Handles play, stop and toggle. True means that a new sound has started; a request that stopped
// one returns false, as does a failure.
bool CHandOverCommands::PlaySound(AudioMode mode) {
    if (!player_) player_ = std::make_unique<SoundAnnotationPlayer>();
    const DirEntryRefCountPtr item = FocusedSoundItem();
    // An item without a sound still stops whatever is playing. So Stop and Play or Stop work while
    // the focus is on such an item.
    if (!HasSoundAnnotation(item)) {
        StopSound();
        return false;
    }
    const std::wstring path = item->GetPath();
    const wchar_t* playing = player_->GetItemText();
    // Decided before StopSound(), since it compares the request with what is playing now: both the
    // playing state and the text behind `playing` belong to the player and may be gone afterwards.
    const bool stops = AudioRequestStops(mode, player_->IsPlaying(), playing ? playing : L"", path);
    StopSound();
    if (stops) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    const std::wstring tempFile = win::Utf8ToWide(host_.AudioTempFile());
    // A sound that cannot be written out does not play; nothing is said.
    if (host_.AudioTempFile().empty() || !asset->ExportSound(tempFile)) return false;
    const bool started = player_->Play(tempFile, path.c_str(), item->GetUniqueID(),
                                              // The player has let go of the item's number
                                              // when it reports the end: the cell is known here.
                                              [this, id = item->GetUniqueID()](intptr_t, int event) {
                                                  RedrawPlayingItem(id);
                                                  if (event == SoundAnnotationPlayer::kEnded) playEnds_++;
                                              },
                                              0) != 0;
    if (started) {
        RedrawPlayingItem(item->GetUniqueID());
        test_events::Event("sound started").Add("item", win::WideToUtf8(item->GetName()));
    }
    return started;
}

// Exactly one item must be selected, in the file list or the basket, and it must not be a folder.
// Deleting then needs a sound that exists; recording needs an editor that was set and the
// picture's file itself.
bool CHandOverCommands::CanChangeSound(bool deleting) {
    const auto pane = PaneKind(host_.FocusedPaneKind());
    if (pane != kPaneFileList && pane != kPaneImageBasket) return false;
    CDirRefTable selected;
    if (pane == kPaneImageBasket && host_.ImageBasket()) host_.ImageBasket()->GetSelectedItems(&selected);
    else selected = host_.SelectedListItems();
    if (selected.GetCount() != 1) return false;
    const DirEntryRefCountPtr item = FocusedSoundItem();
    if (!item || item->IsFolder()) return false;
    const fs::path file = win::PathOfWide(item->GetPath());
    // Creating or removing a file needs write permission on the folder that holds it, so the
    // parent is tested and not the picture.
    if (::access(file.parent_path().c_str(), W_OK) != 0) return false;
    return deleting ? HasSoundAnnotation(item) : bool(soundEditor_) && IsRegularFile(file);
}

void CHandOverCommands::EditSound() {
    // Asked again although the menu item is disabled in that case: it guarantees an item and an
    // editor for the lines below, which use both without a test.
    if (!CanChangeSound(false)) return;
    const wxBusyCursor busy;
    // The editor is given the same temporary file that the player reads, so playing has to end
    // first.
    PlaySound(AudioMode::kStop);
    const DirEntryRefCountPtr item = FocusedSoundItem();
    host_.SetModal(true);
    const bool saved = soundEditor_(item, win::Utf8ToWide(host_.AudioTempFile()));
    host_.SetModal(false);
    // Only a saved change makes the asset read its file again; after a cancel the pointer is empty
    // and this is skipped. The cell is redrawn in both cases.
    if (const std::shared_ptr<CAsset> asset = saved ? item->GetAsset() : nullptr) asset->RefreshFromFileSystem();
    RedrawPlayingItem(item->GetUniqueID());
}

bool CHandOverCommands::DeleteSound() {
    const DirEntryRefCountPtr item = FocusedSoundItem();
    // Also ensures that the item and its asset are there for the steps after the question.
    if (!HasSoundAnnotation(item)) return false;
    host_.SetModal(true);
    const int answer = MessageBoxIDs(nullptr, host_.Window(), kDeleteSoundText, kDeleteSoundCaption, MB_YESNO | MB_ICONQUESTION);
    host_.SetModal(false);
    if (answer != IDYES) return false;
    // Comes after the user has agreed, so that answering No leaves a playing sound alone.
    PlaySound(AudioMode::kStop);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    std::wstring soundFile;
    // Must be asked before the deletion: afterwards there is no sound file left to find, and its
    // path is needed to take the file's own entry out of the lists.
    const bool besideItem = asset->FindSoundFile(soundFile);
    CDirRefTable soundItems;
    if (besideItem && host_.DataManager())
        if (const DirEntryRefCountPtr soundItem = host_.DataManager()->GetDirEntry(soundFile)) soundItems.Add(soundItem);
    // The folder watchers stay off for just this one call. They have to be started again whether
    // or not the deletion succeeded, so no return may come in between.
    host_.Browser().StopFolderWatchers();
    const bool deleted = asset->DeleteSound();
    host_.Browser().StartFolderWatchers();
    std::error_code error;
    // Looks at the disk and not at `deleted`: the entry leaves the lists only if the file is
    // really gone. An annotation that is not a file of its own beside the picture has no entry to
    // remove.
    if (besideItem && soundItems.GetCount() > 0 && !fs::exists(win::PathOfWide(soundFile), error)) {
        // Every frame that lists the sound file lets its item go.
        if (ILumvueApp* app = GetLumvueApp()) app->RemoveDirEntriesFromFrames(soundItems);
        else host_.Browser().RemoveDirEntries(soundItems);
    }
    // The answer is dropped; the call counts only for its effect on the asset, and so stands
    // before the redraw of the cell.
    asset->HasSound(false, true);
    RedrawPlayingItem(item->GetUniqueID());
    return deleted;
}

// ---- Screen capture ----

void CHandOverCommands::OpenScreenCapture() {
    ILumvueApp* app = GetLumvueApp();
    if (!app) return;
    // A saved capture goes into the folder the frame shows, else beside the program.
    DirEntryRefCountPtr folder;
    host_.Browser().GetCurrentFolder(folder);
    // The fallback is the program's own folder, not HandOverFolder(), so a folder set in
    // handOverFolder_ does not change it.
    const std::wstring given =
        !folder.IsNull() ? folder->GetPath() : win::Utf8ToWide(shell::AssociationCheck::ProgramFolder().string());
    app->OpenScreenCapture(host_.Window(), given, true);
}

// ---- Imports ----

namespace {
// The source kind each import command runs: a device (2), a CD or DVD (5), a camera or scanner
// (16), a folder the user chooses (17).
int ImportSourceKind(int command) {
    // Folder is the fallback: kImportFromDeviceCommand gets 17 because nothing above matches, and
    // so would any new command without a line of its own here.
    return command == kAcquireImagesCommand     ? 2
           : command == kImportFromFolderCommand ? 5
           : command == kImportFromScannerCommand ? 16
                                                  : 17;
}
}  // namespace

// Needs both an import routine and the command's kind in importSourceKinds_. With only 5 and 17 in
// that list, the CD or DVD and the folder commands are enabled, and the other two are not.
bool CHandOverCommands::CanImport(int command) const {
    return importRoutine_ && std::ranges::find(importSourceKinds_, ImportSourceKind(command)) != importSourceKinds_.end();
}

void CHandOverCommands::RunImportCommand(int command) {
    if (!CanImport(command)) return;
    const int kind = ImportSourceKind(command);
    host_.SetModal(true);
    // Answer 4 matters only for the scanner command, which then goes on to the scanner acquisition
    // if one was set. That still runs inside the modal bracket.
    const int answer = importRoutine_(&host_.Browser(), kind, host_.Window());
    // 1: a running import came to the front, 2: an import dialog is open, 3: cancelled.
    if (answer == 4 && command == kImportFromScannerCommand && scannerAcquisition_) scannerAcquisition_();
    host_.SetModal(false);
}

// ---- Binding ----

CHandOverCommands::CHandOverCommands(IBrowserCommandHost& host) : CBrowserCommandGroup(host) {
    // The handlers keep `this`, so they are valid only as long as this object stays where it is.
    // `enabled` is evaluated anew at each update event and should therefore stay quick.
    const auto bind = [this](int command, std::function<void()> run, std::function<bool()> enabled) {
        Add(command, std::move(run), std::move(enabled));
    };
    bind(kPhotoFrameCommand, [this] { HandToPhotoFrame(); }, [this] { return CanHandToPhotoFrame(); });
    // The program's about box, as the viewer's Help menu shows it.
    bind(wxID_ABOUT, [this] {
        if (ILumvueApp* app = GetLumvueApp()) app->ShowAboutBox(host_.Window());
    }, [] { return GetLumvueApp() != nullptr; });
    bind(kStartupWizardCommand, [this] {
        if (ILumvueApp* app = GetLumvueApp()) {
            ModalScope modal(host_);
            app->RunStartupWizard(host_.Window());
        }
    }, [] { return GetLumvueApp() != nullptr; });
    bind(kContextHelpCommand, [this] { ShowContextHelp(); }, [this] { return HasHelpBook(); });
    bind(kHelpTableOfContentsCommand, [this] { HtmlHelpW(nullptr, HelpFilePath().c_str(), HH_DISPLAY_TOC, 0); },
         [this] { return HasHelpBook(); });
    bind(kHelpWhatsNewCommand, [this] { HtmlHelpW(nullptr, HelpFilePath().c_str(), HH_HELP_CONTEXT, kWhatsNewTopic); },
         [this] { return HasHelpBook(); });
    bind(kReleaseNotesCommand, [this] { ShellOpen(LinkForTarget((HandOverFolder() / kReleaseNotes).string())); },
         [this] { return IsRegularFile(HandOverFolder() / kReleaseNotes); });
    // The number is captured by value, because the loop variable is gone by the time a handler
    // runs.
    for (int command : kWebPageCommands)
        bind(command, [this, command] { OpenWebPage(command); }, [this] { return bool(pageAddressSource_); });
    // Both association commands run the same check, so they share one condition: the file that
    // CheckFileAssociations() reads must be there.
    const auto associations = [this] {
        return IsRegularFile(HandOverFolder() / "Resources" / win::PathOfWide(kAssociationFile));
    };
    bind(kFileAssociationsCommand, [this] { CheckFileAssociations(); }, associations);
    bind(kFileExtensionsCommand, [this] { CheckFileAssociations(); }, associations);
    bind(kDeviceDetectorCommand,
         [this] {
             // Tested again at the click, since the program may have been removed after the menu
             // was last updated. Nobody waits for this child, hence no `exited` flag.
             const fs::path program = HandOverFolder() / kDeviceDetector;
             if (IsProgramFile(program)) StartProgram(program, {}, nullptr);
         },
         [this] { return IsProgramFile(HandOverFolder() / kDeviceDetector); });
    bind(kVideoWizardCommand, [this] { RunVideoWizard(); },
         [this] { return IsRegularFile(HandOverFolder() / kVideoWizardLibrary); });
    bind(kScreenCaptureToolCommand, [this] { OpenScreenCapture(); }, [] {
        const ILumvueApp* app = GetLumvueApp();
        return app && app->CanOpenScreenCapture();
    });
    bind(kUploaderCommand, [this] { ShareOnline(); }, [this] { return CanShareOnline(); });
    bind(kSoundPlayCommand, [this] { PlaySound(AudioMode::kPlay); },
         [this] { return HasSoundAnnotation(FocusedSoundItem()); });
    bind(kSoundStopCommand, [this] { PlaySound(AudioMode::kStop); }, [this] { return IsSoundPlaying(); });
    // Enabled while anything plays, even if the focused item has no sound: PlaySound() then takes
    // its first branch and stops.
    bind(kSoundToggleCommand, [this] { PlaySound(AudioMode::kToggle); },
         [this] { return IsSoundPlaying() || HasSoundAnnotation(FocusedSoundItem()); });
    bind(kSoundEditCommand, [this] { EditSound(); }, [this] { return CanChangeSound(false); });
    bind(kSoundDeleteCommand, [this] { DeleteSound(); }, [this] { return CanChangeSound(true); });
    for (int command : {kAcquireImagesCommand, kImportFromFolderCommand, kImportFromScannerCommand, kImportFromDeviceCommand})
        bind(command, [this, command] { RunImportCommand(command); }, [this, command] { return CanImport(command); });
    bind(kAcquireScannerCommand, [this] { if (scannerAcquisition_) scannerAcquisition_(); },
         [this] { return bool(scannerAcquisition_); });
    bind(kAcquirePhoneCommand, [this] { if (phoneAcquisition_) phoneAcquisition_(); },
         [this] { return bool(phoneAcquisition_); });
}

// Defined here, where SoundAnnotationPlayer is a complete type, as the smart pointer in player_
// needs to delete it.
CHandOverCommands::~CHandOverCommands() = default;

// Does not look for duplicates. If a number were added twice, the first entry would win in Run()
// and UpdateUI(), as both stop at the first match.
void CHandOverCommands::Add(int command, std::function<void()> run, std::function<bool()> enabled) {
    commands_.emplace_back(command, Command{std::move(run), std::move(enabled)});
}

// Gives each command a range of its own with equal ends, 40 becoming {40, 40}, so numbers that lie
// between two commands are not claimed.
std::vector<CommandRange> CHandOverCommands::Commands() const {
    std::vector<CommandRange> ranges;
    for (const auto& [command, handlers] : commands_) ranges.push_back({command, command});
    return ranges;
}

void CHandOverCommands::Run(wxCommandEvent& event) {
    for (const auto& [command, handlers] : commands_)
        if (command == event.GetId()) return handlers.run();
    // Lets the event travel on to other handlers; without it a command that is not in the list
    // would be swallowed here.
    event.Skip();
}

// Asks only the handler of the command in question. An event for a number that is not in the list
// is left as it came, neither enabled nor disabled.
void CHandOverCommands::UpdateUI(wxUpdateUIEvent& event) {
    for (const auto& [command, handlers] : commands_)
        if (command == event.GetId()) return event.Enable(handlers.enabled());
}
