#include "Properties/PropertyEditing.h"

#include <cwctype>
#include <filesystem>
#include <limits>

#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "PropsItemAccess.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

bool ParseWholeNumber(const std::wstring& text, int32_t& value) {
    size_t i = 0, end = text.size();
    while (i < end && std::iswspace(text[i])) ++i;
    while (end > i && std::iswspace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    if (i == end) return false;
    int64_t number = 0;
    for (; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        number = number * 10 + (text[i] - L'0');
        if (number > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
    }
    if (negative) number = -number;
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
    value = int32_t(number);
    return true;
}

namespace {

EditBuild BuildText(CPropertyListItem& row, const MetadataField* field, const std::wstring& text, CDataManager* manager,
                    const DirEntryRefCountPtr& file, MetadataValue& value) {
    switch (field->GetKind()) {
    case MetadataField::kInteger: {
        int32_t number = 0;
        if (!ParseWholeNumber(text, number)) return EditBuild::kInvalidNumber;
        value.SetInt(field, number);
        return EditBuild::kValue;
    }
    case MetadataField::kOpenList:
    case MetadataField::kOpenList2: {
        AssignedMultiValues values;
        values.reserve(32);
        row.Reload(manager);
        // A row of one value takes the whole text as its name, separators and all.
        row.ParseValues(text, nullptr, values, manager,
                        row.IsMultiValue() ? CMultiValueOwner::kSeparators : std::wstring_view());
        CDirRefTable selection;
        if (file) selection.Add(file);
        MetadataValueArray records;
        row.BuildRecordsForSelection(selection, false, values, records);
        value.SetList(field, records);
        return EditBuild::kValue;
    }
    default: value.SetString(field, text); return EditBuild::kValue;
    }
}

}  // namespace

EditBuild BuildEditValue(CPropertyListItem& row, const MetadataField* field, const EditContent& content,
                         CDataManager* manager, const DirEntryRefCountPtr& file, MetadataValue& value) {
    if (!field) return EditBuild::kNothing;
    switch (row.GetEditKind()) {
    case kEditText: return BuildText(row, field, content.text, manager, file, value);
    case kEditDate: {
        FILETIME time{};
        if (content.hasDate) {
            row.SetDate(content.date);
            // EXIF dates are local: the shown date and time as they stand, no zone applied.
            if (!SystemTimeToFileTime(&content.date, &time)) time = FILETIME{};
        }
        value.SetInt64(field, time.dwLowDateTime, time.dwHighDateTime);
        return EditBuild::kValue;
    }
    case kEditLookupList: {
        std::vector<CDBLookupListItemRec> items;
        row.GetLookupItems(items);
        if (items.empty() || content.entry < 0 || content.entry > int32_t(items.size())) return EditBuild::kNothing;
        // The entry after the items clears the value.
        const bool clear = content.entry == int32_t(items.size());
        if (field->GetID() == kRatingField)
            value.SetInt(field, clear ? 0 : content.entry);
        else
            value.SetLookupItem(field, clear ? 0 : items[size_t(content.entry)].ID);
        return EditBuild::kValue;
    }
    case kEditCheckBox:
        if (content.entry != 0 && content.entry != 1) return EditBuild::kNothing;
        value.SetInt(field, content.entry);
        return EditBuild::kValue;
    }
    return EditBuild::kNothing;
}

bool WriteBack(IWriteBackItem& item, IWriteBackFrame& frame, int32_t field, const MetadataValue& value) {
    frame.SuspendFolderWatch();
    // Asked before the write, which may create the sidecar.
    const bool raw = item.IsRawFile();
    const bool hadSidecar = raw && item.HasSidecar();
    const bool written = item.SetValue(field, value);
    if (written) {
        if (raw && !hadSidecar) {
            // The new sidecar changed the folder; the frame lists it again and so learns of the item.
            const std::wstring folder = item.GetParentPath();
            if (!folder.empty()) frame.PostChangedPath(folder);
        } else {
            if (props::IsFileField(field)) {
                if (raw) item.RefreshSidecarFileDate();
                item.RefreshFileDate();
            }
            frame.OnItemChanged();
        }
    } else {
        frame.ShowWriteFailure();
    }
    frame.ResumeFolderWatch();
    return written;
}

bool DirEntryWriteBackItem::IsRawFile() {
    const std::shared_ptr<CAsset> asset = m_item ? m_item->GetAsset() : nullptr;
    return asset && asset->IsRawFile();
}

bool DirEntryWriteBackItem::HasSidecar() {
    const std::shared_ptr<CAsset> asset = m_item ? m_item->GetAsset() : nullptr;
    return asset && asset->XmpSidecarExists(true);
}

bool DirEntryWriteBackItem::SetValue(int32_t field, const MetadataValue& value) {
    return props::StoreField(m_item, field, value);
}

std::wstring DirEntryWriteBackItem::GetParentPath() {
    if (!m_item) return {};
    const std::filesystem::path path = win::PathOfWide(m_item->GetPath());
    return path.has_parent_path() ? win::WideOfPath(path.parent_path()) : std::wstring();
}

void DirEntryWriteBackItem::RefreshFileDate() { props::AcceptFileDate(m_item); }

bool DirEntryWriteBackItem::RefreshSidecarFileDate() {
    const std::shared_ptr<CAsset> asset = m_item ? m_item->GetAsset() : nullptr;
    const DirEntryRefCountPtr sidecar = asset ? asset->GetXmpSidecarItem() : DirEntryRefCountPtr();
    if (!sidecar) return false;
    props::AcceptFileDate(sidecar);
    return true;
}

std::wstring ValuePickerTitle(const std::wstring& groupName, const std::wstring& fieldName) {
    std::wstring title = groupName.empty() ? fieldName : groupName + L" " + fieldName;
    bool firstWord = true;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == L' ') {
            firstWord = false;
            continue;
        }
        if (!firstWord && (i == 0 || title[i - 1] == L' ')) title[i] = wchar_t(std::towupper(title[i]));
    }
    return title;
}
