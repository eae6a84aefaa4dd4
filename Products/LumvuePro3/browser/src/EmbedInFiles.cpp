#include "Browser/EmbedInFiles.h"

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <thread>

#include "Browser/CatalogCommands.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Data/MetadataWriteBack.h"
#include "ImageSaving/MetadataWriter.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/CaseFold.h"

namespace {

constexpr int32_t kKeywordsField = 22;
constexpr int32_t kCategoriesField = 23;
// What the collector reads of each record: its folder and root, name, catalog date, image type,
// caption, author, notes and rating; and its tag.
constexpr uint32_t kEmbedRecordMask1 = 0x43E02006, kEmbedRecordMask2 = 0x1;

// A photo editor's own document is never written.
bool IsEditorDocument(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot != std::wstring::npos && win::EqualsNoCase(name.substr(dot + 1), L"apd");
}

// What a field the catalog holds nothing in is written as: the empty value of its kind, so that a
// picture without keywords (or without a date) still takes the rest and the file loses what the
// catalog no longer has.
MetadataValue EmptyValue(const MetadataField* field) {
    MetadataValue value;
    if (!field) return value;
    switch (field->GetKind()) {
    case MetadataField::kClosedList:
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2:
        value.SetList(field, {});
        break;
    case MetadataField::kText:
    case MetadataField::kText2:
        value.SetString(field, L"");
        break;
    case MetadataField::kInteger:
    case MetadataField::kYesNo:
        value.SetInt(field, 0);
        break;
    case MetadataField::kDateTime:
        value.SetInt64(field, 0, 0);
        break;
    default:
        value.SetField(field);
    }
    return value;
}

class ItemEmbedFile final : public IEmbedFile {
public:
    ItemEmbedFile(DirEntryRefCountPtr item, CDataManager& manager)
        : item_(std::move(item)), asset_(item_->GetAsset()), manager_(manager) {}

    std::wstring Path() override { return item_->GetPath(); }
    std::wstring FileName() override { return item_->GetName(); }
    std::wstring Folder() override { return asset_ ? asset_->GetFolderPath() : std::wstring(); }
    std::optional<bool> IsPending() override {
        bool differs = false;
        if (!asset_ || !asset_->IsCatalogDifferentFromFile(differs, 1)) return std::nullopt;
        return differs;
    }
    bool CanTakeInformation() override { return asset_ && asset_->CanTakeCatalogInformation(); }
    void ClearPending() override {
        if (asset_) asset_->ClearCatalogDiffers();
    }
    bool IsVolumeMounted() override { return !asset_ || !asset_->IsOnUnmountedVolume(); }

    std::optional<int> Write(bool writeSidecars, const std::function<bool()>& stop) override {
        CMetadataHandler* handler = manager_.GetMetadataHandler();
        if (!handler || !asset_) return kEmbedWriteFailed;
        std::vector<MetadataValue> values;
        for (const int32_t field : kEmbeddedFields) {
            MetadataValue value;
            if (!item_->GetMetadataValue(field, value, 1, false)) value = EmptyValue(handler->GetField(field));
            values.push_back(std::move(value));
            if ((field == kKeywordsField || field == kCategoriesField) && stop()) return std::nullopt;
        }
        int32_t error = kOwnFieldsWritten;
        try {
            if (WriteVykFields(Path(), kEmbeddedFields, values, *handler, writeSidecars, false, error, false,
                               asset_->GetXmpSidecarPath()))
                return 0;
        } catch (...) {
            return kEmbedWriteFailed;
        }
        return error == kOwnFieldsWritten ? int(kEmbedWriteFailed) : int(error);
    }

private:
    DirEntryRefCountPtr item_;
    std::shared_ptr<CAsset> asset_;
    CDataManager& manager_;
};

bool HasNoWriteBits(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// Whether the file is there and where its information would go can be written: the file where
// its format holds it, else its sidecar. One look at the file (a catalog of many thousand
// pictures is walked here), and one at the sidecar only where the sidecar takes it.
bool IsWritableTarget(const std::wstring& path, CAsset& asset, CDataManager& manager) {
    struct stat file {};
    if (::stat(win::WideToUtf8(path).c_str(), &file) != 0 || S_ISDIR(file.st_mode)) return false;
    if (FormatHoldsVykFields(path.c_str()) && !manager.UsesRawSidecarRule(path)) return !HasNoWriteBits(file);
    // A missing sidecar is no read-only one.
    const std::wstring sidecar = asset.GetXmpSidecarPath();
    struct stat side {};
    return sidecar.empty() || ::stat(win::WideToUtf8(sidecar).c_str(), &side) != 0 || !HasNoWriteBits(side);
}

}  // namespace

std::optional<EmbedCollection> CollectPendingEmbedFiles(CDataManager& manager, const std::function<bool()>& quit) {
    CAssetStore* store = manager.GetAssetStore();
    CMetadataHandler* handler = manager.GetMetadataHandler();
    if (!store) return std::nullopt;
    std::vector<int64_t> fields;
    if (const MetadataField* keywords = handler ? handler->GetField(kKeywordsField) : nullptr; keywords && keywords->GetDBID() > 0)
        fields.push_back(keywords->GetDBID());
    AssetRecordList records;
    if (!store->GetOfflineEditList(true, kEmbedRecordMask1, kEmbedRecordMask2, fields, records)) return std::nullopt;
    EmbedCollection collection;
    std::map<int64_t, bool> remoteRoots;  // each root looked up once
    for (const std::unique_ptr<CDBAssetRec>& record : records) {
        if (quit && quit()) return std::nullopt;
        if (!record || record->FolderRootID == 0) continue;
        const std::wstring path = CAssetQueries::JoinAssetPath(record->FullPath, record->Name);
        const DirEntryRefCountPtr item = manager.GetDirEntry(path);
        if (item.IsNull() || item->IsFolder()) continue;
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        if (!asset || asset->IsOnUnmountedVolume()) continue;
        if (!asset->CanTakeCatalogInformation()) {
            asset->ClearCatalogDiffers();
            continue;
        }
        if (!IsWritableTarget(path, *asset, manager)) continue;
        auto root = remoteRoots.find(record->FolderRootID);
        if (root == remoteRoots.end()) {
            CDBFolderRootRec rootRecord;
            const bool remote = store->GetFolderRootRec(record->FolderRootID, rootRecord) &&
                                rootRecord.RootType == kRemoteFolderRootType;
            root = remoteRoots.emplace(record->FolderRootID, remote).first;
        }
        (root->second ? collection.remote : collection.local).push_back(item);
    }
    return collection;
}

std::shared_ptr<IEmbedFile> MakeEmbedFile(const DirEntryRefCountPtr& item, CDataManager& manager) {
    if (item.IsNull()) return nullptr;
    return std::make_shared<ItemEmbedFile>(item, manager);
}

CEmbedWorker::CEmbedWorker(std::vector<std::shared_ptr<IEmbedFile>> local,
                           std::vector<std::shared_ptr<IEmbedFile>> remote, bool writeSidecars, bool selectionMode)
    : local_(std::move(local)), remote_(std::move(remote)), writeSidecars_(writeSidecars), selectionMode_(selectionMode) {}

void CEmbedWorker::Run(const Events& events) {
    // The files of one folder share its sync: a folder of a thousand pictures is synced once, not
    // once a picture. The written files share their syncs too: up to kReplacementsHeld of them
    // are made durable together and only then replace the old ones (on a busy disk each file's
    // own sync waited for a journal commit of its own).
    FolderSyncBatch folderSyncs;
    ReplaceBatch replacements;
    int done = 0;
    for (const auto* table : {&local_, &remote_})
        for (const std::shared_ptr<IEmbedFile>& file : *table) {
            if (IsCancelled()) {
                // What was written stays written.
                Settle(replacements);
                return;
            }
            if (file) {
                if (events.current) events.current(file->Path());
                // A file given twice is read again only once its first version is in place.
                if (replacements.Holds(win::WideToUtf8(file->Path()))) Settle(replacements);
                Embed(*file, replacements);
                if (replacements.Held() >= kReplacementsHeld) Settle(replacements);
            }
            if (events.progress) events.progress(++done);
        }
    Settle(replacements);
    if (IsCancelled()) return;
    // What the summary reports as written is durable by the time it shows.
    folderSyncs.Flush();
    if (events.progress) events.progress(Total());
    std::this_thread::sleep_for(fullBarPause);
    if (events.done) events.done();
}

void CEmbedWorker::Settle(ReplaceBatch& replacements) {
    const std::vector<bool> replaced = replacements.Flush();
    for (const HeldFile& held : held_) {
        bool whole = true;
        for (size_t i = held.first; i < held.end; ++i) whole = whole && i < replaced.size() && replaced[i];
        if (whole) held.file->ClearPending();
        else failures_.push_back({held.file->FileName(), kEmbedWriteFailed, held.file->Folder()});
    }
    held_.clear();
}

void CEmbedWorker::Embed(IEmbedFile& file, const ReplaceBatch& replacements) {
    // Of the given items, only those whose information waits are written (unknown counts as waiting).
    if (selectionMode_) {
        const std::optional<bool> pending = file.IsPending();
        if (pending && !*pending) return;
    }
    const auto fail = [&](int code) { failures_.push_back({file.FileName(), code, file.Folder()}); };
    if (IsEditorDocument(file.FileName())) {
        ++attempted_;
        fail(kEmbedEditorDocument);
        return;
    }
    if (!file.CanTakeInformation()) {
        file.ClearPending();
        return;
    }
    const size_t heldBefore = replacements.Held();
    const std::optional<int> written = file.Write(writeSidecars_, [this] { return IsCancelled(); });
    if (!written) return;
    ++attempted_;
    if (*written == 0) {
        // Its mark goes once the new file has replaced the old one.
        if (replacements.Held() > heldBefore) held_.push_back({&file, heldBefore, replacements.Held()});
        else file.ClearPending();
        return;
    }
    // A missing file on a volume that is not mounted: its drive is not there.
    fail(*written == kEmbedFileMissing && !file.IsVolumeMounted() ? int(kEmbedVolumeMissing) : *written);
}
