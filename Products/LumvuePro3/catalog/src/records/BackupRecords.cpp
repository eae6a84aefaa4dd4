#include "Catalog/records/BackupRecords.h"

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
}

bool BackupInfoNewerFirst(const CBackupInfo& a, const CBackupInfo& b) {
    return CompareFileTime(&a.Date, &b.Date) > 0;
}

bool BackupInfoByRootAndUnit(const CBackupInfo& a, const CBackupInfo& b) {
    return a.RootID != b.RootID ? a.RootID < b.RootID : a.UnitID < b.UnitID;
}

bool BackupAssetLargerIDFirst(const CBackupAsset& a, const CBackupAsset& b) { return a.AssetID > b.AssetID; }

namespace {

// 0 for a normal path, 1 for one whose last backslash stands before its third
// character, 2 for an empty path: the classes sort in that order.
int PathClass(const std::wstring& path) {
    if (path.empty()) return 2;
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos || slash < 2 ? 1 : 0;
}

// The components of the folder part: everything before the last backslash.
std::vector<std::wstring> FolderComponents(const std::wstring& path) {
    std::vector<std::wstring> parts;
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) return parts;
    const std::wstring folder = path.substr(0, slash);
    size_t start = 0;
    for (size_t end; (end = folder.find(L'\\', start)) != std::wstring::npos; start = end + 1)
        parts.push_back(folder.substr(start, end - start));
    parts.push_back(folder.substr(start));
    return parts;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

int CompareBackupPaths(const std::wstring& a, const std::wstring& b) {
    const int classA = PathClass(a), classB = PathClass(b);
    if (classA != classB) return classA < classB ? -1 : 1;
    if (classA == 2) return 0;
    const std::vector<std::wstring> partsA = FolderComponents(a), partsB = FolderComponents(b);
    for (size_t i = 0; i < partsA.size() && i < partsB.size(); ++i)
        if (int c = CompareUtf16Order(partsA[i].c_str(), partsB[i].c_str(), true)) return Sign(c);
    if (partsA.size() != partsB.size()) return partsA.size() < partsB.size() ? -1 : 1;
    return Sign(CompareUtf16Order(a.c_str(), b.c_str(), true));
}
