// The view's image commands in the real main frame, through their keys: turning the picture with
// the leave question, saving the turned picture (checked with exiftool, identify and the JPEG
// tools), deleting to the trash, copying, and handing the file to a stand-in main program.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <gio/gio.h>

#include "GlimvexApp/StartDecision.h"
#include "GlimvexViewer/ImageCommandRules.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "ImageSaving/SaveAs.h"
#include "Instance/Instance.h"
#include "FoundationUI/WindowHelpers.h"
#include "PViewFixture.h"

namespace PViewCommandsTest_cpp {
namespace {
namespace {

// The desktop's trash, default programs and background of these tests are their own: the toolkit
// reads the data and configuration folders and picks the settings store once, before any test
// runs, so they are set when the program loads and removed when the tests end.
std::string MakeOwnDataHome() {
    char pattern[] = "/tmp/lumvue-pview-data-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return "";
    ::setenv("XDG_DATA_HOME", made, 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(made) + "/config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // A run that only lists the tests ends through exit; a run of tests through the environment.
    std::atexit([] {
        std::error_code error;
        if (const char* home = std::getenv("XDG_DATA_HOME"); home && std::string(home).starts_with("/tmp/lumvue-pview-data-"))
            fs::remove_all(home, error);
    });
    return made;
}
const std::string kOwnDataHome = MakeOwnDataHome();

class RemoveOwnDataHome : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code error;
        if (!kOwnDataHome.empty()) fs::remove_all(kOwnDataHome, error);
    }
};
[[maybe_unused]] auto* const kDataHomeCleanUp = ::testing::AddGlobalTestEnvironment(new RemoveOwnDataHome);

std::string Tool(const std::string& command) { return Shell(command + " 2>/dev/null"); }

class PViewCommands : public PViewWindow {
protected:
    void SetUp() override {
        PViewWindow::SetUp();
        folder_ = root_ / ("commands-" + std::to_string(++made_));
        fs::create_directories(folder_);
        frame_->makeView = [this](CMainFrameWnd& frame, const std::wstring& path, int index) {
            auto view = std::make_unique<PView>(frame, path, index);
            view->askLeave = [this](bool okEnabled) {
                leaveOk_ = okEnabled;
                ++asked_;
                return leaveAnswer_;
            };
            view->askYesNo = [this](const std::wstring& text, const std::wstring&) {
                questions_.push_back(win::WideToUtf8(text));
                return yes_;
            };
            view->tell = [this](UINT text, UINT caption) { told_.push_back({text, caption}); };
            view_ = view.get();
            return view;
        };
    }
    void TearDown() override {
        SetSaveAsUi({});
        PViewWindow::TearDown();
    }
    // A picture of the test's folder made by ImageMagick.
    std::wstring Make(const std::string& name, const std::string& size, const std::string& colour) {
        const std::string path = (folder_ / name).string();
        EXPECT_EQ(std::system(("convert -size " + size + " xc:'" + colour +
                               "' -fill white -draw 'rectangle 0,0 20,10' '" + path + "'").c_str()),
                  0);
        return win::Utf8ToWide(path);
    }
    std::string Size(const std::string& path) { return Tool("identify -format '%wx%h' '" + path + "'"); }
    // A stand-in main program beside an InstallDir of its own: it writes its arguments and, when
    // `takesLock`, takes the main program's instance lock and holds it a while; otherwise it ends
    // without ever running as the main program.
    fs::path FakeMainProgram(bool takesLock) {
        const fs::path bin = folder_ / "bin", run = folder_ / "run", out = folder_ / "args";
        fs::create_directories(bin);
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
        ::setenv("GLIMVEX_FAKE_OUT", out.c_str(), 1);
        std::ofstream script(bin / "LumvuePro3");
        script << "#!/usr/bin/python3\nimport fcntl, os, sys, time\n"
                  "open(os.environ['GLIMVEX_FAKE_OUT'] + '.tmp', 'w').write('\\0'.join(sys.argv[1:]))\n"
                  "os.rename(os.environ['GLIMVEX_FAKE_OUT'] + '.tmp', os.environ['GLIMVEX_FAKE_OUT'])\n";
        if (takesLock)
            script << "os.makedirs(os.environ['XDG_RUNTIME_DIR'] + '/lumvue', mode=0o700, exist_ok=True)\n"
                      "f = open(os.environ['XDG_RUNTIME_DIR'] + '/lumvue/LumvuePro30-Instance.lock', 'w')\n"
                      "fcntl.lockf(f, fcntl.LOCK_EX)\n"
                      // Holds the lock until the test lets it go (ReleaseMainProgram), a minute at most.
                      "for _ in range(1200):\n"
                      "    if os.path.exists(os.environ['GLIMVEX_FAKE_OUT'] + '.release'): break\n"
                      "    time.sleep(0.05)\n";
        script.close();
        fs::permissions(bin / "LumvuePro3", fs::perms::owner_all);
        ::setenv("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1", 1);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, glimvex::kApplicationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const std::string folder = bin.string();
        const std::u16string dir(folder.begin(), folder.end());
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                       DWORD((dir.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
        return out;
    }
    // Lets the stand-in that holds the lock end, and waits until it has: no program outlives its test.
    void ReleaseMainProgram(const fs::path& out) {
        std::ofstream(out.string() + ".release").close();
        EXPECT_TRUE(PumpUntil([] { return instance::IsMainProgramAbsent(); }, 20000));
    }
    // Counts the frame's paints from now on.
    void CountPaints() {
        frame_->GetHwnd()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints_;
            e.Skip();
        });
    }

    static inline int made_ = 0;
    int paints_ = 0;
    fs::path folder_;
    int leaveAnswer_ = IDCANCEL, asked_ = 0;
    bool leaveOk_ = false, yes_ = true;
    std::vector<std::string> questions_;
    std::vector<std::pair<UINT, UINT>> told_;
};

TEST_F(PViewCommands, TurnsAddUpAndDiscardingReadsTheFileAgain) {
    const std::wstring a = Make("a.jpg", "300x200", "rgb(40,120,200)");
    Make("b.jpg", "64x64", "red");
    OpenFile(a, 2);
    EXPECT_EQ(Pane(3).substr(0, 7), "300x200");
    Keys("ctrl+alt+Left ctrl+alt+Left ctrl+alt+Right");
    EXPECT_EQ(view_->GetRotation(), -90);
    EXPECT_EQ(Pane(3).substr(0, 7), "200x300");
    // The turned picture: the white block is now at the bottom left.
    const wxImage shot = Grab(view_->GetImageView()->GetImageWindow());
    EXPECT_GT(looks::PixelAt(shot, 2, shot.GetHeight() - 3).Green(), 200);
    EXPECT_LT(looks::PixelAt(shot, 2, 2).Green(), 160);

    // Cancel stays on the turned picture.
    leaveAnswer_ = IDCANCEL;
    Keys("Right");
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(leaveOk_);
    EXPECT_EQ(Pane(0), "1/2");
    EXPECT_EQ(view_->GetRotation(), -90);

    // The file changes meanwhile; discarding shows the file as it is now.
    Make("a.jpg", "500x100", "rgb(20,200,20)");
    leaveAnswer_ = 1007;
    Keys("F5");
    EXPECT_FALSE(view_->HasRotatedCopy());
    PumpUntil([this] { return Pane(3).rfind("500x100", 0) == 0; }, 5000);
    EXPECT_EQ(Pane(3).substr(0, 7), "500x100");
    const wxImage fresh = Grab(view_->GetImageView()->GetImageWindow());
    EXPECT_GT(looks::PixelAt(fresh, fresh.GetWidth() / 2, fresh.GetHeight() / 2).Green(), 170);
    // Without a turn the view is left without a question.
    Keys("Right");
    EXPECT_EQ(asked_, 2);
    EXPECT_EQ(Pane(0), "2/2");
}

// The leave dialog as it runs: whether its Save button is enabled and how it looks; Cancel ends it.
struct LeaveDialogLook {
    bool okEnabled = false;
    wxImage shot;
};
LeaveDialogLook CancelLeaveDialog(PView& view) {
    LeaveDialogLook look;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->GetName() == "LeaveImage" &&
                                                              dialog->IsShownOnScreen()) {
                driver.Stop();
                look.okEnabled = dialog->FindWindow(wxID_OK)->IsEnabled();
                look.shot = Grab(dialog);
                dialog->EndModal(wxID_CANCEL);
                return;
            }
    });
    driver.Start(100);
    EXPECT_FALSE(view.ConfirmLeaveImage());
    return look;
}

TEST_F(PViewCommands, TheLeaveDialogOverATurnedPicture) {
    const std::wstring a = Make("a.jpg", "300x200", "rgb(40,120,200)");
    OpenFile(a, 1);
    Keys("ctrl+alt+Right");
    view_->askLeave = nullptr;  // the real dialog
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        ::setenv("GTK_THEME", theme, 1);
        const LeaveDialogLook look = CancelLeaveDialog(*view_);
        EXPECT_TRUE(look.okEnabled);
        ASSERT_TRUE(look.shot.IsOk());
        EXPECT_TRUE(looks::TextIsReadable(look.shot, wxRect(0, 0, look.shot.GetWidth(), look.shot.GetHeight() / 2)));
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
            look.shot.SaveFile((fs::path(keep) / (std::string("leave-") + (theme[7] ? "dark" : "light") + ".png")).string(),
                               wxBITMAP_TYPE_PNG);
    }
    EXPECT_EQ(view_->GetRotation(), 90) << "cancel keeps the turn";

    // A RAW file is never replaced: Save is disabled. The program hands RAW files to the main
    // program and its listing leaves them out, so the view is made over one directly, unlisted.
    const fs::path dng = folder_ / "camera.dng";
    fs::copy_file(fs::path(LUMVUE_RAW_FIXTURES) / "preview.dng", dng);
    TearDown();  // a frame of its own, whose first view is made at once
    SetUp();
    frame_->isViewable = [](const std::wstring&) { return true; };
    frame_->OpenPath(win::Utf8ToWide(dng.string()));
    frame_->KillTimer(PView::kDiscoveryTimer);
    Settle();
    ASSERT_TRUE(view_->IsRawEntry());
    ASSERT_EQ(view_->Rotate(90), 1);
    view_->askLeave = nullptr;
    EXPECT_FALSE(CancelLeaveDialog(*view_).okEnabled);
    // An OK that reaches the view anyway replaces nothing.
    view_->askLeave = [](bool) { return IDOK; };
    const auto before = fs::last_write_time(dng);
    EXPECT_FALSE(view_->ConfirmLeaveImage());
    EXPECT_EQ(fs::last_write_time(dng), before);
    EXPECT_TRUE(view_->HasRotatedCopy());
}

// The standard decoder's "ExifRotate" in the hive, as its workers read it again.
void SetExifRotate(CPlugInManager& manager, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kStandardDecoderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"ExifRotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    manager.ReloadDecoderOptions();
}

// The save-as dialog as the user works it: once it runs its modal loop, the target is typed in
// and OK pressed.
class SaveAsDriver {
public:
    explicit SaveAsDriver(const fs::path& target) {
        timer_.Bind(wxEVT_TIMER, [this, target](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CSaveAsDialog*>(top); dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
                    timer_.Stop();
                    dialog->SetPath(win::Utf8ToWide(target.string()));
                    dialog->EndModal(wxID_OK);
                    driven = true;
                    return;
                }
        });
        timer_.Start(100);
    }
    bool driven = false;

private:
    wxTimer timer_;
};

TEST_F(PViewCommands, SavingTheTurnedPicture) {
    // A JPEG of known pixels with EXIF Orientation 6, made by the JPEG tools and exiftool; the
    // tools' files lie outside the viewer's folder.
    const std::string source = (folder_ / "turned.jpg").string();
    ASSERT_EQ(std::system(("convert -size 96x64 gradient:red-blue -fill white -draw 'rectangle 0,0 30,15' ppm:- | "
                           "cjpeg -quality 95 > '" + source + "' && exiftool -q -overwrite_original -Orientation#=6 '" +
                           source + "'").c_str()),
              0);
    const fs::path scratch = folder_.string() + "-tools";
    fs::create_directories(scratch);
    struct Case {
        DWORD exifRotate;
        const char* orientation;  // in the saved copy
        const char* shownSize;    // before the turn
        int net;                  // the turn of the stored pixels into the copy's
    };
    // On: the decoder turns upright and the copy says so. Off: the stored pixels are shown and
    // only our turn is applied; the tag stays as it was.
    const Case cases[] = {{1, "1\n", "64x96", 0}, {0, "6\n", "96x64", 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ExifRotate " << c.exifRotate);
        SetExifRotate(*manager_, c.exifRotate);
        OpenFile(win::Utf8ToWide(source), 1);
        EXPECT_EQ(Pane(3).substr(0, 5), c.shownSize);
        Keys("ctrl+alt+Left");
        const fs::path copy = folder_ / "copy" / ("left-" + std::to_string(c.exifRotate) + ".jpg");
        fs::create_directories(copy.parent_path());
        SaveAsDriver dialog(copy);  // the real dialog, in its modal loop
        Keys("ctrl+s");
        EXPECT_TRUE(dialog.driven);
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(Tool("exiftool -s3 -n -Orientation '" + copy.string() + "'"), c.orientation);
        // The copy holds what the view showed: the shown picture turned left.
        const CDIBPtr upright = view_->GetImageView()->GetImage()->GetPageDIB(-1);
        EXPECT_EQ(Size(copy.string()), std::to_string(upright->GetWidth()) + "x" + std::to_string(upright->GetHeight()));
        // Against the JPEG tools: the stored pixels turned as the decoder and the turn did together.
        const std::string expected = (scratch / "expected.ppm").string(), got = (scratch / "got.ppm").string();
        ASSERT_EQ(std::system(("djpeg '" + copy.string() + "' > '" + got + "'").c_str()), 0);
        const std::string turn = c.net ? "jpegtran -rotate " + std::to_string(c.net) + " '" + source + "' | djpeg"
                                       : "djpeg '" + source + "'";
        ASSERT_EQ(std::system((turn + " > '" + expected + "'").c_str()), 0);
        const std::string psnr = Shell("compare -metric PSNR '" + got + "' '" + expected + "' null: 2>&1");
        EXPECT_GT(std::atof(psnr.c_str()), 40.0) << psnr;
        EXPECT_EQ(view_->GetLastSaveFolder(), win::Utf8ToWide(copy.parent_path().string()));
        EXPECT_FALSE(view_->HasRotatedCopy());
    }
    SetExifRotate(*manager_, 1);
}

TEST_F(PViewCommands, ReplacingNeedsWritePermission) {
    const std::wstring a = Make("a.jpg", "300x200", "rgb(40,120,200)");
    const std::string path = win::WideToUtf8(a);
    // Not ours to write: read-only for a user, immutable for root (who writes any mode).
    const bool root = ::geteuid() == 0;
    if (root) ASSERT_EQ(std::system(("chattr +i '" + path + "'").c_str()), 0);
    else ::chmod(path.c_str(), 0444);
    OpenFile(a, 1);
    Keys("ctrl+alt+Right");
    leaveAnswer_ = IDOK;
    EXPECT_FALSE(view_->ConfirmLeaveImage());
    EXPECT_EQ(told_, (std::vector<std::pair<UINT, UINT>>{{148u, 149u}}));
    EXPECT_TRUE(view_->HasRotatedCopy()) << "the turn stays";
    EXPECT_EQ(Size(path), "300x200");
    // Writable: OK replaces the file in place, with the turned pixels.
    if (root) ASSERT_EQ(std::system(("chattr -i '" + path + "'").c_str()), 0);
    else ::chmod(path.c_str(), 0644);
    told_.clear();
    EXPECT_TRUE(view_->ConfirmLeaveImage());
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(Size(path), "200x300");
    EXPECT_FALSE(view_->HasRotatedCopy());
}

TEST_F(PViewCommands, DeleteMovesToTheTrashOrAsksBeforeDeletingForGood) {
    const fs::path data = std::getenv("XDG_DATA_HOME");
    const std::wstring a = Make("a.jpg", "64x64", "red");
    Make("b.jpg", "64x64", "green");
    Make("c.jpg", "64x64", "blue");
    OpenFile(a, 3);
    Keys("End");
    EXPECT_EQ(Pane(0), "3/3");
    Keys("Delete");
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find((folder_ / "c.jpg").string()), std::string::npos) << questions_[0];
    EXPECT_FALSE(fs::exists(folder_ / "c.jpg"));
    EXPECT_TRUE(fs::exists(data / "Trash/files/c.jpg"));
    EXPECT_TRUE(fs::exists(data / "Trash/info/c.jpg.trashinfo"));
    EXPECT_EQ(Pane(0), "2/2") << "the last deleted: the one before";
    EXPECT_EQ(Title(), "b.jpg - Glimvex");

    // No trash on the file's volume: asked again, and No keeps the file.
    view_->trash = [](const std::wstring&) { return DWORD(ERROR_NOT_SUPPORTED); };
    yes_ = true;
    questions_.clear();
    view_->askYesNo = [this](const std::wstring& text, const std::wstring&) {
        questions_.push_back(win::WideToUtf8(text));
        return questions_.size() == 1;
    };
    Keys("Home Delete");
    ASSERT_EQ(questions_.size(), 2u);
    EXPECT_NE(questions_[1].find("no trash"), std::string::npos) << questions_[1];
    EXPECT_TRUE(fs::exists(folder_ / "a.jpg"));
    EXPECT_EQ(Pane(0), "1/2");
    // Yes deletes it for good; the new first shows.
    view_->askYesNo = [](const std::wstring&, const std::wstring&) { return true; };
    Keys("Delete");
    EXPECT_FALSE(fs::exists(folder_ / "a.jpg"));
    EXPECT_FALSE(fs::exists(data / "Trash/files/a.jpg"));
    EXPECT_EQ(Pane(0), "1/1");
    EXPECT_EQ(Title(), "b.jpg - Glimvex");
}

TEST_F(PViewCommands, CopyPutsThePictureOnTheClipboard) {
    const std::wstring a = Make("a.jpg", "120x80", "rgb(200,40,40)");
    OpenFile(a, 1);
    Keys("ctrl+c");
    EXPECT_TRUE(told_.empty());
    PumpUntil([] { return false; }, 200);
    // xclip asks this program for the clipboard: the toolkit answers while it runs.
    std::string types;
    bool done = false;
    std::thread reader([&] {
        types = Tool("timeout 5 xclip -selection clipboard -t TARGETS -o");
        done = true;
    });
    PumpUntil([&] { return done; }, 8000);
    reader.join();
    EXPECT_NE(types.find("image/png"), std::string::npos) << types;
}

TEST_F(PViewCommands, EnterHandsThePathToTheMainProgramAsOneArgument) {
    const fs::path out = FakeMainProgram(true);
    const std::wstring odd = Make("a\" \"b c.jpg", "64x64", "red");
    OpenFile(odd, 1);
    ASSERT_TRUE(instance::IsMainProgramAbsent());
    Keys("Return");
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(out); }, 5000));
    std::ifstream in(out);
    const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, std::string("/si") + '\0' + win::WideToUtf8(odd));
    EXPECT_TRUE(view_->IsWaitingForMainProgram());
    // The viewer closes about a second after the stand-in holds the lock; it paints meanwhile.
    ASSERT_TRUE(PumpUntil([] { return !instance::IsMainProgramAbsent(); }, 5000));
    const auto held = std::chrono::steady_clock::now();
    CountPaints();
    frame_->GetHwnd()->Refresh();
    ASSERT_TRUE(PumpUntil([this] { return frame_->IsClosed(); }, 5000));
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - held);
    EXPECT_GE(waited.count(), 600);
    EXPECT_GT(paints_, 0);
    ReleaseMainProgram(out);
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(PViewCommands, AMainProgramThatNeverRunsIsWaitedForElevenSecondsWithTheWindowAnswering) {
    const fs::path out = FakeMainProgram(false);
    const std::wstring a = Make("a.jpg", "64x64", "red");
    OpenFile(a, 1);
    Keys("Return");
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(out); }, 5000));
    EXPECT_TRUE(view_->IsWaitingForMainProgram());
    // Each second the window is asked to paint and does; the viewer stays open for ten seconds.
    CountPaints();
    auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
    };
    int asks = 0;
    while (since() < 10000 && !frame_->IsClosed()) {
        frame_->GetHwnd()->Refresh();
        ++asks;
        PumpUntil([this] { return frame_->IsClosed(); }, 1000);
    }
    EXPECT_FALSE(frame_->IsClosed()) << "closed after " << since() << " ms";
    EXPECT_GE(paints_, asks - 1) << "the window kept painting";
    // Then it closes about a second after the ten seconds of waiting.
    ASSERT_TRUE(PumpUntil([this] { return frame_->IsClosed(); }, 3000));
    EXPECT_LT(since(), 12500);
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

namespace {

std::string Background(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

bool Greyed(CMainFrameWnd& frame, UINT command) {
    return (frame.GetMenu()->GetMenuState(command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

TEST_F(PViewCommands, WallpaperGoesToTheDesktopAndComesBack) {
    GSettings* settings = g_settings_new("org.gnome.desktop.background");
    g_settings_set_string(settings, "picture-uri", "file:///usr/share/before.png");
    g_settings_set_string(settings, "picture-options", "zoom");
    const std::wstring a = Make("a.jpg", "240x160", "rgb(40,160,40)");
    OpenFile(a, 1);
    for (UINT command : {4403u, 4404u, 4405u, 32772u}) EXPECT_FALSE(Greyed(*frame_, command)) << command;
    EXPECT_TRUE(Greyed(*frame_, 4400));  // printing stays off

    Keys("ctrl+alt+w");  // scaled to the screen
    const std::string uri = Background(settings, "picture-uri");
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    ASSERT_NE(path, nullptr) << uri;
    const std::string file = path;
    g_free(path);
    EXPECT_EQ(file, kOwnDataHome + "/lumvue/Vyk Wallpaper.bmp");
    EXPECT_EQ(Background(settings, "picture-uri-dark"), uri);
    EXPECT_EQ(Tool("identify -format '%m %wx%h' '" + file + "'"), "BMP3 1620x1080");
    // The picture's colour reaches the file (ImageMagick reads it).
    EXPECT_EQ(Tool("convert '" + file + "' -crop 1x1+800+800 -format '%[fx:int(255*g)>120 && int(255*r)<80]' info:"), "1");

    Keys("ctrl+r");  // the one before comes back
    EXPECT_EQ(Background(settings, "picture-uri"), "file:///usr/share/before.png");
    EXPECT_EQ(Background(settings, "picture-options"), "zoom");
    EXPECT_TRUE(told_.empty());
    g_object_unref(settings);
}

TEST_F(PViewCommands, TheAssociationCommandMakesGlimvexTheDefault) {
    // A program folder of its own: the description, a viewer, and our desktop entry installed.
    const fs::path program = folder_ / "program";
    fs::create_directories(program / "Resources");
    fs::copy_file(fs::path(GLIMVEX_RESOURCES).parent_path().parent_path() / "LumvuePro.sip", program / "Resources" / "LumvuePro.sip");
    std::ofstream(program / "Glimvex") << "#!/bin/sh\n";
    ::chmod((program / "Glimvex").c_str(), 0755);
    const fs::path applications = fs::path(kOwnDataHome) / "applications";
    fs::create_directories(applications);
    fs::copy_file(fs::path(LUMVUE_DESKTOP_DIR) / "glimvex.desktop",
                  applications / "glimvex.desktop", fs::copy_options::overwrite_existing);
    // The desktop takes an entry only when its program is on the path.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (program.string() + ":" + oldPath).c_str(), 1);

    const std::wstring a = Make("a.jpg", "120x80", "rgb(40,40,160)");
    OpenFile(a, 1);
    view_->programFolder = folder_;  // no description here: not offered
    EXPECT_FALSE(view_->Offers(32800));
    std::vector<std::string> listed;
    bool cameIn = false;
    view_->programFolder = program;
    view_->askAssociations = [&](const std::vector<std::string>& types, bool& keepChecking) {
        listed = types;
        cameIn = keepChecking;
        keepChecking = false;
        return shell::AssociationAnswer::Yes;
    };
    EXPECT_TRUE(view_->Offers(32800));
    glimvex::ViewerSettings::Instance().VerifyFileAssocs = 1;
    ::PostMessage(frame_->GetHwnd(), WM_COMMAND, MAKEWPARAM(32800, 0), 0);
    PumpUntil([&] { return !listed.empty(); }, 3000);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "image/jpeg"), listed.end());
    EXPECT_TRUE(cameIn);
    EXPECT_EQ(glimvex::ViewerSettings::Instance().VerifyFileAssocs, 0u);  // as the user left it
    EXPECT_NE(Tool("gio mime image/jpeg").find("glimvex.desktop"), std::string::npos) << Tool("gio mime image/jpeg");
    ::setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace
}  // namespace PViewCommandsTest_cpp
