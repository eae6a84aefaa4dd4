// libFuzzer target of the RAW decoder: open the bytes under a camera and a TIFF name, read the
// information and metadata, and decode at a small target (preview or half size) and, for tiny
// pictures, in full at 16 bits and as the sensor mosaic.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "CodecSupport/Settings.h"
#include "Metadata/MetadataList.h"
#include "PlugInABI/PlugInABI.h"

namespace {

void Run(const uint8_t* data, size_t size, const wchar_t* name, bool full) {
    IDP_SourceDescriptorW source{IDP_SOURCE_NOT_A_FILE, name, data, uint32_t(size), nullptr, nullptr};
    IDP_Handle h = nullptr;
    if (IDP_OpenImageW(&source, &h) != PI_OK) return;
    IDP_ImageInfo image{};
    image.flags = IDP_IMAGE_KINDS;
    if (IDP_GetImageInfo(h, &image) == PI_OK) {
        std::free(image.kinds);
        auto* list = new CMetadataList;
        IDP_GetMetadataList(h, 0, 0, nullptr, list);
        list->Release();
        IDP_DecodeRequest request{};
        request.targetWidth = 8;
        request.targetHeight = 8;
        IDP_DecodeResult result{};
        if (IDP_PageDecode(h, &request, &result) == PI_OK) std::free(result.dib);
        if (full && int64_t(image.width) * image.height <= 4096) {
            request = IDP_DecodeRequest{};
            request.flags = IDP_REQ_HIGH_BIT_DEPTH;
            request.decodeMode = 5;
            result = IDP_DecodeResult{};
            if (IDP_PageDecode(h, &request, &result) == PI_OK) std::free(result.dib);
        }
        // The sensor mosaic (a full develop for sensors that are no 2 x 2 Bayer pattern).
        if (full && int64_t(image.width) * image.height <= 65536) {
            request = IDP_DecodeRequest{};
            request.flags = IDP_REQ_SENSOR_DATA;
            result = IDP_DecodeResult{};
            if (IDP_PageDecode(h, &request, &result) == PI_OK) std::free(result.dib);
        }
    }
    IDP_CloseImage(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool initialised = [] {
        // Settings from an empty registry of this run, never the user's.
        static char registry[] = "/tmp/pollisk-fuzz-registry.XXXXXX";
        if (mkdtemp(registry)) {
            setenv("LUMVUE_REGISTRY_DIR", registry, 1);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(registry, ec);
            });
        }
        IDP_Init(nullptr);
        // Room for the sanitizers within the fuzzer's memory limit.
        codec::SetPixelLimit(uint64_t(1) << 22);
        return true;
    }();
    (void)initialised;
    if (size == 0 || size > (64u << 20)) return 0;
    Run(data, size, L"fuzz.dng", true);
    Run(data, size, L"fuzz.tif", false);
    return 0;
}
