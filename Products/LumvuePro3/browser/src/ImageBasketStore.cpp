/*
 * Keeps the image basket's paths in the registry and picks the updates that are copied for later.
 * SavePaths writes a count and one value per path, named "0", "1" and so on, into a key below the
 * basket key; LoadPaths reads the count and has ReadPath fetch the same names in the same order.
 * The old values are deleted and the new ones written inside one write batch, which is cancelled
 * on a failure in either step. CopyForLater does not touch the registry.
 */
#include "Browser/ImageBasketStore.h"

#include <climits>

#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace image_basket {
namespace {

// Closes the key on every way out.
struct Key {
    HKEY handle = nullptr;
    ~Key() {
        if (handle) RegCloseKey(handle);
    }
};

constexpr REGSAM kAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

std::wstring BasketPath(const std::wstring& applicationKey) { return applicationKey + L"\\" + kBasketKey; }

// A stored path: UTF-16 units up to the first null (none needed), at most PATH_MAX of them.
bool ReadPath(HKEY files, const std::wstring& name, std::wstring& path) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(files, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    // The three string types are treated alike; fewer than two bytes cannot hold even one UTF-16
    // unit.
    if ((type != REG_MULTI_SZ && type != REG_SZ && type != REG_EXPAND_SZ) || size < 2) return false;
    // Two nulls may follow the longest path taken.
    if (size > DWORD(PATH_MAX + 2) * 2) return false;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(files, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return false;
    // The second query has updated size, so a value that shrank in the meantime is read at its new
    // length. The division drops an odd last byte.
    std::u16string units(size / 2, u'\0');
    // Units are stored low byte first: the bytes 0x41 0x01 give 0x0141. Putting them together by
    // hand makes the result independent of the machine's byte order.
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (const size_t end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
    if (units.empty() || units.size() > size_t(PATH_MAX)) return false;
    path = win::Utf16ToWide(units);
    return !path.empty();
}

}  // namespace

bool LoadPaths(HKEY root, const std::wstring& applicationKey, std::vector<std::wstring>& paths) {
    Key basket, files;
    // Opened rather than created: without a basket key the load fails and leaves no such key
    // behind.
    if (RegOpenKeyExW(root, BasketPath(applicationKey).c_str(), 0, kAccess, &basket.handle) != ERROR_SUCCESS)
        return false;
    if (RegCreateKeyExW(basket.handle, kFilesKey, 0, nullptr, 0, kAccess, nullptr, &files.handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    DWORD count = 0, type = 0, size = sizeof count;
    if (RegQueryValueExW(files.handle, kCountValue, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        std::wstring path;
        // An unreadable entry is skipped and does not end the load, so fewer than count paths may
        // arrive. With a count of 3 and "1" missing, "0" and "2" are appended in that order. Paths
        // already in the vector stay.
        if (ReadPath(files.handle, std::to_wstring(i), path)) paths.push_back(std::move(path));
    }
    return true;
}

bool SavePaths(HKEY root, const std::wstring& applicationKey, const std::vector<std::wstring>& paths) {
    Key basket, files;
    if (RegCreateKeyExW(root, BasketPath(applicationKey).c_str(), 0, nullptr, 0, kAccess, nullptr, &basket.handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    if (RegCreateKeyExW(basket.handle, kFilesKey, 0, nullptr, 0, kAccess, nullptr, &files.handle, nullptr) !=
        ERROR_SUCCESS)
        return false;
    registry::WriteBatch batch(root);
    // The old values go first: a shorter basket leaves none of the longer one's behind.
    for (;;) {
        wchar_t name[256];
        DWORD length = 256;
        // The index stays 0 because each deletion moves the remaining values up. The count value
        // is deleted here as well, so it has to be written after this loop.
        const LONG err = RegEnumValueW(files.handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (err == ERROR_NO_MORE_ITEMS) break;
        if (err != ERROR_SUCCESS || RegDeleteValueW(files.handle, name) != ERROR_SUCCESS) {
            batch.Cancel();
            return false;
        }
    }
    const DWORD count = DWORD(paths.size());
    if (RegSetValueExW(files.handle, kCountValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) !=
        ERROR_SUCCESS) {
        batch.Cancel();
        return false;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(paths[i], false);
        if (RegSetValueExW(files.handle, std::to_wstring(i).c_str(), 0, REG_MULTI_SZ, bytes.data(),
                           DWORD(bytes.size())) != ERROR_SUCCESS) {
            batch.Cancel();
            return false;
        }
    }
    // The result of ending the batch decides, so a save whose single writes all succeeded can
    // still fail here.
    return batch.End() == ERROR_SUCCESS;
}

std::unique_ptr<UpdateType> CopyForLater(const UpdateType& update, int32_t* answer) {
    if (answer) *answer = 0;
    switch (update.kind) {
        case kUpdateDirEntriesDeleted:
            // Set before the cast, so the answer is 1 for this kind even when no copy comes back.
            if (answer) *answer = 1;
            if (auto* deleted = dynamic_cast<const DirEntriesDeletedUT*>(&update))
                return std::make_unique<DirEntriesDeletedUT>(*deleted);
            return nullptr;
        case kUpdateDirEntriesChanged:
            if (answer) *answer = 1;
            if (auto* changed = dynamic_cast<const DirEntriesChangedUT*>(&update))
                return std::make_unique<DirEntriesChangedUT>(*changed);
            return nullptr;
        case kUpdateOptions:
            // One of the three bits is enough: flags of 0x48 leave 0x40 and give a copy, flags of
            // 0x08 leave 0 and give none. The copy carries only the kind, not the flags, and
            // answer stays 0.
            if (auto* options = dynamic_cast<const OptionsUpdatedUT*>(&update);
                options && (options->changedFlags & (0x40 | 0x400 | 0x2000)))
                return std::make_unique<UpdateType>(kUpdateOptions);
            return nullptr;
        default: return nullptr;
    }
}

}  // namespace image_basket
