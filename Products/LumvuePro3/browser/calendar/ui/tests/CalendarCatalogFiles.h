// What the window tests over the data tests' fake catalog share: the bundle as the default
// resources, and a temporary folder of files that the catalog knows by path, opened in a session
// whose data manager takes the .jpg files for images.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>

#include "CalendarCatalogFixtures.h"
#include "Foundation/ResourceBundle.h"
#include "Win/TextCodec.h"

namespace calendar_test {

class CatalogFiles {
public:
    // False when the bundle does not load.
    bool Open(const std::string& prefix, std::initializer_list<const char*> names) {
        m_saved = GetDefaultResourceModule();
        std::wstring error;
        if (!LoadResourceFiles(LUMVUE_BUNDLE, bundle, error) ||
            !LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error))
            return false;
        SetDefaultResourceModule(&bundle);
        folder = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const char* name : names) {
            std::ofstream(folder / name) << "x";
            catalog.byPath[win::Utf8ToWide((folder / name).string())] =
                catalog.AddAssetRecord(win::Utf8ToWide(folder.string()), win::Utf8ToWide(name));
        }
        manager = OpenCatalogSession<RootedDataManager>(catalog);
        manager->SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        return true;
    }
    // Once the windows and image caches over the session are gone.
    void Close() {
        CloseCatalogSession(manager);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        SetDefaultResourceModule(m_saved);
    }
    std::filesystem::path File(const char* name) const { return folder / name; }
    int64_t Asset(const char* name) { return catalog.byPath[win::Utf8ToWide(File(name).string())]; }

    ResourceModule bundle;
    std::filesystem::path folder;
    InfoCatalog catalog;
    std::unique_ptr<CDataManager> manager;

private:
    const ResourceModule* m_saved = nullptr;
};

}  // namespace calendar_test
