/*
 * Sets up what the viewer tests share, each piece on first use and once per program. Scratch
 * creates the temporary folder and points the registry at it; Codecs and Picture call it first,
 * because they need that environment and the DIB manager in place. Shell and Quote work together
 * to run commands on paths below it.
 */
#include "ViewerTestSupport.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "CodecPlugIns.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Foundation/ResourceBundle.h"
#include "Metadata/MetadataStrings.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace viewertest {

namespace {

struct Folder {
    fs::path path;
    Folder() {
        // A writable array, since mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/lumvue-viewer-XXXXXX";
        path = ::mkdtemp(pattern);
        fs::create_directories(path / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (path / "hives").c_str(), 1);
        // Closes hives opened earlier, so that later access uses the new directory.
        registry::CloseHives();
        InitDIBManager();
    }
    ~Folder() {
        registry::CloseHives();
        // With an error code a failed removal is ignored; an exception leaving the destructor
        // would end the program.
        std::error_code error;
        fs::remove_all(path, error);
    }
};

}  // namespace

const fs::path& Scratch() {
    static const Folder folder;
    return folder.path;
}

fs::path NewFolder(const std::string& name) {
    const fs::path path = Scratch() / name;
    std::error_code error;
    fs::remove_all(path, error);
    fs::create_directories(path);
    return path;
}

const ResourceModule& Bundle() {
    // A failed load is reported once, at first use, and the module is returned all the same.
    static const std::unique_ptr<ResourceModule> module = [] {
        auto m = std::make_unique<ResourceModule>();
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_RESOURCES) / "strings.txt", *m, error))
            << win::WideToUtf8(error);
        AddMetadataStrings(*m);  // the metadata model's words, as the camera reports them
        return m;
    }();
    return *module;
}

CPlugInManager& Codecs() {
    Scratch();
    return CodecPlugIns();
}

CDIBPtr Picture(int width, int height, int bits) {
    Scratch();
    return GetDIBManager()->CreateDIB(width, height, bits);
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    // -1 means the command did not exit normally, for example because a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace viewertest
