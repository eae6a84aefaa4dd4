// IPTC keywords that WriteValues and the value picker write into JPEGs through the file writers, read back by exiftool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Properties/CatalogFieldWrites.h"
#include "Properties/MultiValueAssignment.h"
#include "Properties/MultiValueOwner.h"
#include "SchemeCatalog.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace PropsExiftoolTest_cpp {
namespace {

// Writes keywords to two fresh JPEGs and reads them back with a separate program, so an error
// shared by the project's own reader and writer cannot hide. Needs `convert` and `exiftool` on the
// path.
TEST(CMultiValueOwner, KeywordsWrittenToAFileAsExiftoolReadsThem) {
    CodecPlugIns();
    SchemeManager data;
    // Every path counts as an image for this data manager, whatever the file is called.
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    ScratchFolder folder;
    CDirRefTable selection;
    std::vector<std::string> photos;
    for (const char* name : {"one.jpg", "two.jpg"}) {
        photos.push_back((folder.path() / name).string());
        // The path is put in single quotes for the shell, and a non-zero status, such as when the
        // tool is not installed, ends the test here.
        ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue '" + photos.back() + "'").c_str()), 0);
        selection.Add(data.manager.GetDirEntry(win::Utf8ToWide(photos.back())));
        ASSERT_TRUE(selection.GetAt(selection.GetCount() - 1)->GetAsset());
    }
    CMultiValueOwner owner(358);
    owner.Reload(&data.manager);
    AssignedMultiValues values;
    // Both separators, stray blanks and a repeated word are in the input: four pieces are given,
    // and the second harbour is dropped, leaving three values.
    owner.ParseValues(L"harbour; gulls, caf\u00e9 , harbour", nullptr, values, &data.manager);
    ASSERT_EQ(values.size(), 3u);
    const MultiValueWriteResult result = owner.WriteValues(false, selection, values, &data.manager);
    // The result counts files, not keywords: three values written to two files give 2.
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.written, 2);
    for (const std::string& photo : photos)
        EXPECT_EQ(ToolOutput("exiftool -s3 -sep ', ' -charset iptc=UTF8 -IPTC:Keywords '" + photo + "'"),
                  "harbour, gulls, caf\xc3\xa9")
            << photo;
}

// Starts from files that already have a city and a by-line, gives them different keywords, then
// adds one through the picker. Each file must keep its own keywords and its other tags.
TEST(MultiValueAssignment, PickedKeywordsAsExiftoolReadsThemOtherTagsKept) {
    CodecPlugIns();
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    ScratchFolder folder;
    CDirRefTable selection;
    std::vector<std::string> photos;
    for (const char* name : {"one.jpg", "two.jpg"}) {
        photos.push_back((folder.path() / name).string());
        ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue '" + photos.back() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("exiftool -q -overwrite_original -IPTC:City=Oslo -IPTC:By-line=Kari '" +
                               photos.back() + "'").c_str()),
                  0);
        selection.Add(data.manager.GetDirEntry(win::Utf8ToWide(photos.back())));
    }
    CMultiValueOwner owner(358);
    owner.Reload(&data.manager);
    AssignedMultiValues first, second;
    owner.ParseValues(L"harbour, gulls", nullptr, first, &data.manager);
    owner.ParseValues(L"gulls", nullptr, second, &data.manager);
    // No file holds café yet; adding it to the owner's list is what lets the picker offer it as
    // the one available value.
    owner.AddItem(L"caf\u00e9", &data.manager);
    CDirRefTable one, two;
    one.Add(selection.GetAt(0));
    two.Add(selection.GetAt(1));
    ASSERT_EQ(owner.WriteValues(false, one, first, &data.manager).written, 1);
    ASSERT_EQ(owner.WriteValues(false, two, second, &data.manager).written, 1);

    // The picker: harbour held by one file, gulls by both; café given to both.
    MultiValueAssignment model;
    // The selection is the union of both files: harbour is in one of two, gulls in two of two, so
    // both are listed as assigned and harbour is marked as held by some.
    model.Fill(selection, 358, owner);
    ASSERT_EQ(model.Assigned().size(), 2u);
    EXPECT_EQ(model.Assigned()[0].image, MultiValueAssignment::kHeldBySome);
    ASSERT_EQ(model.Available().size(), 1u);
    // Moves the first available entry, café, over to the assigned side. Harbour is not touched and
    // so must stay partial.
    model.Move(true, {0});
    const MultiValueWriteResult result = model.Write(&owner, &data.manager, nullptr);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.failed, 0);
    // Only the first file has harbour: writing the picker's state must not spread a partly held
    // value to the rest of the selection.
    const std::string expected[] = {R"([{"Keywords":["harbour","gulls","café"]}])", R"([{"Keywords":["gulls","café"]}])"};
    for (size_t i = 0; i < photos.size(); ++i) {
        std::string json = ToolOutput("exiftool -j -charset iptc=UTF8 -IPTC:Keywords '" + photos[i] + "'");
        // Blanks and line breaks are stripped so that the comparison does not depend on how the
        // tool lays out its JSON.
        json.erase(std::remove_if(json.begin(), json.end(), [](char c) { return c == ' ' || c == '\n'; }), json.end());
        const size_t source = json.find("\"SourceFile\"");
        // The source path differs from run to run, so its entry is cut together with the comma
        // behind it: [{"SourceFile":"/x/one.jpg","Keywords":[...]}] becomes [{"Keywords":[...]}].
        if (source != std::string::npos) json.erase(source, json.find(',', source) - source + 1);
        EXPECT_EQ(json, expected[i]) << photos[i];
        EXPECT_EQ(ToolOutput("exiftool -s3 -IPTC:City -IPTC:By-line '" + photos[i] + "'"), "Oslo\nKari") << photos[i];
    }
}

// The catalog page writes caption, author and keywords into the catalog record only: what
// exiftool reads of the two files is what it read before, while the items read the new values.
TEST(TextFieldWriteJob, CatalogPageEditsLeaveTheFilesTagsAsTheyWere) {
    CodecPlugIns();
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    ScratchFolder folder;
    CDirRefTable selection;
    std::vector<std::string> photos, before;
    // Returns the tags as JSON text without the leading file path. If the output has no SourceFile
    // entry, both searches find nothing and the whole string is erased, so failed reads give an
    // empty text.
    auto tags = [](const std::string& photo) {
        std::string json = ToolOutput("exiftool -j -charset iptc=UTF8 -IPTC:all -EXIF:Artist -XMP:all '" + photo + "'");
        return json.erase(0, json.find(',', json.find("SourceFile")));
    };
    for (const char* name : {"one.jpg", "two.jpg"}) {
        photos.push_back((folder.path() / name).string());
        ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue '" + photos.back() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("exiftool -q -overwrite_original -IPTC:Caption-Abstract=Old -IPTC:Keywords=gulls "
                               "-EXIF:Artist=Kari '" + photos.back() + "'").c_str()),
                  0);
        before.push_back(tags(photos.back()));
        // Without this check, two failed reads would compare equal as empty strings later on and
        // the test would pass for the wrong reason.
        ASSERT_NE(before.back().find("\"Kari\""), std::string::npos) << before.back();
        selection.Add(data.manager.GetDirEntry(win::Utf8ToWide(photos.back())));
    }
    for (const auto& [control, text] : {std::pair{kCaptionEditId, L"Harbour at dawn"}, std::pair{kAuthorEditId, L"Ann"}}) {
        TextFieldWriteJob job;
        job.items = selection;
        job.control = control;
        job.text = text;
        job.manager = &data.manager;
        EXPECT_EQ(WriteTextFieldJob(job).failed, 0) << control;
    }
    // Field 22 holds the catalog's keywords, whereas the tests above use 358, which ends up in the
    // file's IPTC data.
    CMultiValueOwner owner(22);
    owner.Reload(&data.manager);
    AssignedMultiValues values;
    owner.ParseValues(L"boats, caf\u00e9", nullptr, values, &data.manager);
    EXPECT_EQ(owner.WriteValues(false, selection, values, &data.manager).failed, 0);

    for (size_t i = 0; i < photos.size(); ++i) {
        // Compared as whole text, so a tag that was added, dropped or reordered by the edits would
        // show.
        EXPECT_EQ(tags(photos[i]), before[i]) << photos[i];
        MetadataValue value;
        std::wstring text;
        // The same items must read the new caption and keywords, which proves that the edits took
        // effect and were not just refused.
        ASSERT_TRUE(selection.GetAt(int(i))->GetMetadataValue(19, value, 0, true));
        value.GetText(text);
        EXPECT_EQ(text, L"Harbour at dawn");
        ASSERT_TRUE(selection.GetAt(int(i))->GetMetadataValue(22, value, 0, true));
        value.GetText(text);
        EXPECT_EQ(text, L"boats, caf\u00e9");
    }
}

}  // namespace
}  // namespace PropsExiftoolTest_cpp
