/*
 * Answers the requests an application makes of one open source, and keeps the protocol state that
 * decides which are allowed. Request dispatches them: enabling moves state 4 to 5, a delivered
 * XFERREADY moves 5 to 6, a transfer moves 6 to 7, and ending it returns to 6 or 5 depending on
 * the pending count. Images arrive through SetImage and wait in m_ready until the first request
 * that needs one moves them to m_transferring, where they stay until EndTransfer. Events travel as
 * tokens: PostEvent queues the message and posts its token, and ProcessEvent matches the token
 * when the window hands it back. The lock covers the queue, the waiting image, the spare rows and
 * the parent window.
 */
#include "Twain/DataSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "Posting.h"
#include "Win/ByteCursor.h"

namespace twain {
namespace {

constexpr uint32_t kDibHeaderBytes = 40;

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
uint64_t Align4(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

// Shared by the sources of the process, so that a token posted by one source does not match an
// event queued in another.
std::atomic<uint32_t> g_nextToken{1};

// The transfer count is signed because -1 is a valid value for it.
TW_UINT16 ItemTypeOf(TW_UINT16 cap) { return cap == CAP_XFERCOUNT ? TWTY_INT16 : TWTY_UINT16; }

// Converts one row to the DIB's sample order (blue first).
void RowToDib(const ScannedImage& image, const uint8_t* from, uint8_t* to) {
    // The row is copied whole and then reordered in place, so the destination needs rowBytes
    // bytes. Anything but three-sample RGB of 8 or 16 bits stays as copied.
    std::memcpy(to, from, image.rowBytes);
    if (image.pixelType != TWPT_RGB || image.samplesPerPixel != 3) return;
    const size_t sample = image.bitsPerSample == 16 ? 2 : 1;
    if (image.bitsPerSample != 8 && image.bitsPerSample != 16) return;
    for (TW_INT32 x = 0; x < image.width; ++x) {
        uint8_t* pixel = to + size_t(x) * 3 * sample;
        // Exchanges the first and third samples and leaves the middle one. With 16 bits, bytes 0
        // and 1 trade places with bytes 4 and 5, each sample keeping its own byte order.
        for (size_t b = 0; b < sample; ++b) std::swap(pixel[b], pixel[2 * sample + b]);
    }
}

}  // namespace

// The copying loops here index rows by rowBytes and height without further checks, so they rely on
// this holding. The product is taken in 64 bits.
bool ScannedImage::Consistent() const {
    if (width < 0 || height < 0 || samplesPerPixel < 1 || bitsPerSample < 1) return false;
    if (rowBytes != RowBytesFor(uint64_t(width), uint64_t(BitsPerPixel()))) return false;
    return uint64_t(rowBytes) * uint64_t(height) == rows.size();
}

// Builds one block of header, palette and rows, and gives it to the caller unlocked. Null covers
// an inconsistent image, one too large for 32-bit sizes, and a failed allocation.
TW_HANDLE MakePackedDib(const ScannedImage& image) {
    if (!image.Consistent()) return nullptr;
    const uint64_t stride = Align4(image.rowBytes);
    // One bit per pixel needs two palette entries and eight bits need 256; other depths carry
    // their colour in the pixels.
    const uint32_t colours = image.BitsPerPixel() == 1 ? 2 : (image.BitsPerPixel() == 8 ? 256 : 0);
    const uint64_t bits = stride * uint64_t(image.height);
    const uint64_t total = kDibHeaderBytes + uint64_t(colours) * 4 + bits;
    if (bits > UINT32_MAX || total > UINT32_MAX) return nullptr;
    TW_HANDLE block = GlobalAlloc(GHND, SIZE_T(total));
    if (!block) return nullptr;
    auto* p = static_cast<uint8_t*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    const auto le = win::ByteOrder::Little;
    // Dots per inch to dots per metre, rounded: 300 gives (3000000 + 127) / 254 = 11811.
    const uint32_t perMetre = uint32_t((int64_t(image.resolution) * 10000 + 127) / 254);
    win::Store32(p, kDibHeaderBytes, le);
    win::Store32(p + 4, uint32_t(image.width), le);
    win::Store32(p + 8, uint32_t(image.height), le);  // positive: rows bottom-up
    win::Store16(p + 12, 1, le);
    win::Store16(p + 14, uint16_t(image.BitsPerPixel()), le);
    win::Store32(p + 16, 0, le);
    win::Store32(p + 20, uint32_t(bits), le);
    win::Store32(p + 24, perMetre, le);
    win::Store32(p + 28, perMetre, le);
    win::Store32(p + 32, colours, le);
    uint8_t* palette = p + kDibHeaderBytes;
    for (uint32_t i = 0; i < colours; ++i) {
        // Black and white: 0 is white, 1 black, as the scanner's line art sets its bits.
        const uint8_t level = colours == 2 ? uint8_t(i == 0 ? 255 : 0) : uint8_t(i);
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = level;
    }
    uint8_t* out = palette + size_t(colours) * 4;
    // Turns the image upside down for the bottom-up layout: with a height of 3, row 0 is written
    // at stride 2 and row 2 at stride 0. Row padding is not written, as GHND already zeroed the
    // block.
    for (TW_INT32 y = 0; y < image.height; ++y)
        RowToDib(image, image.rows.data() + size_t(y) * image.rowBytes,
                 out + size_t(image.height - 1 - y) * size_t(stride));
    GlobalUnlock(block);
    return block;
}

// The event is queued before its token is posted; otherwise the window could return the token
// before ProcessEvent can find it.
void DataSource::PostEvent(TW_UINT16 message) {
    const uint32_t token = g_nextToken.fetch_add(1);
    void* parent = nullptr;
    {
        std::lock_guard lock(m_lock);
        m_events.emplace_back(token, message);
        parent = m_parent;
    }
    // Called after the lock is released, so a poster that leads straight back into ProcessEvent
    // does not deadlock.
    if (EventPoster poster = CurrentEventPoster()) poster(parent, token);
}

// Replaces an image still waiting, but leaves the one being transferred alone.
void DataSource::SetImage(ScannedImage image) {
    std::lock_guard lock(m_lock);
    m_ready = std::move(image);
}

// Hands over the row buffer of the last ended image so its memory can be reused. A second call
// gets an empty vector until another transfer ends.
std::vector<uint8_t> DataSource::TakeSpareRows() {
    std::lock_guard lock(m_lock);
    return std::exchange(m_spare, {});
}

// A token already posted may still come back afterwards; ProcessEvent then finds no entry and
// answers TWRC_NOTDSEVENT.
void DataSource::DropEvents() {
    std::lock_guard lock(m_lock);
    m_events.clear();
    m_ready.reset();
}

bool DataSource::HasImage() const {
    std::lock_guard lock(m_lock);
    return m_ready.has_value() || m_transferring.has_value();
}

// The first call claims the waiting image and later calls return the same one, so the information
// and each strip of a memory transfer describe one image. The pointer holds until EndTransfer.
const ScannedImage* DataSource::TransferImage() {
    if (!m_transferring) {
        std::lock_guard lock(m_lock);
        if (!m_ready) return nullptr;
        m_transferring = std::move(m_ready);
        // A moved-from optional still counts as holding a value; without the reset HasImage and
        // the next claim would see an emptied image.
        m_ready.reset();
    }
    return &*m_transferring;
}

TW_UINT16 DataSource::Request(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    // The status tells of the request before it.
    if (group == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET && data) {
        // Reading the condition clears it, so a second read reports success. This comes before the
        // reset below, which would wipe the code being asked for.
        static_cast<TW_STATUS*>(data)->ConditionCode = std::exchange(m_condition, TWCC_SUCCESS);
        return TWRC_SUCCESS;
    }
    m_condition = TWCC_SUCCESS;
    // A subclass may answer in place of the normal work; the state then stays as it was unless the
    // subclass changes it.
    if (const std::optional<TW_UINT16> code = Intercept(group, dat, msg)) {
        if (*code == TWRC_FAILURE) m_condition = TWCC_BUMMER;
        return *code;
    }
    // The cases below dereference data without testing it, so null is turned away here.
    if (!data && dat != DAT_NULL) return Fail(TWCC_BADVALUE);
    if (group == DG_CONTROL) {
        switch (dat) {
        case DAT_CAPABILITY: {
            auto& cap = *static_cast<TW_CAPABILITY*>(data);
            // Values may change only while the source is open and not enabled; reading them is not
            // bound to a state here.
            if ((msg == MSG_SET || msg == MSG_RESET) && m_state != 4) return Fail(TWCC_SEQERROR);
            return Capability(msg, cap);
        }
        case DAT_USERINTERFACE: {
            auto& ui = *static_cast<TW_USERINTERFACE*>(data);
            if (msg == MSG_ENABLEDS) {
                if (m_state != 4) return Fail(TWCC_SEQERROR);
                {
                    std::lock_guard lock(m_lock);
                    // A null window keeps the earlier parent. The lock is needed because PostEvent
                    // reads the parent and may run on another thread.
                    m_parent = ui.hParent ? ui.hParent : m_parent;
                }
                // Set before Enable so that an XFERREADY processed while it runs can advance the
                // state. A refusal puts it back to 4, while TWRC_CHECKSTATUS counts as enabled.
                m_state = 5;
                const TW_UINT16 rc = Enable(ui);
                if (rc != TWRC_SUCCESS && rc != TWRC_CHECKSTATUS) m_state = 4;
                return rc;
            }
            if (msg == MSG_DISABLEDS) {
                // From state 6 or 7 the application must first end its transfers until the pending
                // count is 0.
                if (m_state != 5) return Fail(TWCC_SEQERROR);
                Disable();
                m_state = 4;
                return TWRC_SUCCESS;
            }
            return Fail(TWCC_BADPROTOCOL);
        }
        case DAT_EVENT:
            if (msg != MSG_PROCESSEVENT) return Fail(TWCC_BADPROTOCOL);
            return ProcessEvent(*static_cast<TW_EVENT*>(data));
        case DAT_PENDINGXFERS:
            if (msg != MSG_ENDXFER) return Fail(TWCC_BADPROTOCOL);
            return EndTransfer(*static_cast<TW_PENDINGXFERS*>(data));
        case DAT_SETUPMEMXFER:
            if (msg != MSG_GET) return Fail(TWCC_BADPROTOCOL);
            return SetupMemory(*static_cast<TW_SETUPMEMXFER*>(data));
        default: return Fail(TWCC_BADPROTOCOL);
        }
    }
    if (group == DG_IMAGE && msg == MSG_GET) {
        switch (dat) {
        case DAT_IMAGEINFO: return ImageInfo(*static_cast<TW_IMAGEINFO*>(data));
        case DAT_IMAGENATIVEXFER: return NativeTransfer(*static_cast<TW_HANDLE*>(data));
        case DAT_IMAGEMEMXFER: return MemoryTransfer(*static_cast<TW_IMAGEMEMXFER*>(data));
        default: break;
        }
    }
    return Fail(TWCC_BADPROTOCOL);
}

// Claims a window message only if its type is the source's and its token is still queued. Erasing
// the entry makes each token count once.
TW_UINT16 DataSource::ProcessEvent(TW_EVENT& event) {
    event.TWMessage = MSG_NULL;
    const auto* message = static_cast<const TW_WINMSG*>(event.pEvent);
    if (!message || message->type != SourceEventType()) return TWRC_NOTDSEVENT;
    TW_UINT16 posted = MSG_NULL;
    {
        std::lock_guard lock(m_lock);
        auto it = std::find_if(m_events.begin(), m_events.end(),
                               [&](const auto& e) { return e.first == message->token; });
        if (it == m_events.end()) return TWRC_NOTDSEVENT;
        posted = it->second;
        m_events.erase(it);
    }
    // Image requests are refused until this step, so the application has to pass its window events
    // here before it can fetch an image. In another state the message is still reported, without a
    // change of state.
    if (posted == MSG_XFERREADY && m_state == 5) m_state = 6;
    event.TWMessage = posted;
    return TWRC_DSEVENT;
}

// An empty list means the capability has no choices, and then Accepts takes only the current
// value.
std::vector<TW_UINT32> DataSource::Offered(TW_UINT16 cap) const {
    switch (cap) {
    case ICAP_XFERMECH: return {TWSX_NATIVE, TWSX_MEMORY};
    case ICAP_COMPRESSION: return {TWCP_NONE};
    default: return {};
    }
}

bool DataSource::Accepts(TW_UINT16 cap, TW_UINT32 value) const {
    // The value arrives as 16 bits widened with zeros, so the cast turns 65535 back into -1. Zero
    // and other negative counts are refused.
    if (cap == CAP_XFERCOUNT) return TW_INT16(value) == -1 || TW_INT16(value) > 0;
    const std::vector<TW_UINT32> offered = Offered(cap);
    if (offered.empty()) {
        TW_UINT32 current = 0;
        return Current(cap, current) == TWRC_SUCCESS && current == value;
    }
    return std::find(offered.begin(), offered.end(), value) != offered.end();
}

TW_UINT16 DataSource::Current(TW_UINT16 cap, TW_UINT32& value) const {
    switch (cap) {
    // The cast to unsigned keeps -1 as 65535 instead of spreading its sign over all 32 bits.
    case CAP_XFERCOUNT: value = TW_UINT16(m_caps.xferCount); break;
    case ICAP_XFERMECH: value = m_caps.xferMech; break;
    case ICAP_COMPRESSION: value = m_caps.compression; break;
    case ICAP_PIXELTYPE: value = m_caps.pixelType; break;
    case ICAP_BITDEPTH: value = m_caps.bitDepth; break;
    case ICAP_BITORDER: value = m_caps.bitOrder; break;
    default: return TWRC_FAILURE;
    }
    return TWRC_SUCCESS;
}

// Stores without checking; Capability asks Accepts first.
void DataSource::Store(TW_UINT16 cap, TW_UINT32 value) {
    switch (cap) {
    case CAP_XFERCOUNT: m_caps.xferCount = TW_INT16(value); break;
    case ICAP_XFERMECH: m_caps.xferMech = TW_UINT16(value); break;
    case ICAP_COMPRESSION: m_caps.compression = TW_UINT16(value); break;
    case ICAP_PIXELTYPE: m_caps.pixelType = TW_UINT16(value); break;
    case ICAP_BITDEPTH: m_caps.bitDepth = TW_UINT16(value); break;
    case ICAP_BITORDER: m_caps.bitOrder = TW_UINT16(value); break;
    default: break;
    }
}

TW_UINT16 DataSource::Capability(TW_UINT16 msg, TW_CAPABILITY& cap) {
    TW_UINT32 current = 0;
    if (Current(cap.Cap, current) != TWRC_SUCCESS) return Fail(TWCC_BADCAP);
    const TW_UINT16 itemType = ItemTypeOf(cap.Cap);
    switch (msg) {
    case MSG_GET: {
        const std::vector<TW_UINT32> offered = Offered(cap.Cap);
        // The enumeration's index is the position of the current value: with memory transfer set,
        // the list {0, 2} is sent with index 1. A current value outside the list is sent alone, as
        // no index could point to it.
        const auto at = std::find(offered.begin(), offered.end(), current);
        const Container container = offered.empty() || at == offered.end()
                                        ? OneValue(itemType, current)
                                        : Enumeration(itemType, offered, TW_UINT32(at - offered.begin()));
        cap.ConType = container.conType;
        cap.hContainer = AllocContainer(container);
        return cap.hContainer ? TWRC_SUCCESS : Fail(TWCC_LOWMEMORY);
    }
    case MSG_GETCURRENT:
    case MSG_GETDEFAULT:
        cap.ConType = TWON_ONEVALUE;
        cap.hContainer = AllocContainer(OneValue(itemType, current));
        return cap.hContainer ? TWRC_SUCCESS : Fail(TWCC_LOWMEMORY);
    case MSG_SET: {
        Container container;
        // The application's block is only read, not freed. Ranges and arrays are refused below
        // because they do not name a single value, and an enumeration sets its current item.
        if (!ReadContainer(cap.ConType, cap.hContainer, container)) return Fail(TWCC_BADVALUE);
        TW_UINT32 value = 0;
        if (container.conType == TWON_ONEVALUE) value = container.items[0];
        else if (container.conType == TWON_ENUMERATION && !container.items.empty())
            value = container.items[container.currentIndex];
        else return Fail(TWCC_BADVALUE);
        if (!Accepts(cap.Cap, value)) return Fail(TWCC_BADVALUE);
        Store(cap.Cap, value);
        return TWRC_SUCCESS;
    }
    default: return Fail(TWCC_BADPROTOCOL);
    }
}

TW_UINT16 DataSource::ImageInfo(TW_IMAGEINFO& info) {
    if (m_state != 6 && m_state != 7) return Fail(TWCC_SEQERROR);
    // Claims the image if no request has done so yet, so a transfer that follows delivers the
    // image described here.
    const ScannedImage* image = TransferImage();
    if (!image) return Fail(TWCC_SEQERROR);
    info = {};
    info.XResolution = info.YResolution = {image->resolution, 0};
    info.ImageWidth = image->width;
    info.ImageLength = image->height;
    info.SamplesPerPixel = image->samplesPerPixel;
    // The record has room for eight samples; further ones are left out, though SamplesPerPixel
    // still gives the full number.
    for (int i = 0; i < image->samplesPerPixel && i < 8; ++i) info.BitsPerSample[i] = image->bitsPerSample;
    info.BitsPerPixel = image->BitsPerPixel();
    info.Planar = 0;
    info.PixelType = image->pixelType;
    info.Compression = TWCP_NONE;
    return TWRC_SUCCESS;
}

TW_UINT16 DataSource::NativeTransfer(TW_HANDLE& out) {
    // Cleared first, so a failure never leaves an old handle in the application's variable.
    out = nullptr;
    if (m_state != 6) return Fail(TWCC_SEQERROR);
    const ScannedImage* image = TransferImage();
    if (!image) return Fail(TWCC_SEQERROR);
    out = MakePackedDib(*image);
    // The state stays 6 and the image stays claimed, so the application can try again or fetch it
    // through memory.
    if (!out) return Fail(TWCC_LOWMEMORY);
    m_state = 7;
    return TWRC_XFERDONE;
}

TW_UINT16 DataSource::SetupMemory(TW_SETUPMEMXFER& setup) {
    if (m_state < 4 || m_state > 6) return Fail(TWCC_SEQERROR);
    setup.MinBufSize = m_memMin;
    setup.MaxBufSize = m_memMax;
    setup.Preferred = m_memPreferred;
    return TWRC_SUCCESS;
}

// Sends as many whole rows as fit and remembers the position in m_rowsSent. With a stride of 64, a
// 1000-byte buffer and 40 rows, the calls deliver 15, 15 and 10 rows, and the last one answers
// TWRC_XFERDONE.
TW_UINT16 DataSource::MemoryTransfer(TW_IMAGEMEMXFER& xfer) {
    if (m_state != 6 && m_state != 7) return Fail(TWCC_SEQERROR);
    const ScannedImage* image = TransferImage();
    if (!image || !image->Consistent()) return Fail(TWCC_SEQERROR);
    const uint64_t stride = m_memStride ? m_memStride : Align4(image->rowBytes);
    // A stride shorter than the row would make the padding length below wrap around.
    if (stride < image->rowBytes || stride > UINT32_MAX) return Fail(TWCC_BADVALUE);
    // After the last row only EndTransfer moves on. An image without rows is let through, so that
    // it too can finish with TWRC_XFERDONE.
    if (m_rowsSent >= TW_UINT32(image->height) && image->height != 0) return Fail(TWCC_SEQERROR);
    const bool handle = (xfer.Memory.Flags & TWMF_HANDLE) != 0;
    uint64_t length = xfer.Memory.Length;
    uint8_t* to = nullptr;
    if (handle) {
        const auto block = static_cast<HGLOBAL>(xfer.Memory.TheMem);
        // The stated length is cut to the block's real size, so a length given too large cannot
        // cause writes past its end.
        length = std::min<uint64_t>(length, GlobalSize(block));
        to = static_cast<uint8_t*>(GlobalLock(block));
    } else {
        to = static_cast<uint8_t*>(xfer.Memory.TheMem);
    }
    const uint64_t left = uint64_t(image->height) - m_rowsSent;
    const uint64_t rows = std::min<uint64_t>(length / stride, left);
    // A buffer that cannot hold one row is an error, since answering success with no rows would
    // let the application loop forever.
    if ((!to || rows == 0) && left != 0) {
        if (handle && to) GlobalUnlock(static_cast<HGLOBAL>(xfer.Memory.TheMem));
        return Fail(TWCC_BADVALUE);
    }
    for (uint64_t r = 0; r < rows; ++r) {
        uint8_t* row = to + r * stride;
        std::memcpy(row, image->rows.data() + (m_rowsSent + r) * image->rowBytes, image->rowBytes);
        // Clears the padding, so the application does not get leftover bytes of its buffer as part
        // of the row.
        std::memset(row + image->rowBytes, 0, size_t(stride - image->rowBytes));
    }
    if (handle) GlobalUnlock(static_cast<HGLOBAL>(xfer.Memory.TheMem));
    xfer.Compression = TWCP_NONE;
    xfer.BytesPerRow = TW_UINT32(stride);
    xfer.Columns = TW_UINT32(image->width);
    xfer.Rows = TW_UINT32(rows);
    xfer.XOffset = 0;
    xfer.YOffset = m_rowsSent;
    xfer.BytesWritten = TW_UINT32(rows * stride);
    m_rowsSent += TW_UINT32(rows);
    m_state = 7;
    return m_rowsSent >= TW_UINT32(image->height) ? TWRC_XFERDONE : TWRC_SUCCESS;
}

TW_UINT16 DataSource::EndTransfer(TW_PENDINGXFERS& pending) {
    if (m_state != 6 && m_state != 7) return Fail(TWCC_SEQERROR);
    if (m_transferring) {
        std::lock_guard lock(m_lock);
        // The rows are kept for TakeSpareRows before the reset below would free them.
        m_spare = std::move(m_transferring->rows);
    }
    m_transferring.reset();
    m_rowsSent = 0;
    // Asked after the finished image is dropped, so an image that NextImage supplies is the one
    // the next request claims.
    pending.Count = PendingAfterEnd();
    pending.Reserved = 0;
    if (pending.Count != 0) {
        NextImage();
        // With more images pending the source is ready at once, without another XFERREADY. At 0 it
        // returns to 5 and needs a new event before the next transfer.
        m_state = 6;
    } else {
        m_state = 5;
    }
    return TWRC_SUCCESS;
}

}  // namespace twain
