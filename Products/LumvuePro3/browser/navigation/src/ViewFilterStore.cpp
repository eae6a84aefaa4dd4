#include "BrowserNavigation/ViewFilterStore.h"

#include <algorithm>
#include <memory>

#include "Foundation/RegistryKey.h"
#include "Foundation/Trace.h"
#include "Win/ByteCursor.h"
#include "Win/WinTime.h"

namespace {

constexpr size_t kSystemTimeBytes = 16;

// The whole value, or nothing when it is missing.
std::vector<uint8_t> ReadBytes(const RegistryKey& key, const wchar_t* name) {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name, &size));
    if (!bytes) return {};
    return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A time stamp as the system's calendar fields; 0, and one the calendar cannot hold, as zeros.
void PutTime(std::vector<uint8_t>& out, uint64_t ticks) {
    SYSTEMTIME st;
    FILETIME ft;
    ft.dwLowDateTime = DWORD(ticks);
    ft.dwHighDateTime = DWORD(ticks >> 32);
    if (ticks == 0 || !FileTimeToSystemTime(&ft, &st)) st = SYSTEMTIME();
    for (WORD field : {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond,
                       st.wMilliseconds})
        PutU16(out, field);
}

// False for fields that are no calendar time; all zero (the day of the week aside) is 0.
bool TakeTime(win::ByteCursor& cursor, uint64_t& ticks) {
    SYSTEMTIME st;
    for (WORD* field : {&st.wYear, &st.wMonth, &st.wDayOfWeek, &st.wDay, &st.wHour, &st.wMinute, &st.wSecond,
                        &st.wMilliseconds}) {
        const auto value = cursor.u16();
        if (!value) return false;
        *field = *value;
    }
    if (!st.wYear && !st.wMonth && !st.wDay && !st.wHour && !st.wMinute && !st.wSecond && !st.wMilliseconds) {
        ticks = 0;
        return true;
    }
    FILETIME ft;
    if (!SystemTimeToFileTime(&st, &ft)) return false;
    ticks = uint64_t(ft.dwLowDateTime) | (uint64_t(ft.dwHighDateTime) << 32);
    return true;
}

}  // namespace

ViewFilterStore ViewFilterStore::Read(const RegistryKey& key, bool selection) {
    ViewFilterStore store;
    store.mode = key.GetDWORD(kMode, 1);
    store.toc = key.GetDWORD(kTOC, 0);
    if (!selection) return store;

    const DWORD discCount = key.GetDWORD(kDiscCount, 0);
    const DWORD archiveCount = key.GetDWORD(kArchiveCount, 0);
    const DWORD folderCount = key.GetDWORD(kFolderCount, 0);
    const DWORD folderSize = key.GetDWORD(kFolderSize, 0);
    store.promisedFolders = discCount + archiveCount + folderCount;

    if (discCount >= 1) {
        const std::vector<uint8_t> bytes = ReadBytes(key, kDiscs);
        win::ByteCursor cursor(bytes.data(), bytes.size());
        for (DWORD i = 0; i < discCount && cursor.has(8); ++i) store.discFolders.push_back(int64_t(*cursor.u64()));
    }
    if (archiveCount >= 1) {
        std::wstring joined;
        if (key.QueryStringValue(kArchives, joined) == ERROR_SUCCESS) {
            size_t start = 0;
            while (start <= joined.size()) {
                const size_t bar = joined.find(L'|', start);
                const size_t end = bar == std::wstring::npos ? joined.size() : bar;
                if (end > start) store.archiveFolders.push_back(joined.substr(start, end - start));
                if (bar == std::wstring::npos) break;
                start = bar + 1;
            }
        }
    }
    if (folderCount >= 1 && folderSize != 0) {
        const std::vector<uint8_t> bytes = ReadBytes(key, kFolders);
        // No further than the recorded array size, nor than the value holds.
        win::ByteCursor cursor(bytes.data(), std::min<size_t>(bytes.size(), folderSize));
        for (DWORD i = 0; i < folderCount && cursor.has(4); ++i) {
            const uint32_t length = *cursor.u32();
            if (length == 0) continue;
            const auto list = cursor.bytes(length);
            if (!list) break;
            store.folderLists.emplace_back(list->begin(), list->end());
        }
    }

    store.browsingType = key.GetDWORD(kBrowsingType, 0);
    const DWORD catCount = key.GetDWORD(kCatCount, 0);
    if (catCount >= 1) {
        const std::vector<uint8_t> bytes = ReadBytes(key, kCats);
        win::ByteCursor cursor(bytes.data(), bytes.size());
        for (DWORD i = 0; i < catCount && cursor.has(8); ++i) store.categories.push_back(int64_t(*cursor.u64()));
    }
    const DWORD ratingCount = key.GetDWORD(kRatingCount, 0);
    if (ratingCount >= 1) {
        const std::vector<uint8_t> bytes = ReadBytes(key, kRatings);
        win::ByteCursor cursor(bytes.data(), bytes.size());
        for (DWORD i = 0; i < ratingCount && cursor.has(4); ++i) store.ratings.push_back(*cursor.i32());
    }
    const DWORD metadataSize = key.GetDWORD(kMetadataSize, 0);
    if (metadataSize != 0) {
        store.metadata = ReadBytes(key, kMetadata);
        if (store.metadata.size() > metadataSize) store.metadata.resize(metadataSize);
    }
    const DWORD rangeCount = key.GetDWORD(kRangeCount, 0);
    if (rangeCount >= 1) {
        const std::vector<uint8_t> bytes = ReadBytes(key, kRanges);
        win::ByteCursor cursor(bytes.data(), bytes.size());
        for (DWORD i = 0; i < rangeCount && cursor.has(2 * kSystemTimeBytes); ++i) {
            DateRange range;
            const bool start = TakeTime(cursor, range.start);
            const bool end = TakeTime(cursor, range.end);
            // A range whose fields are no calendar time is left out rather than read as open.
            if (start && end) store.dateRanges.push_back(range);
        }
    }
    store.allCountsZero = store.promisedFolders == 0 && catCount == 0 && ratingCount == 0 && metadataSize == 0 &&
                          rangeCount == 0;
    return store;
}

void ViewFilterStore::Write(RegistryKey& key, bool selection) {
    key.SetDWORD(kMode, mode);
    key.SetDWORD(kTOC, toc);
    if (!selection) return;

    // Folders are joined with "|", which a Linux name may hold: such a folder is not stored,
    // so that the next start can never open the pieces as folders of their own.
    std::wstring joined;
    uint32_t archiveCount = 0;
    skippedArchivePaths = 0;
    for (const std::wstring& path : archiveFolders) {
        if (path.empty()) continue;
        if (path.find(L'|') != std::wstring::npos) {
            ++skippedArchivePaths;
            DebugTrace(L"ViewFilterStore: archive folder %ls not stored (it holds '|')", path.c_str());
            continue;
        }
        if (archiveCount++) joined += L'|';
        joined += path;
    }
    std::vector<uint8_t> records;
    uint32_t folderCount = 0;
    for (const std::vector<uint8_t>& list : folderLists) {
        if (list.empty()) continue;
        PutU32(records, uint32_t(list.size()));
        records.insert(records.end(), list.begin(), list.end());
        ++folderCount;
    }
    key.SetDWORD(kDiscCount, DWORD(discFolders.size()));
    key.SetDWORD(kArchiveCount, archiveCount);
    key.SetDWORD(kFolderCount, folderCount);
    key.SetDWORD(kFolderSize, DWORD(records.size()));
    if (!discFolders.empty() || archiveCount || folderCount) {
        key.SetString(kArchives, joined.c_str());
        if (folderCount && !records.empty()) key.SetBinary(kFolders, records.data(), DWORD(records.size()));
        if (!discFolders.empty()) {
            std::vector<uint8_t> ids;
            for (int64_t id : discFolders) PutU64(ids, uint64_t(id));
            key.SetBinary(kDiscs, ids.data(), DWORD(ids.size()));
        }
    }

    key.SetDWORD(kBrowsingType, browsingType);
    key.SetDWORD(kCatCount, DWORD(categories.size()));
    if (!categories.empty()) {
        std::vector<uint8_t> ids;
        for (int64_t id : categories) PutU64(ids, uint64_t(id));
        key.SetBinary(kCats, ids.data(), DWORD(ids.size()));
    }
    key.SetDWORD(kRatingCount, DWORD(ratings.size()));
    if (!ratings.empty()) {
        std::vector<uint8_t> values;
        for (int32_t rating : ratings) PutU32(values, uint32_t(rating));
        key.SetBinary(kRatings, values.data(), DWORD(values.size()));
    }
    if (!metadata.empty()) key.SetBinary(kMetadata, metadata.data(), DWORD(metadata.size()));
    key.SetDWORD(kMetadataSize, DWORD(metadata.size()));
    key.SetDWORD(kRangeCount, DWORD(dateRanges.size()));
    if (!dateRanges.empty()) {
        std::vector<uint8_t> bytes;
        for (const DateRange& range : dateRanges) {
            PutTime(bytes, range.start);
            PutTime(bytes, range.end);
        }
        key.SetBinary(kRanges, bytes.data(), DWORD(bytes.size()));
    }
}
