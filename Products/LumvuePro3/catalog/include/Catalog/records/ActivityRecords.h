// Activities (kinds of operation done to assets) and the joins that say which asset took
// part in which activity, when.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/records/DBTime.h"

class CDBActivityRec {
public:
    virtual ~CDBActivityRec() = default;

    int64_t ID = 0;  // ACT_ID
    int32_t Type = 0;
    std::wstring Description;
    std::wstring PlugIn;
    std::wstring Info;  // memo
    CDBTimestamp Timestamp;
};

class CDBJoinActivityAssetRec {
public:
    virtual ~CDBJoinActivityAssetRec() = default;

    int64_t ID = 0;
    int64_t ActivityID = 0;
    int64_t AssetID = 0;
    std::wstring Info;  // memo
    CDBTimestamp ActivityDate;
    CDBTimestamp Timestamp;
};
