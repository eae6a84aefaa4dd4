/*
 * Checks how chosen files are handed to an external photo editor, and how the list of editors is
 * found, stored and shown in a menu. A launch is first planned from an editor and its paths, then
 * given a list file if the plan needs one, and only then started. The list tests work on registry
 * hives in a temporary folder: entries are added or detected, saved, and read back through a
 * second list, the registry calls or the sqlite3 shell. Hives are closed before their folder
 * changes or another program reads them, and write access and injected faults are switched off
 * again after use.
 */
#include "Browser/PhotoEditors.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace PhotoEditorsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The initializers run name, path, multiple support, version. Here the last two keep their
// defaults, which means one file at a time.
PhotoEditor SingleFile() { return {L"Paint", L"/opt/paint/bin/paint"}; }
PhotoEditor MultiFile() { return {L"Batch", L"/opt/batch/batch", true}; }
// An editor that reads list files: its kind by name, its version above 3.0.2.
PhotoEditor ListFileEditor() { return {L"Brushwell", L"/opt/Brushwell/brushwell", true, 310}; }

// Opened in binary so that CR LF reaches the comparison unchanged. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumvue-editors-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    // Removes the folder with all that the test put in it, also when an ASSERT ends the test
    // early.
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(EditorLaunchTest, EachKindOfEditorGetsItsOwnArgumentsAndFolder) {
    const std::vector<std::wstring> two = {L"/pics/trip/a.jpg", L"/pics/b.jpg"};
    // This editor gets no file at all, and it starts in its own program's folder instead of the
    // pictures' folder.
    const PhotoEditor captureOne{L"Capture", L"/opt/Capture One/capture"};
    EditorLaunch launch = PlanEditorLaunch(captureOne, two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/Capture One/capture"}));
    EXPECT_EQ(launch.workingFolder, "/opt/Capture One");

    // An editor without multiple support gets the first path only; the second is dropped without
    // an error.
    launch = PlanEditorLaunch(SingleFile(), two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/paint/bin/paint", "/pics/trip/a.jpg"}));
    // The first file decides the folder: a.jpg lies in /pics/trip, although b.jpg lies in /pics.
    EXPECT_EQ(launch.workingFolder, "/pics/trip");

    launch = PlanEditorLaunch(MultiFile(), two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/batch/batch", "/pics/trip/a.jpg", "/pics/b.jpg"}));
    EXPECT_EQ(launch.workingFolder, "/pics/trip");
    EXPECT_FALSE(launch.needsListFile);

    // One file to a list-file editor goes as an argument; two go through the list.
    launch = PlanEditorLaunch(ListFileEditor(), {two[0]});
    EXPECT_FALSE(launch.needsListFile);
    EXPECT_EQ(launch.argv.back(), "/pics/trip/a.jpg");
    // At this stage the plan holds only the switch and the text. The list file's own path becomes
    // the third argument when WriteEditorListFile has written it.
    launch = PlanEditorLaunch(ListFileEditor(), two);
    EXPECT_TRUE(launch.needsListFile);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/Brushwell/brushwell", "/FileList"}));
    EXPECT_EQ(launch.listFileText, "/pics/trip/a.jpg\r\n/pics/b.jpg\r\n");
    EXPECT_EQ(launch.workingFolder, "/pics/trip");
}

TEST(EditorLaunchTest, ManyLongPathsStopBeforeTheCap) {
    std::vector<std::wstring> paths;
    // The shortest path has 10 + 80 + 1 + 4 = 95 characters, so 300 of them need over 28000 and
    // must overrun the limit.
    for (int i = 0; i < 300; ++i) paths.push_back(L"/pictures/" + std::wstring(80, L'a' + i % 26) + std::to_wstring(i) + L".jpg");
    const EditorLaunch launch = PlanEditorLaunch(MultiFile(), paths);
    // The first argument is the program itself, so it is not counted as an accepted file.
    const size_t accepted = launch.argv.size() - 1;
    ASSERT_GT(accepted, 1u);
    ASSERT_LT(accepted, paths.size());
    EXPECT_LE(launch.parameterText.size(), 2046u);
    EXPECT_EQ(launch.parameterText.back(), L' ');
    // The next path would not have fitted.
    EXPECT_GE(launch.parameterText.size() + paths[accepted].size() + 4, kEditorParameterLimit);
}

TEST(EditorLaunchTest, MoviesAndSoundsAreLeftOutOnlyForListFileEditors) {
    // The first flag false rules an item out for both editors. The second marks a movie or sound,
    // which only the list-file editor refuses. So the results are indexes 0 and 1 for one editor,
    // and 0 alone for the other.
    const std::vector<EditorCandidate> items = {{true, false}, {true, true}, {false, false}};
    EXPECT_EQ(EditorItems(MultiFile(), items), (std::vector<int>{0, 1}));
    EXPECT_EQ(EditorItems(ListFileEditor(), items), (std::vector<int>{0}));
    // The commands: one item, or several for an editor that takes them, one of them for it.
    const PhotoEditor single = SingleFile();
    const PhotoEditor multi = MultiFile();
    EXPECT_TRUE(CanOpenInEditor(&single, {{true, false}}));
    // Two of the three items can be opened, which is one too many for an editor that takes a
    // single file.
    EXPECT_FALSE(CanOpenInEditor(&single, items));
    EXPECT_TRUE(CanOpenInEditor(&multi, items));
    // Multiple support does not help when no item at all can be opened.
    EXPECT_FALSE(CanOpenInEditor(&multi, {{false, false}}));
    EXPECT_FALSE(CanOpenInEditor(nullptr, items));
}

TEST(EditorLaunchTest, TheListFileIsPrivateUtf8WithCrLfLines) {
    ScratchFolder scratch;
    EditorLaunch launch = PlanEditorLaunch(ListFileEditor(), {L"/pics/caf\u00e9 \u65e5\u672c.jpg", L"/pics/b.jpg"});
    // Writing changes the plan as well: it appends the path of the new file to argv, which is why
    // launch is not const.
    ASSERT_TRUE(WriteEditorListFile(launch, scratch.Path().string()));
    ASSERT_EQ(launch.argv.size(), 3u);
    const fs::path list = launch.argv[2];
    EXPECT_EQ(list.parent_path(), scratch.Path());
    // rfind with position 0 matches only at the start, so this tests the prefix of the name.
    EXPECT_EQ(list.filename().string().rfind("FCL", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    // Only the owner may read or write the list, since it names the user's files.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The accented letter U+00E9 must become C3 A9, and U+65E5 must become E6 97 A5. Each path,
    // the last one included, ends in CR LF.
    EXPECT_EQ(ReadAll(list), "/pics/caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.jpg\r\n/pics/b.jpg\r\n");
    // An independent reader takes it as valid UTF-8.
    EXPECT_EQ(std::system(("iconv -f UTF-8 -t UTF-8 '" + list.string() + "' >/dev/null").c_str()), 0);
    // No folder to write in: nothing starts.
    EditorLaunch nowhere = PlanEditorLaunch(ListFileEditor(), {L"/a.jpg", L"/b.jpg"});
    EXPECT_FALSE(WriteEditorListFile(nowhere, (scratch.Path() / "missing").string()));
    // The plan still needs a list file that was never written, so StartEditor has to refuse it.
    EXPECT_FALSE(StartEditor(nowhere));
}

TEST(EditorLaunchTest, ARecordingEditorReceivesExactlyTheFilesAndFolder) {
    ScratchFolder scratch;
    const fs::path record = scratch.Path() / "record.txt";
    const fs::path script = scratch.Path() / "editor.sh";
    // The script writes its folder and arguments to a .part file and then renames it. The record
    // therefore appears complete, and the wait below cannot read it half-written. The stream
    // closes at the end of the statement, before the script is run.
    std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                          << record.string() << ".part'\nmv '" << record.string() << ".part' '" << record.string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(scratch.Path() / "pics");
    // Spaces, single quotes and a dollar sign would be split or expanded if the launch passed
    // through a shell without quoting. The name must arrive as one unchanged argument.
    const std::wstring odd = (scratch.Path() / "pics").wstring() + L"/a b 'q' $HOME.jpg";
    const std::wstring plain = (scratch.Path() / "pics").wstring() + L"/c.jpg";
    const PhotoEditor editor{L"Recorder", script.wstring(), true};
    ASSERT_TRUE(StartEditor(PlanEditorLaunch(editor, {odd, plain})));
    // The editor runs on its own, so the test polls for the record for about two seconds: 200
    // waits of 10 milliseconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(record));
    // The first line is what pwd printed, the working folder taken from the first file; the
    // arguments follow in their order.
    EXPECT_EQ(ReadAll(record), (scratch.Path() / "pics").string() + "\n" + fs::path(odd).string() + "\n" +
                                   fs::path(plain).string() + "\n");
}

// Gives each test its own registry folder and two program files, paint and batch. The folder is
// chosen through an environment variable, so it has to be set before the hives are opened.
class PhotoEditorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-editorlist-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Hives still open from an earlier test belong to another folder; closing them makes the
        // next access open those in dir_.
        registry::CloseHives();
        // These files get no execute bit. It is enough for a stored entry that its file exists.
        std::ofstream(dir_ / "paint") << "#!/bin/sh\n";
        std::ofstream(dir_ / "batch") << "#!/bin/sh\n";
    }
    void TearDown() override {
        // The hives are closed before their files are deleted with the folder.
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    fs::path dir_;
    const std::wstring key_ = L"Software\\Lumvue\\Test\\Editors";
};

TEST_F(PhotoEditorListTest, SavedEntriesComeBackWithTheirDefaultAndMultipleSupport) {
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_TRUE(list.Add({L"Paint", (dir_ / "paint").wstring()}));
    ASSERT_TRUE(list.Add({L"Batch", (dir_ / "batch").wstring(), true}));
    EXPECT_FALSE(list.Add({L"Again", (dir_ / "PAINT").wstring()}));  // the same path, whatever its case
    list.SetDefaultIndex(1);
    list.Save();

    PhotoEditorList again;
    again.Open(key_);
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.EntryAt(0)->name, L"Paint");
    EXPECT_FALSE(again.EntryAt(0)->multipleSupport);
    // Command ids count up from 33000, so 33001 is entry 1, Batch. With two entries, 33002 is
    // already past the end.
    EXPECT_TRUE(again.EntryForCommand(33001)->multipleSupport);
    EXPECT_EQ(again.DefaultEntry()->name, L"Batch");
    EXPECT_EQ(again.EntryForCommand(33002), nullptr);

    // The multiple-support subkey holds the path under the entry's name.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (key_ + L"\\MultipleSupport").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[600] = {};
    // size is both input and output: it goes in as the room in data and comes back as the bytes
    // read.
    DWORD size = sizeof(data), type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Batch", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(win::Utf16LEToWide(data, size), (dir_ / "batch").wstring());
    // The first query left the length of the batch path here, so the full room has to be given
    // again.
    size = sizeof(data);
    // Paint was added without multiple support, so the subkey must hold no value for it.
    EXPECT_NE(RegQueryValueExW(key, L"Paint", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(key);

    // An entry whose program has gone is not listed.
    fs::remove(dir_ / "paint");
    // Loading again replaces the entries instead of adding to them. The default follows its
    // editor, not its number: Batch moves from index 1 to 0 and stays the default.
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.DefaultEntry()->name, L"Batch");
}

// The list over hermetic hives: the machine's App Paths registrations and the user's own entries,
// with programs made here (scripts with the execute bit, and the maker's editors as modules that
// carry version data).
class PhotoEditorDetectionTest : public PhotoEditorListTest {
protected:
    void SetUp() override {
        PhotoEditorListTest::SetUp();
        // Register writes under HKEY_LOCAL_MACHINE, which needs this switch. It comes after the
        // base SetUp, which has closed the old hives and chosen the new folder.
        registry::SetMachineHiveWritable(true);
    }
    void TearDown() override {
        // Write access is withdrawn first, before the base class closes the hives and removes
        // them.
        registry::SetMachineHiveWritable(false);
        PhotoEditorListTest::TearDown();
    }
    // A program at `relative` below the test's folder: a script, or a copy of one of the version
    // modules (302, 303, 410, 500).
    std::wstring Program(const std::string& relative, const char* module = nullptr) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        // copy_file throws when the target exists, so each module needs a path not used before in
        // the same folder.
        if (module) fs::copy_file(fs::path(LUMVUE_EDITOR_MODULES) / (std::string("libTP_editor") + module + ".so"), path);
        else std::ofstream(path) << "#!/bin/sh\n";
        // Programs made here can be executed by their owner, both the scripts and the copied
        // modules.
        fs::permissions(path, fs::perms::owner_all);
        return path.wstring();
    }
    // An App Paths registration is a key named after the executable whose unnamed value holds the
    // program's path. The path is stored as given, so a test can register a program that does not
    // exist. An ASSERT in this helper ends only the helper, not the calling test.
    static void Register(const std::wstring& executable, const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(PhotoEditorList::kAppPathsKey) + executable).c_str(), 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(path, true);
        RegSetValueExW(key, L"", 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
    }
    // The subkey is joined directly to the list's key, so one that is not empty must begin with a
    // backslash.
    void AddUserEntry(const std::wstring& name, const std::wstring& path, const wchar_t* subkey = L"") {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (key_ + subkey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(path, true);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
    }
    // The values below the list's key as the sqlite3 shell reads them from the hive file:
    // "subkey|name|hex of the UTF-16LE data" lines, sorted.
    std::string StoredValues() {
        // Closes the hives before another process reads the file. The next registry call opens
        // them again, so tests can go on using their lists afterwards.
        registry::CloseHives();
        // Walks down from the key named Editors, whose own path is empty, adding a slash and the
        // name at each level. The list's unnamed default value thus prints as "||" and its hex,
        // and a value in the subkey starts with "/MultipleSupport|". The statement uses single
        // quotes only, because the shell gets it inside double quotes.
        const std::string sql =
            "WITH RECURSIVE tree(id, path) AS (SELECT id, '' FROM keys WHERE name = 'Editors' "
            "UNION ALL SELECT k.id, tree.path || '/' || k.name FROM keys k JOIN tree ON k.parent = tree.id) "
            "SELECT tree.path, v.name, hex(v.data) FROM tree JOIN vals v ON v.key = tree.id ORDER BY 1, 2";
        const std::string command = std::string(SQLITE3) + " -readonly " + (dir_ / "user.db").string() + " \"" + sql + "\"";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        if (!pipe) return out;
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // If sqlite3 fails, the test fails here with the output so far, instead of only comparing
        // against too little text.
        EXPECT_EQ(pclose(pipe), 0) << out;
        return out;
    }
    // A string as the hive stores it: UTF-16LE with its terminator, in hex.
    static std::string Utf16Hex(const std::wstring& text) {
        // Writes the low byte first: P is 0x50 and gives 5000, and the terminator gives 0000. Only
        // the low 16 bits of a character are used, so the text must stay within those that need no
        // surrogate pair.
        std::string hex;
        char digits[8];
        for (wchar_t c : text + L'\0') {
            std::snprintf(digits, sizeof digits, "%02X%02X", unsigned(c) & 0xFF, (unsigned(c) >> 8) & 0xFF);
            hex += digits;
        }
        return hex;
    }
};

TEST_F(PhotoEditorDetectionTest, TheKnownEditorsAreProbedInOrderAndFoundOnlyWhenTheirProgramsExist) {
    const std::vector<std::wstring> all(std::begin(PhotoEditorList::kKnownEditors), std::end(PhotoEditorList::kKnownEditors));
    // The probes expected when VykPhotoEditor3 is found: the full list in its order, less the one
    // name that is then skipped.
    std::vector<std::wstring> withoutBrushwell3 = all;
    std::erase(withoutBrushwell3, L"Brushwell3.exe");
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::string>> registered;  // executable, program ("" none on disk)
        std::vector<std::wstring> probes;
        std::vector<std::wstring> names;  // of the detected entries, in order
        int defaultIndex;
    } cases[] = {
        {"nothing registered", {}, all, {}, -1},
        {"the suite's editor present: its older name is not looked for",
         {{L"VykPhotoEditor3.exe", "vyk/VykPhotoEditor3.exe"}, {L"Brushwell3.exe", "bw/Brushwell3.exe"}},
         withoutBrushwell3, {L"VykPhotoEditor3"}, 0},
        {"the suite's editor registered but gone: the older one is probed and found",
         {{L"VykPhotoEditor3.exe", ""}, {L"Brushwell3.exe", "bw/Brushwell3.exe"}}, all, {L"Brushwell3"}, 0},
        {"a registration whose program is gone is passed over",
         {{L"Brushwell.exe", ""}, {L"BrushwellLite.exe", "lite/BrushwellLite.exe"}}, all, {L"BrushwellLite"}, 0},
        {"two names of one program are listed once",
         {{L"Brushwell2.exe", "bw2/Brushwell2.exe"}, {L"BrushwellLite2.exe", "bw2/Brushwell2.exe"}}, all,
         {L"Brushwell2"}, 0},
    };
    for (const Case& c : cases) {
        // The framework has already set up the first case. Later ones start again in a new folder,
        // or registrations from the case before would be detected too.
        if (&c != cases) {  // each case in hives of its own
            TearDown();
            SetUp();
        }
        // An empty program registers a path that is never created. A program made earlier in the
        // same case is used again, which is how two registered names come to share one path.
        for (const auto& [executable, program] : c.registered)
            Register(executable, program.empty() ? (dir_ / "missing" / executable).wstring()
                                                 : (fs::exists(dir_ / program) ? (dir_ / program).wstring() : Program(program)));
        PhotoEditorList list;
        std::vector<std::wstring> probes;
        // Set before Open, because the probing happens during Open.
        list.onProbe = [&](const std::wstring& executable) { probes.push_back(executable); };
        list.Open(key_);
        EXPECT_EQ(probes, c.probes) << c.what;
        std::vector<std::wstring> names;
        for (int i = 0; i < list.GetCount(); ++i) {
            EXPECT_TRUE(list.EntryAt(i)->detected) << c.what;
            names.push_back(list.EntryAt(i)->name);
        }
        EXPECT_EQ(names, c.names) << c.what;
        // The first detected editor becomes the default; with none detected the index is -1.
        EXPECT_EQ(list.DefaultIndex(), c.defaultIndex) << c.what;
    }
}

TEST_F(PhotoEditorDetectionTest, AnEditorRegisteredAndAddedByTheUserIsListedOnceAsDetected) {
    const std::wstring program = Program("bw/Brushwell2.exe");
    Register(L"Brushwell2.exe", program);
    // The same program under another name. It is matched by path, so it merges with the detected
    // entry, and the detected name wins.
    AddUserEntry(L"My Brushwell", program);
    AddUserEntry(L"Paint", (dir_ / "paint").wstring());
    // No such file is made, so this entry is dropped: one detection and three user entries leave a
    // list of two.
    AddUserEntry(L"Gone", (dir_ / "gone").wstring());
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.EntryAt(0)->name, L"Brushwell2");
    EXPECT_TRUE(list.EntryAt(0)->detected);
    EXPECT_EQ(list.EntryAt(1)->name, L"Paint");
    EXPECT_FALSE(list.EntryAt(1)->detected);
    // The default chosen on loading is saved at once, and the dropped entry leaves with it.
    EXPECT_EQ(StoredValues().find("|Gone|"), std::string::npos);
    EXPECT_NE(StoredValues().find("|Paint|"), std::string::npos);
}

TEST_F(PhotoEditorDetectionTest, VersionsDecideMultipleSupportAndNames) {
    struct Case {
        const char* what;
        std::string program;
        const char* module;
        std::wstring name;  // as ComputeDisplayName makes it
        // Zero in the cases where the version plays no part in the automatic rule.
        int version;        // after the automatic multiple support
        bool multiple;
    } cases[] = {
        {"Brushwell 3.0.2: no file list", "a/Brushwell3.exe", "302", L"Brushwell 3.0", 302, false},
        {"Brushwell 3.0.3: a file list", "b/Brushwell3.exe", "303", L"Brushwell 3.0", 303, true},
        {"VykPhotoEditor 3.0.2", "c/VykPhotoEditor3.exe", "302", L"Brushwell 3.0", 302, false},
        {"the suite's editor 4.1: its version named", "d/LumvuePhotoEditor4.exe", "410", L"Lumvue Photo Editor 4.1", 0, true},
        {"the suite's editor 5.0: its plain description", "e/LumvuePhotoEditor2008.exe", "500", L"Lumvue Photo Editor", 0,
         true},
        {"a script without version data: its file title", "f/Brushwell.sh.exe", nullptr, L"Brushwell.sh", 0, false},
    };
    for (const Case& c : cases) {
        PhotoEditor editor;
        editor.SetPath(Program(c.program, c.module));
        // Works on the program set just before, so the path has to come first.
        editor.ComputeDisplayName();
        EXPECT_EQ(editor.name, c.name) << c.what;
        PhotoEditorList list;
        ASSERT_TRUE(list.Add(editor));
        list.Save();  // the automatic rule runs on saving as on loading
        // The limit lies between 302, which gets no multiple support, and 303, which does.
        EXPECT_EQ(list.EntryAt(0)->multipleSupport, c.multiple) << c.what;
        EXPECT_EQ(list.EntryAt(0)->version, c.version) << c.what;
    }
    // Both files have the same name and differ only in their version data. With true as the
    // argument the 4.1 is accepted and the 5.0 is not, so the name alone does not decide.
    const PhotoEditor four{L"", Program("g/LumvuePhotoEditor4.exe", "410")};
    const PhotoEditor five{L"", Program("h/LumvuePhotoEditor4.exe", "500")};
    EXPECT_TRUE(four.IsSuitePhotoEditor(true));
    EXPECT_FALSE(five.IsSuitePhotoEditor(true));
    EXPECT_TRUE(five.IsSuitePhotoEditor(false));
    EXPECT_FALSE(PhotoEditor({L"", L"/opt/lumvuephotoeditor"}).IsSuitePhotoEditor()) << "the words keep their case";
}

TEST_F(PhotoEditorDetectionTest, RemovingTheDefaultMovesItToTheLastDetectedEntryOrToNone) {
    // Registered against the order in which they were made in no other way: both are detected, so
    // indexes 0 and 1 are entries the user cannot remove or replace.
    Register(L"Brushwell2.exe", Program("bw2/Brushwell2.exe"));
    Register(L"Brushwell.exe", Program("bw/Brushwell.exe"));
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_EQ(list.GetCount(), 2);
    ASSERT_TRUE(list.Add({L"Paint", (dir_ / "paint").wstring()}));
    ASSERT_TRUE(list.Add({L"Batch", (dir_ / "batch").wstring()}));
    EXPECT_FALSE(list.Remove(0)) << "a detected entry stays";
    EXPECT_FALSE(list.Replace(0, {L"Renamed", list.EntryAt(0)->path}));
    list.SetDefaultIndex(2);
    EXPECT_TRUE(list.Remove(2));
    // Paint at index 2 was the default and is gone. Batch now stands at 2, but the default goes to
    // index 1 because the choice falls on detected entries only.
    EXPECT_EQ(list.DefaultIndex(), 1) << "the last detected entry";

    // This list is never opened, so nothing is detected and all its entries are the user's.
    PhotoEditorList users;
    ASSERT_TRUE(users.Add({L"Paint", (dir_ / "paint").wstring()}));
    ASSERT_TRUE(users.Add({L"Batch", (dir_ / "batch").wstring()}));
    ASSERT_TRUE(users.Add({L"Third", L"/opt/third"}));
    users.SetDefaultIndex(2);
    // An entry before the default: the default stays on its editor.
    EXPECT_TRUE(users.Remove(0));
    // Third moves from index 2 to 1 when the entry before it goes, so the stored index has to move
    // with it.
    EXPECT_EQ(users.DefaultEntry()->name, L"Third");
    EXPECT_TRUE(users.Remove(users.DefaultIndex()));
    EXPECT_EQ(users.DefaultIndex(), -1) << "no detected entry: none";
    // Only one entry is left, so index 5 is out of range and is refused.
    EXPECT_FALSE(users.Remove(5));
}

TEST_F(PhotoEditorDetectionTest, SaveWritesOnlyTheUsersEntriesAndEveryMultipleSupport) {
    const std::wstring brushwell = Program("bw/Brushwell2.exe");
    Register(L"Brushwell2.exe", brushwell);
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_EQ(list.GetCount(), 1);
    // Brushwell2 is detected, so the entry itself is not written, but its multiple support is the
    // user's choice and has to be kept in the subkey.
    list.SetMultipleSupport(0, true);
    ASSERT_TRUE(list.Add({L"Paint", (dir_ / "paint").wstring()}));
    ASSERT_TRUE(list.Add({L"Batch", (dir_ / "batch").wstring(), true}));
    list.SetDefaultIndex(2);
    list.Save();
    // The lines follow the query's order: the list's own key before the subkey, and within a key
    // the unnamed value before the named ones.
    const std::string expected = "||" + Utf16Hex(L"Batch") + "\n" +                          // the default's name
                                 "|Batch|" + Utf16Hex((dir_ / "batch").wstring()) + "\n" +  //
                                 "|Paint|" + Utf16Hex((dir_ / "paint").wstring()) + "\n" +  //
                                 "/MultipleSupport|Batch|" + Utf16Hex((dir_ / "batch").wstring()) + "\n" +
                                 "/MultipleSupport|Brushwell2|" + Utf16Hex(brushwell) + "\n";
    EXPECT_EQ(StoredValues(), expected);

    // Read again: the same list, the detected entry first.
    PhotoEditorList again;
    again.Open(key_);
    ASSERT_EQ(again.GetCount(), 3);
    EXPECT_TRUE(again.EntryAt(0)->multipleSupport);
    EXPECT_EQ(again.DefaultEntry()->name, L"Batch");
}

// The list's first form stored 4-byte characters: its entries are still read, and saved anew as
// UTF-16.
TEST_F(PhotoEditorDetectionTest, AListStoredInTheFirstFormIsReadAndSavedAsUtf16) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring paint = (dir_ / "paint").wstring();
    // Stores the characters as they lie in memory, terminator included, without the conversion to
    // UTF-16 that AddUserEntry makes.
    RegSetValueExW(key, L"Paint", 0, REG_SZ, reinterpret_cast<const BYTE*>(paint.c_str()),
                   DWORD((paint.size() + 1) * sizeof(wchar_t)));
    // Six characters are the five letters of Paint and the terminator. The unnamed value names the
    // default entry, so it must be understood in this form too.
    RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"Paint"), DWORD(6 * sizeof(wchar_t)));
    RegCloseKey(key);
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.EntryAt(0)->path, paint);
    EXPECT_EQ(list.DefaultIndex(), 0);
    list.Save();
    // The exact text shows that the old values were replaced and not joined by new ones.
    EXPECT_EQ(StoredValues(), "||" + Utf16Hex(L"Paint") + "\n|Paint|" + Utf16Hex(paint) + "\n");
}

TEST_F(PhotoEditorDetectionTest, ASaveThatFailsHalfwayLeavesTheStoredListAsItWas) {
    PhotoEditorList list;
    list.Open(key_);
    ASSERT_TRUE(list.Add({L"Paint", (dir_ / "paint").wstring()}));
    ASSERT_TRUE(list.Add({L"Batch", (dir_ / "batch").wstring(), true}));
    list.Save();
    const std::string before = StoredValues();
    ASSERT_FALSE(before.empty());
    // Makes the list differ from what is stored; otherwise a save that went through would look the
    // same as one undone.
    list.Remove(0);
    // A write of the save after both deletions and the keys' creation fails.
    registry::InjectWriteFault(5, ERROR_WRITE_FAULT);
    list.Save();
    // Switched off before the stored values are read, so that the fault cannot reach later
    // registry work.
    registry::InjectWriteFault(0, 0);
    // The deletions made before the failing write must be undone along with the rest of the save.
    EXPECT_EQ(StoredValues(), before);
}

TEST_F(PhotoEditorDetectionTest, MenuIdsMapBackToTheirEntries) {
    PhotoEditorList list;
    // Seven entries without files on disk: adding does not need the program to exist.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(list.Add({L"Editor " + std::to_wstring(i), L"/opt/editor" + std::to_wstring(i)}));
    std::vector<MenuItem> popup;
    FillEditorsMenu(popup, list, PhotoEditorList::kFirstEditorCommand, PhotoEditorList::kLastEditorCommand);
    // With the separator at 0, entry n stands at popup[n + 1] and has the id 33000 + n, so
    // popup[6] is entry 5 with 33005.
    ASSERT_EQ(popup.size(), 8u);  // a separator first
    EXPECT_EQ(popup[6].command, 33005);
    // Compares addresses: the lookup returns the list's own entry, which is what lets IndexOf find
    // its place again.
    EXPECT_EQ(list.EntryForCommand(33005), list.EntryAt(5));
    EXPECT_EQ(list.IndexOf(list.EntryForCommand(33005)), 5);
    // Entries 0 to 6 end at 33006, so 33007 is the first id past them, and 32999 lies just below
    // the range.
    EXPECT_EQ(list.EntryForCommand(33007), nullptr);
    EXPECT_EQ(list.EntryForCommand(32999), nullptr);
    EXPECT_TRUE(popup[1].isDefault) << "the first entry is the default";
    EXPECT_FALSE(popup[6].isDefault);
}

// The editors follow the default editor, led by a separator, numbered for their keys, each with
// its menu id; the template's own items keep their places; ids past the last are not given.
TEST(PhotoEditorListMenu, TheEditorsFollowTheDefaultEditorInTheTemplate) {
    const std::vector<MenuItem> editorsTemplate = {MenuItem::Command(PhotoEditorList::kDefaultEditorCommand, L"&Default"),
                                                   MenuItem::Separator(), MenuItem::Command(2184, L"&Configure...")};
    PhotoEditorList two;
    ASSERT_TRUE(two.Add({L"Paint & Draw", L"/opt/paint"}));
    ASSERT_TRUE(two.Add({L"Batch", L"/opt/batch"}));
    const PhotoEditorList none;
    struct Case {
        const char* what;
        std::vector<MenuItem> popup;
        const PhotoEditorList* editors;
        // The last id that may be given, itself included: 31000 to 31000 leaves room for one
        // editor, and the second is left out.
        int lastId;
        std::vector<int> ids;  // -1 a separator
    } cases[] = {
        {"no editors: the template as it is", editorsTemplate, &none, 31999, {2138, -1, 2184}},
        {"two editors", editorsTemplate, &two, 31999, {2138, -1, 31000, 31001, -1, 2184}},
        {"the ids run out after the first", editorsTemplate, &two, 31000, {2138, -1, 31000, -1, 2184}},
        {"no default editor: first", {MenuItem::Command(2184, L"&Configure...")}, &two, 31999, {-1, 31000, 31001, 2184}},
    };
    // Not const, since filling the menu changes the case's own copy of the template.
    for (Case& c : cases) {
        FillEditorsMenu(c.popup, *c.editors, 31000, c.lastId);
        std::vector<int> ids;
        // Turns each popup into a row of numbers, so that order, separators and ids are checked in
        // one comparison.
        for (const MenuItem& item : c.popup) ids.push_back(item.separator ? -1 : item.command);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    std::vector<MenuItem> popup = editorsTemplate;
    FillEditorsMenu(popup, two, 31000, 31999);
    // After the default editor and its separator, index 2 is the first editor. Its key is the 1
    // after a single ampersand, and the ampersand in the name is doubled so that the menu shows
    // it.
    EXPECT_EQ(popup[2].text, L"&1 Paint && Draw") << "a name is text, never an access letter";
}

}  // namespace
}  // namespace PhotoEditorsTest_cpp
