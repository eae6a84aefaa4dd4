// The frame's commands that hand work to other programs or to the desktop: the photo frame, help
// and web pages, release notes, the file associations, the device detector and the video-disc
// wizard, the sound annotations of pictures, and the import commands. Programs and libraries that
// are not installed leave their commands disabled: nothing is shown that would do nothing.
#include "BrowserUI/Browser.h"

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
#include "BrowserNavigation/CatalogRequest.h"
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
#include "LumvueApp/ILumvueApp.h"
#include "Options/GlobalOptions.h"
#include "Shell/AssociationCheck.h"
#include "Shell/Associations.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPhotoFrameTitleText = 5225, kWizardRunningText = 108,
                   kPageFailedText = 21077, kDeleteSoundText = 1299, kDeleteSoundCaption = 596;
constexpr const wchar_t* kHelpFile = L"LumvuePro3.chm";
constexpr const wchar_t* kAssociationFile = L"LumvuePro.sip";
constexpr const char* kVideoWizardLibrary = "libOstrevan.so";
constexpr const char* kDeviceDetector = "Corrabin";
constexpr const char* kReleaseNotes = "ReleaseNotes.rtf";
constexpr int kWhatsNewTopic = 13;
// How long a photo-frame program that was just started may take to come up.
constexpr auto kPhotoFrameStartWait = std::chrono::seconds(10);
constexpr auto kPhotoFrameReplyWait = std::chrono::seconds(2);

// One video-disc wizard at a time, in the whole program.
std::atomic<bool> g_videoWizardAllowed{true};

const int kWebPageCommands[] = {kHelpSupportCommand, kHelpSubscribeCommand, kHelpWebSiteCommand,
                                kHelpTutorialsCommand, kHelpForumCommand, kHelpTipsCommand};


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
    std::vector<char*> argv;
    std::string path = program.string();
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    std::thread([pid, exited] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (exited) exited->store(true);
    }).detach();
    return pid;
}

std::vector<std::wstring> PathsOf(const CDirRefTable& items) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) paths.push_back(item->GetPath());
    return paths;
}

}  // namespace

// ---- Menus ----

void AddHandOverMenus(MenuModel& menus) {
    if (MenuItem* file = FindMenu(menus, L"&File")) {
        // Before the separator that leads to Exit.
        auto at = std::find_if(file->items.rbegin(), file->items.rend(), [](const MenuItem& i) { return i.separator; });
        std::vector<MenuItem> added = {
            MenuItem::Popup(L"Ac&quire", {MenuItem::Command(kAcquireImagesCommand, L"&Get Photos..."),
                                          MenuItem::Command(kImportFromFolderCommand, L"Import from &Folder..."),
                                          MenuItem::Command(kImportFromScannerCommand, L"Import from &Scanner..."),
                                          MenuItem::Command(kImportFromDeviceCommand, L"Import from &Device..."),
                                          MenuItem::Command(kAcquireScannerCommand, L"Scanner &Wizard..."),
                                          MenuItem::Command(kAcquirePhoneCommand, L"From &Mobile Phone...")})};
        file->items.insert(at == file->items.rend() ? file->items.end() : (at + 1).base(), added.begin(), added.end());
    }
    if (MenuItem* tools = FindMenu(menus, L"&Tools")) {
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
                                         MenuItem::Command(kUploaderCommand, L"Share &Online..."),
                                         MenuItem::Command(kFileAssociationsCommand, L"File &Associations..."),
                                         MenuItem::Command(kFileExtensionsCommand, L"File &Extensions...")}),
            MenuItem::Separator()};
        tools->items.insert(at == tools->items.rend() ? tools->items.end() : (at + 1).base(), added.begin(), added.end());
    }
    menus.menus.push_back(MenuItem::Popup(
        L"&Help", {MenuItem::Command(kContextHelpCommand, L"&Contents"),
                   MenuItem::Command(kHelpTableOfContentsCommand, L"&Index"),
                   MenuItem::Command(kHelpWhatsNewCommand, L"&What's New"),
                   MenuItem::Command(kReleaseNotesCommand, L"Release &Notes"), MenuItem::Separator(),
                   MenuItem::Command(kHelpSupportCommand, L"Technical &Support"),
                   MenuItem::Command(kHelpSubscribeCommand, L"Su&bscribe to Updates"),
                   MenuItem::Command(kHelpWebSiteCommand, L"&Lumvue on the Web"),
                   MenuItem::Command(kHelpTutorialsCommand, L"&Tutorials"),
                   MenuItem::Command(kHelpForumCommand, L"User &Forum"),
                   MenuItem::Command(kHelpTipsCommand, L"Tips and Tric&ks"), MenuItem::Separator(),
                   MenuItem::Command(wxID_ABOUT, L"&About Lumvue Pro")}));
}

// ---- Where the other programs lie ----

fs::path CBrowser::HandOverFolder() const {
    return m_handOverFolder.empty() ? shell::AssociationCheck::ProgramFolder() : m_handOverFolder;
}

// ---- The photo frame ----

bool CBrowser::CanHandToPhotoFrame() {
    if (!IsProgramFile(HandOverFolder() / kPhotoFrameProgram) || !m_viewFilter || !m_viewFilter->IsSingleFolderMode())
        return false;
    CDirRefTable folders;
    m_viewFilter->GetFolders(folders, false);
    const DirEntryRefCountPtr folder = folders.GetCount() == 1 ? folders.GetAt(0) : DirEntryRefCountPtr();
    return folder && IsPhotoFrameFolder(folder->GetItemKind(), folder->GetFolderKind()) &&
           fs::is_directory(win::PathOfWide(folder->GetPath()));
}

bool CBrowser::StartPhotoFrameProgram() {
    auto exited = std::make_shared<std::atomic<bool>>(false);
    if (!StartProgram(HandOverFolder() / kPhotoFrameProgram, {kPhotoFrameNoDefaultFolder}, exited)) return false;
    // The program is up once it holds its lock; one that ended first never will.
    const auto deadline = std::chrono::steady_clock::now() + kPhotoFrameStartWait;
    while (instance::IsProgramAbsent(kPhotoFrameInstance)) {
        if (exited->load() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool CBrowser::HandToPhotoFrame() {
    if (!CanHandToPhotoFrame()) return false;
    CDirRefTable folders;
    m_viewFilter->GetFolders(folders, false);
    const std::wstring folder = folders.GetAt(0)->GetPath();
    const wxBusyCursor busy;
    const bool started = instance::IsProgramAbsent(kPhotoFrameInstance);
    if (started && !StartPhotoFrameProgram()) return false;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, (keyPath_ + L"\\PromavoExchange").c_str()) != ERROR_SUCCESS) return false;
    key.SetString(L"Folder", folder.c_str());
    // A program just started shows the folder in its first frame, which the payload names; a
    // running one makes a new frame. Its reply comes once it has taken the folder.
    instance::Message message{instance::kPhotoFrameHandOver, uint32_t(kPhotoFrameFolderCommand), 0, {}};
    if (started)
        message.payload = win::WideToUtf8(PhotoFrameFirstTitle(LoadResourceString(nullptr, kPhotoFrameTitleText)));
    const instance::SendResult sent = instance::SendHandOver(kPhotoFrameInstance, message, kPhotoFrameReplyWait);
    // The frame's window number is for a desktop that lets us raise it; it never stays behind.
    DWORD frameWindow = 0;
    key.QueryDWORDValue(L"HWND", frameWindow);
    key.DeleteValue(L"HWND");
    return sent == instance::SendResult::Taken;
}

// ---- Help and web pages ----

std::wstring CBrowser::HelpFilePath() const { return win::WideOfPath(HandOverFolder() / kHelpFile); }

bool CBrowser::HasHelpBook() const { return IsRegularFile(win::PathOfWide(HelpBookPath(HelpFilePath().c_str()))); }

void CBrowser::ShowContextHelp() {
    const PaneKind pane = ActivePaneKind();
    const bool search = m_viewFilter && m_viewFilter->HasMode(kModeSearch);
    const std::optional<int> topic = ContextHelpTopic(pane, search);
    m_lastHelpTopic = topic.value_or(0);
    HtmlHelpW(nullptr, HelpFilePath().c_str(), topic ? HH_HELP_CONTEXT : HH_DISPLAY_TOC, uintptr_t(topic.value_or(0)));
}

bool CBrowser::OpenWebPage(int command) {
    const std::optional<int> code = WebPageConnectionCode(command);
    if (!code || !m_pageAddressSource) return false;
    const std::optional<std::wstring> address = m_pageAddressSource(*code);
    if (!address || address->empty()) return false;  // the service failed: nothing to show
    // Only web addresses leave the program: a page link of another scheme could run something here.
    if (IsOpenableWebAddress(*address) && ShellOpenWithWaitCursor(win::WideToUtf8(*address))) return true;
    m_bModalActive = true;
    MessageBoxIDs(nullptr, this, kPageFailedText, 1034, MB_OK | MB_ICONERROR);
    m_bModalActive = false;
    return false;
}

void CBrowser::CheckFileAssociations() {
    ILumvueApp* app = GetLumvueApp();
    CGlobalOptions* global = app ? app->GetGlobalOptions() : nullptr;
    int flag = global ? global->m_verifyFileAssocs : 1;
    const fs::path folder = HandOverFolder();
    const shell::AssociationQuestion ask =
        m_associationQuestion ? m_associationQuestion
                              : AssociationQuestionFor(wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : L"");
    m_bModalActive = true;
    const int answer = shell::VerifyAssociations(folder / "Resources" / win::PathOfWide(kAssociationFile), 1,
                                                 folder / "Glimvex", &flag, ask);
    m_bModalActive = false;
    if (answer == 0 && global) global->m_verifyFileAssocs = flag;
}

// ---- Other programs and libraries ----

bool CBrowser::RunVideoWizard() {
    const fs::path library = HandOverFolder() / kVideoWizardLibrary;
    if (!IsRegularFile(library)) return false;  // not installed: the command ends silently
    if (!g_videoWizardAllowed.exchange(false)) {
        m_bModalActive = true;
        MessageBoxIDs(nullptr, this, kWizardRunningText, 1034, MB_OK | MB_ICONINFORMATION);
        m_bModalActive = false;
        return false;
    }
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    using RunWizard = int (*)(void* parent, const wchar_t* const* paths);
    const auto run = handle ? reinterpret_cast<RunWizard>(::dlsym(handle, "RunVCDWizard")) : nullptr;
    if (run) {
        const bool fromBasket = ActivePaneKind() == kPaneImageBasket && ImageBasketList();
        CDirRefTable items;
        if (fromBasket) ImageBasketList()->GetItems(&items, TRUE);
        else items = ListedItems();
        const std::vector<std::wstring> paths = PathsOf(items);
        const std::vector<const wchar_t*> array = NullTerminatedPaths(paths);
        m_bModalActive = true;
        run(static_cast<wxWindow*>(this), array.data());
        m_bModalActive = false;
    }
    if (handle) ::dlclose(handle);
    g_videoWizardAllowed.store(true);
    return run != nullptr;
}

// ---- Sounds ----

DirEntryRefCountPtr CBrowser::FocusedSoundItem() {
    if (ActivePaneKind() == kPaneImageBasket)
        if (CImageBasket* basket = ImageBasketList()) return basket->GetFocusedItem();
    return FocusedListItem();
}

bool CBrowser::HasSoundAnnotation(const DirEntryRefCountPtr& item) {
    const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && asset->HasSound(false, false);
}

bool CBrowser::IsSoundPlaying() const { return m_pMediaWindow && m_pMediaWindow->IsPlaying(); }

void CBrowser::RedrawPlayingItem(int id) {
    if (fileListController_ && id) fileListController_->RedrawItemById(id);
}

void CBrowser::StopSound() {
    const int wasPlaying = m_pMediaWindow->IsPlaying() ? m_pMediaWindow->GetItemValue() : 0;
    if (m_pMediaWindow->Stop()) test_events::Event("sound stopped");
    RedrawPlayingItem(wasPlaying);
}

bool CBrowser::PlaySound(AudioMode mode) {
    if (!m_pMediaWindow) m_pMediaWindow = std::make_unique<SoundAnnotationPlayer>();
    const DirEntryRefCountPtr item = FocusedSoundItem();
    if (!HasSoundAnnotation(item)) {
        StopSound();
        return false;
    }
    const std::wstring path = item->GetPath();
    const wchar_t* playing = m_pMediaWindow->GetItemText();
    const bool stops = AudioRequestStops(mode, m_pMediaWindow->IsPlaying(), playing ? playing : L"", path);
    StopSound();
    if (stops) return false;
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    const std::wstring tempFile = win::Utf8ToWide(m_audioTempFile);
    // A sound that cannot be written out does not play; nothing is said.
    if (m_audioTempFile.empty() || !asset->ExportSound(tempFile)) return false;
    const bool started = m_pMediaWindow->Play(tempFile, path.c_str(), item->GetUniqueID(),
                                              [this](intptr_t, int event) {
                                                  const int id = m_pMediaWindow ? m_pMediaWindow->GetItemValue() : 0;
                                                  RedrawPlayingItem(id);
                                                  if (event == SoundAnnotationPlayer::kEnded) m_playEnds++;
                                              },
                                              0) != 0;
    if (started) {
        RedrawPlayingItem(item->GetUniqueID());
        test_events::Event("sound started").Add("item", win::WideToUtf8(item->GetName()));
    }
    return started;
}

bool CBrowser::CanChangeSound(bool deleting) {
    const PaneKind pane = ActivePaneKind();
    if (pane != kPaneFileList && pane != kPaneImageBasket) return false;
    CDirRefTable selected;
    if (pane == kPaneImageBasket && ImageBasketList()) ImageBasketList()->GetSelectedItems(&selected);
    else selected = SelectedItems();
    if (selected.GetCount() != 1) return false;
    const DirEntryRefCountPtr item = FocusedSoundItem();
    if (!item || item->IsFolder()) return false;
    const fs::path file = win::PathOfWide(item->GetPath());
    if (::access(file.parent_path().c_str(), W_OK) != 0) return false;
    return deleting ? HasSoundAnnotation(item) : bool(m_soundEditor) && IsRegularFile(file);
}

void CBrowser::EditSound() {
    if (!CanChangeSound(false)) return;
    const wxBusyCursor busy;
    PlaySound(AudioMode::kStop);
    const DirEntryRefCountPtr item = FocusedSoundItem();
    m_bModalActive = true;
    const bool saved = m_soundEditor(item, win::Utf8ToWide(m_audioTempFile));
    m_bModalActive = false;
    if (const std::shared_ptr<CAsset> asset = saved ? item->GetAsset() : nullptr) asset->RefreshFromFileSystem();
    RedrawPlayingItem(item->GetUniqueID());
}

bool CBrowser::DeleteSound() {
    const DirEntryRefCountPtr item = FocusedSoundItem();
    if (!HasSoundAnnotation(item)) return false;
    m_bModalActive = true;
    const int answer = MessageBoxIDs(nullptr, this, kDeleteSoundText, kDeleteSoundCaption, MB_YESNO | MB_ICONQUESTION);
    m_bModalActive = false;
    if (answer != IDYES) return false;
    PlaySound(AudioMode::kStop);
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    std::wstring soundFile;
    const bool besideItem = asset->FindSoundFile(soundFile);
    CDirRefTable soundItems;
    if (besideItem && dataManager_)
        if (const DirEntryRefCountPtr soundItem = dataManager_->GetDirEntry(soundFile)) soundItems.Add(soundItem);
    StopFolderWatchers();
    const bool deleted = asset->DeleteSound();
    StartFolderWatchers();
    std::error_code error;
    if (besideItem && soundItems.GetCount() > 0 && !fs::exists(win::PathOfWide(soundFile), error)) {
        // Every frame that lists the sound file lets its item go.
        if (ILumvueApp* app = GetLumvueApp()) app->RemoveDirEntriesFromFrames(soundItems);
        else RemoveDirEntries(soundItems);
    }
    asset->HasSound(false, true);
    RedrawPlayingItem(item->GetUniqueID());
    return deleted;
}

// ---- Imports ----

void CBrowser::RunImportCommand(int command) {
    if (!m_importRoutine) return;
    const int kind = command == kAcquireImagesCommand     ? 2
                     : command == kImportFromFolderCommand ? 5
                     : command == kImportFromScannerCommand ? 16
                                                            : 17;
    m_bModalActive = true;
    const int answer = m_importRoutine(this, kind, static_cast<wxWindow*>(this));
    // 1: a running import came to the front, 2: an import dialog is open, 3: cancelled.
    if (answer == 4 && command == kImportFromScannerCommand && m_scannerAcquisition) m_scannerAcquisition();
    m_bModalActive = false;
}

// ---- Binding ----

void CBrowser::BindHandOverCommands() {
    const auto bind = [this](int command, std::function<void()> run, std::function<bool()> enabled) {
        Bind(wxEVT_MENU, [run](wxCommandEvent&) { run(); }, command);
        Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, command);
    };
    const auto off = [] { return false; };
    bind(kPhotoFrameCommand, [this] { HandToPhotoFrame(); }, [this] { return CanHandToPhotoFrame(); });
    // The program's about box, as the viewer's Help menu shows it.
    bind(wxID_ABOUT, [this] {
        if (ILumvueApp* app = GetLumvueApp()) app->ShowAboutBox(this);
    }, [] { return GetLumvueApp() != nullptr; });
    bind(kContextHelpCommand, [this] { ShowContextHelp(); }, [this] { return HasHelpBook(); });
    bind(kHelpTableOfContentsCommand, [this] { HtmlHelpW(nullptr, HelpFilePath().c_str(), HH_DISPLAY_TOC, 0); },
         [this] { return HasHelpBook(); });
    bind(kHelpWhatsNewCommand, [this] { HtmlHelpW(nullptr, HelpFilePath().c_str(), HH_HELP_CONTEXT, kWhatsNewTopic); },
         [this] { return HasHelpBook(); });
    bind(kReleaseNotesCommand, [this] { ShellOpen(LinkForTarget((HandOverFolder() / kReleaseNotes).string())); },
         [this] { return IsRegularFile(HandOverFolder() / kReleaseNotes); });
    for (int command : kWebPageCommands)
        bind(command, [this, command] { OpenWebPage(command); }, [this] { return bool(m_pageAddressSource); });
    const auto associations = [this] {
        return IsRegularFile(HandOverFolder() / "Resources" / win::PathOfWide(kAssociationFile));
    };
    bind(kFileAssociationsCommand, [this] { CheckFileAssociations(); }, associations);
    bind(kFileExtensionsCommand, [this] { CheckFileAssociations(); }, associations);
    bind(kDeviceDetectorCommand,
         [this] {
             const fs::path program = HandOverFolder() / kDeviceDetector;
             if (IsProgramFile(program)) StartProgram(program, {}, nullptr);
         },
         [this] { return IsProgramFile(HandOverFolder() / kDeviceDetector); });
    bind(kVideoWizardCommand, [this] { RunVideoWizard(); },
         [this] { return IsRegularFile(HandOverFolder() / kVideoWizardLibrary); });
    // The screen-capture dialog and the uploader manager are not built yet.
    bind(kScreenCaptureToolCommand, [] {}, off);
    bind(kUploaderCommand, [] {}, off);
    bind(kSoundPlayCommand, [this] { PlaySound(AudioMode::kPlay); },
         [this] { return HasSoundAnnotation(FocusedSoundItem()); });
    bind(kSoundStopCommand, [this] { PlaySound(AudioMode::kStop); }, [this] { return IsSoundPlaying(); });
    bind(kSoundToggleCommand, [this] { PlaySound(AudioMode::kToggle); },
         [this] { return IsSoundPlaying() || HasSoundAnnotation(FocusedSoundItem()); });
    bind(kSoundEditCommand, [this] { EditSound(); }, [this] { return CanChangeSound(false); });
    bind(kSoundDeleteCommand, [this] { DeleteSound(); }, [this] { return CanChangeSound(true); });
    for (int command : {kAcquireImagesCommand, kImportFromFolderCommand, kImportFromScannerCommand, kImportFromDeviceCommand})
        bind(command, [this, command] { RunImportCommand(command); }, [this] { return bool(m_importRoutine); });
    bind(kAcquireScannerCommand, [this] { if (m_scannerAcquisition) m_scannerAcquisition(); },
         [this] { return bool(m_scannerAcquisition); });
    // The mobile-phone acquisition comes with its subsystem.
    bind(kAcquirePhoneCommand, [] {}, off);
}
