/*
 * Copies notifications, and packs a maintenance notification's two 32-bit values into an 8-byte
 * little-endian payload that Unpack reads back in the same order.
 */
#include "Catalog/records/Notifications.h"

#include "Win/ByteCursor.h"

void CNotification::Assign(const CNotification& other) {
    if (this == &other) return;
    m_name = other.m_name;
    m_kind = other.m_kind;
    m_payload = other.m_payload;
}

int CDBMaintenanceNotif::Pack() {
    std::vector<uint8_t> payload(8);
    win::Store32(payload.data(), uint32_t(Value1), win::ByteOrder::Little);
    win::Store32(payload.data() + 4, uint32_t(Value2), win::ByteOrder::Little);
    SetPayload(std::move(payload));
    return 1;
}

int CDBMaintenanceNotif::Unpack() {
    win::ByteCursor in(GetPayload(), size_t(GetPayloadSize()));
    auto first = in.i32();
    auto second = in.i32();
    // Both reads must succeed before either field changes, so a short payload leaves the record as
    // it was.
    if (!first || !second) return 0;
    Value1 = *first;
    Value2 = *second;
    return 1;
}
