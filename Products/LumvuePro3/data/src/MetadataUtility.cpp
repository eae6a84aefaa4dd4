#include "Data/MetadataUtility.h"

#include "Data/Asset.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "Foundation/NumberFormat.h"
#include "ImageSaving/MetadataWriter.h"
#include "Win/WinTime.h"

namespace {

// The date and time of a (local) file time; empty for a zero one.
std::wstring FormatDate(uint64_t ticks, bool customFormats, const std::wstring& dateFormat,
                        const std::wstring& timeFormat) {
    if (ticks == 0) return {};
    const FILETIME fileTime = U64ToFileTime(ticks);
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(&fileTime, &time)) return {};
    if (!customFormats) return FormatDateTime(time, TRUE, TRUE);
    const UserLocale& locale = GetUserLocale();
    const std::wstring date = FormatTimePattern(dateFormat, time, locale);
    const std::wstring clock = FormatTimePattern(timeFormat, time, locale);
    return date.empty() || clock.empty() ? date + clock : date + L" " + clock;
}

constexpr int32_t kField22 = 22;

// The asset of an item that the catalog may hold: none for an empty handle, an item without
// one and an excluded item.
std::shared_ptr<CAsset> CatalogAssetOf(const DirEntryRefCountPtr& item) {
    std::shared_ptr<CAsset> asset = item ? item->GetAsset() : nullptr;
    return asset && !asset->IsExcluded() ? asset : nullptr;
}

// Sets the record's values. The catalog-only setters before the rating only store: the
// rating's write (which adds a file the catalog lacks) carries them all in one request.
bool WriteInfo(const DirEntryRefCountPtr& item, CAsset& asset, const CatalogInfoRecord& record) {
    asset.SetCaption(record.caption, 2);
    asset.SetNotes(record.notes, 2);
    asset.SetAuthor(record.author, 2);
    asset.SetDatabaseDate(record.databaseDate, 2);
    asset.SetRating(record.rating, 1);
    item->SetMetadataValue(kField22, record.field22, 1, false);

    CDataManager* manager = item->GetDataManager();
    CCategoryModel categories(manager);
    std::vector<CategoryEntry> assigned;
    CDirRefTable one;
    one.Add(item);
    if (categories.GetAssignedCategories(item, assigned))
        for (const CategoryEntry& entry : assigned) categories.RemoveFromCategory(one, entry.id);
    for (const CategoryEntry& entry : record.categories) categories.AssignCategories(entry.id, one, nullptr);
    return true;
}

}  // namespace

void CMetadataUtility::AppendTemplatePiece(const TemplatePiece& piece) {
    if (piece.withNames) {
        piece.out += piece.fieldName;
        piece.out += L":";
        if (piece.separator) piece.out += piece.separator;
    }
    piece.out += piece.text;
    if (piece.separator) piece.out += piece.separator;
}

void CMetadataUtility::ExpandMetadataTemplate(CMetadataHandler& handler, const std::wstring& text, std::wstring& out,
                                              const DirEntryRefCountPtr& item, const wchar_t* separator,
                                              bool withNames, bool customFormats, const std::wstring& dateFormat,
                                              const std::wstring& timeFormat) {
    // Marking each bracket's inner side tells a reference (|Group:Field|) from text beside a
    // lone bracket once the text is split at the brackets.
    std::wstring marked;
    for (const wchar_t c : text) marked += c == L'<' ? L"<|" : c == L'>' ? L"|>" : std::wstring(1, c);

    std::wstring result;
    const std::wstring noName;
    const auto literal = [&](const std::wstring& piece) {
        AppendTemplatePiece({noName, piece, result, separator, false});
    };
    size_t start = 0;
    while (start < marked.size()) {
        size_t end = marked.find_first_of(L"<>", start);
        if (end == std::wstring::npos) end = marked.size();
        std::wstring token = marked.substr(start, end - start);
        start = end + 1;
        if (token.empty()) continue;
        const bool opens = token.front() == L'|';
        const bool closes = token.size() >= 2 && token.back() == L'|';
        if (!opens) {
            if (closes) token.pop_back();
            literal(token);
            continue;
        }
        if (!closes) {
            literal(token.substr(1));
            continue;
        }
        const std::wstring reference = token.substr(1, token.size() - 2);
        const size_t colon = reference.rfind(L':');
        bool done = false;
        if (colon != std::wstring::npos && colon >= 1) {
            const std::wstring fieldName = reference.substr(colon + 1);
            const int32_t field = handler.FindFieldByNames(reference.substr(0, colon), fieldName);
            MetadataValue value;
            if (field >= 0 && item) {
                done = true;
                std::wstring valueText;
                // A field the file does not carry (no ISO speed in the picture) is answered with
                // no value at all; it reads as an empty one, never as the raw reference.
                if (!item->GetMetadataValue(field, value, 0, true) || !value.HasValue()) {
                    AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                } else if (value.GetKind() != MetadataField::kDateTime) {
                    if (value.GetText(valueText))
                        AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                } else {
                    uint64_t ticks = 0;
                    value.GetInt64(&ticks);
                    valueText = FormatDate(ticks, customFormats, dateFormat, timeFormat);
                    if (!valueText.empty()) AppendTemplatePiece({fieldName, valueText, result, separator, withNames});
                }
            }
        }
        if (!done) literal(L"<" + reference + L">");
    }
    out = std::move(result);
}

void CMetadataUtility::FormatFieldToken(std::wstring& out, CMetadataHandler& handler, int32_t group, int32_t field) {
    if (group < 0 || group >= CMetadataHandler::kGroupCount) {
        out.clear();
        return;
    }
    out = L"<" + handler.GetGroupName(group) + L":" + handler.GetFieldName(field) + L">";
}

void CMetadataUtility::FormatMetadataConditionList(std::wstring& out, CMetadataHandler& handler,
                                                   const std::vector<int32_t>& groups,
                                                   const std::vector<int32_t>& fields) {
    out.clear();
    for (size_t i = 0; i < groups.size() && i < fields.size(); ++i) {
        std::wstring token;
        FormatFieldToken(token, handler, groups[i], fields[i]);
        out += token;
    }
}

bool CMetadataUtility::GetModifiedTime(const DirEntryRefCountPtr& item, SYSTEMTIME& time) {
    std::shared_ptr<CAsset> asset = CatalogAssetOf(item);
    CDBTimestamp modified;
    if (!asset || !asset->GetModifiedTime(modified, 0)) return false;
    time = modified.GetSystemTime();
    return true;
}

bool CMetadataUtility::ReadCatalogInfo(const DirEntryRefCountPtr& item, CatalogInfoRecord& record) {
    std::shared_ptr<CAsset> asset = CatalogAssetOf(item);
    if (!asset) return false;
    asset->GetCaption(record.caption, 0);
    asset->GetRating(record.rating, 0);
    asset->GetNotes(record.notes, 0);
    asset->GetAuthor(record.author, 0);
    asset->GetDatabaseDate(record.databaseDate, 0);
    record.field22 = MetadataValue();
    item->GetMetadataValue(kField22, record.field22, 0, true);
    record.categories.clear();
    CCategoryModel(item->GetDataManager()).GetAssignedCategories(item, record.categories);
    return true;
}

bool CMetadataUtility::WriteCatalogInfo(const DirEntryRefCountPtr& item, const CatalogInfoRecord& record) {
    std::shared_ptr<CAsset> asset = CatalogAssetOf(item);
    return asset && WriteInfo(item, *asset, record);
}

bool CMetadataUtility::ClearCatalogInfo(const DirEntryRefCountPtr& item) {
    std::shared_ptr<CAsset> asset = CatalogAssetOf(item);
    if (!asset) return false;
    CatalogInfoRecord empty;
    CDataManager* manager = item->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (handler) empty.field22.SetField(handler->GetField(kField22));  // an empty value clears it
    return WriteInfo(item, *asset, empty);
}

bool CMetadataUtility::CopyCatalogInfo(const DirEntryRefCountPtr& source, const DirEntryRefCountPtr& target) {
    if (!CatalogAssetOf(source) || !CatalogAssetOf(target) || source->IsSameItem(*target.GetPointer())) return false;
    CatalogInfoRecord record;
    return ReadCatalogInfo(source, record) && WriteCatalogInfo(target, record);
}

void CMetadataUtility::CopyAssetRecord(const DirEntryRefCountPtr& source, const DirEntryRefCountPtr& target) {
    std::shared_ptr<CAsset> from = CatalogAssetOf(source), to = CatalogAssetOf(target);
    CDataManager* manager = source ? source->GetDataManager() : nullptr;
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (!from || !to || !store) return;
    const int64_t folder = to->GetCatalogFolderID();
    int64_t id = from->GetAssetID();
    if (id <= 0 || !store->CopyAsset(id, folder, target->GetName())) return;

    bool differs = false;
    if (to->IsCatalogDifferentFromFile(differs, 0) && differs) return;
    // Whether the information travels inside the files: the own fields of both formats.
    const std::wstring sourcePath = source->GetPath(), targetPath = target->GetPath();
    const bool travels = !manager->UsesRawSidecarRule(sourcePath) && CanWriteVykFields(sourcePath.c_str()) == 1 &&
                         CanWriteVykFields(targetPath.c_str()) == 1;
    if (travels) return;
    int32_t rating = 0;
    CDBTimestamp date;
    bool tagged = false;
    if ((to->GetRating(rating, 0) && rating > 0) || (to->GetDatabaseDate(date, 0) && !date.IsEmpty()) ||
        (to->GetTagged(tagged, 0) && tagged))
        to->MarkCatalogDiffers();
    // The catalog's own values of the copied record count too (B is asked first).
    if (to->GetCatalogValueB(false) != 0 || to->GetCatalogValueA(false, false) != 0) to->MarkCatalogDiffers();
}
