#include "Catalog/connection/DBUpdateNotif.h"

#include "Win/ByteCursor.h"

int CDBUpdateNotif::Pack() {
    std::vector<uint8_t> payload(4);
    win::Store32(payload.data(), uint32_t(Mask), win::ByteOrder::Little);
    SetPayload(std::move(payload));
    return 1;
}

int CDBUpdateNotif::Unpack() {
    win::ByteCursor in(GetPayload(), size_t(GetPayloadSize()));
    auto mask = in.i32();
    if (!mask) return 0;
    Mask = *mask;
    return 1;
}

int CDBUpdateNotif::Merge(const CNotification& other) {
    if (other.GetKind() != GetKind()) return 0;
    // Only update notifications carry this kind; their mask is the change flags.
    Mask |= int32_t(other.GetChangeFlags());
    return 1;
}
