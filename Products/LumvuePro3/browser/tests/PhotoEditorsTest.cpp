#include "Browser/PhotoEditors.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PhotoEditorsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

PhotoEditor SingleFile() { return {L"Paint", L"/opt/paint/bin/paint"}; }
PhotoEditor MultiFile() { return {L"Batch", L"/opt/batch/batch", true}; }
// An editor that reads list files: its kind by name, its version above 3.0.2.
PhotoEditor ListFileEditor() { return {L"Brushwell", L"/opt/Brushwell/brushwell", true, 310}; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/lumvue-editors-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(EditorLaunchTest, EachKindOfEditorGetsItsOwnArgumentsAndFolder) {
    const std::vector<std::wstring> two = {L"/pics/trip/a.jpg", L"/pics/b.jpg"};
    const PhotoEditor captureOne{L"Capture", L"/opt/Capture One/capture"};
    EditorLaunch launch = PlanEditorLaunch(captureOne, two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/Capture One/capture"}));
    EXPECT_EQ(launch.workingFolder, "/opt/Capture One");

    launch = PlanEditorLaunch(SingleFile(), two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/paint/bin/paint", "/pics/trip/a.jpg"}));
    EXPECT_EQ(launch.workingFolder, "/pics/trip");

    launch = PlanEditorLaunch(MultiFile(), two);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/batch/batch", "/pics/trip/a.jpg", "/pics/b.jpg"}));
    EXPECT_EQ(launch.workingFolder, "/pics/trip");
    EXPECT_FALSE(launch.needsListFile);

    // One file to a list-file editor goes as an argument; two go through the list.
    launch = PlanEditorLaunch(ListFileEditor(), {two[0]});
    EXPECT_FALSE(launch.needsListFile);
    EXPECT_EQ(launch.argv.back(), "/pics/trip/a.jpg");
    launch = PlanEditorLaunch(ListFileEditor(), two);
    EXPECT_TRUE(launch.needsListFile);
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"/opt/Brushwell/brushwell", "/FileList"}));
    EXPECT_EQ(launch.listFileText, "/pics/trip/a.jpg\r\n/pics/b.jpg\r\n");
    EXPECT_EQ(launch.workingFolder, "/pics/trip");
}

TEST(EditorLaunchTest, ManyLongPathsStopBeforeTheCap) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < 300; ++i) paths.push_back(L"/pictures/" + std::wstring(80, L'a' + i % 26) + std::to_wstring(i) + L".jpg");
    const EditorLaunch launch = PlanEditorLaunch(MultiFile(), paths);
    const size_t accepted = launch.argv.size() - 1;
    ASSERT_GT(accepted, 1u);
    ASSERT_LT(accepted, paths.size());
    EXPECT_LE(launch.parameterText.size(), 2046u);
    EXPECT_EQ(launch.parameterText.back(), L' ');
    // The next path would not have fitted.
    EXPECT_GE(launch.parameterText.size() + paths[accepted].size() + 4, kEditorParameterLimit);
}

TEST(EditorLaunchTest, MoviesAndSoundsAreLeftOutOnlyForListFileEditors) {
    const std::vector<EditorCandidate> items = {{true, false}, {true, true}, {false, false}};
    EXPECT_EQ(EditorItems(MultiFile(), items), (std::vector<int>{0, 1}));
    EXPECT_EQ(EditorItems(ListFileEditor(), items), (std::vector<int>{0}));
    // The commands: one item, or several for an editor that takes them, one of them for it.
    const PhotoEditor single = SingleFile();
    const PhotoEditor multi = MultiFile();
    EXPECT_TRUE(CanOpenInEditor(&single, {{true, false}}));
    EXPECT_FALSE(CanOpenInEditor(&single, items));
    EXPECT_TRUE(CanOpenInEditor(&multi, items));
    EXPECT_FALSE(CanOpenInEditor(&multi, {{false, false}}));
    EXPECT_FALSE(CanOpenInEditor(nullptr, items));
}

TEST(EditorLaunchTest, TheListFileIsPrivateUtf8WithCrLfLines) {
    ScratchFolder scratch;
    EditorLaunch launch = PlanEditorLaunch(ListFileEditor(), {L"/pics/caf\u00e9 \u65e5\u672c.jpg", L"/pics/b.jpg"});
    ASSERT_TRUE(WriteEditorListFile(launch, scratch.Path().string()));
    ASSERT_EQ(launch.argv.size(), 3u);
    const fs::path list = launch.argv[2];
    EXPECT_EQ(list.parent_path(), scratch.Path());
    EXPECT_EQ(list.filename().string().rfind("FCL", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(list.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(list), "/pics/caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.jpg\r\n/pics/b.jpg\r\n");
    // An independent reader takes it as valid UTF-8.
    EXPECT_EQ(std::system(("iconv -f UTF-8 -t UTF-8 '" + list.string() + "' >/dev/null").c_str()), 0);
    // No folder to write in: nothing starts.
    EditorLaunch nowhere = PlanEditorLaunch(ListFileEditor(), {L"/a.jpg", L"/b.jpg"});
    EXPECT_FALSE(WriteEditorListFile(nowhere, (scratch.Path() / "missing").string()));
    EXPECT_FALSE(StartEditor(nowhere));
}

TEST(EditorLaunchTest, ARecordingEditorReceivesExactlyTheFilesAndFolder) {
    ScratchFolder scratch;
    const fs::path record = scratch.Path() / "record.txt";
    const fs::path script = scratch.Path() / "editor.sh";
    std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                          << record.string() << ".part'\nmv '" << record.string() << ".part' '" << record.string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(scratch.Path() / "pics");
    const std::wstring odd = (scratch.Path() / "pics").wstring() + L"/a b 'q' $HOME.jpg";
    const std::wstring plain = (scratch.Path() / "pics").wstring() + L"/c.jpg";
    const PhotoEditor editor{L"Recorder", script.wstring(), true};
    ASSERT_TRUE(StartEditor(PlanEditorLaunch(editor, {odd, plain})));
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(ReadAll(record), (scratch.Path() / "pics").string() + "\n" + fs::path(odd).string() + "\n" +
                                   fs::path(plain).string() + "\n");
}

class PhotoEditorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-editorlist-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
        std::ofstream(dir_ / "paint") << "#!/bin/sh\n";
        std::ofstream(dir_ / "batch") << "#!/bin/sh\n";
    }
    void TearDown() override {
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
    EXPECT_TRUE(again.EntryForCommand(33001)->multipleSupport);
    EXPECT_EQ(again.DefaultEntry()->name, L"Batch");
    EXPECT_EQ(again.EntryForCommand(33002), nullptr);

    // The multiple-support subkey holds the path under the entry's name.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (key_ + L"\\MultipleSupport").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    wchar_t data[300] = {};
    DWORD size = sizeof(data), type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Batch", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(data), (dir_ / "batch").wstring());
    size = sizeof(data);
    EXPECT_NE(RegQueryValueExW(key, L"Paint", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
    RegCloseKey(key);

    // An entry whose program has gone is not listed.
    fs::remove(dir_ / "paint");
    again.Load();
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.DefaultEntry()->name, L"Batch");
}

TEST(PhotoEditorListEdits, RemovingAndReplacingKeepTheDefaultWithItsEntry) {
    PhotoEditorList list;
    ASSERT_TRUE(list.Add(SingleFile()));
    ASSERT_TRUE(list.Add(MultiFile()));
    ASSERT_TRUE(list.Add(ListFileEditor()));
    list.SetDefaultIndex(2);
    // An entry before the default: the default moves up with its entry.
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.DefaultEntry()->name, L"Brushwell");
    // Another entry's path is refused; the entry's own path with a new name is taken.
    EXPECT_FALSE(list.Replace(0, {L"Renamed", L"/opt/Brushwell/brushwell"}));
    EXPECT_TRUE(list.Replace(0, {L"Renamed", L"/opt/batch/batch", true}));
    EXPECT_EQ(list.EntryAt(0)->name, L"Renamed");
    // The default removed: the first entry takes its place, and none when the list is empty.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.DefaultIndex(), 0);
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.DefaultIndex(), -1);
    EXPECT_FALSE(list.Remove(0));
    EXPECT_FALSE(list.Replace(0, SingleFile()));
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
        int lastId;
        std::vector<int> ids;  // -1 a separator
    } cases[] = {
        {"no editors: the template as it is", editorsTemplate, &none, 31999, {2138, -1, 2184}},
        {"two editors", editorsTemplate, &two, 31999, {2138, -1, 31000, 31001, -1, 2184}},
        {"the ids run out after the first", editorsTemplate, &two, 31000, {2138, -1, 31000, -1, 2184}},
        {"no default editor: first", {MenuItem::Command(2184, L"&Configure...")}, &two, 31999, {-1, 31000, 31001, 2184}},
    };
    for (Case& c : cases) {
        FillEditorsMenu(c.popup, *c.editors, 31000, c.lastId);
        std::vector<int> ids;
        for (const MenuItem& item : c.popup) ids.push_back(item.separator ? -1 : item.command);
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    std::vector<MenuItem> popup = editorsTemplate;
    FillEditorsMenu(popup, two, 31000, 31999);
    EXPECT_EQ(popup[2].text, L"&1 Paint && Draw") << "a name is text, never an access letter";
}

}  // namespace
}  // namespace PhotoEditorsTest_cpp
