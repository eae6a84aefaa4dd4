// The batch tools' item filter over a scratch folder, with encoders chosen by extension, and the
// grouping of the items a batch run added.
#include "Browser/BatchItems.h"

#include <gtest/gtest.h>

#include "Data/DirEntry.h"
#include "SelectionTestSupport.h"

namespace BatchItemsTest_cpp {
namespace {

using namespace selectiontest;

namespace {

// Reduces the entries to their file names in table order, so that the expected lists do not depend
// on where the scratch folder lies.
std::vector<std::string> Names(const CDirRefTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(fs::path(table.GetAt(i)->GetPath()).filename().string());
    return names;
}

}  // namespace

TEST(BatchItems, TheFilterKeepsThePicturesAnEncoderOfTheModeWrites) {
    ScratchFolder scratch;
    CDataManager manager;
    InstallTests(manager);
    CountingEncoders encoders;
    for (const char* name : {"a.jpg", "notes.txt", "b.gif", "raw.cr2"}) scratch.Write(name);
    scratch.Make("folder");
    CDirRefTable items;
    // The order matters twice: the expected lists follow it, and raw.cr2 has to be at index 4 for
    // the table below.
    for (const char* name : {"a.jpg", "notes.txt", "folder", "b.gif", "raw.cr2"})
        items.Add(manager.GetDirEntry((scratch.Path() / name).wstring()));
    CDirRefTable rawOnly;
    rawOnly.Add(items.GetAt(4));
    struct Case {
        const char* what;
        const CDirRefTable* items;
        int mode;
        bool rawByDng;
        std::vector<std::string> kept;
    };
    // The rows vary one thing at a time. The same raw.cr2 is kept or dropped depending on the
    // mode's flag and on which of the two writers the encoders report for it.
    const Case cases[] = {
        {"the image tools: no text, folder, or picture without an encoder, no DNG writer", &items, kBatchImageTools, true, {"a.jpg"}},
        {"the DNG writer let in", &items, kBatchImageTools | kBatchAllowDng, true, {"a.jpg", "raw.cr2"}},
        {"the RAW plug-in is not the DNG writer", &items, kBatchImageTools | kBatchAllowDng, false, {"a.jpg"}},
        {"the RAW plug-in let in", &items, kBatchImageTools | kBatchAllowRaw, false, {"a.jpg", "raw.cr2"}},
        {"pictures only the DNG writer writes: nothing to rotate", &rawOnly, kBatchImageTools, true, {}},
        {"the metadata tool", &items, kBatchMetadataTool, true, {"a.jpg"}},
    };
    for (const Case& c : cases) {
        // The encoders are shared by the rows, so the flag is set before the filter asks them.
        encoders.rawByDng = c.rawByDng;
        const std::optional<CDirRefTable> kept = FilterBatchItems(*c.items, c.mode, encoders);
        // A result with nothing in it is still a result: the RAW-only row expects an empty table,
        // not an empty optional.
        ASSERT_TRUE(kept) << c.what;
        EXPECT_EQ(Names(*kept), c.kept) << c.what;
    }
    // The metadata tool takes the files and folders that are not locked without asking encoders.
    const std::optional<CDirRefTable> metadata = FilterBatchItems(items, kBatchMetadataTool, encoders, [](const DirEntryRefCountPtr& item) {
        // This accepts the folder and notes.txt alone. The expected list has a.jpg as well, so the
        // callback adds to what the filter keeps by itself, while b.gif and raw.cr2 match neither
        // way.
        return item->IsFolder() || fs::path(item->GetPath()).extension() == ".txt";
    });
    ASSERT_TRUE(metadata);
    EXPECT_EQ(Names(*metadata), (std::vector<std::string>{"a.jpg", "notes.txt", "folder"}));
}

TEST(BatchItems, AddedItemsAreAnnouncedFolderByFolderInListOrder) {
    ScratchFolder scratch;
    CDataManager manager;
    InstallTests(manager);
    CDirRefTable added;
    // The last file returns to the first folder, which tells grouping by neighbours from grouping
    // by folder.
    for (const char* name : {"one/a.jpg", "one/b.jpg", "two/c.jpg", "one/d.jpg"})
        added.Add(manager.GetDirEntry(scratch.Write(name).wstring()));
    // A group ends where the folder changes. The folders one, one, two, one therefore give groups
    // of two, one and one items, and the list order survives.
    const std::vector<AddedItemsGroup> groups = GroupAddedItemsByFolder(added);
    ASSERT_EQ(groups.size(), 3u) << "a rename across two folders, the first one again at the end";
    EXPECT_EQ(groups[0].folder, (scratch.Path() / "one").wstring());
    EXPECT_EQ(Names(groups[0].items), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(groups[1].folder, (scratch.Path() / "two").wstring());
    EXPECT_EQ(Names(groups[2].items), (std::vector<std::string>{"d.jpg"}));
    EXPECT_TRUE(GroupAddedItemsByFolder(CDirRefTable()).empty());
}

TEST(BatchItems, TheWizardTakesEveryPictureWhateverWritesIt) {
    ScratchFolder scratch;
    CDataManager manager;
    InstallTests(manager);
    for (const char* name : {"a.jpg", "notes.txt", "b.gif", "raw.cr2"}) scratch.Write(name);
    scratch.Make("folder");
    CDirRefTable items;
    // The order differs from both the alphabet and the order of writing, so a sorted result would
    // fail below.
    for (const char* name : {"raw.cr2", "notes.txt", "folder", "b.gif", "a.jpg"})
        items.Add(manager.GetDirEntry((scratch.Path() / name).wstring()));
    const std::optional<CDirRefTable> kept = BatchWizardItems(items);
    ASSERT_TRUE(kept);
    // Here b.gif and raw.cr2 stay, though the image tools' plain mode drops them; the text file
    // and the folder still go.
    EXPECT_EQ(Names(*kept), (std::vector<std::string>{"raw.cr2", "b.gif", "a.jpg"})) << "in selection order";
    const std::optional<CDirRefTable> none = BatchWizardItems(CDirRefTable());
    // An empty selection gives an empty table, which is not the same as no answer.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetCount(), 0);
}

}  // namespace
}  // namespace BatchItemsTest_cpp
