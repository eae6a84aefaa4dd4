// When the Tools and Create commands are enabled, over selections of a scratch folder.
#include "Browser/ToolRules.h"

#include <gtest/gtest.h>

#include "Browser/SelectionProperties.h"
#include "Data/DirRefTable.h"
#include "SelectionTestSupport.h"

namespace ToolRulesTest_cpp {
namespace {

using namespace selectiontest;

namespace {

// A scratch folder of two pictures, a text, a hidden picture and a folder, and the selection
// properties of some of them.
class ToolRules : public testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so the scratch folder, the manager and the
    // encodability map start fresh and no test sees results cached by another. All names that the
    // tests select are written here; a test that needs another kind of item has to add it first.
    ToolRules() {
        InstallTests(manager);
        for (const char* name : {"a.jpg", "b.jpg", "notes.txt", ".hidden.jpg"}) scratch.Write(name);
        scratch.Make("folder");
    }
    // Looks each name up through the manager and evaluates the collected entries. An empty list
    // gives the properties of no selection, which is not the same as the null pointer some rules
    // are asked about. The pane is fixed to the file list here, so where a test names another
    // pane, it differs in the rule's argument and not in the evaluated properties.
    CSelectionProperties Properties(std::initializer_list<const char*> names) {
        CDirRefTable items;
        for (const char* name : names) items.Add(manager.GetDirEntry((scratch.Path() / name).wstring()));
        CSelectionProperties p(kPaneFileList);
        p.Evaluate(items, 0, encoders, map);
        return p;
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the manager
    // whose entries name its files.
    ScratchFolder scratch;
    CDataManager manager;
    CountingEncoders encoders;
    CIsEncodableMap map;
};

}  // namespace

TEST_F(ToolRules, CompareAndWebAlbumByTheSelection) {
    struct Case {
        // An initializer_list does not own its elements. The names live as long as the table
        // because its rows are written in place; a list copied out of a shorter-lived object would
        // dangle.
        std::initializer_list<const char*> names;
        bool compare, album;
    };
    // The last row shows how the two rules differ over a hidden picture: it does not count towards
    // the two that comparing needs, but neither does it forbid the album, as a text or a folder
    // beside the picture does.
    const Case cases[] = {
        {{}, false, false},
        {{"a.jpg"}, false, true},  // one picture: nothing to compare it with
        {{"a.jpg", "b.jpg"}, true, true},
        {{"a.jpg", "notes.txt"}, false, false},
        {{"a.jpg", "folder"}, false, false},
        {{"a.jpg", ".hidden.jpg"}, false, true},
    };
    for (const Case& c : cases) {
        const CSelectionProperties p = Properties(c.names);
        // The size is tested before the first element is read, as an empty list has none. Two
        // names give the label "a.jpg +1".
        const std::string what = c.names.size() ? *c.names.begin() + std::string(" +") + std::to_string(c.names.size() - 1) : "none";
        EXPECT_EQ(CanCompareSelection(&p), c.compare) << what;
        EXPECT_EQ(CanCreateWebAlbum(kPaneFileList, &p), c.album) << what;
        EXPECT_EQ(CanCreateWebAlbum(kPaneImageBasket, &p), c.album) << what;
        // From the folder tree's focus the album is never made, whatever is selected.
        EXPECT_FALSE(CanCreateWebAlbum(kPaneFolderTree, &p)) << what;
    }
    EXPECT_FALSE(CanCompareSelection(nullptr)) << "a pane without selection properties";
}

TEST_F(ToolRules, TheCommandsRulesByTheSelection) {
    // These three must stay alive while the table is used, since its rows hold their addresses.
    const CSelectionProperties none = Properties({}), picture = Properties({"a.jpg"}), folder = Properties({"folder"});
    struct Case {
        const char* what;
        int command;
        PaneKind pane;
        const CSelectionProperties* selection;
        // No value means that the rule has no say over the command, which differs from false, a
        // command it disables.
        std::optional<bool> enabled;
    };
    // A null selection disables a command that has a rule, such as 2044, but leaves 2050 without
    // an answer, so the missing rule counts before the missing selection.
    const Case cases[] = {
        {"rotate a picture an encoder writes", 2044, kPaneFileList, &picture, true},
        {"rotate a folder", 2044, kPaneFileList, &folder, false},
        {"time stamps of a folder only", 2047, kPaneFileList, &folder, false},
        {"time stamps of a picture", 2047, kPaneFileList, &picture, true},
        {"rename without a selection", 2220, kPaneFileList, &none, false},
        {"metadata of a picture", 2435, kPaneFileList, &picture, true},
        {"print a picture", 2106, kPaneFileList, &picture, true},
        {"print a folder", 10377, kPaneFileList, &folder, false},
        {"the print-layout plug-in without a selection", 2858, kPaneFileList, &none, false},
        {"batch processing of a folder", 10576, kPaneFileList, &folder, false},
        {"batch processing of a picture", 10576, kPaneFileList, &picture, true},
        {"archive from the folder tree", 2070, kPaneFolderTree, &picture, false},
        {"archive from the list", 2070, kPaneFileList, &picture, true},
        {"find duplicates without a selection", 2073, kPaneFileList, &none, true},
        {"upload a folder", 21803, kPaneFileList, &folder, false},
        {"upload a picture", 21803, kPaneFileList, &picture, true},
        {"TiVo of a folder", 2397, kPaneFileList, &folder, false},
        {"embed from the folder tree", 21813, kPaneFolderTree, &picture, false},
        {"embed into a picture the catalog does not hold", 21813, kPaneFileList, &picture, false},
        {"embed from the properties pane: its own test", 21813, kPaneProperties, &picture, std::nullopt},
        {"a command without a rule: restore the wallpaper", 2180, kPaneFileList, &none, std::nullopt},
        {"options", 2050, kPaneFolderTree, nullptr, std::nullopt},
        {"a pane without selection properties", 2044, kPaneFileList, nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ToolCommandRule(c.command, c.pane, c.selection), c.enabled) << c.what;
    // The same picture may be uploaded when the fourth argument is left out, so the flag alone
    // turns the answer to false. If the command had no rule, value() would throw and fail the
    // test.
    EXPECT_FALSE(ToolCommandRule(21803, kPaneFileList, &picture, true).value()) << "a shortcut is not uploaded";
}

}  // namespace
}  // namespace ToolRulesTest_cpp
