// libFuzzer target of the option groups: the input is cut into values stored under
// every binary value and every count of the groups (a length byte, then that many
// bytes), then a container loads every group and saves it again when deleted.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "Foundation/RegistryKey.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

struct Target {
    const wchar_t* subKey;
    const wchar_t* name;
};

const Target kTargets[] = {
    {L"\\Columns", L"ColCount"},          {L"", L"TilesModeItemCount"},      {L"", L"ThumbsModeItemCount"},
    {L"", L"InfoTipsModeItemCount"},      {L"", L"PropertyPaneInfoCount"},   {L"", L"OflColumnCount"},
    {L"", L"CommonlyUsedSize"},           {L"", L"CommonlyUsedSizeBytes"},   {L"", L"scanner-pidl-0"},
    {L"", L"scanner-pidl-1"},             {L"", L"DefaultFolderPIDL"},       {L"", L"PreviewPhotoInfo"},
    {L"", L"SpecificDateTime"},           {L"", L"ExifGroupPropertyStates"}, {L"", L"IptcGroupPropertyStates"},
    {L"", L"SimpleSearchHistory"},        {L"\\BurnBasket", L"PaneSizeRatio"}, {L"", L"GammaVal"},
    {L"", L"ThumbAspect"},                {L"", L"OflColumnOrder_00"},       {L"", L"OflColumnOrder_01"},
    {L"", L"OutputCustomDateFormat"},     {L"", L"Property00Title"},         {L"\\Columns", L"Sort00"},
};

void Store(const std::wstring& path, const wchar_t* name, const uint8_t* data, size_t size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
        return;
    // Four bytes are stored as a number, anything else as bytes.
    RegSetValueExW(key, name, 0, size == 4 ? REG_DWORD : REG_BINARY, data, DWORD(size));
    RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory when possible: every write of the store is made durable.
    static std::string dir = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                             "/lumvue-options-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) abort();
    setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    registry::WriteBatch setup;  // the old values go and the new ones come in one transaction
    {
        HKEY root = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &root) == 0) {
            RegCloseKey(root);
            DeleteKeyTree(HKEY_CURRENT_USER, L"Software");
        }
    }
    size_t pos = 0;
    for (const Target& t : kTargets) {
        if (pos >= size) break;
        size_t length = data[pos++] % 64;
        if (length > size - pos) length = size - pos;
        Store(kKey + t.subKey, t.name, data + pos, length);
        pos += length;
    }
    setup.End();
    COptions options(kKey);
    options.GetOnlineFileListOptions();
    options.GetOnlineThumbnailOptions();
    options.GetBurnBasketOptions().Lock()->GetFileListOptions();
    options.GetViewerOptions();
    options.GetGenericOptions();
    options.GetDisplayOptions();
    options.GetFolderTreeOptions();
    options.GetCategoryTreeOptions();
    options.GetCalendarViewOptions();
    options.GetMoveCopyOptions();
    options.GetFileOperationOptions();
    LPITEMIDLIST folder = nullptr;
    options.GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&folder);
    FreeItemIdList(folder);
    options.GetScannerOptions();
    options.GetSearchOptions();
    options.GetAcquireOptions();
    options.GetFileCacheOptions();
    options.GetColorMgtOptions();
    options.GetPropertiesOptions();
    options.GetCompareOptions();
    options.GetRawProcessFileListOptions();
    options.SaveAll();
    return 0;
}
