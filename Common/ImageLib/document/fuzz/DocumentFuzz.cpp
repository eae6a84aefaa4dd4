// Damaged files through the document: probe, page records, metadata, a one-shot and a
// progressive decode at a reduced size. The plug-in runs in this process, so that the
// sanitizers see both sides.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace {

constexpr int kMaxPages = 4;
// One megapixel an input: every pixel passes through several instrumented loops (decode, area
// reduction, progressive placement), and a picture one row high and a million wide must stay well
// inside the per-input time-out on a loaded machine.
constexpr int64_t kMaxPixels = 1 << 20;

CPlugInManager* Manager() {
    static CPlugInManager* manager = [] {
        char folder[] = "/tmp/lumvue-docfuzz-XXXXXX";
        if (::mkdtemp(folder)) ::setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        InitDIBManager();
        // The plug-in refuses pictures above 4 megapixels before it allocates anything.
        HKEY key = nullptr;
        if (RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\PlugIns\\IDE_VykStd", &key) == ERROR_SUCCESS) {
            const DWORD limit = DWORD(kMaxPixels);
            RegSetValueExW(key, L"MaxPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
            RegCloseKey(key);
        }
        auto* m = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Fuzz";
        host.defaultFolders = false;
        host.journalFolder = std::string(folder) + "/journal";
        m->Init(host, 1);
        m->SetHandleExceptions(false);
        m->SetQuietMode();
        m->AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
        m->LoadPlugInFile(PI_KIND_DECODER, L"IDE_VykStd.apl");
        SetImagePlugInManager(m);
        return m;
    }();
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Manager();
    if (size == 0 || size > (64u << 20)) return 0;
    Image image(L"", data, uint32_t(size));
    if (image.GetFormatID() == 0) return 0;
    const int pages = std::min(image.GetPageCount(), kMaxPages);
    // The pixel budget holds for the whole input, not for each page: four pages just under the
    // limit took four times as long and ran past the time-out on a loaded machine.
    int64_t budget = kMaxPixels;
    for (int page = 0; page < pages; ++page) {
        if (image.SetCurrentPage(page) != 0) break;
        if (CMetadataList* list = image.GetPageMetadata(page)) list->Release();
        image.GetExifMetadata(page);
        image.GetIptcMetadata(page);
        image.GetEmbeddedText(page);
        image.GetResolution(page);
        const int64_t pixels = int64_t(image.GetFileWidth(page)) * image.GetFileHeight(page);
        if (pixels > budget) continue;
        budget -= pixels;
        ImageLoadOptions options;
        options.width = 48;
        options.height = 48;
        image.Decode(options);
        options.bitsPerPixel = page % 2 ? 8 : 24;
        options.paletteMode = page % 2 ? 3 : 1;
        if (image.BeginDecode(options)) {
            for (int calls = 0; calls < 100000 && !image.IsDecodeComplete(); ++calls) {
                RECT rects[9];
                int count = 0;
                if (!image.ContinueDecode(8, &count, rects)) break;
            }
            image.FinishDecode(1);
        }
        image.ReleasePage(page);
    }
    return 0;
}
