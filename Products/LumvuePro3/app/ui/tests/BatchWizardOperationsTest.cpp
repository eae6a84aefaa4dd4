// The viewers' batch operations: they offer the batch wizard, the colour-profile conversion, the
// batch RAW processing, the conversion and the rename; the wizard runs only on a table of exactly one picture, so that a
// viewer with none or several items opens no wizard, and a viewer's batch works with its
// picture's data manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BatchUI/BatchProcessWizard.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "LumvueAppUI/BatchWizardOperations.h"

namespace BatchWizardOperationsTest_cpp {
namespace {

namespace fs = std::filesystem;

TEST(BatchWizardOperations, TheWizardRunsOnlyOnATableOfOnePicture) {
    char folder[] = "/tmp/lumvue-bwops-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    CDataManager data;
    CDirRefTable none, two;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        std::ofstream(fs::path(folder) / name) << "x";
        two.Add(data.GetDirEntry((fs::path(folder) / name).wstring()));
    }
    ASSERT_EQ(two.GetCount(), 2);
    int opened = 0;
    CBatchProcessWizard::SetShownHook([&](CBatchProcessWizard&) { ++opened; });
    CBatchWizardOperations operations;
    EXPECT_TRUE(operations.Offers(BatchOperation::wizard));
    EXPECT_TRUE(operations.Offers(BatchOperation::iccProfile));
    EXPECT_TRUE(operations.Offers(BatchOperation::rawProcessing));
    EXPECT_TRUE(operations.Offers(BatchOperation::convert));
    EXPECT_TRUE(operations.Offers(BatchOperation::rename));
    EXPECT_TRUE(operations.Offers(BatchOperation::resize));
    EXPECT_TRUE(operations.Offers(BatchOperation::timeStamp));
    EXPECT_TRUE(operations.Offers(BatchOperation::rotate));
    EXPECT_TRUE(operations.Offers(BatchOperation::filter));
    EXPECT_TRUE(operations.Offers(BatchOperation::setMetadata));
    for (const CDirRefTable* input : {&none, &two}) {
        CDirRefTable processed, added, failed;
        bool completed = true;
        EXPECT_FALSE(operations.Run(BatchOperation::wizard, nullptr, *input, processed, added, failed, completed))
            << input->GetCount();
        EXPECT_FALSE(completed);
    }
    EXPECT_EQ(opened, 0);
    CBatchProcessWizard::SetShownHook({});
    fs::remove_all(folder);
}

// A viewer is no browser: the batch RAW processing it runs works with the data manager of the
// picture's item, so that the outputs enter the catalog as they do from the browser.
TEST(BatchWizardOperations, AViewersBatchTakesTheDataManagerOfItsPicture) {
    char folder[] = "/tmp/lumvue-bwops-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    CDataManager data;
    std::ofstream(fs::path(folder) / "a.dng") << "x";
    CDirRefTable one, none;
    one.Add(data.GetDirEntry((fs::path(folder) / "a.dng").wstring()));
    EXPECT_EQ(BatchDataManager(nullptr, one), &data);
    EXPECT_EQ(BatchDataManager(nullptr, none), nullptr);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace BatchWizardOperationsTest_cpp
