#include "BatchClassic/MetadataWriteContext.h"

#include <algorithm>

#include "BatchClassic/BatchOperation.h"
#include "BrowserTrees/CategoryTree.h"
#include "Data/Asset.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataKinds.h"
#include "Properties/MultiValueOwner.h"

namespace {

bool IsListKind(int32_t kind) {
    return kind == MetadataField::kClosedList || kind == MetadataField::kOpenList || kind == MetadataField::kOpenList2;
}

// The current value as a list: false when it is none (then it is written over).
bool CurrentList(const MetadataValue& value, MetadataValueArray& items) {
    if (!IsListKind(value.GetKind())) return false;
    value.GetList(items);  // empty when it holds nothing
    return true;
}

// The first category of that name in the tree, depth first below the placeholder root.
CCategoryTree::CCategoryTreeNode* FindCategory(const CCategoryTree& tree, const std::wstring& name) {
    for (CCategoryTree::CCategoryTreeNode* top = CCategoryTree::GetFirstChild(tree.GetRoot()); top;
         top = CCategoryTree::GetNextSibling(top))
        if (CCategoryTree::CCategoryTreeNode* found = tree.FindByName(top, name, true)) return found;
    return nullptr;
}

}  // namespace

MetadataWriteContext::MetadataWriteContext(DirEntryRefCountPtr item, int onlyEmpty,
                                           OptionsPtr<CBrowserOptions> browserOptions,
                                           std::vector<int32_t>* changedFileFields, int* categoriesCreated)
    : Item(std::move(item)),
      OnlyEmpty(onlyEmpty),
      BrowserOptions(std::move(browserOptions)),
      ChangedFileFields(changedFileFields),
      CategoriesCreated(categoriesCreated) {}

bool MetadataWriteContext::IsFileGroup(int32_t group) {
    return group == kIptcGroup || CMetadataHandler::IsNestedUnderGroup4(group);
}

const MetadataField* MetadataWriteContext::Field(int32_t fieldID) const {
    CDataManager* manager = Item ? Item->GetCatalogManager() : nullptr;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    return handler ? handler->GetField(fieldID) : nullptr;
}

bool MetadataWriteContext::GetFieldValue(int32_t fieldID, MetadataValue& value) const {
    return Item && Item->GetMetadataValue(fieldID, value, 0, true);
}

bool MetadataWriteContext::GetSkipReason(int32_t group, int32_t fieldID, std::wstring& text) const {
    if (!Item) return false;
    const std::shared_ptr<CAsset> asset = Item->GetAsset();
    if (group == kExifGroup && !(asset && asset->SupportsMetadataKind(md::kExif))) {
        text = BatchText(kTextNoExif, L"This file cannot hold EXIF information");
        return true;
    }
    if (group == kIptcGroup && !(asset && asset->SupportsMetadataKind(md::kIptc))) {
        text = BatchText(kTextNoIptc, L"This file cannot hold IPTC information");
        return true;
    }
    if (group == kCatalogGroup) {
        if (Item->IsCatalogReadOnly(0, true)) {
            text = BatchText(kTextCatalogReadOnly, L"The catalog cannot be changed for this file");
            return true;
        }
        if ((fieldID == kRatingField || fieldID == kCategoriesField) && Item->IsFolder(false, true)) {
            text = BatchText(kTextNotForFolders, L"Not for folders");
            return true;
        }
    }
    if (!OnlyEmpty) return false;
    MetadataValue current;
    std::wstring shown;
    if (!GetFieldValue(fieldID, current) || !current.GetText(shown) || shown.empty()) return false;
    text = std::move(shown);
    return true;
}

bool MetadataWriteContext::ExpandValue(int32_t fieldID, std::wstring& text) const {
    std::wstring starred;
    std::wstring current;
    bool currentRead = false;
    // Most values hold no star: they go to the tokens as they are.
    const bool starless = text.find(L'*') == std::wstring::npos;
    for (size_t i = 0; !starless && i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'*') {
            starred += L'*';
            ++i;
        } else if (text[i] == L'*') {
            if (!currentRead) {
                MetadataValue value;
                if (GetFieldValue(fieldID, value)) value.GetText(current);
                currentRead = true;
            }
            starred += current;
        } else {
            starred += text[i];
        }
    }
    CDataManager* manager = Item ? Item->GetCatalogManager() : nullptr;
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler) {
        if (!starless) text = std::move(starred);
        return true;
    }
    // One value at a time under the group's lock: the options dialog may be changing them.
    // Without options dates take the user's short date and time.
    bool customFormats = false;
    std::wstring dateFormat, timeFormat;
    if (BrowserOptions.GetPointer()) {
        customFormats = BrowserOptions.Lock()->m_outputCustomFormatSelected != 0;
        dateFormat = BrowserOptions.Lock()->GetOutputCustomDateFormat();
        timeFormat = BrowserOptions.Lock()->GetOutputCustomTimeFormat();
    }
    std::wstring expanded;
    CMetadataUtility::ExpandMetadataTemplate(*handler, starless ? text : starred, expanded, Item, nullptr, false,
                                             customFormats, dateFormat, timeFormat);
    text = std::move(expanded);
    return true;
}

bool MetadataWriteContext::FileTakes(int32_t group) const {
    const PI_GUID* kind = group == kExifGroup ? &md::kExif : group == kIptcGroup ? &md::kIptc : nullptr;
    if (!kind) return true;
    const std::shared_ptr<CAsset> asset = Item->GetAsset();
    if (asset && asset->SupportsMetadataKind(*kind)) return true;
    // The type may not be known yet: the file's encoder, or the sidecar of a RAW file, decides.
    const std::wstring path = Item->GetPath();
    CDataManager* manager = Item->GetCatalogManager();
    return (manager && manager->UsesRawSidecarRule(path)) || CanWriteMetadataKind(path.c_str(), *kind) == 1;
}

bool MetadataWriteContext::Write(int32_t group, int32_t fieldID, const MetadataValue& value) {
    if (IsFileGroup(group)) {
        // A field the file cannot hold would fail the file's one write and keep out the fields
        // it can hold (a PNG takes EXIF, not IPTC): refused here, so the run logs the file.
        if (!FileTakes(group)) return false;
        // Pending until the run writes the file once with all its fields.
        if (!Item->SetMetadataValue(fieldID, value, 2, false)) return false;
        Item->GetAssetID(true);
        if (ChangedFileFields) ChangedFileFields->push_back(fieldID);
        return true;
    }
    // A catalog that cannot be changed stores nothing: the run logs the file rather than show a
    // value the catalog does not hold.
    if (Item->IsCatalogReadOnly(0, true)) return false;
    const std::shared_ptr<CAsset> asset = Item->GetAsset();
    if (asset && !asset->SetMetadataValue(fieldID, value, 2)) return false;
    // A value the item kept from its file's scan must not hide the catalog's new one.
    if (!Item->SetMetadataValue(fieldID, value, 0, true)) return false;
    // The record update looks the item's record up when it has no ID yet.
    if (asset) asset->UpdateCatalog(false, true);
    return true;
}

bool MetadataWriteContext::SetText(int32_t group, int32_t fieldID, const std::wstring& text) {
    const MetadataField* field = Field(fieldID);
    if (!field) return false;
    MetadataValue current;
    if (GetFieldValue(fieldID, current)) {
        std::wstring shown;
        current.GetText(shown);
        if (LeaveAlone(!shown.empty(), shown == text)) return true;
    }
    return Write(group, fieldID, MetadataValue(field, text));
}

bool MetadataWriteContext::SetDateTime(int32_t group, int32_t fieldID, uint64_t value) {
    const MetadataField* field = Field(fieldID);
    MetadataValue current;
    uint64_t now = 0;
    if (GetFieldValue(fieldID, current) && current.GetInt64(&now) && LeaveAlone(now != 0, now == value)) return true;
    MetadataValue stored;
    if (!stored.SetInt64(field, uint32_t(value), uint32_t(value >> 32))) return false;
    return Write(group, fieldID, stored);
}

bool MetadataWriteContext::SetInteger(int32_t group, int32_t fieldID, int32_t value) {
    const MetadataField* field = Field(fieldID);
    MetadataValue current;
    int32_t now = 0;
    if (GetFieldValue(fieldID, current) && current.GetInt(&now) && LeaveAlone(now != 0, now == value)) return true;
    if (!IsFileGroup(group) && fieldID == kRatingField && Item->IsFolder(false, true)) return false;
    MetadataValue stored;
    if (!stored.SetInt(field, value)) return false;
    return Write(group, fieldID, stored);
}

bool MetadataWriteContext::SetList(int32_t group, int32_t fieldID, const MetadataValueArray& items) {
    const MetadataField* field = Field(fieldID);
    MetadataValue current;
    MetadataValueArray now;
    if (GetFieldValue(fieldID, current) && CurrentList(current, now)) {
        const int64_t first = now.empty() ? 0 : now.front().ID;
        const bool unchanged = items.empty() ? first == 0 : items.front().ID == first;
        if (LeaveAlone(first != 0, unchanged)) return true;
    }
    MetadataValue stored;
    if (!stored.SetList(field, items)) return false;
    return Write(group, fieldID, stored);
}

bool MetadataWriteContext::SetMultiValue(int32_t group, int32_t fieldID, const std::wstring& text,
                                         CMultiValueOwner& owner, bool split) {
    MetadataValue current;
    MetadataValueArray now;
    if (GetFieldValue(fieldID, current) && CurrentList(current, now) && LeaveAlone(!now.empty(), false)) return true;
    // No new lookup values in the catalog for a file that cannot take them.
    if (IsFileGroup(group) && !FileTakes(group)) return false;
    CDataManager* manager = Item->GetCatalogManager();
    owner.Reload(manager);
    AssignedMultiValues values;
    owner.ParseValues(text, nullptr, values, manager, split ? CMultiValueOwner::kSeparators : std::wstring_view());
    MetadataValueArray records;
    owner.BuildRecords(values, records);
    MetadataValue stored;
    if (!stored.SetList(Field(fieldID), records)) return false;
    return Write(group, fieldID, stored);
}

bool MetadataWriteContext::AssignCategories(const std::vector<std::wstring>& names, CCategoryTree* tree) {
    if (!Item || Item->IsFolder(false, true) || !tree) return false;
    // Every name is found or made before the item's categories change, so that a refused
    // category leaves them as they were.
    std::vector<int64_t> ids;
    for (const std::wstring& name : names) {
        if (name.empty()) continue;
        CCategoryTree::CCategoryTreeNode* node = FindCategory(*tree, name);
        if (!node) {
            node = tree->AddCategory(nullptr, name, kCreatedCategoryValue);
            if (!node) return false;
            if (CategoriesCreated) *CategoriesCreated = 1;
        }
        const int64_t id = node->GetCategory()->GetID();
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    // An item the catalog does not hold has no categories to replace.
    if (Item->GetAssetID(true) <= 0) return true;
    CCategoryModel model(tree->GetDataManager());
    return model.ReplaceCategories(Item, ids) != 0;
}
