// The arrival monitor: a mount table that gains a card with a DCIM folder (beside a plain fixed
// mount and a tmpfs) offers one drive request; a volume monitor of the test's own reports a
// test mount whose root is mtp://[port]/, which becomes a device request for the camera on that
// port; a folder mount is none; with "ImportOnDeviceArrival" 0 neither offers anything.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Data/DataManager.h"
#include "Data/Volumes.h"
#include "Data/WiaController.h"
#include "DataTesting/WiaFake.h"
#include "FakeCatalog.h"
#include "Foundation/RegistryKey.h"
#include "ImportUI/ImportDeviceMonitor.h"
#include "ProgramTesting/FrameTesting.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"

namespace ImportDeviceMonitorTest_cpp {
namespace {

namespace fs = std::filesystem;

// A GMount whose root is a URI: all the monitor asks of a mount.
struct TestMount {
    // It has to stay the first member: GObject, and the reinterpret_casts below, treat a pointer
    // to this struct as a pointer to its GObject.
    GObject parent;
    // One owned reference, set by MakeMount and released in TestMountFinalize.
    GFile* root;
};
struct TestMountClass {
    GObjectClass parent;
};
// GIO's get_root hands its caller a reference to release, so each call adds one and the mount
// keeps its own.
GFile* TestMountRoot(GMount* mount) { return G_FILE(g_object_ref(reinterpret_cast<TestMount*>(mount)->root)); }
GVolume* TestMountVolume(GMount*) { return nullptr; }
// Only these two slots are filled. A monitor that came to ask a mount for more, such as its name,
// would need that slot filled here too.
void TestMountIface(GMountIface* iface) {
    iface->get_root = TestMountRoot;
    iface->get_volume = TestMountVolume;
}
// Defines test_mount_get_type and test_mount_parent_class, and expects test_mount_class_init and
// test_mount_init under exactly these names. It stands before TestMountFinalize because that uses
// the parent class.
G_DEFINE_TYPE_WITH_CODE(TestMount, test_mount, G_TYPE_OBJECT, G_IMPLEMENT_INTERFACE(G_TYPE_MOUNT, TestMountIface))
void TestMountFinalize(GObject* object) {
    g_clear_object(&reinterpret_cast<TestMount*>(object)->root);
    // The parent's finalize comes last, after this type's own field is released.
    G_OBJECT_CLASS(test_mount_parent_class)->finalize(object);
}
void test_mount_class_init(TestMountClass* type) { G_OBJECT_CLASS(type)->finalize = TestMountFinalize; }
void test_mount_init(TestMount*) {}

// The caller owns the returned reference. Making a GFile from a URI does no I/O, so an mtp root
// needs no device behind it.
GMount* MakeMount(const char* uri) {
    auto* mount = static_cast<TestMount*>(g_object_new(test_mount_get_type(), nullptr));
    mount->root = g_file_new_for_uri(uri);
    return G_MOUNT(mount);
}

constexpr wchar_t kAcquireKey[] = L"Software\\LumvueTest\\DeviceMonitor\\Acquire";

class DeviceMonitor : public testing_frame::FrameHarness {
protected:
    DeviceMonitor() : FrameHarness("lumvue-import-monitor") {}
    void SetUp() override {
        FrameHarness::SetUp();
        devices_ = CWIAController::GetInstance(&data_);
        devices_->SetBackend(fake_);
        // A bare GVolumeMonitor watches nothing by itself, so the mounts that arrive are just
        // those Arrive emits.
        volumes_ = static_cast<GVolumeMonitor*>(g_object_new(G_TYPE_VOLUME_MONITOR, nullptr));
        monitor_ = std::make_unique<CImportDeviceMonitor>(
            kAcquireKey, [this](int kind, const std::wstring& path) { requests_.emplace_back(kind, path); }, devices_,
            volumes_);
    }
    // The monitor goes first, while the volume monitor and the controller it was given still
    // exist. The controller goes before data_, whose address it received.
    void TearDown() override {
        monitor_.reset();
        g_object_unref(volumes_);
        CWIAController::DestroyInstance();
        FrameHarness::TearDown();
    }
    // Called after SetUp has built the monitor, so the tests also require a changed setting to
    // take effect without a new monitor. A failed ASSERT leaves only this helper, not the test.
    static void SetArrivalSetting(DWORD on) {
        RegistryKey key;
        ASSERT_EQ(key.CreateWriteKey(HKEY_CURRENT_USER, kAcquireKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORD(CImportDeviceMonitor::kSettingName, on), ERROR_SUCCESS);
    }
    void Arrive(const char* uri) {
        GMount* mount = MakeMount(uri);
        // Emission is synchronous: the handlers have run when this returns, so a test can look at
        // requests_ at once, and the mount can be released on the next line.
        g_signal_emit_by_name(volumes_, "mount-added", mount);
        g_object_unref(mount);
    }
    // The drive requests the monitor offers for the mounts that `after` adds to `before`.
    int DriveRequests(const std::vector<MountEntry>& before, const std::vector<MountEntry>& after) {
        std::vector<MountEntry> added, removed;
        CMountWatcher::Diff(before, after, added, removed);
        int offered = 0;
        for (const MountEntry& mount : added) offered += monitor_->OffersDrive(mount);
        return offered;
    }

    // Declared before data_, which takes its address, and so destroyed after it.
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    std::shared_ptr<wia::FakeBackend> fake_ = std::make_shared<wia::FakeBackend>();
    CWIAController* devices_ = nullptr;
    GVolumeMonitor* volumes_ = nullptr;
    std::unique_ptr<CImportDeviceMonitor> monitor_;
    std::vector<std::pair<int, std::wstring>> requests_;
};

TEST_F(DeviceMonitor, ACardWithPicturesArrivingIsOneDriveRequestUnlessSwitchedOff) {
    const fs::path card = folder_ / "media" / "CARD", plain = folder_ / "media" / "DATA";
    fs::create_directories(card / "DCIM" / "100NIKON");
    fs::create_directories(plain);
    const std::vector<MountEntry> before = {Mount(L"/", L"ext4", L"/dev/vda1", 1)};
    // Starting from a copy keeps the root mount in both tables, so the difference holds just the
    // three mounts pushed below.
    std::vector<MountEntry> after = before;
    after.push_back(Mount(win::Utf8ToWide(card.string()), L"vfat", L"/dev/sdx1", 250));
    after.push_back(Mount(win::Utf8ToWide(plain.string()), L"ext4", L"/dev/sdy1", 251));
    after.push_back(Mount(L"/run/lumvue-test", L"tmpfs", L"tmpfs", 252));
    EXPECT_EQ(DriveRequests(before, after), 1);
    EXPECT_EQ(DriveRequests(after, after), 0) << "only mounts that came";
    SetArrivalSetting(0);
    EXPECT_EQ(DriveRequests(before, after), 0);
    SetArrivalSetting(1);
    EXPECT_EQ(DriveRequests(before, after), 1);
}

TEST_F(DeviceMonitor, ADeviceMountIsADeviceRequestForTheCameraOnItsPort) {
    using namespace wia;
    // Two cameras that differ in port, so a request for the first device found would fail the
    // check below.
    for (const auto& [id, name] : {std::pair{L"Canon EOS@usb:001,004", L"Canon EOS"},
                                   std::pair{L"Pixel 7@usb:001,005", L"Pixel 7"}})
        fake_->AddDevice({{L"Unique Device ID", std::wstring(id)}, {L"Description", std::wstring(name)}},
                         {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
    // The text in brackets is matched with what follows the @ in a device's id: usb:001,005 picks
    // the Pixel, added second.
    Arrive("mtp://[usb:001,005]/");
    Arrive("file:///media/u/CARD");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].first, CImportDeviceMonitor::kDeviceRequest);
    EXPECT_EQ(requests_[0].second, L"Pixel 7@usb:001,005");

    // Without this the request from the first arrival would still be there and hide what the
    // setting does.
    requests_.clear();
    SetArrivalSetting(0);
    Arrive("mtp://[usb:001,005]/");
    EXPECT_TRUE(requests_.empty());
}

}  // namespace
}  // namespace ImportDeviceMonitorTest_cpp
