/*
 * Runs the camera and scanner back ends against the real libgphoto2 and SANE libraries, using
 * drivers that need no hardware. Each test sets up a temporary folder, gives the back end to the
 * controller, refreshes, and then works with the device entries it lists. A test is skipped when
 * its driver is not installed. The controller is a single shared instance, so it is destroyed at
 * the end of a test, before another one sets its own back end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Data/WiaController.h"
#include "Data/WiaDevices.h"
#include "Data/WiaEntry.h"

namespace WiaDevicesTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace wia;

namespace {

// Makes a new directory under /tmp and removes it with its contents at the end of the scope.
struct TempFolder {
    fs::path path;
    TempFolder() {
        char templ[] = "/tmp/lumvue-devices-XXXXXX";
        path = mkdtemp(templ);
    }
    ~TempFolder() { fs::remove_all(path); }
};

// Returns the bytes unchanged. A file that cannot be opened reads as an empty string, so a
// comparison with known content fails instead of throwing.
std::string Read(const fs::path& path) {
    std::stringstream out;
    out << std::ifstream(path, std::ios::binary).rdbuf();
    return out.str();
}

// Gives null when the item is not a device entry; the callers here use the result without a check.
CWIAEntry* E(const DirEntryRefCountPtr& item) { return dynamic_cast<CWIAEntry*>(item.GetPointer()); }

// libusb and the camera and scanner drivers keep allocations for the life of the process (and
// unload modules that own them), which LeakSanitizer reports; the fake back end's tests cover our
// side under AddressSanitizer.
#if defined(LUMVUE_ADDRESS_SANITIZER)
#define SKIP_REAL_DEVICES_UNDER_ASAN() GTEST_SKIP() << "the real device drivers keep allocations LeakSanitizer reports"
#else
// Expands to an expression that does nothing, so the call with its semicolon is valid in both
// builds.
#define SKIP_REAL_DEVICES_UNDER_ASAN() (void)0
#endif

}  // namespace

// libgphoto2's "Directory Browse" driver serves a folder as a camera.
TEST(DeviceBackends, GPhotoDirectoryBrowseListsAndTransfers) {
    SKIP_REAL_DEVICES_UNDER_ASAN();
    TempFolder card, out;
    fs::create_directory(card.path / "DCIM");
    std::ofstream(card.path / "DCIM" / "IMG_0001.JPG", std::ios::binary) << "first picture";
    std::ofstream(card.path / "DCIM" / "IMG_0002.JPG", std::ios::binary) << "second";
    // The pair is the driver's name and its port; the "disk:" port points the driver at the
    // temporary folder.
    auto backend = MakeGPhotoBackend({{"Directory Browse", "disk:" + card.path.string()}});
    std::vector<DeviceInfo> devices = backend->EnumerateDevices();
    std::wstring id;
    // Keeps the unique ID that begins with the driver's name, as other cameras may be listed too.
    // The name is compared before std::get, which would throw on a property of another type.
    for (const DeviceInfo& info : devices)
        for (const auto& [name, value] : info)
            if (name == L"Unique Device ID" && std::get<std::wstring>(value).find(L"Directory Browse@") == 0)
                id = std::get<std::wstring>(value);
    ASSERT_FALSE(id.empty());
    ItemKey root = 0;
    // Being listed does not prove that the driver is installed; creating the device does, so a
    // failure here skips the test.
    if (backend->CreateDevice(id, root) != kOk) GTEST_SKIP() << "libgphoto2's Directory Browse driver is missing";

    CWIAController* controller = CWIAController::GetInstance(nullptr);
    controller->SetBackend(backend);
    controller->Refresh();
    DirEntryRefCountPtr camera = controller->FindDevice(id);
    ASSERT_FALSE(camera.IsNull());
    CDirRefTable files;
    CWIAController::CollectFiles(camera, &files);
    ASSERT_EQ(files.GetCount(), 2);
    std::vector<std::wstring> names;
    for (int i = 0; i < files.GetCount(); ++i) names.push_back(E(files.GetAt(i))->GetDisplayName());
    // Sorted because the order in which the driver lists a folder is not part of the check.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"IMG_0001.JPG", L"IMG_0002.JPG"}));
    for (int i = 0; i < files.GetCount(); ++i) {
        CWIAEntry* file = E(files.GetAt(i));
        uint32_t size = 0;
        ASSERT_TRUE(file->GetSize(size));
        const fs::path target = out.path / file->GetDisplayName();
        ASSERT_TRUE(controller->TransferToFile(files.GetAt(i), target.wstring()));
        EXPECT_EQ(Read(target), Read(card.path / "DCIM" / file->GetDisplayName()));
        // The size announced before the transfer must match the file that was written.
        EXPECT_EQ(size, fs::file_size(target));
    }
    CWIAController::DestroyInstance();
}

// SANE's "test" backend, enabled through a configuration folder of our own.
TEST(DeviceBackends, SaneTestDeviceIsAScannerRoot) {
    SKIP_REAL_DEVICES_UNDER_ASAN();
    TempFolder config;
    // dll.conf names the SANE back ends to load, so with this one line no real scanner is searched
    // for.
    std::ofstream(config.path / "dll.conf") << "test\n";
    std::ofstream(config.path / "test.conf") << "number_of_devices 1\n";
    // Must be set before the back end is made and refreshed, because SANE takes its configuration
    // folder from the environment.
    setenv("SANE_CONFIG_DIR", config.path.c_str(), 1);
    CWIAController* controller = CWIAController::GetInstance(nullptr);
    controller->SetBackend(MakeSaneBackend());
    controller->Refresh();
    unsetenv("SANE_CONFIG_DIR");
    std::vector<DirEntryRefCountPtr> devices = controller->GetDevices();
    if (devices.empty()) {
        // GTEST_SKIP returns from the test, so the instance has to be destroyed first.
        CWIAController::DestroyInstance();
        GTEST_SKIP() << "SANE's test backend is missing";
    }
    ASSERT_EQ(devices.size(), 1u);
    CWIAEntry* scanner = E(devices[0]);
    // rfind with position 0 tries only the start of the string, which makes it a prefix test.
    EXPECT_EQ(scanner->GetDeviceID().rfind(L"sane:test:", 0), 0u);
    EXPECT_TRUE(scanner->GetChildren().empty());
    // A scanner root is a device without files, so there is nothing to transfer and the call must
    // report failure.
    EXPECT_FALSE(controller->TransferToFile(devices[0], (config.path / "x").wstring()));
    CWIAController::DestroyInstance();
}

}  // namespace
}  // namespace WiaDevicesTest_cpp

#undef SKIP_REAL_DEVICES_UNDER_ASAN
