#include <gtest/gtest.h>
#include <limits.h>

#include "Data/DataManager.h"
#include "Data/Sidecar.h"

namespace SidecarTest_cpp {
namespace {

TEST(Sidecar, PathsByRule) {
    const struct {
        const wchar_t* path;
        bool raw;
        const wchar_t* sidecar;
    } cases[] = {
        {L"/p/IMG_0001.CR2", true, L"/p/IMG_0001.xmp"},
        {L"/p/photo.jpg", false, L"/p/photo.jpg.xmp"},
        {L"/p/a.NEF", true, L"/p/a.xmp"},
        {L"/p/notes.xmp", false, L"/p/notes.xmp"},
        {L"/p/NOTES.XMP", false, L"/p/NOTES.XMP"},
        {L"/p.d/raw", true, L"/p.d/raw.xmp"},  // a dot in a folder name is no extension
        {L"/p/.hidden", false, L"/p/.hidden.xmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetXmpSidecarPath(c.path, c.raw), c.sidecar) << c.path;
    // Too long: no sidecar rather than the image's own path.
    const std::wstring longPath = L"/" + std::wstring(PATH_MAX - 4, L'a') + L".jpg";
    EXPECT_EQ(GetXmpSidecarPath(longPath, false), L"");
}

TEST(Sidecar, ItemsAskTheRawTest) {
    CDataManager manager;
    manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    FindData data;
    data.name = L"IMG_1.CR2";
    DirEntryRefCountPtr raw(new CDirEntry(L"/p/IMG_1.CR2", data, &manager));
    EXPECT_TRUE(raw->UsesRawSidecarRule());
    EXPECT_EQ(raw->GetXmpSidecarPath(), L"/p/IMG_1.xmp");
    raw->DetachFromDataManager();
    EXPECT_EQ(raw->GetXmpSidecarPath(), L"/p/IMG_1.CR2.xmp");  // without a data manager no rule applies
}

}  // namespace
}  // namespace SidecarTest_cpp
