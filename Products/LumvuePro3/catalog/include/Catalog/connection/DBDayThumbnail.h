// The calendar's thumbnail of a day: the day's own asset's thumbnail from the large
// thumbnail table (else the small one), or, when asked, the first of the day's assets
// (by the query settings) that has one.
#pragma once

#include <cstdint>
#include <vector>

class CDBConnectionCore;
class CDBDateInfoRec;

struct CDBDayThumbnailOptions {
    bool loadImage = false;      // read the thumbnail's image, else only find whose it is
    bool searchDay = false;      // look among the day's assets when the day's own has none
    // The query settings of the day's assets.
    int64_t dateFieldId = 0;
    int64_t flagFieldId = 0;
    int flagValue = 0;
    std::vector<int64_t> assetTypeIds;
};

// Fills the record's thumbnail members; NeedsThumbnail stays set when none was found.
// 1013 whether or not one was found; the first failure other than a missing thumbnail.
int FillDayThumbnail(CDBConnectionCore& core, CDBDateInfoRec& record, const CDBDayThumbnailOptions& options);
