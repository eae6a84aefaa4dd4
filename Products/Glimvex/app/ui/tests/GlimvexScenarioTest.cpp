// Glimvex from end to end as a user meets it: `make glimvex FILE=<picture>`'s command on a camera's
// folder of real photographs (made once per test binary by make-photo-folder), stepping, turning,
// deleting, taking later starts and handing work to the real LumvuePro3. Each step's screenshot is
// kept in glimvex-scenario/ beside the test binary.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "GlimvexApp/StartDecision.h"
#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace GlimvexScenarioTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

// The photographs of the folder, made once: rendering and encoding them takes a while.
const fs::path& PhotoTemplate() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("glimvex-photos-" + std::to_string(::getpid()));
        fs::remove_all(made);
        const std::string command = std::string(GLIMVEX_PHOTO_FOLDER) + " '" + made.string() + "' 1600 1200 '" +
                                    LUMVUE_RAW_FIXTURES + "/bayer.dng'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("glimvex-photos-" + std::to_string(::getpid()))); });
        return made;
    }();
    return folder;
}

bool IsBackground(const wxColour& c) { return std::abs(c.Red() - 28) < 8 && std::abs(c.Green() - 28) < 8 && std::abs(c.Blue() - 28) < 8; }
bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 90 && c.Blue() < 90; }
bool IsGreen(const wxColour& c) { return c.Green() > 150 && c.Red() < 90 && c.Blue() < 90; }
bool IsBlue(const wxColour& c) { return c.Blue() > 150 && c.Red() < 90 && c.Green() < 90; }

class GlimvexScenario : public testing_program::ProgramHarness {
protected:
    GlimvexScenario() : ProgramHarness(LUMVUE_GLIMVEX, "glimvex-scenario") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        photos_ = root_ / "pictures/camera";
        fs::copy(PhotoTemplate(), photos_, fs::copy_options::recursive);
        // No file-type question over the windows looked at; a frame of 1024 x 768 at the top left.
        SetDword(glimvex::kApplicationKey, L"VerifyFileAssocs", 0);
        for (const auto& [name, value] : std::map<const wchar_t*, int32_t>{
                 {L"PViewWndPos", 5}, {L"ViewWndPosX", 0}, {L"ViewWndPosY", 0}, {L"ViewWndWidth", 1024},
                 {L"ViewWndHeight", 768}})
            SetBinary(glimvex::kViewerKey, name, value);
        shots_ = fs::current_path() / "glimvex-scenario";
        fs::create_directories(shots_);
    }
    void SetDword(const wchar_t* path, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        registry::CloseHives();
    }
    void SetBinary(const wchar_t* path, const wchar_t* name, int32_t value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        registry::CloseHives();
    }
    std::string Photo(const std::string& name) const { return (photos_ / name).string(); }

    static std::string Title(const std::string& window) {
        std::string title = Output("xdotool getwindowname " + window + " 2>/dev/null");
        while (!title.empty() && (title.back() == '\n' || title.back() == '\r')) title.pop_back();
        return title;
    }
    // The caption once it names `name`, as "<name> - Glimvex", waiting up to `within`.
    static bool Shows(const std::string& window, const std::string& name, std::chrono::milliseconds within = 20s) {
        return WaitUntil([&] { return Title(window) == name + " - Glimvex"; }, within, 20ms);
    }
    static void Keys(const std::string& window, const std::string& keys) {
        Output("xdotool windowfocus --sync " + window + " key --clearmodifiers --delay 150 " + keys);
    }
    // A visible window of `pid` titled `title` other than `frame`; empty after 10 s.
    std::string FindDialog(pid_t pid, const std::string& title, const std::string& frame) {
        std::string found;
        WaitUntil([&] {
            std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" +
                                          title + "' 2>/dev/null"));
            for (std::string id; std::getline(ids, id);)
                if (id != frame) found = id;
            return !found.empty();
        }, 10s, 50ms);
        return found;
    }
    // The window now, kept as the step's artefact.
    wxImage Keep(const std::string& window, const std::string& name) {
        wxImage shot = Shot(window, name + ".png");
        fs::copy_file(root_ / (name + ".png"), shots_ / (name + ".png"), fs::copy_options::overwrite_existing);
        return shot;
    }
    wxColour Centre(const std::string& window) {
        const wxImage shot = Shot(window);
        return shot.IsOk() ? looks::PixelAt(shot, shot.GetWidth() / 2, shot.GetHeight() / 2) : wxColour();
    }
    // The colour at the centre of the frame's view once it stays the same for 300 ms.
    wxColour SettledCentre(const std::string& window) {
        wxColour last;
        int still = 0;
        WaitUntil([&] {
            const wxColour now = Centre(window);
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 3;
        }, 5s, 100ms);
        return last;
    }
    // The four-byte values of the viewer key and the application key, by name, as the hive holds them.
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

    fs::path photos_, shots_;
};

TEST_F(GlimvexScenario, ACameraFolderFromTheFirstPictureToTheMainProgram) {
    // 1. The README's command on the first photograph.
    const fs::path log = root_ / "viewer.log";
    const pid_t viewer = Start({Photo("100_0001.jpg")}, log, root_ / "elsewhere");
    const std::string frame = FindWindow(viewer, " - Glimvex$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_EQ(Title(frame), "100_0001.jpg - Glimvex");
    ASSERT_TRUE(WaitUntil([&] { return !IsBackground(SettledCentre(frame)); }, 10s)) << "the photograph shows";
    Keep(frame, "1-first-picture");
    // Home shows the first entry once the folder is listed.
    ASSERT_TRUE(WaitUntil([&] {
        Keys(frame, "End");
        return Shows(frame, "spinner.gif", 2s);
    }, 20s, 200ms)) << Title(frame);

    // 2. The keys step through the folder: its 34 entries, the PDF, the DNG and the subfolder not
    // among them (from the last the first follows).
    {
        const std::pair<const char*, const char*> steps[] = {
            {"Home", "100_0001.jpg"}, {"space", "100_0002.jpg"}, {"space", "100_0003.jpg"}, {"space", "100_0004.jpg"},
            {"BackSpace", "100_0003.jpg"}, {"End", "spinner.gif"}, {"BackSpace", "pages.tif"},
            {"BackSpace", "layers.png"}, {"BackSpace", "broken.jpg"}, {"BackSpace", "100_0030.jpg"},
            {"space", "broken.jpg"}, {"space", "layers.png"}, {"space", "pages.tif"}, {"space", "spinner.gif"},
            {"space", "100_0001.jpg"}, {"End", "spinner.gif"}, {"Home", "100_0001.jpg"}};
        wxColour before = SettledCentre(frame);
        for (const auto& [key, name] : steps) {
            SCOPED_TRACE(std::string(key) + " to " + name);
            Keys(frame, key);
            EXPECT_TRUE(Shows(frame, name)) << Title(frame);
            if (!WaitUntil([&] { return Centre(frame) != before; }, 20s)) {
                ADD_FAILURE() << "the picture did not change";
                Keep(frame, std::string("2-unchanged-") + name);
            }
            before = SettledCentre(frame);
        }
        Keep(frame, "2-stepped-home");
    }

    // 3. The portrait stands upright: its stored top edge, red, is on the right.
    {
        Keys(frame, "space space space space");
        ASSERT_TRUE(Shows(frame, "100_0005.jpg")) << Title(frame);
        SettledCentre(frame);
        const wxImage shot = Keep(frame, "3-portrait-upright");
        const int y = shot.GetHeight() / 2;
        int left = -1, right = -1;
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (!IsBackground(looks::PixelAt(shot, x, y))) {
                if (left < 0) left = x;
                right = x;
            }
        ASSERT_GE(left, 0) << "a picture in the middle row";
        EXPECT_LT(right - left, shot.GetHeight() * 3 / 4) << "narrower than tall: turned by its Orientation";
        EXPECT_TRUE(IsRed(looks::PixelAt(shot, right - 4, y))) << "the stored top on the right";
        EXPECT_FALSE(IsRed(looks::PixelAt(shot, left + 4, y)));
    }
    // The TIFF's second page comes with Shift+Page Down; the GIF moves; broken.jpg shows nothing.
    {
        Keys(frame, "End BackSpace");
        ASSERT_TRUE(Shows(frame, "pages.tif")) << Title(frame);
        EXPECT_TRUE(WaitUntil([&] { return IsRed(SettledCentre(frame)); }, 20s)) << "the first page";
        Keys(frame, "shift+Next");
        EXPECT_TRUE(WaitUntil([&] { return IsBlue(SettledCentre(frame)); }, 20s)) << "the second page";
        Keep(frame, "3-tiff-second-page");

        // The GIF, the folder's last entry, shows its frames in turn: green, then blue.
        Keys(frame, "End");
        ASSERT_TRUE(Shows(frame, "spinner.gif")) << Title(frame);
        bool green = false, blue = false;
        WaitUntil([&] {
            const wxColour centre = Centre(frame);
            green = green || IsGreen(centre);
            blue = blue || IsBlue(centre);
            return green && blue;
        }, 20s, 60ms);
        EXPECT_TRUE(green && blue) << "the GIF animates";
        Keep(frame, "3-gif");

        Keys(frame, "BackSpace BackSpace BackSpace");
        ASSERT_TRUE(Shows(frame, "broken.jpg")) << Title(frame);
        EXPECT_TRUE(IsBackground(SettledCentre(frame))) << "an empty view";
        Keep(frame, "3-broken-jpg");
    }

    // 4. F: the picture alone covers the screen; Escape leaves full screen.
    {
        Keys(frame, "Home");
        ASSERT_TRUE(Shows(frame, "100_0001.jpg"));
        Keys(frame, "f");
        const std::string screen = Output("xdotool getdisplaygeometry");
        const int width = std::stoi(screen), height = std::stoi(screen.substr(screen.find(' ') + 1));
        ASSERT_TRUE(WaitUntil([&] {
            const wxImage shot = Shot(frame);
            return shot.IsOk() && shot.GetWidth() == width && shot.GetHeight() == height;
        }, 20s)) << "full screen";
        SettledCentre(frame);
        const wxImage shot = Keep(frame, "4-full-screen");
        // A 4:3 picture on the 5:4 screen: background bands above and below it, no bars.
        for (const wxPoint at : {wxPoint(4, 4), wxPoint(width / 2, 4), wxPoint(width - 4, height - 4)})
            EXPECT_TRUE(IsBackground(looks::PixelAt(shot, at.x, at.y))) << at.x << "," << at.y;
        EXPECT_FALSE(IsBackground(looks::PixelAt(shot, width / 2, height / 2)));
        Keys(frame, "Escape");
        EXPECT_TRUE(WaitUntil([&] { return Shot(frame).GetWidth() == 1024; }, 20s)) << "back in its frame";
        EXPECT_TRUE(Shows(frame, "100_0001.jpg")) << "Escape only left full screen";
    }

    // 5. The portrait turned once more to the right, then the next picture: the question; Save a
    // Copy through the save-as dialog writes the turned pixels upright, with Orientation 1.
    const fs::path copy = root_ / "elsewhere/turned.jpg";
    {
        Keys(frame, "space space space space");
        ASSERT_TRUE(Shows(frame, "100_0005.jpg")) << Title(frame);
        // The turn shown before the step away, which then asks about it.
        ActAndSettle(frame, [&] { Keys(frame, "ctrl+alt+Right"); });
        Keys(frame, "Right");
        const std::string question = FindDialog(viewer, "^Rotated Picture$", frame);
        ASSERT_FALSE(question.empty()) << ReadFile(log);
        SettledShot(question);
        Keep(question, "5-rotate-question");
        // Its second button, "Save a Copy...", clicked.
        Output("xdotool windowfocus --sync " + question + " mousemove --window " + question + " 190 57 click 1");
        const std::string dialog = FindDialog(viewer, "^Save As$", frame);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        SettledShot(dialog);  // the chooser fills its list and lays itself out
        // The path pasted into the name box whole: typed, the chooser's completion list opens
        // half-way and takes the keys that follow.
        const auto enterPath = [&] {
            Output("printf '%s' '" + copy.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
            ActAndSettle(dialog, [&] {
                Output("xdotool windowfocus --sync " + dialog + " mousemove --window " + dialog + " 250 32 click 1");
            });
            ActAndSettle(dialog, [&] { Output("xdotool key --clearmodifiers ctrl+a ctrl+v"); });
        };
        enterPath();
        Keep(dialog, "5-save-as");
        for (int attempt = 0; attempt < 4 && !fs::exists(copy); ++attempt) {
            if (attempt == 2) enterPath();
            Keys(dialog, "Return");
            WaitUntil([&] { return fs::exists(copy); }, 8s, 20ms);
        }
        ASSERT_TRUE(fs::exists(copy)) << ReadFile(log);
        // Upright after both turns, once written whole: the stored top edge (red) is now at the bottom.
        const auto size = [&] { return Output("identify -format '%wx%h' '" + copy.string() + "' 2>/dev/null"); };
        EXPECT_TRUE(WaitUntil([&] { return size() == "1600x1200"; }, 20s)) << size();
        EXPECT_EQ(Output("exiftool -s3 -n -Orientation -Make '" + copy.string() + "'"), "1\nLumvue\n");
        EXPECT_EQ(Output("convert '" + copy.string() + "' -format '%[fx:p{800,1190}.r > 0.6 && p{800,1190}.g < 0.35]"
                         "%[fx:p{800,10}.r > 0.6 && p{800,10}.g < 0.35]' info:"), "10");
        EXPECT_EQ(Output("exiftool -s3 -n -Orientation '" + Photo("100_0005.jpg") + "'"), "6\n") << "the file stays";
        EXPECT_TRUE(Shows(frame, "100_0006.jpg")) << "then the next picture";
    }

    // 6. Delete: the file goes to the trash and the next picture shows.
    {
        Keys(frame, "Delete");
        const std::string question = FindDialog(viewer, "^Delete Picture$", frame);
        ASSERT_FALSE(question.empty()) << ReadFile(log);
        Keys(question, "Return");
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(root_ / "data/Trash/files/100_0006.jpg"); }, 20s));
        EXPECT_FALSE(fs::exists(Photo("100_0006.jpg")));
        EXPECT_TRUE(Shows(frame, "100_0007.jpg")) << Title(frame);
        SettledCentre(frame);
        Keep(frame, "6-after-delete");
    }

    // 7. A second start on another folder's picture: the first window shows it, the second ends.
    EXPECT_EQ(Run({Photo("more/200_0001.jpg")}, root_ / "elsewhere"), 0) << ReadFile(root_ / "second.log");
    EXPECT_TRUE(Shows(frame, "200_0001.jpg")) << Title(frame);
    Keep(frame, "7-second-start");

    // 8. Enter with LumvuePro3 running hands the file to it; the viewer closes.
    const fs::path mainLog = root_ / "main.log";
    const pid_t mainProgram = Start({}, mainLog, {}, LUMVUE_MAIN_PROGRAM);
    ASSERT_FALSE(FindWindowOfRole(mainProgram, "browser").empty()) << ReadFile(mainLog);  // its frame
    Keys(frame, "Return");
    const std::string handed = "[cmd-line(/si \"" + Photo("more/200_0001.jpg") + "\")]";
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(mainLog).find(handed) != std::string::npos; }, 10s)) << ReadFile(mainLog);
    EXPECT_EQ(Wait(viewer), 1) << ReadFile(log);

    // 9. The DNG and the PDF go to LumvuePro3; no viewer window comes.
    for (const char* name : {"camera.dng", "leaflet.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run({Photo(name)}), 0) << ReadFile(root_ / "second.log");
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(mainLog).find(Photo(name)) != std::string::npos; }, 10s))
            << ReadFile(mainLog);
    }
    // 10. With "UseSnapvu" 0 a picture goes to LumvuePro3 too.
    SetDword(glimvex::kApplicationKey, L"UseSnapvu", 0);
    EXPECT_EQ(Run({Photo("100_0004.jpg")}), 0) << ReadFile(root_ / "second.log");
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(mainLog).find(Photo("100_0004.jpg")) != std::string::npos; }, 10s))
        << ReadFile(mainLog);
    EXPECT_EQ(Run({"/kill"}, {}, LUMVUE_MAIN_PROGRAM), 0);
    EXPECT_EQ(Wait(mainProgram), 0) << ReadFile(mainLog);

    // 11. The viewer again (UseSnapvu 1), moved; Escape closes it and the hive holds its place and
    // every setting.
    SetDword(glimvex::kApplicationKey, L"UseSnapvu", 1);
    const pid_t last = Start({Photo("100_0003.jpg")}, log);
    const std::string lastFrame = FindWindow(last, " - Glimvex$");
    ASSERT_FALSE(lastFrame.empty()) << ReadFile(log);
    Output("xdotool windowmove --sync " + lastFrame + " 40 30 windowsize --sync " + lastFrame + " 900 700");
    // The frame has taken its new place once it is painted at its new size.
    SettledShot(lastFrame);
    Keys(lastFrame, "Escape");
    EXPECT_EQ(Wait(last), 1) << ReadFile(log);
    const auto values = StoredValues();
    EXPECT_EQ(values.at("PViewWndPos"), 5);
    EXPECT_EQ(values.at("ViewWndPosX"), 40);
    EXPECT_EQ(values.at("ViewWndPosY"), 30);
    EXPECT_EQ(values.at("ViewWndWidth"), 900);
    EXPECT_EQ(values.at("ViewWndHeight"), 700);
    EXPECT_EQ(values.at("FullScreen"), 0);
    EXPECT_EQ(values.at("UseSnapvu"), 1);
    for (const char* name : {"ShowToolbar", "ShowStatus", "HideCursorInFullScreen", "DefaultBkClr", "CustomColor"})
        EXPECT_TRUE(values.count(name)) << name;
}

}  // namespace
}  // namespace
}  // namespace GlimvexScenarioTest_cpp
