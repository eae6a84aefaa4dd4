#include "Catalog/records/BackupRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "Foundation/TextHelpers.h"
#include "Win/WinTime.h"

void CBackupInfo::CopyFrom(const CBackupInfo& other) {
    RootName = other.RootName;
    Date = other.Date;
    RootID = other.RootID;
    UnitID = other.UnitID;
    SpanID = other.SpanID;
    Reserved = other.Reserved;
    RootType = other.RootType;
    RootFolder = other.RootFolder;
    Location = other.Location;
    Value1 = other.Value1;
    Value2 = other.Value2;
    Serial = other.Serial;
    Label = other.Label;
    Text1 = other.Text1;
    Text5 = other.Text5;
    Flag = other.Flag;
    Value3 = other.Value3;
    Pointer = other.Pointer;
    Value4 = other.Value4;
    Default = other.Default;
    UpdateNumber = other.UpdateNumber;
    Master = other.Master;
    FirstDate = other.FirstDate;
}

size_t BackupUnitFolderStart(const std::wstring& backupPath) {
    const size_t cut = backupPath.find_last_of(L"\\/");
    return cut == std::wstring::npos ? 0 : cut + 1;
}

bool BackupInfoNewerFirst(const CBackupInfo& a, const CBackupInfo& b) {
    return CompareFileTime(&a.Date, &b.Date) > 0;
}

bool BackupInfoByRootAndUnit(const CBackupInfo& a, const CBackupInfo& b) {
    return a.RootID != b.RootID ? a.RootID < b.RootID : a.UnitID < b.UnitID;
}

bool BackupAssetLargerIDFirst(const CBackupAsset& a, const CBackupAsset& b) { return a.AssetID > b.AssetID; }

namespace {

// Folds A-Z as CompareUtf16Order does, and orders characters as their UTF-16 units do (the
// supplementary planes between U+D7FF and U+E000), so that the order is that of the catalog's
// case-insensitive comparison.
inline uint32_t OrderKey(wchar_t c) {
    uint32_t v = uint32_t(FoldAsciiCase(c));
    if (v >= 0x10000) return 0xD800 + (v - 0x10000);
    if (v >= 0xE000) return v + 0x100000;
    return v;
}

int CompareFolded(std::wstring_view a, std::wstring_view b, size_t from) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = from; i < n; ++i) {
        const uint32_t ka = OrderKey(a[i]), kb = OrderKey(b[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

CBackupPathKey::CBackupPathKey(std::wstring_view path, wchar_t separator)
    : Path(path), FolderEnd(path.rfind(separator)), Class(0), Separator(separator) {
    if (path.empty())
        Class = 2;
    else if (FolderEnd == std::wstring_view::npos || FolderEnd < 2)
        Class = 1;
}

int CompareBackupPaths(const CBackupPathKey& a, const CBackupPathKey& b) {
    if (a.Class != b.Class) return a.Class < b.Class ? -1 : 1;
    if (a.Class == 2) return 0;
    // A path without a separator has no folder at all, which comes before any folder.
    const bool noneA = a.FolderEnd == std::wstring_view::npos, noneB = b.FolderEnd == std::wstring_view::npos;
    if (noneA || noneB) {
        if (noneA != noneB) return noneA ? -1 : 1;
        return CompareFolded(a.Path, b.Path, 0);
    }
    const wchar_t sep = a.Separator;
    const std::wstring_view fa = a.Path.substr(0, a.FolderEnd), fb = b.Path.substr(0, b.FolderEnd);
    // Components that are equal unit for unit are equal folded: skip them at full speed.
    size_t i = 0;
    const size_t common = std::min(fa.size(), fb.size());
    // Files of one folder share it whole, which the library's comparison sees at full width;
    // other paths share long prefixes, compared eight bytes at a time.
    if (std::wmemcmp(fa.data(), fb.data(), common) == 0) {
        i = common;
    } else {
        constexpr size_t kStep = sizeof(uint64_t) / sizeof(wchar_t);
        for (uint64_t x, y; i + kStep <= common; i += kStep) {
            std::memcpy(&x, fa.data() + i, sizeof x);
            std::memcpy(&y, fb.data() + i, sizeof y);
            if (x != y) break;
        }
        while (i < common && fa[i] == fb[i]) ++i;
    }
    // Equal components have equal lengths (the folding maps one unit to one), so the two
    // folders stay aligned component by component.
    for (;; ++i) {
        const bool endA = i >= fa.size(), endB = i >= fb.size();
        const bool breakA = endA || fa[i] == sep, breakB = endB || fb[i] == sep;
        if (breakA || breakB) {
            if (!breakA) return 1;  // b's component is a prefix of a's
            if (!breakB) return -1;
            if (endA || endB) {
                if (endA != endB) return endA ? -1 : 1;  // a folder before its subfolders
                break;
            }
            continue;
        }
        const uint32_t ka = OrderKey(fa[i]), kb = OrderKey(fb[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return CompareFolded(a.Path, b.Path, fa.size());
}

void AppendBackupPathSortKey(const CBackupPathKey& key, std::wstring& out) {
    // The folder's end sorts before a separator, and a separator before any character: a folder
    // comes before its subfolders, and a component before a longer one it begins.
    constexpr wchar_t kFolderEnd = 0, kComponentEnd = 1, kShift = 2;
    const size_t start = out.size();
    out.resize(start + key.Path.size());
    wchar_t* to = out.data() + start;
    for (size_t i = 0; i < key.Path.size(); ++i) {
        const wchar_t c = key.Path[i];
        to[i] = i == key.FolderEnd                       ? kFolderEnd
                : c == key.Separator && i < key.FolderEnd ? kComponentEnd
                                                          : wchar_t(OrderKey(c) + kShift);
    }
}

int CompareBackupPaths(const std::wstring& a, const std::wstring& b) {
    return CompareBackupPaths(CBackupPathKey(a), CBackupPathKey(b));
}
