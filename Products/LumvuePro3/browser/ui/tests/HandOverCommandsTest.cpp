// The frame's hand-overs to other programs against stand-ins the tests make: a fake photo-frame
// program (a script that records its arguments) with a test server on its hand-over channel, a
// fake news service for the web pages, the desktop's link opener, and sine clips beside pictures
// for the sound commands.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <wx/image.h>

#include "Browser/HandOverRules.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "FileListUI/FileListController.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/DesktopOpener.h"
#include "FoundationUI/WindowHelpers.h"
#include "FrameListing.h"
#include "Instance/Instance.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace HandOverCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\HandOverTest";
const std::wstring kExchangeKey = kKey + L"\\PromavoExchange";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for a state another thread or process brings about; false after `limit`.
template <typename Test>
bool WaitFor(Test test, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!test()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The photo-frame program as the channel sees it: it holds the program's lock, serves its
// socket, and answers each hand-over after reading "Folder" (and, when asked, writing "HWND").
struct FakePhotoFrame {
    explicit FakePhotoFrame(bool writesWindow) : writesWindow(writesWindow) {}
    bool Start() {
        if (!lock.Held()) return false;
        return server.Start(kPhotoFrameInstance, [this](const instance::Message& m) {
            RegistryKey key;
            std::wstring folder;
            if (key.Open(HKEY_CURRENT_USER, kExchangeKey.c_str()) == ERROR_SUCCESS) {
                key.QueryStringValue(L"Folder", folder);
                if (writesWindow) key.SetDWORD(L"HWND", 0x1234);
            }
            std::lock_guard hold(mutex);
            messages.push_back(m);
            folders.push_back(folder);
            return instance::kReplyTaken;
        });
    }
    bool writesWindow;
    instance::InstanceLock lock{kPhotoFrameInstance};
    instance::HandOverServer server;
    std::mutex mutex;
    std::vector<instance::Message> messages;
    std::vector<std::wstring> folders;
};

class HandOverCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("handover-commands-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        for (const char* sub : {"hives", "run", "program", "photos/trip"}) fs::create_directories(folder_ / sub);
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        previousBundle_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        previousBoxes_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return boxAnswer_;
        });
        manager_.GetMetadataHandler()->Load({});
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        frame_ = new CBrowser("hand-overs", kKey);
        frame_->Commands<CHandOverCommands>().SetHandOverFolder(folder_ / "program");
        frame_->AttachData(&manager_, nullptr, 0, nullptr);
        frame_->Show();
        Settle(5);
    }
    void TearDown() override {
        EndFakePhotoFrame();
        if (frame_) frame_->Destroy();
        Settle(3);
        SetLinkLauncher(nullptr);
        SetMessageBoxHandler(previousBoxes_);
        SetDefaultResourceModule(previousBundle_);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(folder_);
    }
    // The fake program: records its arguments, then ends at once or lives until the test stops it
    // (one that lives tells its process first).
    void WriteFakePhotoFrame(bool endsAtOnce) {
        const fs::path program = folder_ / "program" / kPhotoFrameProgram;
        std::ofstream(program) << "#!/bin/sh\n"
                                  "d=$(dirname \"$0\")\n"
                               << (endsAtOnce ? "" : "echo $$ > \"$d/pid\"\n")
                               << "printf '%s\\n' \"$@\" > \"$d/args.tmp\" && mv \"$d/args.tmp\" \"$d/args\"\n"
                               << (endsAtOnce ? "exit 0\n" : "while [ ! -e \"$d/stop\" ]; do sleep 0.05; done\n");
        fs::permissions(program, fs::perms::owner_all);
    }
    // Stops the fake program the test started and waits until it has ended: its stop lies in the
    // folder TearDown removes, and one that had not looked for it yet would run for ever.
    void EndFakePhotoFrame() {
        std::ofstream(folder_ / "program" / "stop").put('x');
        pid_t pid = 0;
        if (!(std::ifstream(folder_ / "program" / "pid") >> pid) || pid <= 0) return;
        // The frame's start reaps it as soon as it ends.
        EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0; })) << "the fake photo frame did not stop";
    }
    void ShowFolder(const DirEntryRefCountPtr& folder) {
        ASSERT_TRUE(folder);
        frame_->GetViewFilter()->Start(folder, true);
        Settle(3);
    }
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(2);
    }
    bool HasExchangeValue(const wchar_t* name) {
        RegistryKey key;
        DWORD type = 0, size = 0;
        return key.Open(HKEY_CURRENT_USER, kExchangeKey.c_str()) == ERROR_SUCCESS &&
               key.QueryValue(name, &type, nullptr, &size) == ERROR_SUCCESS;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previousBundle_ = nullptr;
    MessageBoxHandler previousBoxes_;
    std::vector<std::wstring> messages_;
    int boxAnswer_ = IDOK;
    CDataManager manager_;
    CBrowser* frame_ = nullptr;
};

}  // namespace

// A running photo frame gets 1035 with wParam 9 after "Folder" names the shown folder; its "HWND"
// never stays behind, whether it wrote one or not.
TEST_F(HandOverCommands, ARunningPhotoFrameTakesTheShownFolder) {
    WriteFakePhotoFrame(false);
    const fs::path trip = folder_ / "photos" / "trip";
    ShowFolder(manager_.GetDirEntry(trip.wstring()));
    for (const bool writesWindow : {true, false}) {
        SCOPED_TRACE(writesWindow);
        FakePhotoFrame program(writesWindow);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(Enabled(kPhotoFrameCommand));
        Run(kPhotoFrameCommand);
        std::lock_guard hold(program.mutex);
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_EQ(program.messages[0].message, 1035u);
        EXPECT_EQ(program.messages[0].wParam, 9u);
        EXPECT_EQ(program.messages[0].payload, "") << "a running program makes a frame of its own";
        EXPECT_EQ(program.folders[0], trip.wstring());
        EXPECT_FALSE(HasExchangeValue(L"HWND"));
        EXPECT_FALSE(fs::exists(folder_ / "program" / "args")) << "nothing was started";
    }
}

// Not running: the program is started with the one switch, and once it holds its lock it is
// addressed, naming its first frame. A program that never comes up gets nothing written.
TEST_F(HandOverCommands, APhotoFrameThatDoesNotRunIsStartedOrNeverAddressed) {
    const fs::path trip = folder_ / "photos" / "trip";
    ShowFolder(manager_.GetDirEntry(trip.wstring()));
    WriteFakePhotoFrame(true);
    EXPECT_FALSE(frame_->Commands<CHandOverCommands>().HandToPhotoFrame());
    ASSERT_TRUE(fs::exists(folder_ / "program" / "args"));
    EXPECT_EQ(ReadFile(folder_ / "program" / "args"), "/nodefaultfolder\n");
    EXPECT_FALSE(HasExchangeValue(L"Folder")) << "nothing is written for a program that never came up";
    fs::remove(folder_ / "program" / "args");

    WriteFakePhotoFrame(false);
    FakePhotoFrame program(false);
    program.lock.Release();
    // The program comes up once its start recorded the arguments.
    std::atomic<bool> served{false};
    std::thread comesUp([&] {
        if (WaitFor([&] { return fs::exists(folder_ / "program" / "args"); }) && program.lock.TryAcquire())
            served = program.Start();
    });
    const bool handed = frame_->Commands<CHandOverCommands>().HandToPhotoFrame();
    comesUp.join();
    ASSERT_TRUE(served);
    EXPECT_TRUE(handed);
    EXPECT_EQ(ReadFile(folder_ / "program" / "args"), "/nodefaultfolder\n");
    std::lock_guard hold(program.mutex);
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0].wParam, 9u);
    EXPECT_EQ(program.messages[0].payload, "Lumvue Promavo 1");
    EXPECT_EQ(program.folders[0], trip.wstring());
    EXPECT_FALSE(HasExchangeValue(L"HWND"));
}

// Only an ordinary folder of the disk goes to the photo frame, and only with the program there.
TEST_F(HandOverCommands, ThePhotoFrameCommandIsOffForSpecialFoldersAndWithoutTheProgram) {
    WriteFakePhotoFrame(false);
    ShowFolder(manager_.GetDirEntry((folder_ / "photos" / "trip").wstring()));
    EXPECT_TRUE(Enabled(kPhotoFrameCommand));
    CFolderFactory& factory = manager_.GetFolderFactory();
    int specials = 0;
    for (const int entry : {CFolderFactory::kPrivateFolderEntry, CFolderFactory::kOfflineMediaEntry,
                            CFolderFactory::kTopRootEntry, CFolderFactory::kPrivateRootEntry}) {
        const DirEntryRefCountPtr special = factory.GetSpecialEntry(entry);
        if (!special) continue;
        ++specials;
        ShowFolder(special);
        EXPECT_FALSE(Enabled(kPhotoFrameCommand)) << entry;
    }
    EXPECT_GE(specials, 3);
    ShowFolder(manager_.GetDirEntry((folder_ / "photos" / "trip").wstring()));
    fs::remove(folder_ / "program" / kPhotoFrameProgram);
    EXPECT_FALSE(Enabled(kPhotoFrameCommand)) << "the program is missing";
}

// The web pages ask the service for their address; only web addresses are opened, and any other
// says 21077. Without a service the pages are off; a failed call shows nothing.
TEST_F(HandOverCommands, WebPagesOpenOnlyWebAddresses) {
    EXPECT_FALSE(Enabled(kHelpSupportCommand));
    std::vector<std::string> opened;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<int> codes;
    std::optional<std::wstring> answer;
    frame_->Commands<CHandOverCommands>().SetPageAddressSource([&](int code) {
        codes.push_back(code);
        return answer;
    });
    answer = L"https://example.org/support";
    ASSERT_TRUE(Enabled(kHelpSupportCommand));
    Run(kHelpSupportCommand);
    answer = L"file:///etc/passwd";
    Run(kHelpTipsCommand);
    answer = std::nullopt;
    Run(kHelpSubscribeCommand);
    EXPECT_EQ(codes, (std::vector<int>{2, 32, 10}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/support"});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 21077));
}

// Help follows the focused pane; without the help book its commands are off.
TEST_F(HandOverCommands, HelpNeedsItsBookAndFollowsTheFocusedPane) {
    EXPECT_FALSE(Enabled(kContextHelpCommand));
    EXPECT_FALSE(Enabled(kHelpWhatsNewCommand));
    EXPECT_FALSE(Enabled(kReleaseNotesCommand));
    std::ofstream(folder_ / "program" / "LumvuePro3.htb") << "not a book";
    std::ofstream(folder_ / "program" / "ReleaseNotes.rtf") << "{\\rtf1 notes}";
    EXPECT_TRUE(Enabled(kContextHelpCommand));
    EXPECT_TRUE(Enabled(kReleaseNotesCommand));
    frame_->GetFileList()->SetFocus();
    Settle(2);
    frame_->Commands<CHandOverCommands>().ShowContextHelp();
    EXPECT_EQ(frame_->Commands<CHandOverCommands>().LastHelpTopic(), 20) << "the file list's topic";
    std::vector<std::string> opened;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Run(kReleaseNotesCommand);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], LinkForTarget((folder_ / "program" / "ReleaseNotes.rtf").string()));
}

// Commands of programs and libraries that are not installed are off.
TEST_F(HandOverCommands, MissingProgramsLeaveTheirCommandsOff) {
    for (int command : {kPhotoFrameCommand, kDeviceDetectorCommand, kVideoWizardCommand, kScreenCaptureToolCommand,
                        kUploaderCommand, kFileAssociationsCommand, kAcquireImagesCommand, kAcquireScannerCommand,
                        kAcquirePhoneCommand, kSoundEditCommand})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_FALSE(frame_->Commands<CHandOverCommands>().RunVideoWizard()) << "no library: the command ends silently";
    EXPECT_TRUE(messages_.empty());
}

// The import routine's answers 1 to 3 end the command; only 21655's 4 runs the scanner.
TEST_F(HandOverCommands, ImportAnswersAndTheScanner) {
    std::vector<int> kinds;
    int answer = 0, scans = 0;
    frame_->Commands<CHandOverCommands>().SetImportRoutine([&](IBrowser*, int kind, wxWindow*) {
        kinds.push_back(kind);
        return answer;
    }, {2, 5, 16, 17});
    frame_->Commands<CHandOverCommands>().SetScannerAcquisition([&] { ++scans; });
    for (answer = 1; answer <= 4; ++answer)
        for (int command : {kAcquireImagesCommand, kImportFromFolderCommand, kImportFromDeviceCommand}) Run(command);
    EXPECT_EQ(scans, 0) << "only the scanner import's 4 runs the scanner";
    for (answer = 1; answer <= 4; ++answer) Run(kImportFromScannerCommand);
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 3), (std::vector<int>{2, 5, 17}));
    EXPECT_EQ(kinds.back(), 16);
    EXPECT_TRUE(messages_.empty());
}

// Two pictures with sine clips beside them: toggle on the playing item stops it, toggle on
// another stops that and plays this one; stop is off while nothing plays; edit and delete need
// exactly one selected item in the list; delete takes the sound file's item out of the list.
TEST_F(HandOverCommands, SoundsPlayStopAndGo) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    const fs::path photos = folder_ / "photos";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    for (const auto& [name, hertz] : {std::pair{"a", 440}, {"b", 660}}) {
        wxImage picture(40, 30);
        ASSERT_TRUE(picture.SaveFile((photos / (std::string(name) + ".jpg")).string(), wxBITMAP_TYPE_JPEG));
        ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + (photos / (std::string(name) + ".wav")).string() +
                               " synth 60 sine " + std::to_string(hertz)).c_str()),
                  0);
    }
    CDirRefTable items;
    for (const char* name : {"a.jpg", "b.jpg", "a.wav"}) items.Add(manager_.GetDirEntry((photos / name).wstring()));
    ShowListing(*frame_, items);
    Settle(3);
    auto focus = [&](std::vector<int> indexes) {
        std::vector<int32_t> ids;
        for (int i : indexes) ids.push_back(items.GetAt(i)->GetUniqueID());
        frame_->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
        frame_->GetFileList()->SetFocus();
        Settle(2);
    };
    const int a = items.GetAt(0)->GetUniqueID(), b = items.GetAt(1)->GetUniqueID();
    focus({0});
    EXPECT_FALSE(Enabled(kSoundStopCommand)) << "nothing plays";
    ASSERT_TRUE(Enabled(kSoundPlayCommand));
    Run(kSoundPlayCommand);
    ASSERT_TRUE(frame_->Commands<CHandOverCommands>().IsSoundPlaying());
    EXPECT_EQ(frame_->Commands<CHandOverCommands>().MediaWindow()->GetItemValue(), a);
    EXPECT_EQ(ReadFile(frame_->AudioTempFile()), ReadFile(photos / "a.wav"));
    EXPECT_TRUE(Enabled(kSoundStopCommand));
    Run(kSoundToggleCommand);
    EXPECT_FALSE(frame_->Commands<CHandOverCommands>().IsSoundPlaying()) << "toggle on the item that plays stops it";

    Run(kSoundPlayCommand);
    focus({1});
    Run(kSoundToggleCommand);
    ASSERT_TRUE(frame_->Commands<CHandOverCommands>().IsSoundPlaying());
    EXPECT_EQ(frame_->Commands<CHandOverCommands>().MediaWindow()->GetItemValue(), b) << "toggle on another item plays its sound";
    Run(kSoundStopCommand);
    EXPECT_FALSE(frame_->Commands<CHandOverCommands>().IsSoundPlaying());

    frame_->Commands<CHandOverCommands>().SetSoundEditor([](const DirEntryRefCountPtr&, const std::wstring&) { return false; });
    EXPECT_TRUE(Enabled(kSoundEditCommand));
    EXPECT_TRUE(Enabled(kSoundDeleteCommand));
    focus({0, 1});
    EXPECT_FALSE(Enabled(kSoundEditCommand)) << "two selected";
    EXPECT_FALSE(Enabled(kSoundDeleteCommand)) << "two selected";

    // No keeps the sound; Yes deletes the file beside the picture and its item leaves the list.
    focus({0});
    boxAnswer_ = IDNO;
    Run(kSoundDeleteCommand);
    EXPECT_TRUE(fs::exists(photos / "a.wav"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 1299));
    boxAnswer_ = IDYES;
    Run(kSoundDeleteCommand);
    EXPECT_FALSE(fs::exists(photos / "a.wav"));
    EXPECT_TRUE(fs::exists(photos / "b.wav"));
    CDirRefTable listed;
    frame_->GetFileListController()->GetItems(&listed, TRUE);
    std::vector<std::wstring> names;
    for (int i = 0; i < listed.GetCount(); ++i) names.push_back(listed.GetAt(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.jpg", L"b.jpg"}));
    EXPECT_FALSE(Enabled(kSoundPlayCommand)) << "the picture has no sound any more";
}

namespace {
CBrowser* g_wizardFrame = nullptr;
bool g_secondStart = true;
// What the fake wizard calls while it runs: a second start of the command.
extern "C" void StartWizardAgain() { g_secondStart = g_wizardFrame->Commands<CHandOverCommands>().RunVideoWizard(); }
}  // namespace

// A wizard library built by the test beside the program: it gets the list's paths as a
// null-terminated array (one null for an empty list), and a second start while it runs says 108.
TEST_F(HandOverCommands, TheVideoWizardGetsTheListsPathsOnceAtATime) {
    if (std::system("command -v cc >/dev/null") != 0) GTEST_SKIP() << "no C compiler";
    const fs::path source = folder_ / "wizard.c", record = folder_ / "wizard.txt";
    std::ofstream(source) << "#include <stdio.h>\n#include <stdlib.h>\n#include <wchar.h>\n"
                             "int RunVCDWizard(void* parent, const wchar_t* const* paths) {\n"
                             "    int n = 0;\n    while (paths[n]) ++n;\n"
                             "    FILE* f = fopen(getenv(\"WIZARD_RECORD\"), \"w\");\n    fprintf(f, \"%d\\n\", n);\n"
                             "    for (int i = 0; i < n; ++i) fprintf(f, \"%ls\\n\", paths[i]);\n    fclose(f);\n"
                             "    void (*again)(void) = (void (*)(void))strtoull(getenv(\"WIZARD_AGAIN\"), 0, 16);\n"
                             "    again();\n    return 1;\n}\n";
    ASSERT_EQ(std::system(("cc -shared -fPIC -o '" + (folder_ / "program" / "libOstrevan.so").string() + "' '" +
                           source.string() + "'").c_str()),
              0);
    char again[32];
    std::snprintf(again, sizeof again, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&StartWizardAgain)));
    ::setenv("WIZARD_AGAIN", again, 1);
    ::setenv("WIZARD_RECORD", record.c_str(), 1);
    g_wizardFrame = frame_;
    ASSERT_TRUE(Enabled(kVideoWizardCommand));
    EXPECT_TRUE(frame_->Commands<CHandOverCommands>().RunVideoWizard());
    EXPECT_EQ(ReadFile(record), "0\n") << "an empty list: one null entry";
    EXPECT_FALSE(g_secondStart);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 108));
    ShowListing(*frame_, Items(2));
    Settle(2);
    EXPECT_TRUE(frame_->Commands<CHandOverCommands>().RunVideoWizard()) << "the wizard may start again once it ended";
    EXPECT_EQ(ReadFile(record), "2\n/photos/p0.jpg\n/photos/p1.jpg\n");
    ::unsetenv("WIZARD_AGAIN");
    ::unsetenv("WIZARD_RECORD");
}

}  // namespace
}  // namespace HandOverCommandsTest_cpp
