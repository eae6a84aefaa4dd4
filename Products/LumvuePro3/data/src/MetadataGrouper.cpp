#include "Data/MetadataGrouper.h"

#include "Data/DirEntry.h"
#include "Data/MetadataGroups.h"
#include "Data/MetadataValue.h"
#include "Data/PictureSizeClass.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"

namespace {

constexpr int32_t kReadStored = 3;
constexpr int32_t kSizeField = 8;
constexpr int32_t kRatingField = 21;
constexpr int32_t kTaggedField = 24;
constexpr int32_t kPictureSizeField = 46;
constexpr int32_t kCaptureDateField = 76;

std::wstring Text(int32_t id) { return LoadResourceString(nullptr, UINT(id)); }

bool ReadValue(const DirEntryRefCountPtr& item, int32_t field, MetadataValue& value) {
    return item->GetMetadataValue(field, value, kReadStored, true) && value.HasValue() && !value.IsEmpty();
}

int32_t SizeClass(const DirEntryRefCountPtr& item, std::wstring& text, uint64_t& key) {
    const auto buckets = CMetadataGroupDefinitions::Lookup(kSizeField);
    if (buckets.empty()) return 0;
    const MetadataGroupValue size = double(item->GetFileSize());
    for (size_t i = 0; i < buckets.size(); ++i) {
        if (!buckets[i].Matches(size)) continue;
        text = Text(buckets[i].labelID);  // the last bucket that holds the size wins
        key = i;
    }
    return 1;
}

void PictureSize(const DirEntryRefCountPtr& item, std::wstring& text, uint64_t& key) {
    int32_t width = 0, height = 0;
    item->GetWidth(width, kReadStored);
    item->GetHeight(height, kReadStored);
    PictureSizeClass size{};
    if (!GetPictureSizeClass(width, height, size) || size.textID == 0) return;
    text = Text(size.textID);
    key = uint64_t(size.key);
}

void DateGroup(const DirEntryRefCountPtr& item, int32_t mode, std::wstring& text, uint64_t& key) {
    MetadataValue value;
    uint64_t ticks = 0;
    if (!ReadValue(item, kCaptureDateField, value) || !value.GetInt64(&ticks) || ticks == 0) return;
    SYSTEMTIME date{};
    const FILETIME stored = U64ToFileTime(ticks);
    if (!FileTimeToSystemTime(&stored, &date) || date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 ||
        date.wDay > 31)
        return;
    const wchar_t* pattern = nullptr;
    switch (mode) {
        case CMetadataGrouper::kByDay: pattern = L"dddd, MMMM d, yyyy"; break;
        case CMetadataGrouper::kByMonth: pattern = L"MMMM, yyyy", date.wDay = 1; break;
        case CMetadataGrouper::kByYear: pattern = L"yyyy", date.wMonth = date.wDay = 1; break;
        default: break;
    }
    date.wHour = date.wMinute = date.wSecond = date.wMilliseconds = 0;
    date.wDayOfWeek = WORD(win::DayOfWeek(date.wYear, date.wMonth, date.wDay));
    FILETIME day;
    if (!SystemTimeToFileTime(&date, &day)) return;
    key = FileTimeToU64(day);
    if (pattern) text = FormatTimePattern(pattern, date, GetUserLocale());
}

void FirstLetter(const DirEntryRefCountPtr& item, std::wstring& text) {
    const std::wstring path = item->GetPath(false);
    const size_t slash = path.find_last_of(L'/');
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (!name.empty()) text.assign(1, win::UpperChar(name[0]));
}

}  // namespace

int32_t CMetadataGrouper::GetGroup(const DirEntryRefCountPtr& item, std::wstring& text, int32_t field,
                                   int32_t dateMode, uint64_t& key) const {
    key = 0;
    text.clear();
    if (!item || item->IsFolder(true, true)) return 0;
    MetadataValue value;
    switch (field) {
        case 6:
        case 7:
        case 17:
        case 55:
            if (!ReadValue(item, field, value) || !value.GetText(text)) text.clear();
            return 1;
        case kSizeField: return SizeClass(item, text, key);
        case kRatingField: {
            int32_t rating = 0;
            if (ReadValue(item, field, value)) value.GetInt(&rating);
            if (rating != 0) text = L" " + Text(17078) + L" " + std::to_wstring(rating);
            return 1;
        }
        case kTaggedField: {
            int32_t tagged = 0;
            if (ReadValue(item, field, value)) value.GetInt(&tagged);
            text = Text(tagged ? 17212 : 17298);
            return 1;
        }
        case kPictureSizeField: PictureSize(item, text, key); return 1;
        case kCaptureDateField: DateGroup(item, dateMode, text, key); return 1;
        default: FirstLetter(item, text); return 1;
    }
}

int32_t CMetadataGrouper::GetGroupList(const DirEntryRefCountPtr& item, std::vector<std::wstring>& texts) const {
    if (!item || item->IsFolder(true, true)) return 0;
    MetadataValue value;
    MetadataValueArray entries;
    if (ReadValue(item, kListField, value) && value.GetList(entries))
        for (const CDBLookupListItemRec& entry : entries) texts.push_back(entry.Value);
    return 1;
}

void CMetadataGrouper::GetNoValueText(int32_t field, std::wstring& text) {
    int32_t id = 17255;
    switch (field) {
        case 6: id = 17251; break;
        case 7: id = 17253; break;
        case 8:
        case 46: id = 17254; break;
        case 17: id = 17249; break;
        case 21: id = 17248; break;
        case 22: id = 17247; break;
        case 55: id = 17250; break;
        case 76: id = 17252; break;
        default: break;
    }
    text = Text(id);
}
