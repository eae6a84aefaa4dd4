// Encoder option blocks in the registry: one REG_BINARY value "%s-%08x" per dialog and format.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Foundation/RegistryKey.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

namespace {

IE_PlugIn* EncoderFor(uint32_t formatId) {
    CPlugInManager* manager = GetImagePlugInManager();
    return manager ? manager->FindEncoderByFormat(formatId) : nullptr;
}

// Lower-case hex padded to eight digits gives one name per dialog and format: dialog "Save" with
// format 0x1F becomes "Save-0000001f".
std::wstring ValueName(const wchar_t* dialogName, uint32_t formatId) {
    wchar_t name[300];
    std::swprintf(name, 300, L"%ls-%08x", dialogName, formatId);
    return name;
}

// Asks for the size alone by passing no buffer; 0 stands for a failed query, which both callers
// take as no usable size.
uint32_t DefaultSize(IE_PlugIn* encoder, uint32_t formatId) {
    uint32_t size = 0;
    return encoder->GetDefaultEncodeParams(formatId, &size, nullptr) == 0 ? size : 0;
}

}  // namespace

void* GetDefaultEncoderSettings(uint32_t formatId) {
    IE_PlugIn* encoder = EncoderFor(formatId);
    if (!encoder) return nullptr;
    uint32_t size = DefaultSize(encoder, formatId);
    if (size < sizeof(IEP_ParamsHeader)) return nullptr;
    // Zeroed, so a byte the encoder leaves alone reads as 0.
    void* block = std::calloc(1, size);
    if (block && encoder->GetDefaultEncodeParams(formatId, &size, block) != 0) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Each path that yields no usable stored block ends in the defaults at the bottom, so null comes
// back only when those fail too.
void* LoadEncoderSettings(const wchar_t* registryKey, const wchar_t* dialogName, uint32_t formatId, HKEY root) {
    if (registryKey && dialogName) {
        RegistryKey key;
        if (key.OpenReadKey(root, registryKey) == ERROR_SUCCESS) {
            const std::wstring name = ValueName(dialogName, formatId);
            DWORD size = 0;
            void* block = nullptr;
            if (key.QueryBinaryValue(name.c_str(), nullptr, &size) == ERROR_SUCCESS && size >= sizeof(IEP_ParamsHeader)) {
                block = std::malloc(size);
                uint32_t declared = 0;
                // The first four bytes must repeat the stored length: a 56-byte value whose first
                // field says 48 is dropped.
                if (block && (key.QueryBinaryValue(name.c_str(), static_cast<BYTE*>(block), &size) != ERROR_SUCCESS ||
                              (std::memcpy(&declared, block, 4), declared != size))) {
                    std::free(block);
                    block = nullptr;
                }
            }
            if (block) {
                IE_PlugIn* encoder = EncoderFor(formatId);
                const uint32_t expected = encoder ? DefaultSize(encoder, formatId) : 0;
                // With no encoder, or one that reports no size, there is nothing to compare
                // against and the stored block is returned as it is.
                if (!encoder || expected == 0 || expected == size) return block;
                std::free(block);  // a block of another size belongs to another version of the encoder
            }
        }
    }
    return GetDefaultEncoderSettings(formatId);
}

// The byte count comes from the block's own first field, so the block must really be that long.
// Answers 1 when stored, 0 for a null argument, a size below the common header or a registry
// failure.
int SaveEncoderSettings(const wchar_t* registryKey, const wchar_t* dialogName, uint32_t formatId, const void* block,
                        HKEY root) {
    if (!registryKey || !dialogName || !block) return 0;
    uint32_t size = 0;
    std::memcpy(&size, block, 4);
    if (size < sizeof(IEP_ParamsHeader)) return 0;
    RegistryKey key;
    if (key.OpenWriteKey(root, registryKey) != ERROR_SUCCESS) return 0;
    return key.SetBinary(ValueName(dialogName, formatId).c_str(), block, size) == ERROR_SUCCESS ? 1 : 0;
}
