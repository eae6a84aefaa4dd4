// LumvuePro3 started as `make run` starts it, in hermetic registry, XDG and runtime folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <wx/image.h>

#include "ChromeUI/UiDrawing.h"
#include "FoundationUI/WindowPlacement.h"
#include "Instance/Instance.h"
#include "LooksRight.h"
#include "LumvueApp/CommandLine.h"
#include "LumvueApp/StartupSteps.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramTest : public ::testing::Test {
protected:
    // Each test has an X server of its own (scripts/own-display), so no other test's window lies
    // over the frame in a screenshot; the programs and the X tools use it through DISPLAY.
    void SetUp() override {
        // Hives an earlier test opened (a browser frame reads its chrome state) live in another folder.
        registry::CloseHives();
        root_ = fs::temp_directory_path() / ("program-test-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"reg", "run", "cache", "config", "data", "tmp", "elsewhere", "pictures"})
            fs::create_directories(root_ / sub);
        // The browser lists the pictures folder at start: one of the test's own.
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (root_ / "pictures").string() << "\"\n";
        fs::permissions(root_ / "run", fs::perms::owner_all);
        const std::pair<const char*, const char*> vars[] = {
            {"LUMVUE_REGISTRY_DIR", "reg"}, {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "cache"},
            {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},  {"TMPDIR", "tmp"}};
        for (const auto& [name, sub] : vars) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (root_ / sub).c_str(), 1);
        }
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }
    void TearDown() override {
        for (pid_t pid : running_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        registry::CloseHives();
        fs::remove_all(root_);
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        ::unsetenv("LUMVUE_EXIT_AT_IDLE");
    }

    pid_t Start(std::vector<std::string> args, const fs::path& log, const fs::path& folder = {},
                const std::string& program = LUMVUE_PROGRAM) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        running_.push_back(pid);
        return pid;
    }
    int Wait(pid_t pid) {
        int status = 0;
        for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
        if (::waitpid(pid, &status, WNOHANG) == 0 && !WIFEXITED(status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        std::erase(running_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(std::vector<std::string> args, const fs::path& folder = {}, const std::string& program = LUMVUE_PROGRAM) {
        return Wait(Start(std::move(args), root_ / "second.log", folder, program));
    }
    // The program's frame, found by its title as a person would find it.
    std::string FindFrame(pid_t pid) {
        for (int i = 0; i < 200; ++i) {
            std::string id = Output("xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                    " --name '^Lumvue Pro$' 2>/dev/null | head -1");
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    void StorePlacement(const WINDOWPLACEMENT& wp) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto bytes = PlacementToBytes(wp);
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    std::vector<uint8_t> StoredPlacement() {
        registry::CloseHives();
        HKEY key = nullptr;
        std::vector<uint8_t> bytes(64);
        DWORD size = DWORD(bytes.size()), type = 0;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            if (RegQueryValueExW(key, L"ModeWndPos", nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) size = 0;
            RegCloseKey(key);
        } else {
            size = 0;
        }
        bytes.resize(size);
        return bytes;
    }

    // Differing pixels between a screenshot of `window` and a reference picture (10 % fuzz); -1
    // when either could not be read.
    double Differing(const std::string& window, const std::string& reference) {
        const fs::path shot = root_ / "shot.png";
        Output("import -window " + window + " " + shot.string());
        const std::string differing =
            Output("compare -metric AE -fuzz 10% " + shot.string() + " " + reference + " null: 2>&1");
        if (differing.empty() || !std::isdigit(static_cast<unsigned char>(differing[0]))) return -1;
        return std::atof(differing.c_str());
    }
    // Waits up to 10 s for the window to look like the reference. LUMVUE_UPDATE_REFERENCES=1
    // instead waits 5 s for the window to settle and makes its look the reference.
    double WaitForLook(const std::string& window, const std::string& reference, double tolerated) {
        if (const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            std::this_thread::sleep_for(5s);
            Output("import -window " + window + " " + reference);
        }
        double differing = -1;
        for (int i = 0; i < 50; ++i) {
            differing = Differing(window, reference);
            if (differing >= 0 && differing < tolerated) break;
            std::this_thread::sleep_for(200ms);
        }
        return differing;
    }

    // The window as it is on the screen now.
    wxImage Shot(const std::string& window) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const fs::path shot = root_ / "looks.png";
        Output("import -window " + window + " " + shot.string());
        return wxImage(shot.string(), wxBITMAP_TYPE_PNG);
    }
    // The menu bar's titles and the active mode's name read well.
    static void ExpectReadableChrome(const wxImage& frame) {
        EXPECT_TRUE(looks::TextIsReadable(frame, wxRect(4, 4, 220, 20))) << "menu titles";
        EXPECT_TRUE(looks::TextIsReadable(frame, wxRect(872, 5, 46, 20))) << "active mode";
    }

    fs::path root_;
    std::vector<pid_t> running_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(ProgramTest, FrameHandOverAndClose) {
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The frame looks as it should once painted: compared with the reference within a tolerance.
    const double tolerated = 1024 * 700 * 0.02;
    const double differing = WaitForLook(frame, LUMVUE_TEST_DATA "/browser-frame.png", tolerated);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    ExpectReadableChrome(Shot(frame));
    const std::string info = Output("xwininfo -id " + frame);
    EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 700"), std::string::npos) << info;

    // A second start from another folder hands "/si" over with the absolute path and ends.
    EXPECT_EQ(Run({"/si", "photo.jpg"}, root_ / "elsewhere"), 0);
    const std::string expected = "[cmd-line(/si \"" + (root_ / "elsewhere/photo.jpg").string() + "\")]";
    for (int i = 0; i < 100 && ReadFile(log).find(expected) == std::string::npos; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_NE(ReadFile(log).find(expected), std::string::npos) << ReadFile(log);

    // "/kill" closes the first as on Exit: it writes the placement it has on the screen.
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    EXPECT_FALSE(fs::exists(root_ / "run/lumvue/LumvuePro3.unclean")) << "a clean exit takes the marker away";
    const auto bytes = StoredPlacement();
    ASSERT_EQ(bytes.size(), 44u);
    WINDOWPLACEMENT written;
    ASSERT_TRUE(PlacementFromBytes(bytes.data(), bytes.size(), written));
    EXPECT_EQ(written.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(written.rcNormalPosition.right - written.rcNormalPosition.left, 1024);
    EXPECT_EQ(written.rcNormalPosition.bottom - written.rcNormalPosition.top, 700);

    // "/kill" with nothing running just ends.
    EXPECT_EQ(Run({"/kill"}), 0);
}

TEST_F(ProgramTest, BrowserListsThePicturesFolderWithThumbnails) {
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);
    // Three pictures of one colour each, larger than the thumbnail cell.
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                                            {"c-blue", "#2040d0"}};
    for (const auto& [name, colour] : pictures)
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The items arrive with their thumbnails (the screenshot matches once all three are in). A
    // missing thumbnail differs by 19,200 pixels, the selection of one item by about 1,800.
    const double tolerated = 400;
    double differing = WaitForLook(frame, LUMVUE_TEST_DATA "/browser-pictures.png", tolerated);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    // Each item, one under the other, shows its picture and a caption one can read on the list.
    const wxImage shot = Shot(frame);
    ExpectReadableChrome(shot);
    const wxColour list = looks::PixelAt(shot, 1000, 650);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(pictures[row].first);
        EXPECT_TRUE(looks::HasContent(shot, wxRect(228, 64 + 191 * row, 172, 160), list));
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(232, 232 + 191 * row, 168, 22)));
    }

    // A later start's "/si" of one of them selects it.
    EXPECT_EQ(Run({"/si", (root_ / "pictures/b-green.jpg").string()}), 0);
    differing = WaitForLook(frame, LUMVUE_TEST_DATA "/browser-pictures-selected.png", tolerated);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

namespace {

// The catalog's records as Debian's dbfread reads them: per table of `tables`, one line per record
// of the columns named.
std::string ReadCatalog(const fs::path& folder, const std::string& table, const std::string& columns) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print('|'.join(str(r[c]).strip() for c in sys.argv[2].split(',')))\n";
    const fs::path file = folder / (table + ".dbf");
    if (!fs::exists(file)) return {};
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "' " + columns + " 2>&1");
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The first start creates the catalog at its default place and fills it with the listed pictures
// and their thumbnails; the second opens it and shows them without reading the pictures again.
TEST_F(ProgramTest, CatalogCreatedFilledAndOpened) {
    if (!fs::exists("/usr/bin/python3") || Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "python3-dbfread missing";
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "480x360"}, {"b-green", "320x200"},
                                                            {"c-blue", "200x300"}};
    for (const auto& [name, size] : pictures)
        Output(std::string("convert -size ") + size + " xc:'#d02020' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);
    // The listing's scan writes the records; wait for all three thumbnails.
    for (int i = 0; i < 100 && (Lines(ReadCatalog(catalog, "Thumb1", "ASSET_ID")) < 3 ||
                                Lines(ReadCatalog(catalog, "Thumb2", "ASSET_ID")) < 3); ++i)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    ASSERT_TRUE(fs::is_directory(catalog)) << ReadFile(log);
    EXPECT_EQ(fs::status(catalog).permissions() & fs::perms::all, fs::perms::owner_all);

    // One record per picture with its name, size and dimensions as exiftool reads them.
    const std::string assets = ReadCatalog(catalog, "Asset", "NAME,SIZE,WIDTH,HEIGHT,ASSET_ID");
    for (const auto& [name, size] : pictures) {
        const fs::path file = root_ / "pictures" / (std::string(name) + ".jpg");
        std::string tool = Output("exiftool -s3 -FileSize# -ImageWidth -ImageHeight " + file.string());
        std::replace(tool.begin(), tool.end(), '\n', '|');
        std::istringstream fields(tool);
        std::string bytes, width, height;
        std::getline(fields, bytes, '|');
        std::getline(fields, width, '|');
        std::getline(fields, height, '|');
        const std::string expected = std::string(name) + ".jpg|" + bytes + ".0|" + width + "|" + height + "|";
        EXPECT_NE(assets.find(expected), std::string::npos) << expected << " in\n" << assets;
    }
    // A small and a large thumbnail of each (the large one is what the scan's check asks for).
    for (const char* table : {"Thumb1", "Thumb2"})
        EXPECT_EQ(Lines(ReadCatalog(catalog, table, "ASSET_ID")), 3u) << table << ReadCatalog(catalog, table, "ASSET_ID");

    // The second start opens the same catalog and opens none of the pictures (nothing decoded).
    const fs::path trace = root_ / "second.trace";
    const pid_t second = Start({"-f", "-qq", "-e", "trace=open,openat", "-o", trace.string(), LUMVUE_PROGRAM},
                               root_ / "second.log", {}, "/usr/bin/strace");
    std::string frame;
    for (int i = 0; i < 200 && frame.empty(); ++i) {
        frame = Output("xdotool search --onlyvisible --name '^Lumvue Pro$' 2>/dev/null | head -1");
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(frame.empty()) << ReadFile(root_ / "second.log");
    std::this_thread::sleep_for(3s);  // the listing and its thumbnails
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(second), 0) << ReadFile(root_ / "second.log");
    const std::string opens = ReadFile(trace);
    ASSERT_NE(opens.find("Asset.dbf"), std::string::npos) << "the catalog was opened";
    for (const auto& [name, size] : pictures) {
        std::istringstream lines(opens);
        std::string reads;
        for (std::string line; std::getline(lines, line);)
            if (line.find(std::string(name) + ".jpg\"") != std::string::npos) reads += line + "\n";
        EXPECT_TRUE(reads.empty()) << name << " was read again:\n" << reads;
    }
    EXPECT_EQ(Lines(ReadCatalog(catalog, "Asset", "NAME")), Lines(assets)) << "the same catalog, not a new one";
}

// A catalog folder on a file system mounted read-only (in a mount namespace of the program's own,
// so the test's view stays as it was): the program opens the catalog read-only, says so, still
// lists Pictures, and leaves every file of the catalog as it was.
TEST_F(ProgramTest, ReadOnlyCatalogFolderOpensReadOnly) {
    if (Output("unshare -m true 2>/dev/null; echo $?") != "0\n") GTEST_SKIP() << "no mount namespace here";
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);
    Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);
    for (int i = 0; i < 100 && Lines(ReadCatalog(catalog, "Asset", "NAME")) < 1; ++i) std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before;
    for (const auto& entry : fs::directory_iterator(catalog))
        before[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    ASSERT_FALSE(before.empty());

    Output("convert -size 480x360 xc:'#20a020' " + (root_ / "pictures" / "b-green.jpg").string());
    const fs::path second = root_ / "second-start.log";
    const pid_t readOnly = Start({"-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$1\"", catalog.string(),
                                  LUMVUE_PROGRAM},
                                 second, {}, "/usr/bin/unshare");
    ASSERT_FALSE(FindFrame(readOnly).empty()) << ReadFile(second);
    EXPECT_NE(ReadFile(second).find("the catalog is opened read-only"), std::string::npos) << ReadFile(second);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(readOnly), 0) << ReadFile(second);
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> after;
    for (const auto& entry : fs::directory_iterator(catalog))
        after[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    EXPECT_EQ(after, before) << "the read-only catalog was written";
}

// A catalog path that names a file: message 17095, and the program lists Pictures without one.
TEST_F(ProgramTest, CatalogThatCannotBeOpened) {
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);
    const std::pair<const char*, const char*> pictures[] = {{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                                            {"c-blue", "#2040d0"}};
    for (const auto& [name, colour] : pictures)
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    const fs::path file = root_ / "elsewhere" / "catalog-file";
    std::ofstream(file) << "not a catalog";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Stored strings are UTF-16 (the test's path is ASCII).
    const std::string narrow = file.string();
    const std::u16string path(narrow.begin(), narrow.end());
    RegSetValueExW(key, L"DBPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   DWORD((path.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    registry::CloseHives();

    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    const std::string frame = FindFrame(first);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::string message;
    for (int i = 0; i < 100 && message.empty(); ++i) {
        message = Output("xdotool search --onlyvisible --pid " + std::to_string(first) + " --name '^Lumvue$' 2>/dev/null | head -1");
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(message.empty()) << "message 17095";
    Output("xdotool windowfocus --sync " + message.substr(0, message.find('\n')) + " key Return");
    const double tolerated = 400;
    const double differing = WaitForLook(frame, LUMVUE_TEST_DATA "/browser-pictures.png", tolerated);
    EXPECT_GE(differing, 0);
    EXPECT_LT(differing, tolerated);
    EXPECT_EQ(ReadFile(file), "not a catalog");
    // Nothing was made beside the file or above it.
    for (const fs::path& folder : {file.parent_path(), fs::path("/")})
        EXPECT_FALSE(fs::exists(folder / "Asset.dbf")) << folder;
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
}

// Lines handed over while the first closes: each sender gets its answer or a clean refusal, a line
// answered "taken" is run, and the first ends cleanly (ASan build: no use of a closed window).
TEST_F(ProgramTest, HandOverDuringShutDown) {
    const fs::path log = root_ / "first.log";
    const pid_t first = Start({}, log);
    ASSERT_FALSE(FindFrame(first).empty()) << ReadFile(log);

    std::atomic<bool> closed = false;
    std::vector<std::pair<std::string, instance::SendResult>> sent;
    std::thread sender([&] {
        for (int n = 0; !closed; ++n) {
            const std::wstring line = BuildHandOverPayload({L"/si", L"/late/" + std::to_wstring(n) + L".jpg"});
            const instance::Message message{instance::kForwardCommandLine, 0, 0, win::WideToUtf8(line)};
            sent.emplace_back(message.payload, instance::SendHandOver(startup::kInstanceName, message, 0ms));
        }
    });
    // Second starts meanwhile: each hands over, or takes over once the first is gone (and ends at
    // its first idle), never "could not be reached".
    const pid_t kill = Start({"/kill"}, root_ / "kill.log");
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    std::vector<pid_t> seconds;
    for (int i = 0; i < 4; ++i) {
        seconds.push_back(Start({}, root_ / ("second-" + std::to_string(i) + ".log")));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(Wait(kill), 0) << ReadFile(root_ / "kill.log");
    EXPECT_EQ(Wait(first), 0) << ReadFile(log);
    closed = true;
    sender.join();
    for (size_t i = 0; i < seconds.size(); ++i)
        EXPECT_EQ(Wait(seconds[i]), 0) << ReadFile(root_ / ("second-" + std::to_string(i) + ".log"));

    // A second that took over after the first was gone may have taken the later lines.
    std::string written = ReadFile(log);
    for (size_t i = 0; i < seconds.size(); ++i) written += ReadFile(root_ / ("second-" + std::to_string(i) + ".log"));
    size_t taken = 0, held = 0;
    std::string lost;
    for (const auto& [payload, result] : sent) {
        held += result == instance::SendResult::Held;
        if (result != instance::SendResult::Taken) continue;
        ++taken;
        if (written.find(payload) == std::string::npos) lost += payload + "\n";
    }
    EXPECT_EQ(held, 0u);
    EXPECT_GT(taken, 0u) << "the first took no line before it closed";
    EXPECT_EQ(lost, "") << "answered taken and never run";
}

TEST_F(ProgramTest, KilledFirstLeavesNoStaleInstance) {
    const pid_t first = Start({}, root_ / "first.log");
    ASSERT_FALSE(FindFrame(first).empty());
    ::kill(first, SIGKILL);
    Wait(first);
    // The next start becomes the first: it opens its frame and exits at its first idle.
    ::setenv("LUMVUE_EXIT_AT_IDLE", "1", 1);
    EXPECT_EQ(Run({}), 0) << ReadFile(root_ / "second.log");
    EXPECT_NE(ReadFile(root_ / "second.log").find("did not end cleanly"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ / "run/lumvue/LumvuePro3.unclean")) << "the second ended cleanly";
}

// Started once per stored "ColorScheme", the program's status-bar fill and pane background are
// that scheme's entries, read back from the X server by tools of their own.
TEST_F(ProgramTest, StoredSchemeColoursTheChrome) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    InstallUiColorSchemeSources();  // the program reads the same theme
    FillUiColorSchemeTable();
    WINDOWPLACEMENT stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {0, 0, 1024, 700};
    StorePlacement(stored);
    for (int scheme = 0; scheme < 4; ++scheme) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD value = DWORD(scheme);
        RegSetValueExW(key, L"ColorScheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
        registry::CloseHives();

        const fs::path log = root_ / "scheme.log";
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        std::this_thread::sleep_for(400ms);
        const fs::path shot = root_ / ("scheme" + std::to_string(scheme) + ".png");
        Output("import -window " + frame + " " + shot.string());
        wxImage image(shot.string(), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        auto at = [&image](int x, int y) { return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
        SetUiColorScheme(scheme);
        EXPECT_EQ(at(300, image.GetHeight() - 10), GetUiStyleFillColor()) << "status bar, scheme " << scheme;
        EXPECT_EQ(at(100, 400), GetUiPaneBackColor()) << "pane, scheme " << scheme;

        if (scheme == 0) {
            // Alt+F opens the first menu: a new override-redirect window on the screen.
            auto windows = [] { return Output("xwininfo -root -children | grep -o '0x[0-9a-f]*' | sort"); };
            const std::string before = windows();
            Output("xdotool windowfocus --sync " + frame + " key alt+f");
            bool opened = false;
            for (int i = 0; i < 40 && !opened; ++i) {
                std::this_thread::sleep_for(50ms);
                std::istringstream now(windows());
                for (std::string id; now >> id;) {
                    if (before.find(id) != std::string::npos) continue;
                    const std::string info = Output("xwininfo -id " + id + " -all 2>/dev/null");
                    if (info.find("Override Redirect State: yes") != std::string::npos &&
                        info.find("IsViewable") != std::string::npos)
                        opened = true;
                }
            }
            EXPECT_TRUE(opened);
            Output("xdotool key Escape");
        }
        ::kill(pid, SIGTERM);
        Wait(pid);
    }
    SetUiColorScheme(2);
}

TEST_F(ProgramTest, NoDisplayAndNoTexts) {
    // Without the English bundle beside the program the start ends with a message.
    const fs::path copy = root_ / "bin" / "LumvuePro3";
    fs::create_directories(copy.parent_path());
    fs::copy_file(LUMVUE_PROGRAM, copy);
    EXPECT_EQ(Run({}, {}, copy.string()), 1);
    EXPECT_NE(ReadFile(root_ / "second.log").find("1033/strings.txt"), std::string::npos);

    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(Run({}), LUMVUE_NO_DISPLAY_EXIT_CODE);
    ::setenv("DISPLAY", display.c_str(), 1);
}
