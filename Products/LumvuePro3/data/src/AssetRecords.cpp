// The asset records of the catalog.
#include <syslog.h>

#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManagerHooks.h"
#include "Foundation/ThreadLib.h"
#include "Win/TextCodec.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

// Status that GetAssetID singles out for a crash report; other failures are just returned.
constexpr int32_t kCatalogCrashed = 1513;

// Browse and scan threads never wait for the user.
bool OnWorkerThread() {
    // Threads are recognised by name, so these strings must match the names that
    // CBrowseAndScanManager passes to StartThread. A scan run directly on the caller's thread
    // keeps that thread's name and does not count as a worker here.
    const std::wstring name = ThreadLib::GetThreadName(ThreadLib::GetCurrentThreadId());
    return name == L"BrowserThreadFunc" || name == L"ScannerThreadFunc";
}

// Shows the text through the message hook, or writes it to the system log when the caller is a
// worker thread or no hook is set.
void ReportDatabaseCrash(const std::wstring& call, const std::wstring& file) {
    const std::wstring text =
        L"Database crash\nError code: COMErrUnknown\nCall: " + call + L"\nFilename: " + file + L"\n";
    const DataManagerHooks& hooks = GetDataManagerHooks();
    if (!OnWorkerThread() && hooks.ShowMessage) {
        hooks.ShowMessage(kMessagePlainText, text);
        return;
    }
    // The text goes in as an argument, not as the format, so a percent sign in a file name is
    // printed as it is.
    syslog(LOG_ERR, "%s", win::WideToUtf8(text).c_str());
}

}  // namespace

// Zeroes id before the call, so a value left over from the caller cannot pass for a new asset's
// id.
bool CAssetRecords::AddAsset(const std::wstring& name, int64_t folderID, int64_t fileTypeID, int64_t& id) {
    CDBAssetRec record;
    record.Name = name;
    record.FolderID = folderID;
    record.FileTypeID = fileTypeID;
    // The three fields filled above are marked both present and changed; a field added here needs
    // its bit in this mask too.
    record.ChangedMask[0] = record.PresentMask[0] = AssetMask1::Name | AssetMask1::FolderID | AssetMask1::FileTypeID;
    id = 0;
    return OK(m_link.catalog.AddAsset(record, id));
}

// Returns the raw catalog status, unlike most neighbours, and sets found to 1 only for kOK. A
// failed call therefore also gives found 0, and just the status tells the cases apart.
int32_t CAssetRecords::GetAssetID(int64_t folderID, const std::wstring& name, int32_t flag, int64_t& id,
                                int32_t& found) {
    const int32_t status = m_link.catalog.GetAssetID(folderID, name, flag, id);
    found = OK(status) ? 1 : 0;
    if (status == kCatalogCrashed) ReportDatabaseCrash(L"GetAssetID", name);
    return status;
}

int32_t CAssetRecords::GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names) { return m_link.catalog.GetAssetIDList(names); }
int32_t CAssetRecords::EditAsset(CDBAssetRec& record) { return m_link.catalog.EditAsset(record); }
// Wraps the one record in a list for the batch call and returns the raw status, where UpdateAssets
// turns it into a bool.
int32_t CAssetRecords::UpdateAssetList(CDBAssetRec& record, bool add) { return m_link.catalog.UpdateAssets({&record}, add); }
bool CAssetRecords::GetAssetInfo(int64_t assetID, CDBAssetRec& record) {
    return OK(m_link.catalog.GetAssetRecord(assetID, record));
}

// assetID is the source on entry and the copy on success. The call works on a local id, so a
// failure leaves the caller's source id intact.
bool CAssetRecords::CopyAsset(int64_t& assetID, int64_t folderID, const std::wstring& name) {
    int64_t id = assetID;
    if (!OK(m_link.catalog.CopyAsset(id, folderID, name))) return false;
    assetID = id;
    return true;
}

// Reads the full record first, then edits it, so an asset that cannot be read fails before
// anything is written.
bool CAssetRecords::RenameAsset(int64_t assetID, const std::wstring& name) {
    CDBAssetRec record;
    if (!GetAssetInfo(assetID, record)) return false;
    record.Name = name;
    // Only the name is marked as changed. Both mask words are overwritten, so bits that the read
    // left there do not mark further fields.
    record.ChangedMask[0] = AssetMask1::Name;
    record.ChangedMask[1] = 0;
    return OK(m_link.catalog.EditAsset(record));
}

bool CAssetRecords::SetAssetFolder(int64_t assetID, int64_t folderID) {
    return OK(m_link.catalog.SetAssetFolder(assetID, folderID));
}
bool CAssetRecords::DeleteAsset(int64_t assetID) { return OK(m_link.catalog.DeleteAsset(assetID)); }
bool CAssetRecords::GetTaggedAssets(std::vector<int64_t>& ids) { return OK(m_link.catalog.GetTaggedAssets(ids)); }
bool CAssetRecords::UpdateAssets(const std::vector<CDBAssetRec*>& records, bool add) {
    return OK(m_link.catalog.UpdateAssets(records, add));
}
bool CAssetRecords::FireUpdateAssetsNotification(const std::vector<int64_t>& ids, const CDBAssetRec& changes) {
    return OK(m_link.catalog.FireUpdateAssetsNotification(ids, changes, false));
}

// Announces a change without carrying new field values: the record holds just its changed masks.
// It also passes true as the last argument, where FireUpdateAssetsNotification passes false.
bool CAssetRecords::NotifyAssetsChanged(const std::vector<int64_t>& ids) {
    if (ids.empty()) return true;  // nobody to tell
    CDBAssetRec changes;
    changes.ChangedMask[0] = changes.ChangedMask[1] = 0x20;
    return OK(m_link.catalog.FireUpdateAssetsNotification(ids, changes, true));
}

bool CAssetRecords::AreAssetsInCategories(const std::vector<int64_t>& assetIDs, bool& any) {
    CDBIDVector ids;
    for (int64_t id : assetIDs) ids.Add(id);
    return OK(m_link.catalog.AreAssetsInCategories(ids, any));
}
bool CAssetRecords::MatchCategoryRequest(const std::vector<int64_t>& assetIDs, std::vector<int32_t>& flags,
                                         const std::vector<int64_t>& categoryIDs, int32_t mode) {
    // The flags are matched to assetIDs by position, so the counts must agree: three assets with
    // two flags return false even if the catalog reported success.
    return OK(m_link.catalog.MatchAssetCategories(assetIDs, categoryIDs, mode, flags)) && flags.size() == assetIDs.size();
}
bool CAssetRecords::GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request) {
    return OK(m_link.catalog.GetScanInfo(records, request));
}
bool CAssetRecords::GetRatingStatusList(const std::vector<int64_t>& assetIDs, std::map<int32_t, int32_t>& ratings) {
    return OK(m_link.catalog.GetRatingStatusList(assetIDs, ratings));
}
bool CAssetRecords::GetOfflineEditList(bool edited, uint32_t word1, uint32_t word2, const std::vector<int64_t>& fieldIDs,
                                     AssetRecordList& assets) {
    return OK(m_link.catalog.GetOfflineEditList(edited, word1, word2, fieldIDs, assets));
}
