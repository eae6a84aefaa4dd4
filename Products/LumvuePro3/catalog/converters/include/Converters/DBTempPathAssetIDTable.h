// The temporary table "TempPathAssetID" of a conversion: each converted file's full path
// (UTF-8, at most 240 bytes) with its new asset id, found again by the exact path.
#pragma once

#include <cstdint>
#include <cwctype>
#include <string>

#include "Catalog/tables/DBTableBase.h"

class CDBTempPathAssetIDTable : public CDBTableBase {
public:
    static constexpr int kPathWidth = 240;

    explicit CDBTempPathAssetIDTable(CDBConnectionCore* core) : CDBTableBase(core) {}

    int Create() override { return CreateTable(nullptr, kTemporaryFlags); }
    // A temporary table has no file to open and its index is never rebuilt: 1042.
    int Open(int) override { return CDBS_NOT_SUPPORTED; }
    int GetIndexInfo(TAG4INFOS*, std::string*, int*, const char*) override { return CDBS_NOT_SUPPORTED; }
    int CreateTable(const char* path, int flags) override;

    // The form the 5.x conversion looks a path up in: upper case, as both of its sides come
    // from the old catalog, whose file system did not tell letter case apart.
    static std::wstring Key(std::wstring path) {
        for (wchar_t& c : path) c = wchar_t(std::towupper(wint_t(c)));
        return path;
    }
    // A path longer than PATH holds is refused with 1045 and stored nowhere: a cut path
    // would name another file. The caller lists such a file as skipped.
    int AddPathAssetID(int64_t assetId, const std::wstring& path);
    // The asset of exactly this path (letter case counts): 1017 when none.
    int FindAssetIDByPath(const std::wstring& path, int64_t* assetId);
};
