// IPTC keywords that WriteValues writes into JPEGs through the file writers, read back by exiftool.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Properties/MultiValueOwner.h"
#include "SchemeCatalog.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

TEST(CMultiValueOwner, KeywordsWrittenToAFileAsExiftoolReadsThem) {
    CodecPlugIns();
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    ScratchFolder folder;
    CDirRefTable selection;
    std::vector<std::string> photos;
    for (const char* name : {"one.jpg", "two.jpg"}) {
        photos.push_back((folder.path() / name).string());
        ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue '" + photos.back() + "'").c_str()), 0);
        selection.Add(data.manager.GetDirEntry(win::Utf8ToWide(photos.back())));
        ASSERT_TRUE(selection.GetAt(selection.GetCount() - 1)->GetAsset());
    }
    CMultiValueOwner owner(358);
    owner.Reload(&data.manager);
    AssignedMultiValues values;
    owner.ParseValues(L"harbour; gulls, caf\u00e9 , harbour", nullptr, values, &data.manager);
    ASSERT_EQ(values.size(), 3u);
    const MultiValueWriteResult result = owner.WriteValues(false, selection, values, &data.manager);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.written, 2);
    for (const std::string& photo : photos)
        EXPECT_EQ(ToolOutput("exiftool -s3 -sep ', ' -charset iptc=UTF8 -IPTC:Keywords '" + photo + "'"),
                  "harbour, gulls, caf\xc3\xa9")
            << photo;
}
