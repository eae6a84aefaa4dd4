/*
 * Follows a start of the viewer from the decision to its consequences: who shows the file, where
 * the main program lies, how it is started, and how a second viewer passes its file to the first.
 * The decision itself is a plain table without any surroundings. The other tests run in a fixture
 * that gives them their own registry hives and runtime folder, so nothing of the user's setup is
 * read or changed. Started programs are small shell scripts written by the tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "GlimvexApp/MainProgramLink.h"
#include "GlimvexApp/StartDecision.h"
#include "GlimvexApp/StartSteps.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace StartDecisionTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;
using namespace std::chrono_literals;

namespace {

// Hermetic registry hives and runtime folder.
class GlimvexStart : public ::testing::Test {
protected:
    void SetUp() override {
        // Closes what an earlier test may have left open, so that the hives are opened again from
        // the folder set below.
        registry::CloseHives();
        root_ = fs::temp_directory_path() / ("glimvex-start-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "reg");
        fs::create_directories(root_ / "run");
        // The runtime folder has to be private to its owner, as the XDG base directory rules
        // demand.
        fs::permissions(root_ / "run", fs::perms::owner_all);
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        ::setenv("LUMVUE_REGISTRY_MACHINE_WRITABLE", "1", 1);
        registry::SetMachineHiveWritable(true);  // the variable is read once, maybe before this test
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        // Closed before the folder under them is removed.
        registry::CloseHives();
        registry::SetMachineHiveWritable(false);
        ::unsetenv("LUMVUE_REGISTRY_MACHINE_WRITABLE");
        fs::remove_all(root_);
    }
    // Writes one four-byte value under the application key of the given root and creates the key
    // if needed.
    static void SetDword(HKEY root, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, kApplicationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static void SetInstallDir(const std::string& folder) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApplicationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // Registry strings are UTF-16, while wchar_t has four bytes on Linux, so the text is built
        // from char16_t. The size passed below includes the terminator.
        const std::u16string text(folder.begin(), folder.end());  // ASCII paths in these tests
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    // A file `name` in `folder` with `text` and mode `mode`.
    fs::path MakeFile(const fs::path& folder, const std::string& name, const std::string& text, mode_t mode) {
        fs::create_directories(folder);
        const fs::path file = folder / name;
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the mode is set and before anything tries to run it.
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
        return file;
    }
    // Gives an empty string if the file cannot be opened, which then shows up as a failed
    // comparison.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path root_;
};

TEST(DecideStart, Table) {
    struct Case {
        std::vector<std::wstring> args;
        DWORD useSnapvu;
        bool mainRunning;
        StartRoute route;
    };
    // Any value of useSnapvu but 0 lets the viewer show the file, hence the row with 7. Only the
    // first argument is examined for a switch. A running main program wins even when the viewer is
    // enabled and a file is given.
    const Case cases[] = {
        {{L"/home/u/x.jpg"}, 1, false, StartRoute::FastViewer},  // "/" begins a path, not a switch
        {{L"/home/u/x.jpg"}, 7, false, StartRoute::FastViewer},
        {{L"/home/u/x.jpg"}, 0, false, StartRoute::MainProgram},
        {{}, 1, false, StartRoute::MainProgram},
        {{L""}, 1, false, StartRoute::MainProgram},
        {{L"/si", L"/home/u/x.jpg"}, 1, false, StartRoute::MainProgram},
        {{L"-tray"}, 1, false, StartRoute::MainProgram},
        {{L"-unknown"}, 1, false, StartRoute::MainProgram},
        {{L"/sit"}, 1, false, StartRoute::FastViewer},  // a file of that name
        {{L"/home/u/x.jpg"}, 1, true, StartRoute::MainProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : win::WideToUtf8(c.args.front()));
        EXPECT_EQ(DecideStart(c.args, c.useSnapvu, c.mainRunning), c.route);
    }
}

// The steps build on each other: first no key, then a key without the value, then the value
// itself. Numbers other than 0 and 1 are passed on unchanged.
TEST_F(GlimvexStart, UseSnapvuIsPresetToOne) {
    EXPECT_EQ(IsSnapvuEnabled(), 1u) << "no key";
    SetDword(HKEY_CURRENT_USER, L"Other", 3);
    EXPECT_EQ(IsSnapvuEnabled(), 1u) << "no value";
    SetDword(HKEY_CURRENT_USER, L"UseSnapvu", 0);
    EXPECT_EQ(IsSnapvuEnabled(), 0u);
    SetDword(HKEY_CURRENT_USER, L"UseSnapvu", 9);
    EXPECT_EQ(IsSnapvuEnabled(), 9u);
}

TEST_F(GlimvexStart, MainProgramPathJoinsInstallDir) {
    // Neither this path nor the install folders below need to exist, since the function only joins
    // names.
    const fs::path own = "/usr/lib/lumvue/Glimvex";
    EXPECT_EQ(MainProgramLink::MainProgramPath(own), fs::path("/usr/lib/lumvue/LumvuePro3")) << "beside our own";
    EXPECT_TRUE(MainProgramLink::MainProgramPath({}).empty()) << "no folder at all";
    // Stored as a lone terminator. MainProgramPath strips it, finds nothing left and falls back to
    // the folder of its own program.
    SetInstallDir("");
    EXPECT_EQ(MainProgramLink::MainProgramPath(own), fs::path("/usr/lib/lumvue/LumvuePro3")) << "an empty value";
    SetInstallDir("/opt/x");
    EXPECT_EQ(MainProgramLink::MainProgramPath(own), fs::path("/opt/x/LumvuePro3")) << "without a trailing separator";
    SetInstallDir("/opt/x/");
    EXPECT_EQ(MainProgramLink::MainProgramPath(own), fs::path("/opt/x/LumvuePro3"));
}

// The codes of a start, and a started program's argument vector and folder.
TEST_F(GlimvexStart, StartMainProgramCodes) {
    const fs::path out = root_ / "args.txt";
    SetInstallDir((root_ / "nowhere").string());
    // The file status query fails with ENOENT, which maps to kNotFound. HandOverToMainProgram
    // passes codes up to 32 through unchanged, so both calls agree.
    EXPECT_EQ(MainProgramLink().StartMainProgram({L"/x.jpg"}), kNotFound);
    EXPECT_EQ(HandOverToMainProgram({L"/x.jpg"}), kNotFound);

    SetInstallDir((root_ / "plain").string());
    // The file exists and is a regular one, so the check before the start lets it pass. The
    // missing execute permission then makes the system refuse it.
    MakeFile(root_ / "plain", "LumvuePro3", "#!/bin/sh\n", 0644);
    EXPECT_EQ(MainProgramLink().StartMainProgram({}), kRefused) << "not executable";

    SetInstallDir((root_ / "garbage").string());
    // Executable by its mode, but with neither a script line nor a program header, so the system
    // reports ENOEXEC.
    MakeFile(root_ / "garbage", "LumvuePro3", "\x01\x02 no program", 0755);
    EXPECT_EQ(MainProgramLink().StartMainProgram({}), kNotAProgram);

    SetInstallDir((root_ / "folder").string());
    // Caught by the check for a regular file, before any start is attempted.
    fs::create_directories(root_ / "folder" / "LumvuePro3");
    EXPECT_EQ(MainProgramLink().StartMainProgram({}), kRefused) << "a folder of that name";

    // A real one, given a name that a command line would have split.
    SetInstallDir((root_ / "real").string());
    // The script records its working folder and then each argument in brackets on a line of its
    // own. It writes to a temporary name and renames the file at the end, so the test cannot see
    // half of it.
    MakeFile(root_ / "real", "LumvuePro3",
             "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" + out.string() + ".tmp'\n"
             "mv '" + out.string() + ".tmp' '" + out.string() + "'\n",
             0755);
    // Blanks, quotes, a command substitution and backquotes: all of it must arrive as one
    // argument, with nothing expanded.
    const std::wstring tricky = L"/pics/a \"quoted\" name $(x) `y`.jpg";
    EXPECT_EQ(HandOverToMainProgram({L"/si", tricky}), 0);
    // The started program runs on its own, so the test polls for its file, for about two seconds
    // at most.
    for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Read(out), (root_ / "real").string() + "\n[/si]\n[" + win::WideToUtf8(tricky) + "]\n");
}

TEST_F(GlimvexStart, SecondViewerHandsItsFileToTheFirst) {
    // Both locks live in this one process, and the second still does not get hold of the instance
    // while the first has it.
    instance::InstanceLock first(kViewerInstance);
    ASSERT_TRUE(first.Held());
    EXPECT_EQ(ClaimViewer(first, L"/a.jpg", 1), ViewerRole::First) << "the holder itself";

    // Lock held, nobody listening: the file is dropped.
    instance::InstanceLock second(kViewerInstance);
    EXPECT_FALSE(second.Held());
    // The short wait keeps the test quick, as nobody will answer.
    EXPECT_EQ(ClaimViewer(second, L"/b.jpg", 2, 300ms), ViewerRole::Dropped);

    // A listening first gets message 1128 with the tick count and the path.
    instance::HandOverServer server;
    instance::Message got;
    std::atomic<int> calls = 0;
    // The handler runs while ClaimViewer below is waiting for the reply. It keeps the message for
    // the checks and answers that the file was taken.
    ASSERT_TRUE(server.Start(kViewerInstance, [&](const instance::Message& m) {
        got = m;
        ++calls;
        return instance::kReplyTaken;
    }));
    EXPECT_EQ(ClaimViewer(second, L"/p\u00e4th with \"quote\".jpg", 123456789), ViewerRole::HandedOver);
    // Stopped before the message is examined: unlike the counter, it is a plain object and should
    // not be read while a handler could still write it.
    server.Stop();
    ASSERT_EQ(calls.load(), 1);
    EXPECT_EQ(got.message, 1128u);
    EXPECT_EQ(got.wParam, 123456789u);
    // The path travels as UTF-8, so the character U+00E4 arrives as the two bytes C3 A4.
    EXPECT_EQ(got.payload, "/p\xC3\xA4th with \"quote\".jpg");

    // The first went away: the next start takes its place.
    first.Release();
    // The claim both reports the role and takes the lock, which is why the second lock is held
    // afterwards.
    EXPECT_EQ(ClaimViewer(second, L"/c.jpg", 3, 300ms), ViewerRole::First);
    EXPECT_TRUE(second.Held());
}

// The viewer's host record reaches the plug-in manager, and the standard decoder plug-in (built
// into the PlugIns folder beside the test program) loads.
TEST_F(GlimvexStart, StandardPlugInsWithTheViewersHostRecord) {
    // The caption is given a text of its own because it is not part of the host record; the other
    // three are looked for there.
    const ViewerTexts texts{L"Vyk Systems", L"Glimvex", L"Caption", L"3.0"};
    CPlugInManager manager;
    EXPECT_EQ(LoadStandardPlugIns(manager, nullptr, texts), 0);
    EXPECT_EQ(manager.GetHostInfo().maker, L"Vyk Systems");
    EXPECT_EQ(manager.GetHostInfo().product, L"Glimvex");
    EXPECT_EQ(manager.GetHostInfo().versionText, L"3.0");
    EXPECT_EQ(manager.GetHostInfo().flag, 0);
    // LoadStandardPlugIns sets this flag after Init; it is separate from the flag in the host
    // record, which stays 0.
    EXPECT_EQ(manager.GetStartFlag(), 1);
    EXPECT_GT(manager.GetDecoderCount(), 0);
    manager.Shutdown();
}

}  // namespace
}  // namespace
}  // namespace StartDecisionTest_cpp
