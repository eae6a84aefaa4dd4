#include "Options/ScannerOptions.h"

#include <vector>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Options/ItemIdListCheck.h"

namespace {

void DeleteFolder(CScannerOptions::ScannerFolder* folder) { delete folder; }

}  // namespace

CScannerOptions::CScannerOptions(std::wstring keyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)), m_folders(DeleteFolder) {
    Load();
    m_folders.m_owner = 1;
}

CScannerOptions::~CScannerOptions() { SaveOnClose(); }

void CScannerOptions::Load() {
    OptionsKey key(m_keyPath);
    m_folders.RemoveAll();
    // The list ends at the first entry that is missing, empty or not a sound list.
    for (int n = 0;; ++n) {
        std::vector<uint8_t> bytes;
        if (!key.Bytes(IndexedName(L"scanner-pidl-%d", n).c_str(), bytes) || bytes.empty() ||
            !IsValidItemIdList(bytes.data(), bytes.size()))
            break;
        auto* folder = new ScannerFolder;
        folder->folder = CopyItemIdList(reinterpret_cast<LPCITEMIDLIST>(bytes.data()));
        folder->includeSubfolders = key.Int(IndexedName(L"scanner-subfolders-%d", n).c_str(), 1);
        folder->rescan = key.Int(IndexedName(L"scanner-rescan-%d", n).c_str(), 0);
        m_folders.Add(folder);
    }
    key.Read(L"scanner-buildthumb", m_buildThumbnails, 1);
    key.Read(L"scanner-includearchives", m_includeArchives, 0);
    key.Read(L"scanner-imagesonly", m_imagesOnly, 1);
    key.Read(L"scanner-importorginfo", m_importOrganiserInfo, 1);
    key.Read(L"scanner-createrip", m_createRip, 1);
}

void CScannerOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    // Every stored entry up to the first gap goes first, whatever the list's length.
    for (int n = 0;; ++n) {
        LONG missing = key.Delete(IndexedName(L"scanner-pidl-%d", n).c_str());
        key.Delete(IndexedName(L"scanner-subfolders-%d", n).c_str());
        key.Delete(IndexedName(L"scanner-rescan-%d", n).c_str());
        if (missing != ERROR_SUCCESS) break;
    }
    for (int n = 0; n < m_folders.GetCount(); ++n) {
        const ScannerFolder* f = m_folders.GetAt(n);
        key.PutBytes(IndexedName(L"scanner-pidl-%d", n).c_str(), f->folder, GetItemIdListSize(f->folder));
        key.Put(IndexedName(L"scanner-subfolders-%d", n).c_str(), f->includeSubfolders);
        key.Put(IndexedName(L"scanner-rescan-%d", n).c_str(), f->rescan);
    }
    key.Put(L"scanner-buildthumb", m_buildThumbnails);
    key.Put(L"scanner-includearchives", m_includeArchives);
    key.Put(L"scanner-imagesonly", m_imagesOnly);
    key.Put(L"scanner-importorginfo", m_importOrganiserInfo);
    key.Put(L"scanner-createrip", m_createRip);
}

void CScannerOptions::AddFolder(LPCITEMIDLIST folder, int includeSubfolders, int rescan) {
    auto* record = new ScannerFolder;
    record->folder = CopyItemIdList(folder);
    record->includeSubfolders = includeSubfolders;
    record->rescan = rescan;
    m_folders.Add(record);
}

CSearchOptions::CSearchOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CSearchOptions::~CSearchOptions() { SaveOnClose(); }

void CSearchOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"SearchQuickFlags", m_quickFlags, 0x5D);
    key.Read(L"SearchBasicFlags", m_basicFlags, 3);
    key.Read(L"SearchPaneFlags", m_paneFlags, 7);
    key.Read(L"SearchType", m_searchType, 0);
    key.Read(L"SearchUseBrowserSettings", m_useBrowserSettings, 1);
    key.Read(L"SearchFastDBSearch", m_fastDBSearch, 1);
}

void CSearchOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"SearchQuickFlags", m_quickFlags);
    key.Put(L"SearchBasicFlags", m_basicFlags);
    key.Put(L"SearchPaneFlags", m_paneFlags);
    key.Put(L"SearchType", m_searchType);
    key.Put(L"SearchUseBrowserSettings", m_useBrowserSettings);
    key.Put(L"SearchFastDBSearch", m_fastDBSearch);
}
