// A data source behind the source manager: the protocol's states 4 to 7, its capabilities and
// image transfers, over one image at a time that a subclass hands in. The source manager calls a
// source only on the user-interface thread; what a worker of the source does reaches it through
// PostEvent and the image slot, both guarded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Twain/Containers.h"
#include "Twain/TwainTypes.h"

namespace twain {

// One scanned image: rows top-down with samples in the protocol's order (R, G, B), each row
// `rowBytes` long with no padding; 16-bit samples in the machine's order.
struct ScannedImage {
    TW_INT32 width = 0;
    TW_INT32 height = 0;
    TW_INT16 samplesPerPixel = 1;
    TW_INT16 bitsPerSample = 8;
    TW_INT16 pixelType = TWPT_GRAY;
    TW_INT16 resolution = 72;
    uint32_t rowBytes = 0;
    std::vector<uint8_t> rows;

    TW_INT16 BitsPerPixel() const { return TW_INT16(samplesPerPixel * bitsPerSample); }
    // 0 when the layout does not fit its rows.
    static uint64_t RowBytesFor(uint64_t width, uint64_t bitsPerPixel) { return (width * bitsPerPixel + 7) / 8; }
    bool Consistent() const;
};

// A packed DIB of the image (header, palette for black and white and 8-bit grey, rows bottom-up
// on 4 bytes, blue first) in a movable global block; null when the size does not fit.
TW_HANDLE MakePackedDib(const ScannedImage& image);

// The source's capability values as the source manager negotiates them.
struct CapabilitySet {
    TW_INT16 xferCount = -1;
    TW_UINT16 xferMech = TWSX_NATIVE;
    TW_UINT16 compression = TWCP_NONE;
    TW_UINT16 pixelType = TWPT_RGB;
    TW_UINT16 bitDepth = 8;
    TW_UINT16 bitOrder = TWBO_MSBFIRST;
};

class DataSource {
public:
    explicit DataSource(const TW_IDENTITY& identity) : m_identity(identity) {}
    virtual ~DataSource() = default;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const TW_IDENTITY& Identity() const { return m_identity; }
    int State() const { return m_state; }
    // The condition code of the last failure, for DAT_STATUS.
    TW_UINT16 Condition() const { return m_condition; }

    // The source manager's requests for this source; `data` is the request's record.
    TW_UINT16 Request(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

    // Called once the source manager opened the source (state 4) and before it is destroyed.
    virtual TW_UINT16 Open() { return TWRC_SUCCESS; }
    virtual void Close() {}

    // Queues an event for the application window given at MSG_OPENDSM; any thread.
    void PostEvent(TW_UINT16 message);

protected:
    // What a subclass supplies.
    // A code to answer a request with before the source does its work; nothing to go on.
    virtual std::optional<TW_UINT16> Intercept(TW_UINT32, TW_UINT16, TW_UINT16) { return std::nullopt; }
    virtual TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY& cap);
    // Shows the source's dialog (ShowUI 1) or starts a scan at once (ShowUI 0).
    virtual TW_UINT16 Enable(const TW_USERINTERFACE& ui) = 0;
    virtual void Disable() = 0;
    // The count of images still pending after the current one ends; 0xFFFF for "unknown, more".
    virtual TW_UINT16 PendingAfterEnd() { return 0; }
    // Gives the next image into the slot when the current one ended with more pending.
    virtual void NextImage() {}

    // The values a capability may take; an empty list leaves only the current value.
    virtual std::vector<TW_UINT32> Offered(TW_UINT16 cap) const;
    virtual bool Accepts(TW_UINT16 cap, TW_UINT32 value) const;

    TW_UINT16 Fail(TW_UINT16 condition) {
        m_condition = condition;
        return TWRC_FAILURE;
    }
    // Hands a finished scan to the transfer requests (any thread).
    void SetImage(ScannedImage image);
    bool HasImage() const;
    // The rows of the last image ended, for the next scan to fill (any thread).
    std::vector<uint8_t> TakeSpareRows();
    // Forgets the queued events and the image not yet transferred.
    void DropEvents();
    CapabilitySet& Caps() { return m_caps; }
    const CapabilitySet& Caps() const { return m_caps; }
    void SetupMemorySizes(TW_UINT32 min, TW_UINT32 max, TW_UINT32 preferred) {
        m_memMin = min, m_memMax = max, m_memPreferred = preferred;
    }
    // The stride a memory transfer reports; 0 for the row length on 4 bytes.
    void SetMemoryStride(uint32_t stride) { m_memStride = stride; }

private:
    friend class SourceManager;
    TW_UINT16 ProcessEvent(TW_EVENT& event);
    TW_UINT16 ImageInfo(TW_IMAGEINFO& info);
    TW_UINT16 NativeTransfer(TW_HANDLE& out);
    TW_UINT16 SetupMemory(TW_SETUPMEMXFER& setup);
    TW_UINT16 MemoryTransfer(TW_IMAGEMEMXFER& xfer);
    TW_UINT16 EndTransfer(TW_PENDINGXFERS& pending);
    TW_UINT16 Current(TW_UINT16 cap, TW_UINT32& value) const;
    void Store(TW_UINT16 cap, TW_UINT32 value);
    const ScannedImage* TransferImage();

    TW_IDENTITY m_identity;
    int m_state = 4;
    TW_UINT16 m_condition = TWCC_SUCCESS;
    void* m_parent = nullptr;
    CapabilitySet m_caps;
    TW_UINT32 m_memMin = 16 * 1024, m_memMax = 0xFFFFFFFF, m_memPreferred = 1024 * 1024;
    uint32_t m_memStride = 0;
    TW_UINT32 m_rowsSent = 0;

    mutable std::mutex m_lock;  // the image slot and the posted events, shared with workers
    std::optional<ScannedImage> m_ready;
    std::optional<ScannedImage> m_transferring;  // user-interface thread only
    std::vector<uint8_t> m_spare;
    std::deque<std::pair<uint32_t, TW_UINT16>> m_events;
};

}  // namespace twain
