#include "Browser/AssetReloadWorker.h"

#include <memory>
#include <string>

#include "Browser/StoreWorker.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {
struct AssetReloadJob {
    CThreadStore::QuitPtr record;
    CDirRefTable items;
    std::function<void(const std::vector<uint32_t>&)> done;
};

// The catalog-only values (mode 2: the catalog's again; each read also takes the record's new
// stamp, so a later edit here is not refused as stale). False when the catalog did not answer.
bool ReadCatalogValuesAgain(CAsset& asset, int32_t& rating, std::wstring& caption) {
    bool tagged = false;
    std::wstring author, notes;
    CDBTimestamp date;
    const bool read = asset.GetRating(rating, 2);
    asset.GetCaption(caption, 2);
    asset.GetAuthor(author, 2);
    asset.GetNotes(notes, 2);
    asset.GetTagged(tagged, 2);
    asset.GetDatabaseDate(date, 2);
    return read;
}

uint32_t AssetReloadWorker(void* data) {
    std::unique_ptr<AssetReloadJob> job(static_cast<AssetReloadJob*>(data));
    // Each item runs to its end even when the store asks to quit: the few reads are short, and a
    // new count of the list size, which stops the store's workers, must not lose the change.
    std::vector<uint32_t> reloaded;
    for (int i = 0; i < job->items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = job->items.GetAt(i);
        const std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
        int32_t rating = 0;
        std::wstring caption;
        if (!asset || asset->GetKnownAssetID() == 0 || !ReadCatalogValuesAgain(*asset, rating, caption)) continue;
        reloaded.push_back(item->GetUniqueID());
        test_events::Event("catalog values read again")
            .Add("asset", static_cast<long long>(asset->GetKnownAssetID()))
            .Add("item", win::WideToUtf8(item->GetName()))
            .Add("rating", rating)
            .Add("caption", win::WideToUtf8(caption));
    }
    // The owner waits for this worker before it goes, so it is still there.
    if (!reloaded.empty()) job->done(reloaded);
    job->items = CDirRefTable();  // the item handles go before the owner may
    job->done = nullptr;
    job->record->Detach();
    return 0;
}
}  // namespace

CDirRefTable ItemsOfAsset(const CDirRefTable& listed, int64_t assetID) {
    CDirRefTable items;
    if (assetID == 0) return items;
    for (int i = 0; i < listed.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = listed.GetAt(i))
            if (const std::shared_ptr<CAsset> asset = item->GetAsset(); asset && asset->GetKnownAssetID() == assetID)
                items.Add(item);
    return items;
}

bool StartAssetReloadWorker(CThreadStore& store, CDirRefTable items,
                            std::function<void(const std::vector<uint32_t>&)> done) {
    auto* job = new AssetReloadJob{CThreadStore::QuitPtr(new CThreadStore::CQuitThread), std::move(items), std::move(done)};
    CThreadStore::QuitPtr record = job->record;
    if (StartStoreWorker(store, record, AssetReloadWorker, job)) return true;
    delete job;
    return false;
}
