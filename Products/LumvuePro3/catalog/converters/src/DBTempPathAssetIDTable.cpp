/*
 * Keeps a table that maps a path, stored as UTF-8, to a 64-bit asset id, with an index on the path
 * for look-up. Writing and seeking both go by the fixed width of the PATH field, so the two sides
 * must agree on encoding, width and blank padding. Failures come back as CDBS codes.
 */
#include "Converters/DBTempPathAssetIDTable.h"

#include <memory>

#include "Win/TextCodec.h"
#include "XBase/XBase.h"

int CDBTempPathAssetIDTable::CreateTable(const char* path, int flags) {
    std::unique_ptr<FIELD4INFOS, void (*)(FIELD4INFOS*)> fields(field4infoCreate(GetCodeBase()), field4infoFree);
    std::unique_ptr<TAG4INFOS, void (*)(TAG4INFOS*)> tags(tag4infoCreate(GetCodeBase()), tag4infoFree);
    field4infoAdd(fields.get(), "ASSET_ID", 'B', 8, 0, 0);
    field4infoAdd(fields.get(), "PATH", 'C', kPathWidth, 0, 0);
    tag4infoAdd(tags.get(), "PATH_TAG", "PATH", nullptr, 0, 0);
    return CreateWithKey("ID", fields.get(), tags.get(), path, flags);
}

int CDBTempPathAssetIDTable::AddPathAssetID(int64_t assetId, const std::wstring& path) {
    DATA4* data = GetData();
    if (!data) return CDBS_TABLE_NOT_OPEN;
    const std::string utf8 = win::WideToUtf8(path);
    // The width is counted in UTF-8 bytes, not characters. Checking before d4appendStart refuses a
    // long path instead of storing it cut.
    if (utf8.size() > size_t(kPathWidth)) return CDBS_FIELD_TOO_WIDE;
    int result = MapCodeBaseResult(d4appendStart(data, 0));
    if (result != CDBS_SUCCESS) return result;
    d4blank(data);
    result = SetInt64Field("ASSET_ID", assetId);
    if (FIELD4* field = GetField("PATH"); result == CDBS_SUCCESS)
        result = field ? MapCodeBaseResult(f4assignN(field, utf8.data(), unsigned(utf8.size()))) : MissingField("PATH", true);
    // Nothing is written until d4append, so a field that failed to set leaves no half-filled
    // record behind.
    if (result != CDBS_SUCCESS) return result;
    return MapCodeBaseResult(d4append(data));
}

int CDBTempPathAssetIDTable::FindAssetIDByPath(const std::wstring& path, int64_t* assetId) {
    DATA4* data = GetData();
    TAG4* tag = GetTag("PATH_TAG");
    FIELD4* field = GetField("PATH");
    if (!data || !tag || !field || !assetId) return CDBS_TABLE_NOT_OPEN;
    const std::string utf8 = win::WideToUtf8(path);
    // Such a path can't have been added, and the resize below would cut its key down to that of
    // another path.
    if (utf8.size() > size_t(kPathWidth)) return CDBS_NOT_FOUND;
    // The whole key, blanks after the path: a seek of the path alone would stop at the
    // first key it begins (a longer path, or one with a tab after it).
    std::string key = utf8;
    key.resize(size_t(kPathWidth), ' ');
    d4tagSelect(data, tag);
    const int r = d4seekN(data, key.c_str(), int(key.size()));
    if (r < 0) return MapCodeBaseResult(r);
    if (r != 0) return CDBS_NOT_FOUND;
    std::string stored(f4ptr(field), size_t(f4len(field)));
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    // The stored bytes decide, not the seek alone; both sides are compared without the field's
    // padding.
    if (stored != utf8) return CDBS_NOT_FOUND;
    *assetId = GetInt64Field("ASSET_ID");
    return CDBS_SUCCESS;
}
