// The asset's metadata values without a column of their own: the record's field values, keyed by
// the catalog's field id, read and written by the field's kind; and the catalog requests that
// carry them.
#include <cstring>

#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Metadata/MetadataKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WinTime.h"

namespace {

// Fields below 49 pass FieldKindSupported without a question about the file's format; from 49 on
// the field belongs to a metadata kind that the format must support.
constexpr int32_t kFirstSchemeField = 49, kCommentField = 52, kDevelopSettingsField = 25, kImageTypeField = 43,
                  kExifDateField = 76;

// Both ends belong to the range, here and in IsIptcField. A number from 49 on that is in neither
// range and is not the comment field counts as Exif.
bool IsMediaField(int32_t id) { return id >= 157 && id <= 180; }
bool IsIptcField(int32_t id) { return id >= 352 && id <= 377; }

// The field's value taken into a record's field value of the same kind; false when the value
// holds nothing of that kind.
bool StoreInto(CDBFieldValueBase& stored, const MetadataValue& value) {
    // The stored value's own type picks the case, and the metadata value is read before `stored`
    // is touched. A value of the wrong kind therefore leaves the old content in place.
    switch (stored.GetType()) {
    case kDBFieldInteger:
    case kDBFieldBoolean: {
        int32_t number = 0;
        if (!value.GetInt(&number)) return false;
        // A boolean is brought to 0 or 1, so a 7 is kept as 1.
        if (stored.GetType() == kDBFieldInteger)
            static_cast<CDBFieldValueInteger&>(stored).SetValue(number);
        else
            static_cast<CDBFieldValueBoolean&>(stored).SetValue(number != 0 ? 1 : 0);
        return true;
    }
    case kDBFieldDouble: {
        double number = 0;
        return value.GetDouble(&number) && static_cast<CDBFieldValueDouble&>(stored).SetValue(number) == kDBStatusOK;
    }
    case kDBFieldDateTime: {
        uint64_t ticks = 0;
        // The time travels as one 64-bit count of file time ticks; FillFrom takes the same way
        // back.
        return value.GetInt64(&ticks) &&
               static_cast<CDBFieldValueDateTime&>(stored).SetValue(CDBTimestamp(U64ToFileTime(ticks))) == kDBStatusOK;
    }
    case kDBFieldString:
    case kDBFieldMemo: {
        std::wstring text;
        if (!value.GetText(text)) return false;
        if (stored.GetType() == kDBFieldString)
            static_cast<CDBFieldValueString&>(stored).SetValue(std::wstring_view(text));
        else
            static_cast<CDBFieldValueMemo&>(stored).SetValue(std::wstring_view(text));
        return true;
    }
    case kDBFieldSingleLookupList: {
        MetadataValueArray items;
        if (!value.GetList(items)) return false;
        // The first item is kept and the rest dropped; an empty list is stored as id 0.
        static_cast<CDBFieldValueSingleLookupList&>(stored).SetValue(items.empty() ? 0 : items.front().ID);
        return true;
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList: {
        MetadataValueArray items;
        if (!value.GetList(items)) return false;
        CDBIDVector ids;
        // Only the ids are kept, in the order of the list. FillFrom looks their texts up again in
        // the field's own list.
        for (const CDBLookupListItemRec& item : items) ids.Add(item.ID);
        static_cast<CDBFieldValueMultiListBase&>(stored).SetIDs(ids);
        return true;
    }
    case kDBFieldRational: {
        MetadataRational rational;
        if (!value.GetRational(&rational)) return false;
        auto& target = static_cast<CDBFieldValueRational&>(stored);
        target.SetStored(rational.numerator, rational.denominator);
        // The rational is the one kind here that is not set through SetValue or SetIDs, so its
        // change is marked by hand.
        target.SetModified();
        return true;
    }
    default:
        return false;  // IDs and binary blocks are no metadata values
    }
}

// A record's field value given to a metadata value of its field.
bool FillFrom(const CDBFieldValueBase& stored, const MetadataField& field, MetadataValue& value) {
    // Turns ids into the items a metadata value needs, in the same order. Single and multiple
    // lists share it, a single choice being a list of one.
    const auto listOf = [&](const CDBIDVector& ids) {
        MetadataValueArray items;
        for (int i = 0; i < ids.GetCount(); ++i) {
            CDBLookupListItemRec item;
            // An id the field's list does not hold yet keeps its place without a text.
            if (!field.FindLookupItemByID(ids.GetAt(i), &item)) item.ID = ids.GetAt(i);
            items.push_back(item);
        }
        return value.SetList(&field, items);
    };
    switch (stored.GetType()) {
    case kDBFieldInteger:
        return value.SetInt(&field, static_cast<const CDBFieldValueInteger&>(stored).GetValue());
    case kDBFieldBoolean:
        return value.SetInt(&field, static_cast<const CDBFieldValueBoolean&>(stored).GetValue() != 0 ? 1 : 0);
    case kDBFieldDouble:
        return value.SetDouble(&field, static_cast<const CDBFieldValueDouble&>(stored).GetValue());
    case kDBFieldDateTime: {
        const uint64_t ticks = FileTimeToU64(static_cast<const CDBFieldValueDateTime&>(stored).GetValue().GetFileTime());
        // The low half goes first, then the high half: 0x0000000200000005 is passed as 5 and 2.
        // Swapping them would give another time.
        return value.SetInt64(&field, uint32_t(ticks), uint32_t(ticks >> 32));
    }
    case kDBFieldString:
    case kDBFieldMemo:
        return value.SetString(&field, static_cast<const CDBFieldValueText&>(stored).GetValue());
    case kDBFieldSingleLookupList: {
        CDBIDVector ids;
        ids.Add(static_cast<const CDBFieldValueSingleLookupList&>(stored).GetValue());
        return listOf(ids);
    }
    case kDBFieldMultiLookupList:
    case kDBFieldMultiStringList: {
        CDBIDVector ids;
        static_cast<const CDBFieldValueMultiListBase&>(stored).GetIDs(ids);
        return listOf(ids);
    }
    case kDBFieldRational: {
        const auto& rational = static_cast<const CDBFieldValueRational&>(stored);
        return value.SetRational(&field, {rational.GetNumerator(), rational.GetDenominator()});
    }
    default:
        return false;
    }
}

}  // namespace

// The key is the catalog's id from GetDBID, not the field number. The map owns the value, so the
// pointer is good only while m_lock is held and the map is kept; ForgetScannedMetadata drops the
// map.
CDBFieldValueBase* CAsset::FindFieldValue(int64_t key) const {
    return m_record.FieldValues ? m_record.FieldValues->Find(key) : nullptr;
}

bool CAsset::SupportsMetadataKind(const PI_GUID& kind) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    std::lock_guard lock(m_lock);
    // An image type not yet in the record gives false; it is not loaded here. A "no" can thus also
    // mean that the type is unknown.
    if (!handler || !Known({0, AssetMask1::ImageType})) return false;
    MetadataTypeID type;
    // The id is copied byte by byte into the handler's type, which works only while both have the
    // same size.
    static_assert(sizeof type == sizeof kind);
    std::memcpy(type.data(), &kind, sizeof kind);
    return handler->IsMetadataTypeSupported(uint32_t(m_record.ImageType), type);
}

// Asks more widely than SupportsMetadataKind: where the handler says no, the decoder for the
// image's format may still read the kind. The format is copied under the lock and the decoder
// asked after this function's lock is released. Format 0 has no decoder.
bool CAsset::ReadsMetadataKind(const PI_GUID& kind) {
    if (SupportsMetadataKind(kind)) return true;
    CPlugInManager* plugIns = m_manager.GetPlugInManager();
    uint32_t format = 0;
    {
        std::lock_guard lock(m_lock);
        if (!plugIns || !Known({0, AssetMask1::ImageType})) return false;
        format = uint32_t(m_record.ImageType);
    }
    ID_PlugIn* decoder = format ? plugIns->FindDecoderByFormat(format) : nullptr;
    return decoder && DecoderReadsMetadata(*decoder, format, kind);
}

bool CAsset::FieldKindSupported(int32_t fieldID) {
    if (fieldID < kFirstSchemeField) return true;
    // The comment field is tested before the ranges and Exif takes what is left: 52 asks for text,
    // 160 for media, 360 for Iptc and 76 for Exif.
    return SupportsMetadataKind(fieldID == kCommentField ? md::kText
                                : IsMediaField(fieldID) ? md::kMedia
                                : IsIptcField(fieldID)  ? md::kIptc
                                                        : md::kExif);
}

// Fills the record from the catalog: the two words are masks of columns, the ids are keys of field
// values. With both words 0 the columns are not asked for, and with no ids the fields are not. An
// excluded asset or a missing store gives false.
bool CAsset::LoadFields(const std::vector<int64_t>& fieldIDs, uint32_t word1, uint32_t word2) {
    std::lock_guard lock(m_lock);
    CAssetStore* store = m_manager.GetAssetStore();
    if (IsExcluded() || !store) return false;
    KnowCatalogFolder();
    // Cleared before the load, so that a status found at the end comes from this load and not from
    // an earlier one.
    m_record.UpdateStatus = 0;
    ICatalog& catalog = store->GetCatalog();
    if ((word1 | word2) != 0 && catalog.LoadAsset(GetPath(), word1, word2, m_record) != kCatalogCreated) return false;
    if (!fieldIDs.empty()) {
        // The map must exist before the catalog is asked for fields, as the answers go into the
        // record.
        if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        if (catalog.LoadAssetFields(GetPath(), fieldIDs, m_record) != kCatalogCreated) return false;
    }
    return m_record.UpdateStatus == 0;
}

// Loads the fields the record does not hold yet. Values already there, changed ones included, are
// not loaded over. An asset without an id in its record gives false.
bool CAsset::LoadFieldValues(const std::vector<int32_t>& fieldIDs) {
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    if (!handler) return false;
    std::lock_guard lock(m_lock);
    if (IsExcluded() || m_record.AssetID == 0) return false;
    std::vector<int64_t> keys;
    for (const int32_t id : fieldIDs) {
        const MetadataField* field = handler->GetField(id);
        const int64_t key = field ? field->GetDBID() : 0;
        // A field without a catalog key is skipped. So is a number listed twice: its second turn
        // finds the empty value that the first one added.
        if (key == 0 || FindFieldValue(key)) continue;
        if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
        // The empty value gives the catalog a place of the right kind to fill. A kind for which no
        // value can be made is left out and does not fail the call.
        std::unique_ptr<CDBFieldValueBase> empty = CreateFieldValue(field->GetKind(), key);
        if (!empty) continue;
        m_record.FieldValues->Add(std::move(empty));
        keys.push_back(key);
    }
    // If nothing is left to ask for, the call succeeds without going to the catalog.
    return keys.empty() || LoadFields(keys, 0, 0);
}

bool CAsset::SaveToCatalog(bool create) {
    std::lock_guard lock(m_lock);
    // GetAssetID is called for its effect on the record, whose AssetID decides below. Excluded
    // assets and shortcuts are not added, and without an id there is nothing to write.
    if (create && m_record.AssetID == 0 && !IsExcluded() && !IsShortcut()) GetAssetID(2);
    return m_record.AssetID != 0 && WriteRecord(false, false);
}

// The result and `found` say different things: true means that the scan ran, found that it gave
// the field a value. GetFieldValue fails on the first and goes on with what the record holds
// without the second.
bool CAsset::ScanField(int32_t fieldID, MetadataValue& value, bool& found) {
    found = false;
    if (!ScanMetadata(fieldID)) return false;
    // The scan left its values in the cached item, so the item is looked up in the cache. If it is
    // no longer there, the field counts as not found.
    const DirEntryRefCountPtr item = m_manager.FindCachedDirEntry(GetPath());
    found = !item.IsNull() && item->GetMetadataValue(fieldID, value, 3, false) && value.HasValue();
    return true;
}

// Drops the map with all its values, unsaved ones too, so pointers from FindFieldValue end here.
// Clearing both bits of the Exif date makes it unknown again and keeps the emptied date from
// counting as a change to save.
bool CAsset::ForgetScannedMetadata() {
    std::lock_guard lock(m_lock);
    m_record.FieldValues.reset();
    m_metadataKinds.store(kKindsUnknown, std::memory_order_release);
    m_record.ExifDate = CDBTimestamp();
    m_record.PresentMask[0] &= ~AssetMask1::ExifDate;
    m_record.ChangedMask[0] &= ~AssetMask1::ExifDate;
    return true;
}

// GetFieldValue relies on this flag in mode 0: once it is "yes", a field from 49 on that has no
// value is not looked for in the file again. The flag is set in the record but not written here.
void CAsset::SetMetadataScanned(bool scanned) {
    std::lock_guard lock(m_lock);
    m_record.HasExifScan = scanned ? kDBYes : kDBNo;
    Store({0, AssetMask1::HasExifScan});
}

// Gives the store and the asset's id together. On 0 the store may be null, so callers must test
// the id before they use the store.
int64_t CAsset::CatalogueID(CAssetStore*& store) {
    store = m_manager.GetAssetStore();
    return IsExcluded() || !store ? 0 : GetAssetID(1);
}

bool CAsset::GetCategories(std::vector<CategoryEntry>& categories) {
    categories.clear();
    CAssetStore* store = nullptr;
    const int64_t asset = CatalogueID(store);
    std::vector<int64_t> ids;
    if (asset <= 0 || store->GetCatalog().GetAssetCategories(asset, ids) != kCatalogCreated) return false;
    for (const int64_t id : ids) categories.push_back({id, 1});
    return true;
}

bool CAsset::HasCategories(bool& has) {
    has = false;
    CAssetStore* store = nullptr;
    const int64_t asset = CatalogueID(store);
    if (asset <= 0) return false;
    std::vector<int32_t> flags;
    const int32_t status = store->GetCatalog().IsAssetCategorized({asset}, flags);
    // One asset was asked about, so an answer without exactly one flag is not used.
    if (status == kCatalogCreated && flags.size() == 1) {
        has = flags[0] != 0;
        return true;
    }
    // A catalog that answers only by category.
    std::vector<int64_t> ids;
    // Only "not answered" leads to the second question; any other failure ends here with `has`
    // false.
    if (status != ICategoryCatalog::kNotAnswered || store->GetCatalog().GetAssetCategories(asset, ids) != kCatalogCreated)
        return false;
    has = !ids.empty();
    return true;
}

// Mode 3 takes the record as it is, 1 the record or else the catalog, 2 the catalog anew. Mode 0
// goes from the record to the catalog and then perhaps to the file, while 4 and 5 scan the file,
// and 4 also writes.
bool CAsset::GetFieldValue(const MetadataField& field, MetadataValue& value, int mode) {
    const int64_t key = field.GetDBID();
    const int32_t id = field.GetID();
    if (key == 0 || mode < 0 || mode > 5) return false;  // a field the catalog does not bind has no value here
    std::unique_lock lock(m_lock);
    const auto holds = [&] {
        const CDBFieldValueBase* stored = FindFieldValue(key);
        // State 1 tells a real value from the empty one that load() puts in the map. Finding the
        // key alone does not show that the catalog had an answer.
        return stored && stored->GetStorageState() == 1;
    };
    // Loads the one field, an empty value of its kind in its place until the catalog answers.
    const auto load = [&] {
        if (IsExcluded()) return false;
        if (!FindFieldValue(key)) {
            if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
            std::unique_ptr<CDBFieldValueBase> empty = CreateFieldValue(field.GetKind(), key);
            if (!empty) return false;
            m_record.FieldValues->Add(std::move(empty));
        }
        // LoadFields takes m_lock again while it is held here, so the lock must allow this.
        return LoadFields({key}, 0, 0);
    };
    bool use = false, scan = false;
    switch (mode) {
    case 3:
        use = FindFieldValue(key) != nullptr;
        break;
    case 2:
        use = load() && holds();
        break;
    case 1:
        use = FindFieldValue(key) != nullptr || (load() && holds());
        break;
    case 0:
        // A value in hand is used first, and the catalog is asked only without one. If neither has
        // it, a field below 49 goes straight to a scan, while a later one first checks whether the
        // file was scanned before.
        use = holds() || (load() && holds());
        if (!use && id >= kFirstSchemeField) {
            // A file scanned before holds nothing more for the field.
            const Column scanned{0, AssetMask1::HasExifScan};
            if (!Known(scanned)) Load(scanned);
            if (Known(scanned) && m_record.HasExifScan == kDBYes)
                use = FindFieldValue(key) != nullptr;
            else
                scan = true;
        } else if (!use) {
            scan = true;
        }
        break;
    default:
        scan = true;
    }
    if (scan) {
        // The lock is released here for the scan and taken again afterwards. The record may have
        // changed in between, so map and value are looked up anew below.
        lock.unlock();
        MetadataValue scanned;
        bool found = false;
        if (!ScanField(id, scanned, found)) return false;
        lock.lock();
        if (found) {
            if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
            CDBFieldValueBase* stored = FindFieldValue(key);
            if (!stored) {
                std::unique_ptr<CDBFieldValueBase> fresh = CreateFieldValue(field.GetKind(), key);
                // The raw pointer is taken before the move, because fresh is empty afterwards; the
                // map then owns the value and keeps it alive.
                stored = fresh.get();
                if (!fresh || !m_record.FieldValues->Add(std::move(fresh))) return false;
            }
            // State 1 is set only if the scanned value fitted the field's kind. Otherwise the
            // stored value keeps its content and state.
            if (StoreInto(*stored, scanned)) stored->SetStorageState(1);
        }
        if (mode == 4) WriteRecord(true, true);
        // A scan that found nothing does not remove an older value: whatever the record holds for
        // the key is used.
        use = FindFieldValue(key) != nullptr;
    }
    const CDBFieldValueBase* stored = use ? FindFieldValue(key) : nullptr;
    return stored && FillFrom(*stored, field, value);
}

// Sends a value to the place that keeps it: a setter or column for the fields in the switch, a
// field value in the map for the others. Mode 2 changes the record without writing it; for map
// fields mode 0 also asks whether the file's format supports the kind. An unknown field or a mode
// outside 0 to 2 gives false.
bool CAsset::SetMetadataValue(int32_t fieldID, const MetadataValue& value, int mode, bool quiet) {
    if (mode < 0 || mode > 2) return false;
    CMetadataHandler* handler = m_manager.GetMetadataHandler();
    const MetadataField* field = handler ? handler->GetField(fieldID) : nullptr;
    if (!field) return false;
    int32_t number = 0;
    std::wstring text;
    uint64_t ticks = 0;
    // Columns of the file's own times and the thumbnail's turn: stored, and written unless mode 2.
    const auto column = [&](auto CDBAssetRec::*member, Column where, auto stored) {
        std::lock_guard lock(m_lock);
        if (IsExcluded()) return true;
        m_record.*member = stored;
        Store(where);
        if (mode != 2) Write(false);
        return true;
    };
    switch (fieldID) {
    case 4: case 5: case 6: case 7: case 9: case 23: case 45: case 46: case 47: case 48: case 350: case 351:
        return true;  // worked out from other values
    case 10:
    case 11:
    case 12: {
        if (!value.GetInt64(&ticks)) return false;
        const CDBTimestamp time(U64ToFileTime(ticks));
        return fieldID == 10   ? column(&CDBAssetRec::FileModified, {0, AssetMask1::FileModified}, time)
               : fieldID == 11 ? column(&CDBAssetRec::FileCreated, {0, AssetMask1::FileCreated}, time)
                               : column(&CDBAssetRec::FileAccessed, {0, AssetMask1::FileAccessed}, time);
    }
    case 13:
        return value.GetInt(&number) && SetReadOnly(number != 0, mode);
    case 17:
        return value.GetText(text) && SetAuthor(text, mode, quiet);
    case 18:
        return value.GetInt64(&ticks) && SetDatabaseDate(CDBTimestamp(U64ToFileTime(ticks)), mode, quiet);
    case 19:
        return value.GetText(text) && SetCaption(text, mode, quiet);
    case 20:
        return value.GetText(text) && SetNotes(text, mode, quiet);
    case 21:
        return value.GetInt(&number) && SetRating(number, mode, quiet);
    case 24:
        return value.GetInt(&number) && SetTagged(number != 0, mode, quiet);
    case kDevelopSettingsField: {
        // Outside mode 2 the settings are accepted but not stored here; SetDevelopSettings is the
        // call that writes them to a file.
        if (mode != 2) return true;
        if (!value.GetText(text)) return false;
        std::lock_guard lock(m_lock);
        m_record.DevelopSettings = text;
        Store({1, AssetMask2::DevelopSettings});
        return true;
    }
    case 26: {
        if (!value.GetInt(&number)) return false;
        std::lock_guard lock(m_lock);
        if (IsExcluded()) return true;
        // Nonzero goes through MarkCatalogDiffersFromFile, zero clears the mark directly. Both
        // ways are written unless the mode is 2.
        if (number != 0) {
            MarkCatalogDiffersFromFile();
        } else {
            m_record.DatabaseUpdateOff = kDBNo;
            Store({1, AssetMask2::DatabaseUpdateOff});
        }
        if (mode != 2) Write(false);
        return true;
    }
    case 27:
        return value.GetInt(&number) && SetImageEdited(number != 0, mode);
    case 28:
        return value.GetInt(&number) && SetDeveloped(number != 0, mode);
    case kExifDateField:
        return value.GetInt64(&ticks) && SetExifDate(CDBTimestamp(U64ToFileTime(ticks)), mode);
    case 31:
        return value.GetInt(&number) &&
               column(&CDBAssetRec::ThumbnailRotated, {1, AssetMask2::ThumbnailRotated}, number != 0 ? kDBYes : kDBNo);
    case kImageTypeField: {
        // The lookup item's text is the type number.
        MetadataValueArray items;
        if (!value.GetList(items) || items.empty()) return false;
        wchar_t* end = nullptr;
        const long type = std::wcstol(items.front().Value.c_str(), &end, 10);
        // The whole text must be a number: "12x" stops at the x and is refused. Empty text needs
        // its own test, as wcstol leaves end at the closing zero there, just as after a good
        // number.
        if (items.front().Value.empty() || *end != 0) return false;
        return column(&CDBAssetRec::ImageType, {0, AssetMask1::ImageType}, int64_t(type));
    }
    default:
        break;
    }
    // From here on the field has no setter or column above. Mode 0 refuses a kind that the format
    // does not support, or whose format is not yet known, before anything is stored.
    if (mode == 0 && !FieldKindSupported(fieldID)) return false;
    const int64_t key = field->GetDBID();
    if (key == 0) return false;
    std::lock_guard lock(m_lock);
    if (IsExcluded()) return true;
    if (!m_record.FieldValues) m_record.FieldValues = std::make_unique<CDBFieldValueRecMap>();
    CDBFieldValueBase* stored = FindFieldValue(key);
    if (!stored) {
        std::unique_ptr<CDBFieldValueBase> fresh = CreateFieldValue(field->GetKind(), key);
        stored = fresh.get();
        if (!fresh || !m_record.FieldValues->Add(std::move(fresh))) return false;
    }
    MetadataValue before;
    // The old value is kept for the comparison below and must be read before StoreInto replaces
    // it. An empty value not yet in state 1 counts as none.
    const bool had = stored->GetStorageState() == 1 && FillFrom(*stored, *field, before);
    // If the new value has the wrong kind, a value just added stays in the map without state 1, so
    // it is not taken for a real one.
    if (!StoreInto(*stored, value)) return false;
    stored->SetStorageState(1);
    // The keywords count like a catalog-only field.
    if (fieldID == 22 && !quiet) {
        MetadataValue after;
        // A first value counts as a change without a comparison; a later one does only if it
        // differs, so setting the same keywords again leaves the mark alone. With quiet neither is
        // checked.
        if (!had || (FillFrom(*stored, *field, after) && !after.Equals(before))) MarkCatalogDiffersFromFile();
    }
    // An asset without an id in the catalog keeps the value in its record, and the call still
    // succeeds.
    if (mode != 2 && GetAssetID() != 0) {
        WriteRecord(false, true);
        // New keywords may change whether the asset has metadata, so the known bit is dropped and
        // the old answer is no longer taken as known.
        if (fieldID == 22) m_record.PresentMask[0] &= ~AssetMask1::HasMetadata;
    }
    return true;
}
