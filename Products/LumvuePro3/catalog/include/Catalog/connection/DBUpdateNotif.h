// The catalog's update notification: which views a change concerns, as a bit mask.
#pragma once

#include <cstdint>
#include <string_view>

#include "Catalog/records/Notifications.h"

class CDBUpdateNotif : public CNotification {
public:
    // Change-mask bits.
    enum : int32_t {
        kCreatedDate = 0x01,
        kModifiedDate = 0x02,
        kCatalogDate = 0x04,
        kExifDate = 0x08,
        kCategories = 0x10,
        kCategoryJoins = 0x20,
        kAllDates = 0x0F,
        kEverything = 0xFF,
    };

    explicit CDBUpdateNotif(std::wstring_view catalogFolder) : CNotification(kUpdate, catalogFolder) {}

    // Four bytes: the mask, little-endian; the value travels outside the payload.
    int Pack() override;
    int Unpack() override;
    // Any update notification folds in by ORing its mask.
    int Merge(const CNotification& other) override;
    uint32_t GetChangeFlags() const override { return uint32_t(Mask); }

    int32_t Mask = 0;
    int32_t Value = 1;
};
