// When the Tools and Create commands are enabled, over selections of a scratch folder.
#include "Browser/ToolRules.h"

#include <gtest/gtest.h>

#include "Browser/SelectionProperties.h"
#include "Data/DirRefTable.h"
#include "SelectionTestSupport.h"

using namespace selectiontest;

TEST(ToolRules, CompareAndWebAlbumByTheSelection) {
    ScratchFolder scratch;
    CDataManager manager;
    InstallTests(manager);
    CountingEncoders encoders;
    CIsEncodableMap map;
    scratch.Write("a.jpg");
    scratch.Write("b.jpg");
    scratch.Write("notes.txt");
    scratch.Write(".hidden.jpg");
    scratch.Make("folder");
    const auto properties = [&](std::initializer_list<const char*> names) {
        CDirRefTable items;
        for (const char* name : names) items.Add(manager.GetDirEntry((scratch.Path() / name).wstring()));
        CSelectionProperties p(kPaneFileList);
        p.Evaluate(items, 0, encoders, map);
        return p;
    };
    struct Case {
        std::initializer_list<const char*> names;
        bool compare, album;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"a.jpg"}, false, true},  // one picture: nothing to compare it with
        {{"a.jpg", "b.jpg"}, true, true},
        {{"a.jpg", "notes.txt"}, false, false},
        {{"a.jpg", "folder"}, false, false},
        {{"a.jpg", ".hidden.jpg"}, false, true},
    };
    for (const Case& c : cases) {
        const CSelectionProperties p = properties(c.names);
        const std::string what = c.names.size() ? *c.names.begin() + std::string(" +") + std::to_string(c.names.size() - 1) : "none";
        EXPECT_EQ(CanCompareSelection(&p), c.compare) << what;
        EXPECT_EQ(CanCreateWebAlbum(kPaneFileList, &p), c.album) << what;
        EXPECT_EQ(CanCreateWebAlbum(kPaneImageBasket, &p), c.album) << what;
        // From the folder tree's focus the album is never made, whatever is selected.
        EXPECT_FALSE(CanCreateWebAlbum(kPaneFolderTree, &p)) << what;
    }
    EXPECT_FALSE(CanCompareSelection(nullptr)) << "a pane without selection properties";
}
