// The develop settings commands over a fake frame and a small stand-in settings document
// ("exposure=E;wb=W", group 0 the exposure and group 1 the white balance), the preset list over
// the registry store, and the commands over the real settings documents, whose stored texts
// xmllint reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Data/DirEntry.h"
#include "Foundation/RegistryKey.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/DevelopSettingsCommands.h"
#include "Viewer/DevelopSettingsDocuments.h"
#include "Win/TextCodec.h"

namespace DevelopSettingsCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Exercises the develop settings commands through two fakes: this one turns settings into short
// texts and back, and the frame below holds one stored text and logs each action it is asked for.
// A test sets the fakes' fields, runs a command and compares the stored text and the ordered log
// with what it expects. The presets come from a registry kept in a temporary folder that lives for
// one test. The last two tests build their own command object on the same frame, one without
// settings documents and one with the real ones, whose XML is read back by an outside tool.
class TextDocuments : public IDevelopSettingsDocuments {
public:
    // Values the text does not name stay as they were in params; the groups found are dropped.
    bool ReadAll(const std::wstring& text, CDevelopParams& params) override {
        DevelopGroupSelection groups;
        return Read(text, params, groups);
    }
    // A refused text returns before groups or params are touched. A text with neither key still
    // succeeds, with no group chosen.
    bool Read(const std::wstring& text, CDevelopParams& params, DevelopGroupSelection& groups) override {
        if (text.empty() || text == L"broken") return false;
        // A default selection has the groups chosen, so it is cleared before the ones found are
        // marked.
        groups.chosen.fill(false);
        for (const auto& [key, group] : {std::pair{L"exposure=", 0}, std::pair{L"wb=", 1}}) {
            const size_t at = text.find(key);
            if (at == std::wstring::npos) continue;
            // The number starts right after the key and stod stops at the semicolon, so
            // "exposure=2;wb=7;" gives 2 and then 7.
            const double value = std::stod(text.substr(at + std::wcslen(key)));
            if (group == 0) params.exposure = value;
            else params.wbRelTemperature = int32_t(value);
            groups.chosen[size_t(group)] = true;
        }
        return true;
    }
    void CopyGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups) override {
        if (groups.chosen[0]) to.exposure = from.exposure;
        if (groups.chosen[1]) to.wbRelTemperature = from.wbRelTemperature;
    }
    // An unchosen group leaves no key behind, so reading the text back yields the same selection.
    // The exposure is cut to a whole number: 3 is written as "exposure=3;", while 0.5 would come
    // out as 0.
    std::wstring Write(const CDevelopParams& params, const DevelopGroupSelection& groups) override {
        std::wstring text;
        if (groups.chosen[0]) text += L"exposure=" + std::to_wstring(int(params.exposure)) + L";";
        if (groups.chosen[1]) text += L"wb=" + std::to_wstring(params.wbRelTemperature) + L";";
        return text;
    }
    // Only the exposure counts here: a record that changes just the white balance is taken as
    // having no settings.
    bool HasSettings(const CDevelopParams& params) override { return params.exposure != 0; }
    std::wstring PresetName(const CDevelopParams&) override { return L""; }
    bool ClipboardOffersSettings() override { return !clipboard.empty(); }
    bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) override {
        return Read(clipboard, params, groups);
    }
    bool WriteClipboard(const std::wstring& text) override {
        clipboard = text;
        return true;
    }
    // Empty stands for a clipboard that offers no settings. Tests set it directly to play a copy
    // made elsewhere.
    std::wstring clipboard;
};

// Makes an entry from a path alone, with the file name cut from it: "/pictures/a.jpg" gives
// "a.jpg". The new entry goes straight into the counted pointer, which owns it.
DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    data.name = fs::path(path).filename().wstring();
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// Answers questions from its public fields and logs most of the actions. Questions are not logged,
// so an expected call list holds only what a command did, in order.
class FakeFrame : public IDevelopSettingsHost {
public:
    DirEntryRefCountPtr CurrentItem() override { return item; }
    // This index is where the 4 in "remove tasks 4" and "queue thumbnail 4" comes from.
    int CurrentIndex() override { return 4; }
    bool IsEditable() override { return editable; }
    bool InEditMode() override { return false; }
    bool InDevelopMode() override { return developMode; }
    bool HasUnappliedEdit() override { return false; }
    bool HasUndoSteps() override { return false; }
    bool ShowsDecodedImage() override { return true; }
    bool IsSavable(const DirEntryRefCountPtr&) override { return savable; }
    // RAW is the exact opposite of savable, so one flag switches both and a case cannot set them
    // apart.
    bool IsRaw(const DirEntryRefCountPtr&) override { return !savable; }
    std::wstring SettingsText(const DirEntryRefCountPtr&) override { return stored; }
    // The attempt is logged before the failure is decided, so a failed store still shows in the
    // log while the stored text stays as it was.
    bool StoreSettingsText(const DirEntryRefCountPtr&, const std::wstring& text) override {
        Log(L"store " + text);
        if (storeFails) return false;
        stored = text;
        return true;
    }
    bool StorageModelWarns(const DirEntryRefCountPtr&) override { return storageWarns; }
    bool HasDevelopSettings(const DirEntryRefCountPtr&) override { return !stored.empty(); }
    bool HasBackgroundEngine() override { return true; }
    void RemoveBackgroundTasks(int index) override { Log(L"remove tasks " + std::to_wstring(index)); }
    void QueueThumbnailTask(int index) override { Log(L"queue thumbnail " + std::to_wstring(index)); }
    void RenderThumbnailNow(const DirEntryRefCountPtr&) override { Log(L"render thumbnail"); }
    bool ShownDocumentFromFile() override { return true; }
    void ReopenShownDocument(const DirEntryRefCountPtr&) override { Log(L"reopen"); }
    void ShowCurrentAgain() override { Log(L"show again"); }
    void ShowNotDevelopable() override { Log(L"message 22022"); }
    bool HasOriginal(const DirEntryRefCountPtr&) override { return hasOriginal; }
    bool ConfirmRestore() override {
        Log(L"confirm");
        return confirm;
    }
    bool RestoreOriginal(const DirEntryRefCountPtr&) override {
        Log(L"restore");
        return true;
    }
    void AfterRestore(const DirEntryRefCountPtr&) override { Log(L"scan and reload"); }
    void SwitchEditToDevelop() override { Log(L"edit to develop"); }
    bool OfferDevelopCopy(const DirEntryRefCountPtr&) override {
        Log(L"storage warning");
        return false;  // the user cancels
    }
    void EnterDevelopMode() override { Log(L"develop mode"); }
    // The value 9 occurs in no stored text of these tests, so a copy that yields it must have come
    // from the develop page.
    std::wstring DevelopPageSettings() override { return L"exposure=9;"; }
    bool PasteIntoDevelopPage() override { return true; }
    void UndoAllEdits() override {}
    // An empty copyGroups plays a dialog closed with Cancel: groups stays untouched and false is
    // returned.
    bool ChooseCopyGroups(DevelopGroupSelection& groups) override {
        if (!copyGroups) return false;
        groups = *copyGroups;
        return true;
    }

    void Log(std::wstring line) { calls.push_back(std::move(line)); }

    DirEntryRefCountPtr item = Item(L"/pictures/a.jpg");
    bool editable = true, developMode = false, savable = true, storeFails = false, storageWarns = false,
         hasOriginal = false, confirm = true;
    std::optional<DevelopGroupSelection> copyGroups;
    // One text serves whatever item is asked about, since the item argument is ignored. A test
    // that needs an undeveloped second picture has to clear it first.
    std::wstring stored;
    std::vector<std::wstring> calls;
};

// The selection is cleared first because a new one has the groups chosen; without that the result
// would hold more than the one group.
DevelopGroupSelection Only(int group) {
    DevelopGroupSelection groups;
    groups.chosen.fill(false);
    groups.chosen[size_t(group)] = true;
    return groups;
}

// Gives each test its own registry folder and a fresh set of fakes, so presets and stored texts do
// not carry over from one test to the next.
class DevelopCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lumvue-develop-commands-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // The hives are closed after the variable is set, so that keys opened from here on belong
        // to this test's folder and not to one used before.
        registry::CloseHives();
    }
    void TearDown() override {
        // Close the hives while their folder still exists; the files are removed last.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The test goes on and
    // fails at its own checks.
    static void SetString(const wchar_t* path, const wchar_t* name, const std::wstring& text) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(name, text.c_str()), ERROR_SUCCESS);
    }
    // A preset is a subkey with the preset's name, and its settings text is that key's unnamed
    // value.
    static void AddPreset(const std::wstring& name, const std::wstring& text) {
        SetString((std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name).c_str(), L"", text);
    }

    fs::path dir_;
    FakeFrame frame_;
    TextDocuments documents_;
    CDevelopPresetList presets_;
    DevelopGroupSelection groups_;
    // Declared last because members are built in order and this one is given the four above it.
    // The list and the selection are shared with it: tests load presets_ themselves and read
    // groups_ to see what a command left there.
    DevelopSettingsCommands commands_{frame_, &documents_, presets_, groups_};
};

// Each row gives the text held before, the groups to store and the exact log expected. The order
// in the log matters: background tasks for the item are removed before its text changes, and the
// view is refreshed only after the store has worked.
TEST_F(DevelopCommands, StoreDevelopSettingsTable) {
    struct Case {
        const char* name;
        bool savable, fails, clear;
        std::wstring stored;
        DevelopGroupSelection groups;
        std::wstring expectedText;
        std::vector<std::wstring> expectedCalls;
    };
    // In the row with only group 0, the held "exposure=2;wb=7;" meets the values 3 and 50. The
    // exposure is taken and the white balance kept, which gives "exposure=3;wb=7;". With a default
    // selection both are taken, and the failed store logs the attempt but no thumbnail and no
    // reopening.
    const std::vector<Case> cases = {
        {"none clears the text, no thumbnail", true, false, true, L"exposure=2;wb=7;", DevelopGroupSelection(), L"",
         {L"remove tasks 4", L"store ", L"reopen", L"show again"}},
        {"savable renders at once", true, false, false, L"", DevelopGroupSelection(), L"exposure=3;wb=50;",
         {L"remove tasks 4", L"store exposure=3;wb=50;", L"render thumbnail", L"reopen", L"show again"}},
        {"not savable queues a task", false, false, false, L"", DevelopGroupSelection(), L"exposure=3;wb=50;",
         {L"remove tasks 4", L"store exposure=3;wb=50;", L"queue thumbnail 4", L"reopen", L"show again"}},
        {"only the chosen group changes", true, false, false, L"exposure=2;wb=7;", Only(0), L"exposure=3;wb=7;",
         {L"remove tasks 4", L"store exposure=3;wb=7;", L"render thumbnail", L"reopen", L"show again"}},
        {"a failed store changes nothing", true, true, false, L"exposure=2;wb=7;", DevelopGroupSelection(),
         L"exposure=2;wb=7;", {L"remove tasks 4", L"store exposure=3;wb=50;"}},
    };
    // The frame is shared by all rows, so every field a row depends on is set again and the log
    // emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_.savable = c.savable;
        frame_.storeFails = c.fails;
        frame_.stored = c.stored;
        frame_.calls.clear();
        CDevelopParams params;
        params.exposure = 3;
        params.wbRelTemperature = 50;
        // A null record asks for the settings to be cleared. The result tells only whether the
        // store worked.
        EXPECT_EQ(commands_.StoreDevelopSettings(c.clear ? nullptr : &params, c.groups), !c.fails);
        EXPECT_EQ(frame_.stored, c.expectedText);
        EXPECT_EQ(frame_.calls, c.expectedCalls);
    }
    // Without a current item nothing happens.
    frame_.item = DirEntryRefCountPtr();
    frame_.calls.clear();
    EXPECT_FALSE(commands_.StoreDevelopSettings(nullptr, DevelopGroupSelection()));
    EXPECT_TRUE(frame_.calls.empty());
}

// The first entry is the value named by text 27408 (when present), then the presets in the
// registry's order; command 21080 + n applies entry n and 21151 is no preset command.
TEST_F(DevelopCommands, PresetTable) {
    // The presets are added out of order on purpose. The list expected below is sorted without
    // regard to case, "bright" before "Empty" before "Warm", and not by the order of adding.
    AddPreset(L"Warm", L"wb=80;");
    AddPreset(L"bright", L"exposure=4;");
    AddPreset(L"Empty", L"");
    presets_.Load(L"Last Used Settings");
    ASSERT_EQ(presets_.GetCount(), 3u) << "no Develop value, three presets";
    EXPECT_EQ(presets_.GetAt(0)->name, L"bright");
    EXPECT_EQ(presets_.GetAt(1)->name, L"Empty");
    EXPECT_EQ(presets_.GetAt(2)->name, L"Warm");
    // Once this value exists it takes place 0 and the presets move up by one. From here 21080 is
    // the last used entry, 21081 bright, 21082 Empty and 21083 Warm; 21084 is past the end.
    SetString(kDevelopSettingsKey, L"Last Used Settings", L"exposure=5;");
    presets_.Load(L"Last Used Settings");
    ASSERT_EQ(presets_.GetCount(), 4u);
    EXPECT_EQ(presets_.GetAt(0)->name, L"Last Used Settings");
    EXPECT_EQ(presets_.GetAt(0)->settings, L"exposure=5;");
    EXPECT_EQ(presets_.GetAt(3)->settings, L"wb=80;");

    frame_.stored = L"exposure=1;wb=10;";
    // The preset holds only its exposure: the white balance stays.
    EXPECT_TRUE(commands_.OnCommand(21081));
    EXPECT_EQ(frame_.stored, L"exposure=4;wb=10;");
    EXPECT_TRUE(commands_.OnCommand(21080));
    EXPECT_EQ(frame_.stored, L"exposure=5;wb=10;");
    frame_.calls.clear();
    EXPECT_TRUE(commands_.OnCommand(21082));  // an empty text does nothing and says nothing
    EXPECT_TRUE(commands_.OnCommand(21084));  // past the list
    EXPECT_TRUE(frame_.calls.empty());
    // The difference from 21084 is the return value: an id in the preset range counts as handled
    // even without an entry behind it, while this one is left for others.
    EXPECT_FALSE(commands_.OnCommand(21151));
    // A command past the list is shown as off, although running it is accepted quietly.
    EXPECT_FALSE(commands_.State(21084).enabled);
    EXPECT_TRUE(commands_.State(21083).enabled);
    // An item that cannot be developed gets the message and keeps its settings.
    frame_.editable = false;
    EXPECT_TRUE(commands_.OnCommand(21083));
    // The log was emptied before the commands that do nothing, so the message must be the single
    // action here.
    EXPECT_EQ(frame_.calls, (std::vector<std::wstring>{L"message 22022"}));
    EXPECT_EQ(frame_.stored, L"exposure=5;wb=10;");
}

// The question comes first in each row, and a refusal ends the command there. The original is
// brought back only for a savable item that has one; the other confirmed rows clear the settings
// by the same steps as a store without a record.
TEST_F(DevelopCommands, RestoreOriginalDecisionTable) {
    struct Case {
        const char* name;
        bool savable, hasOriginal, confirm;
        std::vector<std::wstring> expectedCalls;
    };
    const std::vector<Case> cases = {
        {"savable with an original: restored", true, true, true, {L"confirm", L"restore", L"reopen", L"scan and reload"}},
        {"savable without one: cleared", true, false, true,
         {L"confirm", L"remove tasks 4", L"store ", L"reopen", L"show again"}},
        {"RAW: cleared", false, true, true, {L"confirm", L"remove tasks 4", L"store ", L"reopen", L"show again"}},
        {"restore refused", true, true, false, {L"confirm"}},
        {"clear refused", false, false, false, {L"confirm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame_.savable = c.savable;
        frame_.hasOriginal = c.hasOriginal;
        frame_.confirm = c.confirm;
        frame_.stored = L"exposure=2;";
        frame_.calls.clear();
        EXPECT_TRUE(commands_.OnCommand(kRestoreOriginalMenuCommand));
        EXPECT_EQ(frame_.calls, c.expectedCalls);
        // The fake restore leaves the stored text alone, so only the clearing path empties it. For
        // the RAW row, savable is false, so the bracket is false and the text is cleared although
        // an original exists.
        const bool cleared = c.confirm && !(c.savable && c.hasOriginal);
        EXPECT_EQ(frame_.stored, cleared ? L"" : L"exposure=2;");
    }
}

// One long sequence: each part starts from the stored text, clipboard and groups the part before
// it left, so steps cannot be moved or dropped without tracing the values again.
TEST_F(DevelopCommands, PasteCopyAndDevelop) {
    // Paste: the clipboard's groups become the frame's, and only they change.
    frame_.stored = L"exposure=1;wb=10;";
    EXPECT_FALSE(commands_.State(kPasteDevelopSettingsCommand).enabled);
    documents_.clipboard = L"exposure=6;";
    EXPECT_TRUE(commands_.State(kPasteDevelopSettingsCommand).enabled);
    EXPECT_TRUE(commands_.OnPasteDevelopSettings());
    EXPECT_EQ(frame_.stored, L"exposure=6;wb=10;");
    // The selection read from the clipboard is kept in the shared groups, here the exposure alone.
    EXPECT_EQ(groups_, Only(0));
    // A failed store is reported, for the count of a paste on many items.
    frame_.storeFails = true;
    EXPECT_FALSE(commands_.OnPasteDevelopSettings());
    frame_.storeFails = false;

    // Copy: the dialog's groups reach the clipboard and are kept; Cancel keeps both.
    frame_.copyGroups = Only(1);
    EXPECT_TRUE(commands_.CopyDevelopSettings(frame_.item));
    // The stored text is "exposure=6;wb=10;" by now, and the dialog's choice of group 1 leaves
    // only the white balance.
    EXPECT_EQ(documents_.clipboard, L"wb=10;");
    EXPECT_EQ(groups_, Only(1));
    frame_.copyGroups.reset();
    EXPECT_FALSE(commands_.CopyDevelopSettings(frame_.item));
    EXPECT_EQ(groups_, Only(1));
    frame_.stored = L"broken";
    // The dialog is set to accept, so an unchanged clipboard proves that the copy ended at the
    // unreadable text and not at Cancel.
    frame_.copyGroups = Only(0);
    EXPECT_FALSE(commands_.CopyDevelopSettings(frame_.item)) << "an unreadable text shows no dialog";
    EXPECT_EQ(documents_.clipboard, L"wb=10;");
    // Without a stored text there is nothing to copy, so the command is off until develop mode
    // offers the page's own settings.
    frame_.stored.clear();
    EXPECT_FALSE(commands_.State(kCopyDevelopSettingsCommand).enabled);
    frame_.developMode = true;
    EXPECT_TRUE(commands_.State(kCopyDevelopSettingsCommand).enabled) << "the develop page's settings";
    EXPECT_TRUE(commands_.CopyDevelopSettings(frame_.item));
    EXPECT_EQ(documents_.clipboard, L"exposure=9;");
    // Another picture of the strip, never developed: its default settings are what it gives.
    frame_.copyGroups = Only(0);
    // Develop mode is still on, but this is not the current item, so the page's 9 must not be
    // used. The stored text is empty, and the 0 is the exposure of a default record.
    EXPECT_TRUE(commands_.CopyDevelopSettings(Item(L"/pictures/other.jpg")));
    EXPECT_EQ(documents_.clipboard, L"exposure=0;");
    frame_.developMode = false;

    // Develop: a storage-model warning answered with Cancel still enters develop mode.
    frame_.storageWarns = true;
    frame_.calls.clear();
    EXPECT_TRUE(commands_.OnCommand(kDevelopCommand));
    // The offer is answered with false, yet develop mode follows it. The stored text is not part
    // of this check.
    EXPECT_EQ(frame_.calls, (std::vector<std::wstring>{L"storage warning", L"develop mode"}));
}

// Without the settings documents the commands that need them are off and do nothing.
TEST_F(DevelopCommands, WithoutSettingsDocumentsOnlyRestoreAndDevelopWork) {
    // A second command object on the same frame, given no documents. The fixture's own object,
    // which has them, is not used in this test.
    DevelopSettingsCommands commands(frame_, nullptr, presets_, groups_);
    AddPreset(L"Warm", L"wb=80;");
    frame_.stored = L"exposure=2;";
    for (int command : {21080, kPasteDevelopSettingsCommand, kReapplyDevelopSettingsCommand, kCopyDevelopSettingsCommand})
        EXPECT_FALSE(commands.State(command).enabled) << command;
    for (int command : {kRestoreOriginalCommand, kRestoreOriginalMenuCommand, kDevelopCommand})
        EXPECT_TRUE(commands.State(command).enabled) << command;
    CDevelopParams params;
    // The store is refused before the frame is asked, although an item is present and the frame
    // would accept the text.
    EXPECT_FALSE(commands.StoreDevelopSettings(&params, DevelopGroupSelection()));
    EXPECT_EQ(frame_.stored, L"exposure=2;");
}

// The value at `xpath` of a stored settings text, as xmllint reads it.
std::string XmlValue(const fs::path& dir, const std::wstring& text, const std::string& xpath) {
    const fs::path file = dir / "stored.xml";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tool starts.
    std::ofstream(file, std::ios::binary) << win::WideToUtf8(text);
    std::string out;
    if (FILE* pipe = popen(("xmllint --xpath 'string(" + xpath + ")' " + file.string() + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    // The tool ends its output with a newline, which is kept; callers add "\n" to the value they
    // expect. If no pipe could be opened the result is empty.
    return out;
}

std::wstring Written(const CDevelopParams& params, const DevelopGroupSelection& groups) {
    std::wstring text;
    WriteDevelopSettingsXml(params, groups, text);
    return text;
}

// With the real documents a store takes only the chosen groups over what the item holds, and a
// preset of the registry reaches the item; texts that do not read store nothing.
TEST_F(DevelopCommands, TheSettingsDocumentsStoreOnlyTheChosenGroups) {
    DevelopSettingsDocuments documents;
    DevelopSettingsCommands commands(frame_, &documents, presets_, groups_);
    // One value in each of three groups, all different from the pasted ones below, so every result
    // shows which record it came from.
    CDevelopParams present;
    present.exposure = 1.0;
    present.saturation = 30;
    present.straightenAngle = 2.0;
    // A default selection writes every group, so this text holds all settings and serves as the
    // starting point for each row.
    const std::wstring every = Written(present, DevelopGroupSelection());
    // Settings are looked up by element type as well as id, so a value written as the wrong type
    // would come back empty.
    const std::string exposure = "//float[@id=\"Exposure.Exposure\"]", saturation = "//int[@id=\"Exposure.Saturation\"]",
                      angle = "//float[@id=\"Rotation.StraightenAngle\"]";

    CDevelopParams pasted;
    pasted.exposure = 0.5;
    pasted.saturation = 80;
    pasted.straightenAngle = -4.0;
    // The expected strings are the XML's own spelling, with six decimals for floats. With
    // saturation and rotation chosen, the exposure stays at the held 1.000000 while 80 and
    // -4.000000 come from the pasted record.
    struct Row {
        const char* what;
        DevelopGroupSelection groups;
        std::string exposure, saturation, angle;
    } rows[] = {
        {"exposure only", Only(kDevelopGroupExposure), "0.500000", "30", "2.000000"},
        {"saturation and rotation", [] {
             // Starts from one group and adds a second, since the helper can choose only one.
             DevelopGroupSelection g = Only(kDevelopGroupSaturation);
             g.chosen[kDevelopGroupRotation] = true;
             return g;
         }(), "1.000000", "80", "-4.000000"},
        {"every group", DevelopGroupSelection(), "0.500000", "80", "-4.000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        frame_.stored = every;
        ASSERT_TRUE(commands.StoreDevelopSettings(&pasted, row.groups));
        EXPECT_EQ(XmlValue(dir_, frame_.stored, exposure), row.exposure + "\n");
        EXPECT_EQ(XmlValue(dir_, frame_.stored, saturation), row.saturation + "\n");
        EXPECT_EQ(XmlValue(dir_, frame_.stored, angle), row.angle + "\n");
    }
    // Nothing chosen stores the item's settings as they were.
    frame_.stored = every;
    // A new selection would store everything, so it has to be emptied explicitly to mean nothing
    // chosen.
    DevelopGroupSelection none;
    none.SetAll(false);
    EXPECT_TRUE(commands.StoreDevelopSettings(&pasted, none));
    // The whole text is compared, so reading and writing the settings again must not change a
    // character.
    EXPECT_EQ(frame_.stored, every);

    // Presets: the first global preset (no Develop value), the second, and past the ids.
    CDevelopParams warm;
    warm.exposure = 0.25;
    // The names start with A, B and C to fix their order, so 21080 is this preset, 21081 the
    // broken one, 21082 the empty one and 21083 past the end. The list is not loaded by the test,
    // so the command has to fetch it itself.
    AddPreset(L"A warm", Written(warm, Only(kDevelopGroupExposure)));
    AddPreset(L"B broken", L"<command><name>Develop</name><parameters><int id=");
    AddPreset(L"C empty", L"");
    frame_.stored = every;
    EXPECT_TRUE(commands.OnCommand(21080));
    EXPECT_EQ(XmlValue(dir_, frame_.stored, exposure), "0.250000\n");
    // The preset was written with the exposure group only, so the item keeps its own saturation of
    // 30.
    EXPECT_EQ(XmlValue(dir_, frame_.stored, saturation), "30\n");
    // All three count as handled but leave an empty log: the preset text is judged before even the
    // background tasks are touched.
    for (int command : {21081, 21082, 21083}) {
        frame_.stored = every;
        frame_.calls.clear();
        EXPECT_TRUE(commands.OnCommand(command)) << command;
        EXPECT_EQ(frame_.stored, every) << command;
        EXPECT_TRUE(frame_.calls.empty()) << command;
    }
    EXPECT_FALSE(commands.OnCommand(21151));

    // The documents themselves: a text that does not read, or holds no setting, leaves the record.
    CDevelopParams record = present;
    // The texts fail at different points: no XML at all, nothing, a declaration without an
    // element, a foreign element, and the right shape without a single setting. The same record
    // goes through all five, and one comparison after the loop shows whether any of them changed
    // it.
    for (const wchar_t* text : {L"exposure=2", L"", L"<?xml version=\"1.0\"?>", L"<a>x</a>",
                                L"<command><name>Develop</name><parameters /></command>"})
        EXPECT_FALSE(documents.ReadAll(text, record)) << win::WideToUtf8(text);
    EXPECT_TRUE(record.IsSame(present));
    EXPECT_TRUE(documents.HasSettings(present));
    EXPECT_FALSE(documents.HasSettings(CDevelopParams()));
    EXPECT_FALSE(documents.ClipboardOffersSettings());
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsCommandsTest_cpp
