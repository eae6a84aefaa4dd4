/*
 * Runs the device controller and its entries against a fake back end held in memory, so no real
 * device is needed. The usual path is: fill the fake, let Refresh build the entry trees from it,
 * find a device by its id, then read its entries or transfer and delete through the controller.
 * The middle test goes round that path and sets properties on entries by hand. The controller is a
 * single shared instance, so the fixture sets it up and destroys it around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/WiaController.h"
#include "Data/WiaEntry.h"
#include "DataTesting/WiaFake.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTime.h"

namespace WiaTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace wia;

namespace {

// A null argument leaves the property out altogether instead of storing an empty text, which is
// how the tests make a device without an id or without a description.
DeviceInfo Info(const wchar_t* id, const wchar_t* description) {
    DeviceInfo info;
    if (id) info.emplace_back(L"Unique Device ID", std::wstring(id));
    if (description) info.emplace_back(L"Description", std::wstring(description));
    return info;
}

// Only the number of bytes matters to the thumbnail checks, so every byte has the same value.
std::vector<uint8_t> Rgb(size_t bytes) { return std::vector<uint8_t>(bytes, 0x7F); }

struct Devices : testing::Test {
    CDataManager manager;
    std::shared_ptr<FakeBackend> fake = std::make_shared<FakeBackend>();
    CWIAController* controller = nullptr;
    void SetUp() override {
        controller = CWIAController::GetInstance(&manager);
        // The fixture and the controller work on the same fake, so a test can still add or unplug
        // devices after this.
        controller->SetBackend(fake);
    }
    // The controller was given the address of this fixture's manager, so it has to go before the
    // fixture's members do.
    void TearDown() override { CWIAController::DestroyInstance(); }
    // Gives null for an item of another class; the tests use the result unchecked, so pass only
    // items that came from the controller.
    static CWIAEntry* E(const DirEntryRefCountPtr& item) { return dynamic_cast<CWIAEntry*>(item.GetPointer()); }
};

}  // namespace

TEST_F(Devices, RefreshBuildsTreesAndSkipsWhatIsNoDevice) {
    // Three devices are added but two are expected below: the one without an id is left out.
    fake->AddDevice(Info(nullptr, L"no id"));
    const ItemKey scanner = fake->AddDevice(Info(L"scan-1", L"Flatbed"), {{kDeviceType, 0x10001}});
    fake->AddItem(scanner, {{kItemFlags, kFile}, {kItemName, std::wstring(L"never listed")}});
    const ItemKey camera = fake->AddDevice(Info(L"cam-1", nullptr), {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    const ItemKey dcim = fake->AddItem(camera, {{kItemFlags, kFolder}, {kItemName, std::wstring(L"DCIM")}});
    // Name and extension are stored apart and joined for display, giving IMG_1.JPG.
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"IMG_1")}, {kFileNameExtension, std::wstring(L"JPG")},
                         {kItemSize, 10239}});
    // Size 0 without a thumbnail: not a file afterwards. Size 0 with one: still a file.
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"EMPTY")}, {kItemSize, 0}});
    // A 2 x 2 thumbnail needs 2 * 2 * 3 = 12 bytes, so this one just fits and the 11 bytes of
    // SHORT do not.
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"THUMB")}, {kItemSize, 0},
                         {kThumbWidth, 2}, {kThumbHeight, 2}, {kThumbnail, Rgb(12)}});
    // Thumbnails that are too short or overflow give none.
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"SHORT")}, {kItemSize, 5},
                         {kThumbWidth, 2}, {kThumbHeight, 2}, {kThumbnail, Rgb(11)}});
    // In 32 bits 0x7FFFFFFF * 0x7FFFFFFF * 3 wraps round to 3, which 12 bytes would seem to cover;
    // the size check must not fall for that.
    fake->AddItem(dcim, {{kItemFlags, kFile}, {kItemName, std::wstring(L"HUGE")}, {kItemSize, 5},
                         {kThumbWidth, 0x7FFFFFFF}, {kThumbHeight, 0x7FFFFFFF}, {kThumbnail, Rgb(12)}});

    controller->Refresh();
    ASSERT_EQ(controller->GetDevices().size(), 2u);
    DirEntryRefCountPtr scan = controller->FindDevice(L"scan-1");
    ASSERT_FALSE(scan.IsNull());
    EXPECT_TRUE(E(scan)->GetChildren().empty());
    EXPECT_EQ(E(scan)->GetDisplayPath(), L"Flatbed");
    EXPECT_TRUE(controller->FindDevice(L"CAM-1").IsNull());  // letter case counts
    DirEntryRefCountPtr cam = controller->FindDevice(L"cam-1");
    ASSERT_FALSE(cam.IsNull());
    EXPECT_EQ(E(cam)->GetDisplayPath(), L"");
    EXPECT_TRUE(E(cam)->IsDriveRoot());

    CDirRefTable files;
    // Collects through the DCIM folder, but neither the folder nor EMPTY lands in the table.
    CWIAController::CollectFiles(cam, &files);
    std::vector<std::wstring> names;
    for (int i = 0; i < files.GetCount(); ++i) names.push_back(E(files.GetAt(i))->GetDisplayName());
    // The order is that of adding, and the indexes 1 to 3 below depend on it.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"IMG_1.JPG", L"THUMB", L"SHORT", L"HUGE"}));
    EXPECT_TRUE(E(files.GetAt(1))->HasThumbnail());
    EXPECT_FALSE(E(files.GetAt(2))->HasThumbnail());
    EXPECT_FALSE(E(files.GetAt(3))->HasThumbnail());

    // The device list follows the back end at the next Refresh, which leaves only scan-1.
    fake->Unplug(camera);
    controller->Refresh();
    EXPECT_EQ(controller->GetDevices().size(), 1u);
}

TEST_F(Devices, EntriesAnswerFromTheirProperties) {
    CWIAEntry file(1, {}, &manager);
    file.SetProperty(kItemFlags, kFile);
    file.SetProperty(kItemName, std::wstring(L"IMG_2"));
    file.SetProperty(kFullItemName, std::wstring(L"/store/DCIM/IMG_2.JPG"));
    file.SetProperty(kItemSize, 10239);
    file.SetProperty(kPixelsPerLine, 640);
    file.SetProperty(kNumberOfLines, 480);
    // The words are in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // millisecond. The day of week is 0 although 17 May 2024 was a Friday; no check looks at it.
    file.SetProperty(kItemTime, std::vector<uint16_t>{2024, 5, 0, 17, 12, 30, 45, 0});
    file.SetDeviceDescription(L"Test camera");

    EXPECT_EQ(file.GetDisplayName(), L"IMG_2");  // a file without extension shows its bare name
    EXPECT_EQ(file.GetPath(false), L"/store/DCIM/IMG_2.JPG");
    std::wstring text;
    ASSERT_TRUE(file.GetFileSizeText(text));
    // 10239 is 9 * 1024 + 1023, so the size is rounded down to 9; one byte more would give 10. The
    // unit comes from the resources, so the check does not depend on its wording.
    EXPECT_EQ(text, L"9" + LoadResourceString(nullptr, CWIAEntry::kSizeUnitText));
    ASSERT_TRUE(file.GetDimensionsText(text));
    EXPECT_EQ(text, L"640 x 480");
    FILETIME times[5];
    ASSERT_TRUE(file.GetModifiedTime(times[0]));
    ASSERT_TRUE(file.GetCreatedTime(times[1]));
    ASSERT_TRUE(file.GetAccessedTime(times[2]));
    ASSERT_TRUE(file.GetCatalogDate(times[3]));
    ASSERT_TRUE(file.GetExifDate(times[4]));
    // The item has a single time, and all five questions are answered with it.
    for (const FILETIME& time : times) EXPECT_EQ(time, times[0]);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&times[0], &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wSecond, 45);

    MetadataValue value;
    manager.GetMetadataHandler()->Load();
    // Field 6 answers with the description set above, while 22 has no value for this entry and
    // returns false.
    ASSERT_TRUE(file.GetMetadataValue(6, value, 0, false));
    ASSERT_TRUE(value.GetText(text));
    EXPECT_EQ(text, L"Test camera");
    EXPECT_FALSE(file.GetMetadataValue(22, value, 0, false));

    CWIAEntry folder(2, {}, &manager);
    folder.SetProperty(kItemFlags, kFolder);
    folder.SetProperty(kItemName, std::wstring(L"DCIM"));
    // GetName stays empty although kItemName is set; only the file above was given a
    // kFullItemName.
    EXPECT_EQ(folder.GetName(), L"");
    EXPECT_EQ(folder.GetFileTypeID(), 1);
    EXPECT_TRUE(folder.IsFolder(false, false));
    EXPECT_FALSE(folder.GetFileSizeText(text));
    FILETIME none;
    EXPECT_FALSE(folder.GetModifiedTime(none));

    EXPECT_TRUE(CWIAEntry::CanCopy());
    EXPECT_FALSE(CWIAEntry::CanRename() || CWIAEntry::CanDelete() || CWIAEntry::CanMove());
    // These are asked of the class, not of an entry, so IsFile is false even for entries flagged
    // kFile.
    EXPECT_FALSE(CWIAEntry::IsFile() || CWIAEntry::IsShortcut());
}

TEST_F(Devices, TransfersAndDeletesGoThroughTheBackEnd) {
    char templ[] = "/tmp/lumvue-wia-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    const fs::path dir = mkdtemp(templ);
    const ItemKey camera = fake->AddDevice(Info(L"cam", L"Camera"), {{kItemFlags, kRoot | kFolder}});
    const ItemKey a = fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"A")}, {kItemSize, 3}}, "abc");
    const ItemKey b = fake->AddItem(camera, {{kItemFlags, kFile}, {kItemName, std::wstring(L"B")}, {kItemSize, 2}}, "bb");
    // A result other than plain success that is still no error; the transfer of B must count as
    // done.
    fake->Find(b)->transferResult = kFalse;  // "done, nothing more to say"
    controller->Refresh();
    // Refers to the list inside the device entry. The pointer FindDevice returned is gone after
    // this statement, so the list lives only as long as the controller keeps the device.
    const std::vector<DirEntryRefCountPtr>& items = E(controller->FindDevice(L"cam"))->GetChildren();
    ASSERT_EQ(items.size(), 2u);

    EXPECT_TRUE(controller->TransferToFile(items[0], (dir / "a.jpg").wstring()));
    EXPECT_TRUE(controller->TransferToFile(items[1], (dir / "b.jpg").wstring()));
    std::stringstream read;
    read << std::ifstream(dir / "a.jpg").rdbuf();
    EXPECT_EQ(read.str(), "abc");

    EXPECT_TRUE(controller->DeleteItem(items[1]));
    EXPECT_EQ(fake->Find(b), nullptr);
    // Revoking cuts the entry off from its item without deleting it: the transfer fails, yet the
    // back end still has A.
    controller->RevokeItem(items[0]);
    EXPECT_FALSE(controller->TransferToFile(items[0], (dir / "again.jpg").wstring()));  // no key any more
    EXPECT_NE(fake->Find(a), nullptr);

    // A device that went away mid-use fails the call and nothing more.
    controller->Refresh();
    // Holds a counted reference of its own, because the entry is used after its device is gone.
    DirEntryRefCountPtr kept = E(controller->FindDevice(L"cam"))->GetChildren().at(0);
    fake->Unplug(camera);
    EXPECT_FALSE(controller->TransferToFile(kept, (dir / "gone.jpg").wstring()));
    EXPECT_FALSE(controller->DeleteItem(kept));
    // The failed transfer must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(dir / "gone.jpg"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace WiaTest_cpp
