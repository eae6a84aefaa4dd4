// Glimvex started as `make glimvex` starts it, two processes at a time, in hermetic folders: where
// each start goes, with a stand-in LumvuePro3 beside the program that writes its argument vector.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Controls/menus/MenuTemplate.h"
#include "Foundation/ResourceBundle.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexApp/StartSteps.h"
#include "Instance/Instance.h"
#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace GlimvexProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The save-as dialog's "Keep the file date" box, below the preview at its right.
const wxPoint kKeepDateBox(460, 316);

class GlimvexProgram : public testing_program::ProgramHarness {
protected:
    GlimvexProgram() : ProgramHarness("", "glimvex-test") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        // The program runs from a folder of the test's own, so that what lies beside it (the main
        // program, the bundle, the plug-ins) is the test's.
        const fs::path built = fs::path(LUMVUE_GLIMVEX).parent_path();
        bin_ = root_ / "bin";
        fs::create_directories(bin_ / "PlugIns");
        fs::create_directories(bin_ / "Resources/1033");
        fs::copy_file(LUMVUE_GLIMVEX, bin_ / "Glimvex");
        fs::copy(built / "Resources/1033/Glimvex", bin_ / "Resources/1033/Glimvex", fs::copy_options::recursive);
        fs::copy_file(built / "PlugIns/IDE_VykStd.apl", bin_ / "PlugIns/IDE_VykStd.apl");
        fs::create_symlink(built / "lumvue-plugin-host", bin_ / "lumvue-plugin-host");
        program_ = (bin_ / "Glimvex").string();
        // The stand-in main program: its folder, then each argument, NUL-terminated.
        fake_ = root_ / "fake-args";
        SetEnvironment("GLIMVEX_FAKE_OUT", fake_.string());
        std::ofstream(bin_ / "LumvuePro3") << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$GLIMVEX_FAKE_OUT.tmp\"\n"
                                              "mv \"$GLIMVEX_FAKE_OUT.tmp\" \"$GLIMVEX_FAKE_OUT\"\n";
        fs::permissions(bin_ / "LumvuePro3", fs::perms::owner_all);
        picture_ = (root_ / "pictures/red.jpg").string();
        Output("convert -size 64x48 xc:'#d02020' " + picture_);
        // No question of the file-type check over the windows the tests look at.
        SetVerifyFileAssocs(0);
    }
    void SetVerifyFileAssocs(DWORD value) {
        SetValue(HKEY_CURRENT_USER, glimvex::kApplicationKey, L"VerifyFileAssocs", REG_DWORD, &value, sizeof value);
        // The application key is read only when the viewer key exists.
        const int32_t shown = 1;
        SetValue(HKEY_CURRENT_USER, glimvex::kViewerKey, L"ShowToolbar", REG_BINARY, &shown, sizeof shown);
    }

    // The stand-in's folder and argument vector once it ran, waiting up to 5 s.
    std::optional<std::vector<std::string>> FakeRun(std::chrono::milliseconds wait = 5s) {
        for (auto waited = 0ms; !fs::exists(fake_) && waited < wait; waited += 20ms) std::this_thread::sleep_for(20ms);
        if (!fs::exists(fake_)) return std::nullopt;
        const std::string text = ReadFile(fake_);
        fs::remove(fake_);
        const size_t line = text.find('\n');
        std::vector<std::string> run{text.substr(0, line)};
        for (size_t start = line + 1; start < text.size();) {
            const size_t end = text.find('\0', start);
            run.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return run;
    }
    void SetValue(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
        registry::CloseHives();  // the programs open the hives themselves
    }
    void SetUseSnapvu(DWORD value) {
        SetValue(HKEY_CURRENT_USER, glimvex::kApplicationKey, L"UseSnapvu", REG_DWORD, &value, sizeof value);
    }
    void SetInstallDir(const std::string& folder) {
        SetEnvironment("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1");
        const std::u16string text(folder.begin(), folder.end());  // ASCII in these tests
        SetValue(HKEY_LOCAL_MACHINE, glimvex::kApplicationKey, L"InstallDir", REG_SZ, text.c_str(),
                 DWORD((text.size() + 1) * sizeof(char16_t)));
    }
    // The frame's caption names the file it shows.
    std::string FindFrame(pid_t pid) { return FindWindow(pid, " - Glimvex$"); }
    static std::string Title(const std::string& window) {
        std::string title = Output("xdotool getwindowname " + window + " 2>/dev/null");
        while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
        return title;
    }
    static bool WaitForTitle(const std::string& window, const std::string& title) {
        for (int i = 0; i < 150 && Title(window) != title; ++i) std::this_thread::sleep_for(20ms);
        return Title(window) == title;
    }
    // The visible window of that title that is not `frame`; empty when none came within 10 s.
    std::string FindDialog(pid_t pid, const std::string& title, const std::string& frame) {
        for (int i = 0; i < 200; ++i) {
            std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                          " --name '" + title + "' 2>/dev/null"));
            for (std::string id; std::getline(ids, id);)
                if (id != frame) return id;
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    static void Keys(const std::string& window, const std::string& keys) {
        Output("xdotool windowfocus --sync " + window + " key --clearmodifiers --delay 200 " + keys);
    }
    // The four-byte values of the viewer key, by name, as the hive holds them.
    std::map<std::string, int32_t> StoredValues() {
        std::map<std::string, int32_t> values;
        std::istringstream rows(Output("sqlite3 -separator ' ' '" + (root_ / "reg/user.db").string() +
                                       "' \"select name, hex(data) from vals where length(data) = 4\""));
        for (std::string name, hex; rows >> name >> hex;) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = (v << 8) | uint32_t(std::stoul(hex.substr(size_t(i) * 2, 2), nullptr, 16));
            values[name] = int32_t(v);
        }
        return values;
    }
    // A screenshot of the frame kept for a person to look at (LUMVUE_KEEP_SHOTS names a folder).
    wxImage Look(const std::string& frame, const std::string& name) {
        wxImage shot = Shot(frame, name);
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS")) fs::copy_file(root_ / name, fs::path(keep) / name,
                                                                              fs::copy_options::overwrite_existing);
        return shot;
    }

    // The name box at the save-as dialog's top, clicked, its text replaced by `file`'s bare name:
    // the chooser opens in the picture's folder, and a name without a folder opens no completion
    // list.
    void TypeSaveName(const std::string& dialog, const fs::path& file) {
        ActAndSettle(dialog, [&] {
            Output("xdotool windowfocus --sync " + dialog + " mousemove --window " + dialog + " 250 32 click 1");
        });
        ActAndSettle(dialog, [&] {
            Output("xdotool key --clearmodifiers ctrl+a type --delay 50 '" + file.filename().string() + "'");
        });
    }
    // Return in the save-as dialog until `file` is written. A path typed into the chooser may open
    // its completion list, which takes the first Return, and a loaded machine may lose keys: the
    // dialog still open after a while gets a second Return, then the name typed again.
    void SaveUntilWritten(const std::string& dialog, const fs::path& file) {
        for (int attempt = 0; attempt < 4 && !fs::exists(file); ++attempt) {
            if (attempt == 2) TypeSaveName(dialog, file);
            Keys(dialog, "Return");
            testing_program::WaitUntil([&] { return fs::exists(file); }, 8s, 20ms);
            if (!testing_program::IsWindowViewable(dialog)) break;
        }
    }

    fs::path bin_, fake_;
    std::string picture_;
};

// Every start that belongs to the main program starts it with the start's own arguments, in its
// folder; nothing is shown here.
TEST_F(GlimvexProgram, StartsThatGoToTheMainProgram) {
    const std::string tricky = (root_ / "pictures/a \"quoted\" name  with blanks.jpg").string();
    std::ofstream(tricky) << "x";
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    SetUseSnapvu(0);
    const Row offRows[] = {
        {"UseSnapvu 0 with a viewable file", {picture_}, {picture_}},
        {"a file name with quotes and blanks", {tricky}, {tricky}},
    };
    for (const auto& row : offRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Run(row.args), 0) << ReadFile(root_ / "second.log");
        const auto run = FakeRun();
        ASSERT_TRUE(run);
        EXPECT_EQ((*run)[0], bin_.string()) << "its own folder";
        EXPECT_EQ(std::vector<std::string>(run->begin() + 1, run->end()), row.expected);
    }

    // Files the viewer does not show itself.
    const std::string pdf = (root_ / "pictures/red.PDF").string();
    const std::string raw = (root_ / "pictures/camera.dng").string();
    fs::copy_file(picture_, pdf);
    fs::copy_file(picture_, raw);
    SetUseSnapvu(1);
    const Row rows[] = {
        {"no argument", {}, {}},
        {"a main-program switch first", {"/si", "x.jpg"}, {"/si", (root_ / "elsewhere/x.jpg").string()}},
        {"a PDF holding a JPEG", {pdf}, {pdf}},
        {"a RAW file", {raw}, {raw}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Run(row.args, root_ / "elsewhere"), 0) << ReadFile(root_ / "second.log");
        const auto run = FakeRun();
        ASSERT_TRUE(run);
        EXPECT_EQ(std::vector<std::string>(run->begin() + 1, run->end()), row.expected);
    }

    {
        SCOPED_TRACE("a main program runs");
        instance::InstanceLock mainProgram(instance::kMainProgramInstance);
        ASSERT_TRUE(mainProgram.Held());
        EXPECT_EQ(Run({picture_}), 0) << ReadFile(root_ / "second.log");
        const auto run = FakeRun();
        ASSERT_TRUE(run);
        EXPECT_EQ(std::vector<std::string>(run->begin() + 1, run->end()), std::vector<std::string>{picture_});
    }

    SetUseSnapvu(0);
    SetInstallDir((root_ / "nowhere").string());
    EXPECT_EQ(Run({picture_}), 2) << "InstallDir names no main program";
    EXPECT_FALSE(FakeRun(200ms));
}

// The first start shows its frame with its bars; a second start's picture is opened in it (its
// caption names it), a second start's PDF goes to the main program and the first closes. The frame
// looks the same in the light and the dark theme (its bars and view draw the viewer's own look).
TEST_F(GlimvexProgram, FrameBarsHandOversAndClose) {
    Output("touch -t 202601021530 " + picture_);  // the status bar's date
    const std::string other = (root_ / "pictures/other.jpg").string();
    fs::copy_file(picture_, other);
    const std::string pdf = (root_ / "pictures/leaflet.pdf").string();
    fs::copy_file(picture_, pdf);
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "first.log";
        fs::remove(log);
        // From the test's folder, whose main program is the stand-in.
        const pid_t first = Start({picture_}, log);
        const std::string frame = FindFrame(first);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        EXPECT_EQ(Title(frame), "red.jpg - Glimvex");
        // A dock ties the window to its menu entry by the class the entry names.
        const std::string entryClass =
            testing_program::DesktopEntryValue(LUMVUE_DESKTOP_DIR + "/glimvex.desktop", "StartupWMClass");
        EXPECT_EQ(entryClass, "Glimvex");
        EXPECT_EQ(testing_program::WindowClass(frame), std::pair(entryClass, entryClass));
        // The menu bar, both tool bars, the view with the picture and the status bar, as the
        // reference has them (the status bar's date differs from run to run).
        EXPECT_LT(WaitForLook(frame, GLIMVEX_APP_REFERENCES + "/glimvex-frame.png", 1500), 1500);
        const wxImage shot = Look(frame, std::string("glimvex-") + (theme[7] ? "dark" : "light") + ".png");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_EQ(shot.GetWidth(), 640);
        EXPECT_EQ(shot.GetHeight(), 480);
        const wxColour bar = looks::PixelAt(shot, 320, 40);
        EXPECT_LT(looks::Luminance(bar.Red(), bar.Green(), bar.Blue()), 0.3) << "the bars' dark look";
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(0, 0, 200, 20))) << "the menu bar";
        const wxColour picture = looks::PixelAt(shot, 320, 240);
        EXPECT_GT(picture.Red(), 180) << "the picture, at its own size in the middle";
        EXPECT_LT(picture.Green(), 80);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(0, 460, 300, 20))) << "the status bar";

        // A second start's picture: the first shows it.
        EXPECT_EQ(Run({other}), 0) << ReadFile(root_ / "second.log");
        EXPECT_TRUE(WaitForTitle(frame, "other.jpg - Glimvex")) << ReadFile(log);
        EXPECT_FALSE(FakeRun(100ms)) << "nothing went to the main program";
        // A second start's PDF: the first hands it to the main program and ends.
        EXPECT_EQ(Run({pdf}), 0) << ReadFile(root_ / "second.log");
        const auto run = FakeRun();
        ASSERT_TRUE(run) << ReadFile(log);
        EXPECT_EQ(std::vector<std::string>(run->begin() + 1, run->end()), std::vector<std::string>{pdf});
        EXPECT_EQ(Wait(first), 1) << ReadFile(log);
        fs::remove(root_ / "second.log");
    }
}

// Ctrl+O opens the file dialog in the shown file's folder; cancelled, the picture stays. Escape
// closes the program, and the hive holds where the frame was.
TEST_F(GlimvexProgram, OpenDialogEscapeAndThePlacement) {
    const fs::path log = root_ / "keys.log";
    const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
    const std::string frame = FindFrame(viewer);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    Output("xdotool windowmove --sync " + frame + " 50 60 windowsize --sync " + frame + " 700 500");
    // The frame has taken its new place once it is painted at its new size.
    SettledShot(frame);
    Keys(frame, "ctrl+o");
    const std::string dialog = FindDialog(viewer, "^Open a Picture$", frame);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    Keys(dialog, "Escape");
    for (int i = 0; i < 100 && !Output("xdotool search --onlyvisible --name '^Open a Picture$' 2>/dev/null").empty(); ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(Output("xdotool search --onlyvisible --name '^Open a Picture$' 2>/dev/null").empty());
    EXPECT_EQ(Title(frame), "red.jpg - Glimvex") << "a cancel with a picture shown keeps it";

    Keys(frame, "Escape");
    EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    const auto values = StoredValues();
    EXPECT_EQ(values.at("PViewWndPos"), 5);
    EXPECT_EQ(values.at("ViewWndPosX"), 50);
    EXPECT_EQ(values.at("ViewWndPosY"), 60);
    EXPECT_EQ(values.at("ViewWndWidth"), 700);
    EXPECT_EQ(values.at("ViewWndHeight"), 500);
    EXPECT_EQ(values.at("FullScreen"), 0);
}

// The keys of the view in the program as started: Home, Space, End and Backspace step through the
// folder; F enters full screen and Escape leaves it, then closes.
TEST_F(GlimvexProgram, KeysStepThroughTheFolder) {
    Output("convert -size 64x48 xc:'#2020d0' " + (root_ / "pictures/blue.jpg").string());
    Output("convert -size 900x700 xc:'#20d020' " + (root_ / "pictures/green.jpg").string());
    const fs::path log = root_ / "keys.log";
    const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
    const std::string frame = FindFrame(viewer);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_EQ(Title(frame), "red.jpg - Glimvex");
    // Home does nothing until the folder is listed, then shows its first file.
    bool listed = false;
    for (int i = 0; i < 10 && !listed; ++i) {
        Keys(frame, "Home");
        listed = WaitForTitle(frame, "blue.jpg - Glimvex");
    }
    ASSERT_TRUE(listed) << Title(frame);
    const std::pair<const char*, const char*> steps[] = {
        {"Home", "blue.jpg"}, {"space", "green.jpg"}, {"End", "red.jpg"}, {"BackSpace", "green.jpg"},
        {"space", "red.jpg"}, {"space", "blue.jpg"},  // from the last: the first
    };
    for (const auto& [key, shown] : steps) {
        Keys(frame, key);
        EXPECT_TRUE(WaitForTitle(frame, std::string(shown) + " - Glimvex")) << key << ": " << Title(frame);
    }
    const std::string screen = Output("xdotool getdisplaygeometry");
    Keys(frame, "f");
    std::string geometry;
    for (int i = 0; i < 100; ++i) {
        geometry = Output("xdotool getwindowgeometry " + frame);
        if (geometry.find(screen.substr(0, screen.find(' ')) + "x") != std::string::npos) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(geometry.find("Geometry: " + screen.substr(0, screen.find(' ')) + "x"), std::string::npos)
        << geometry << " on " << screen;
    Keys(frame, "Escape");
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] {
            return Output("xdotool getwindowgeometry " + frame).find(screen.substr(0, screen.find(' ')) + "x") ==
                   std::string::npos;
        },
        20s, 20ms))
        << "Escape left full screen";
    EXPECT_EQ(Title(frame), "blue.jpg - Glimvex") << "Escape left full screen, the viewer runs";
    Keys(frame, "Escape");
    EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    fs::remove(root_ / "pictures/blue.jpg");
    fs::remove(root_ / "pictures/green.jpg");
}

// The program as started turns its picture with Ctrl+Alt+Right; Escape then asks whether to save
// the turn (Cancel stays), and Ctrl+S saves a copy through the save-as dialog, where a name is
// typed; ImageMagick reads the turned copy. In both themes.
TEST_F(GlimvexProgram, TurnAndSaveACopy) {
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const std::string look = theme[7] ? "dark" : "light";
        const fs::path log = root_ / "save.log";
        const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
        const std::string frame = FindFrame(viewer);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        Keys(frame, "ctrl+alt+Right");
        Keys(frame, "Escape");
        const std::string question = FindDialog(viewer, "^Rotated Picture$", frame);
        ASSERT_FALSE(question.empty()) << ReadFile(log);
        SettledShot(question);
        EXPECT_TRUE(looks::TextIsReadable(Look(question, "glimvex-leave-" + look + ".png"), wxRect(0, 0, 300, 30)));
        Keys(question, "Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(question); }, 20s, 20ms))
            << "the question stays";
        EXPECT_EQ(Title(frame), "red.jpg - Glimvex") << "Cancel keeps the viewer";

        Keys(frame, "ctrl+s");
        const std::string dialog = FindDialog(viewer, "^Save As$", frame);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        // The file chooser fills its list and lays itself out, slowly on a loaded machine: it is
        // used once its look holds still.
        SettledShot(dialog);
        const fs::path copy = root_ / "pictures/turned.jpg";
        TypeSaveName(dialog, copy);
        // The chooser is dark like the frame under either theme.
        const wxImage chooser = Look(dialog, "glimvex-save-as-" + look + ".png");
        ASSERT_TRUE(chooser.IsOk());
        const wxColour face = looks::Background(chooser, wxRect(0, 0, chooser.GetWidth(), chooser.GetHeight()));
        EXPECT_LT(looks::Luminance(face.Red(), face.Green(), face.Blue()), 0.3);
        SaveUntilWritten(dialog, copy);
        ASSERT_TRUE(fs::exists(copy)) << ReadFile(log);
        // The copy read once written whole.
        const auto turned = [&] { return Output("identify -format '%wx%h' '" + copy.string() + "' 2>/dev/null"); };
        EXPECT_TRUE(testing_program::WaitUntil([&] { return turned() == "48x64"; }, 20s)) << turned();
        EXPECT_EQ(Output("identify -format '%wx%h' '" + picture_ + "'"), "64x48") << "the file itself stays";
        Keys(frame, "Escape");
        EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
        fs::remove(copy);
    }
}

// Save As with "Keep the file date" on gives the copy the picture's modification time; with it
// off the copy is dated when it was written. The date taken in its EXIF stays the picture's.
TEST_F(GlimvexProgram, SaveAsKeepsTheFileDateOnlyWhenAsked) {
    Output("exiftool -q -overwrite_original -DateTimeOriginal='2019:05:06 07:08:09' '" + picture_ + "'");
    Output("touch -m -d '2020-01-02 03:04:05' '" + picture_ + "'");
    const auto modified = [](const fs::path& file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_mtim.tv_sec : time_t(0);
    };
    const time_t original = modified(picture_);
    ASSERT_LT(original, ::time(nullptr) - 3600);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        const fs::path log = root_ / "date.log";
        const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
        const std::string frame = FindFrame(viewer);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        Keys(frame, "ctrl+s");
        const std::string dialog = FindDialog(viewer, "^Save As$", frame);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        SettledShot(dialog);
        const fs::path copy = root_ / (keep ? "pictures/kept.jpg" : "pictures/dated.jpg");
        TypeSaveName(dialog, copy);
        // The box starts on; a click takes it off.
        if (!keep) ActAndSettle(dialog, [&] { ClickAt(dialog, kKeepDateBox); });
        const time_t before = ::time(nullptr);
        SaveUntilWritten(dialog, copy);
        ASSERT_TRUE(fs::exists(copy)) << ReadFile(log);
        // The date is set once the copy is written whole.
        if (keep) EXPECT_TRUE(testing_program::WaitUntil([&] { return modified(copy) == original; }, 20s)) << modified(copy);
        else EXPECT_GE(modified(copy), before);
        EXPECT_EQ(modified(picture_), original) << "the picture itself keeps its date";
        // The date taken is the picture's, read by exiftool, either way.
        EXPECT_EQ(Output("exiftool -s3 -DateTimeOriginal '" + copy.string() + "'"), "2019:05:06 07:08:09\n");
        Keys(frame, "Escape");
        EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    }
}

// Ctrl+S, shown beside File › Save As…, opens the save-as dialog on the picture as it is shown,
// unturned, also from a quick press whose Ctrl is up again before the program reads the S, with
// either Ctrl key; Escape there keeps the viewer.
TEST_F(GlimvexProgram, AQuickCtrlSOpensSaveAs) {
    for (const char* keys : {"ctrl+s", "Control_R+s"}) {
        SCOPED_TRACE(keys);
        const fs::path log = root_ / "ctrl-s.log";
        const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
        const std::string frame = FindFrame(viewer);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        // No pause between the presses and the releases: the chord is over before the frame's
        // turn comes.
        Output("xdotool windowfocus --sync " + frame + " key --delay 0 " + keys);
        const std::string dialog = FindDialog(viewer, "^Save As$", frame);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        SettledShot(dialog);
        Keys(dialog, "Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 20s, 20ms));
        EXPECT_EQ(Title(frame), "red.jpg - Glimvex");
        Keys(frame, "Escape");
        EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    }
}

// The About box from the Help menu, dark like the frame under either desktop theme: the product,
// its picture; OK and Escape end it.
TEST_F(GlimvexProgram, AboutBoxFromTheHelpMenu) {
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "about.log";
        const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
        const std::string frame = FindFrame(viewer);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        Keys(frame, "alt+h a");
        const std::string box = FindDialog(viewer, "^About Glimvex$", frame);
        ASSERT_FALSE(box.empty()) << ReadFile(log);
        SettledShot(box);
        const bool dark = theme[7];
        const wxImage shot = Look(box, std::string("glimvex-about-") + (dark ? "dark" : "light") + ".png");
        ASSERT_TRUE(shot.IsOk());
        const wxColour back = looks::Background(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
        const double luminance = looks::Luminance(back.Red(), back.Green(), back.Blue());
        EXPECT_LT(luminance, 0.3) << "dark like the frame, whichever the desktop's theme";
        EXPECT_TRUE(looks::HasContent(shot, wxRect(16, 16, 80, 80), back)) << "the picture";
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(110, 10, shot.GetWidth() - 120, 70))) << "the texts";
        Keys(box, dark ? "Escape" : "Return");
        for (int i = 0; i < 100 && !Output("xdotool search --onlyvisible --name '^About Glimvex$' 2>/dev/null").empty(); ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(Output("xdotool search --onlyvisible --name '^About Glimvex$' 2>/dev/null").empty());
        ASSERT_TRUE(CloseWindow(frame));
        EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    }
}

// The options dialog from the running program with Alt+O: dark like the frame under either
// desktop theme, confirmed with Return; the owner hears of it and the settings are in the registry.
TEST_F(GlimvexProgram, OptionsDialogFromAltO) {
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "options.log";
        fs::remove(log);
        const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
        const std::string frame = FindFrame(viewer);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        Output("xdotool windowfocus --sync " + frame + " key --clearmodifiers alt+o");
        // The dialog: the window of that title that is not the frame.
        std::string dialog;
        for (int i = 0; i < 200 && dialog.empty(); ++i) {
            std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(viewer) +
                                          " --name '^Glimvex Options$' 2>/dev/null"));
            for (std::string id; std::getline(ids, id);)
                if (id != frame) dialog = id;
            if (dialog.empty()) std::this_thread::sleep_for(50ms);
        }
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        SettledShot(dialog);
        const bool dark = theme[7];
        const wxImage shot = Look(dialog, std::string("glimvex-options-") + (dark ? "dark" : "light") + ".png");
        ASSERT_TRUE(shot.IsOk());
        const wxColour back = looks::Background(shot, wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
        const double luminance = looks::Luminance(back.Red(), back.Green(), back.Blue());
        EXPECT_LT(luminance, 0.2) << "dark like the frame, whichever the desktop's theme";
        // The first group's title and choices read well on it.
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(8, 8, 220, 60))) << "the first group";

        Output("xdotool windowfocus --sync " + dialog + " key Return");
        for (int i = 0; i < 500 && ReadFile(log).find("options applied") == std::string::npos; ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_NE(ReadFile(log).find("options applied"), std::string::npos) << ReadFile(log);
        ASSERT_TRUE(CloseWindow(frame));
        EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
    }
    // Written at the start and again after the dialog: every value is there with its size.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, glimvex::kViewerKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    double gamma = 0;
    DWORD size = sizeof gamma;
    EXPECT_EQ(RegQueryValueExW(key, L"GammaFactor", nullptr, nullptr, reinterpret_cast<BYTE*>(&gamma), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);
    EXPECT_DOUBLE_EQ(gamma, 1.2);
    RegCloseKey(key);
    registry::CloseHives();
}

// With the check asked for, the file-type question comes a moment after the start, in the frame's
// information bar: no window of its own is on screen, above or behind the frame.
TEST_F(GlimvexProgram, TheFileTypeQuestionComesInTheFramesBarAfterTheStart) {
    SetVerifyFileAssocs(1);
    const fs::path log = root_ / "question.log";
    const fs::path events = root_ / "events.jsonl";
    const pid_t viewer = Start({picture_}, log, {}, LUMVUE_GLIMVEX);
    const std::string frame = FindFrame(viewer);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return ReadFile(events).find(R"("event":"question shown")") != std::string::npos; }, 10s, 50ms))
        << ReadFile(events) << ReadFile(log);
    EXPECT_NE(ReadFile(events).find("JPEG"), std::string::npos) << ReadFile(events);
    EXPECT_TRUE(Output("xdotool search --onlyvisible --name '^Lumvue Pro$' 2>/dev/null").empty());
    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);
}

// A first viewer that holds the lock but does not listen: the file is dropped, the start ends with
// 0 and shows nothing.
TEST_F(GlimvexProgram, NoListenerDropsTheFile) {
    instance::InstanceLock viewer(glimvex::kViewerInstance);
    ASSERT_TRUE(viewer.Held());
    const pid_t second = Start({picture_}, root_ / "second.log");
    EXPECT_EQ(Wait(second), 0) << ReadFile(root_ / "second.log");
    EXPECT_NE(ReadFile(root_ / "second.log").find("dropped"), std::string::npos);
    EXPECT_FALSE(FakeRun(100ms));
}

TEST_F(GlimvexProgram, LanguageAndPlugInFailures) {
    // A language without a bundle falls back to 1033 and says so.
    SetEnvironment("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1");
    const DWORD german = 1031;
    const std::wstring program(program_.begin(), program_.end());
    SetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID", program.c_str(), REG_DWORD, &german,
             sizeof german);
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({picture_}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("language 1031 falls back to 1033"), std::string::npos) << ReadFile(log);
    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(first), 1) << ReadFile(log);

    // Without the standard decoder plug-in: 3, no window.
    fs::rename(bin_ / "PlugIns/IDE_VykStd.apl", root_ / "IDE_VykStd.apl");
    EXPECT_EQ(Run({picture_}), 3) << ReadFile(root_ / "second.log");
    fs::rename(root_ / "IDE_VykStd.apl", bin_ / "PlugIns/IDE_VykStd.apl");

    // Without 1033 either: 1, no message.
    fs::remove_all(bin_ / "Resources");
    EXPECT_EQ(Run({picture_}), 1) << ReadFile(root_ / "second.log");
    EXPECT_NE(ReadFile(root_ / "second.log").find("1033/Glimvex/strings.txt"), std::string::npos);
}

// Without a folder for the settings (no home folder, no $XDG_CONFIG_HOME) the start says so and
// ends with 1 before it reads a setting, shows a window or hands anything over.
TEST_F(GlimvexProgram, NoFolderForTheSettings) {
    if (!ExpectNoStartWithoutASettingsFolder()) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_FALSE(FakeRun(100ms)) << "the start went on to the main program";
}

// The bundle beside the built program: its texts, the artwork as ImageMagick reads it (the frame
// icon in three sizes, the tool-bar strips of 24 by 24 images on magenta) and both menus.
TEST(GlimvexBundle, BesideTheProgram) {
    std::wstring error;
    auto bundle = glimvex::LoadViewerBundle(LUMVUE_GLIMVEX, nullptr, error);
    ASSERT_TRUE(bundle.module) << std::string(error.begin(), error.end());
    const auto texts = glimvex::LoadViewerTexts(bundle.module.get());
    EXPECT_EQ(texts.frameCaption, L"Glimvex");
    EXPECT_FALSE(texts.maker.empty());
    EXPECT_FALSE(texts.product.empty());
    EXPECT_FALSE(texts.versionText.empty());

    const fs::path art = fs::path(LUMVUE_GLIMVEX).parent_path() / "Resources/1033/Glimvex";
    EXPECT_EQ(Output("identify -format '%w ' " + (art / "icons/128.ico").string()), "16 16 32 48 ");
    EXPECT_EQ(Output("identify -format '%w %h %[pixel:p{0,0}]' " + (art / "bitmaps/131.bmp").string()),
              "168 24 srgb(255,0,255)")
        << "seven images: previous, next, rotate left and right, zoom in and out, delete";
    EXPECT_EQ(Output("identify -format '%w %h' " + (art / "bitmaps/133.bmp").string()), "72 24");

    for (UINT id : {4401u, 4402u}) {
        SCOPED_TRACE(id);
        const auto menu = LoadMenuTemplate(bundle.module.get(), id);
        ASSERT_TRUE(menu);
        EXPECT_GT(menu->size(), 10u);
    }
    const auto bar = LoadMenuTemplate(bundle.module.get(), 4401);
    std::vector<std::wstring> titles;
    for (const auto& item : *bar)
        if (item.level == 0) titles.push_back(item.text);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Tools", L"&Help"}));
}

}  // namespace
}  // namespace
}  // namespace GlimvexProgramTest_cpp
