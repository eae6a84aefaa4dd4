// The progress window's picture: a camera's thumbnail as it came from the device (never a decode),
// and where a picture of each shape lands in the box.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Data/DataManager.h"
#include "Data/WiaEntry.h"
#include "FakeCatalog.h"
#include "ImageLib/DIBManager.h"
#include "Import/ImportPreview.h"

namespace ImportPreviewTest_cpp {
namespace {

TEST(ImportPreview, ACameraFileShowsItsDevicesThumbnail) {
    InitDIBManager();
    FakeCatalog catalog;
    CDataManager data(&catalog);
    const struct {
        int width, height;
        size_t bytes;  // given; 3 a pixel wanted
        bool shown;
    } cases[] = {{4, 2, 24, true}, {3, 3, 27, true}, {4, 2, 23, false}, {0, 2, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto* entry = new CWIAEntry(0, DirEntryRefCountPtr(), &data);
        DirEntryRefCountPtr item(entry);
        std::vector<uint8_t> pixels(c.bytes);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(7 * i + 1);
        if (c.bytes) entry->SetThumbnail(c.width, c.height, pixels);
        const CDIBPtr picture = CameraImportPreview(item);
        ASSERT_EQ(!picture.IsNull(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(picture->GetWidth(), c.width);
        EXPECT_EQ(picture->GetHeight(), c.height);
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(std::memcmp(picture->GetScanLine(y), &pixels[size_t(y) * size_t(c.width) * 3], size_t(c.width) * 3), 0)
                << "row " << y;
    }
    EXPECT_TRUE(CameraImportPreview(DirEntryRefCountPtr()).IsNull());
    EXPECT_TRUE(LoadImportPreview(DirEntryRefCountPtr(), 160, 120).IsNull());
}

TEST(ImportPreview, APictureIsFittedAndCentredInTheBox) {
    const struct {
        int width, height;
        ImportPreviewPlace place;
    } cases[] = {
        {320, 240, {10, 20, 160, 120}},  // reduced to the box
        {40, 30, {10, 20, 160, 120}},    // enlarged as well
        {100, 100, {30, 20, 120, 120}},  // square: the height limits
        {600, 100, {10, 67, 160, 27}},   // 26.67 rounds to 27, then centred
        {0, 10, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const ImportPreviewPlace place = FitImportPreview(c.width, c.height, 10, 20, 170, 140);
        EXPECT_EQ(place.x, c.place.x);
        EXPECT_EQ(place.y, c.place.y);
        EXPECT_EQ(place.width, c.place.width);
        EXPECT_EQ(place.height, c.place.height);
    }
}

}  // namespace
}  // namespace ImportPreviewTest_cpp
