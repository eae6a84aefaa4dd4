/*
 * Drives a TWAIN source through the states of the protocol and saves the pictures it delivers as
 * files. m_state holds the protocol's number: 1 nothing loaded, 2 manager loaded, 3 manager open,
 * 4 source open, 5 source enabled, 6 image ready, 7 transferring. Callers go up through
 * OpenSourceManager, GetSourceNames, OpenSource and EnableSource, then feed window messages to
 * ProcessEvent, which runs the transfer loop when an image is ready. Saved paths gather in
 * m_acquired until TakeAcquiredFiles collects them. Shutdown goes back down the same states.
 */
#include "Import/TwainSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemNames.h"
#include "Foundation/FileVersion.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/NameAliases.h"
#include "Foundation/NumberFormat.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "Import/TwainImage.h"
#include "Metadata/ExifMetadata.h"
#include "PlugIns/PlugInManager.h"
#include "Twain/Containers.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

// The source keeps a pending transfer only while it says so: past this many ends of a source that
// keeps answering "more", its transfers are reset instead.
constexpr int kMaxPendingEnds = 64;
constexpr size_t kMaxSources = 1000;

// The field is cleared first and the text cut one byte short of its size, so a terminating zero
// remains.
void CopyText(TW_STR32& field, const std::wstring& text) {
    std::memset(field, 0, sizeof(TW_STR32));
    const std::string cut = win::TruncateUtf8(win::WideToUtf8(text), sizeof(TW_STR32) - 1);
    std::memcpy(field, cut.data(), cut.size());
}

// A scan is taken when it is scanned: the file carries that moment (local time) as its date/time
// original and digitized, so the catalog dates it like a camera's picture and the calendar shows
// the scan's day. A format that holds no EXIF keeps the file as encoded; a write that fails leaves
// the encoded file whole, for the picture matters more than its date.
void StampScanTime(const std::wstring& path, const SYSTEMTIME& when) {
    constexpr uint16_t kDateTimeOriginalTag = 36867, kDateTimeDigitizedTag = 36868;
    if (CanWriteExif(path.c_str()) != 1) return;
    char text[64];
    // EXIF dates have a fixed width with colons in the date too, such as 2024:03:05 09:07:00.
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", when.wYear, when.wMonth, when.wDay, when.wHour,
                  when.wMinute, when.wSecond);
    ExifMetadata table;
    for (const uint16_t tag : {kDateTimeOriginalTag, kDateTimeDigitizedTag})
        table.AddEntry(new ExifMetadataItem(tag, md::kAscii, text, -1));
    table.Sort();
    WriteExifMetadata(path.c_str(), 0, table, nullptr, nullptr);
}

// The length is bounded by the field, since a source may fill it without a terminating zero.
std::wstring TextOf(const TW_STR32& field) { return win::Utf8ToWide({field, strnlen(field, sizeof(TW_STR32))}); }

std::wstring VersionText(CFileVersionInfo& info, int (CFileVersionInfo::*get)(wchar_t*, int)) {
    wchar_t buffer[256] = {};
    (info.*get)(buffer, int(sizeof buffer) - 2);
    return buffer;
}

// Clearing the handle makes a second call on the same capability do nothing.
void FreeContainer(TW_CAPABILITY& cap) {
    if (cap.hContainer) GlobalFree(cap.hContainer);
    cap.hContainer = nullptr;
}

void DeleteFile(const std::wstring& path) { std::remove(win::WideToUtf8(path).c_str()); }

}  // namespace

// Fills in the identity that goes with every call to the manager. No manager is loaded here; that
// waits for OpenSourceManager.
CTwainSession::CTwainSession(CDataManager* dataManager, OptionsPtr<CBrowserOptions> browserOptions,
                             DSMENTRYPROC entry)
    : m_givenEntry(entry), m_dataManager(dataManager), m_browserOptions(std::move(browserOptions)) {
    CFileVersionInfo version(static_cast<void*>(nullptr));
    WORD numbers[4] = {};
    version.GetProductVersion(&numbers[0], &numbers[1], &numbers[2], &numbers[3]);
    // The manager assigns the real id when it is opened.
    m_app.Id = 0;
    m_app.Version.MajorNum = numbers[0];
    m_app.Version.MinorNum = numbers[1];
    m_app.Version.Language = 13;
    m_app.Version.Country = 2;
    CopyText(m_app.Version.Info, VersionText(version, &CFileVersionInfo::GetProductVersionText));
    m_app.ProtocolMajor = 1;
    m_app.ProtocolMinor = 8;
    m_app.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyText(m_app.Manufacturer, VersionText(version, &CFileVersionInfo::GetCompanyName));
    const std::wstring product = VersionText(version, &CFileVersionInfo::GetProductName);
    CopyText(m_app.ProductFamily, product);
    CopyText(m_app.ProductName, product);
}

CTwainSession::~CTwainSession() {
    // Closing needs the entry point, so it must run before FreeManager drops it.
    Shutdown();
    FreeManager();
    std::free(m_encodeParams);
}

// Falls back to state 1 even if the shutdown was refused halfway, because without an entry point
// no higher state can be left in order.
void CTwainSession::FreeManager() {
    if (m_state > 1) m_state = 1;
    m_loaded = {};
    m_entry = nullptr;
}

// A null destination addresses the manager itself. Without an entry point the call fails like a
// refused one, so callers need one check.
TW_UINT16 CTwainSession::Manager(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return m_entry ? m_entry(&m_app, nullptr, DG_CONTROL, dat, msg, data) : TWRC_FAILURE;
}

TW_UINT16 CTwainSession::Source(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    // The index is set only by OpenSource, inside the list.
    if (!m_entry || m_sourceIndex < 0 || size_t(m_sourceIndex) >= m_sources.size()) return TWRC_FAILURE;
    // The destination is the stored identity that was passed to MSG_OPENDS, not a copy, so it
    // includes whatever the manager wrote into it on opening.
    return m_entry(&m_app, &m_sources[size_t(m_sourceIndex)], group, dat, msg, data);
}

bool CTwainSession::OpenSourceManager(ITwainParentWindow* parent) {
    // An entry point given to the constructor wins over a manager path, and the path over the
    // linked manager. State 2 skips this part, so a manager that refused to open can be tried
    // again without loading it twice.
    if (m_state == 1) {
        if (m_givenEntry) {
            m_entry = m_givenEntry;
        } else if (!m_managerPath.empty()) {
            m_loaded = twain::LoadedManager::Load(win::WideToUtf8(m_managerPath));
            m_entry = m_loaded.Entry();
        } else {
            m_entry = twain::LinkedEntry();
        }
        if (!m_entry) {
            FreeManager();
            return false;
        }
        m_state = 2;
    }
    // A manager already open counts as success, and the parent passed this time is not taken.
    if (m_state != 2) return true;
    void* handle = parent ? parent->GetHandle() : nullptr;
    // The protocol wants the address of the window handle here, not the handle itself.
    if (Manager(DAT_PARENT, MSG_OPENDSM, &handle) != TWRC_SUCCESS) return false;
    m_parent = parent;
    m_parentHandle = handle;
    m_state = 3;
    return true;
}

// Appends to names, in the order of m_sources, so a name's place among those added is the index
// OpenSource expects. Before state 3 nothing is added.
void CTwainSession::GetSourceNames(std::vector<std::wstring>& names) {
    if (m_state < 3) return;
    if (!m_sourcesLoaded) {
        // A manager that never reaches the end of its list stops being asked at some point.
        TW_IDENTITY identity{};
        for (TW_UINT16 rc = Manager(DAT_IDENTITY, MSG_GETFIRST, &identity);
             rc == TWRC_SUCCESS && m_sources.size() < kMaxSources; rc = Manager(DAT_IDENTITY, MSG_GETNEXT, &identity))
            m_sources.push_back(identity);
        // Set even when the list came back empty, so the manager is asked once per session object.
        m_sourcesLoaded = 1;
    }
    for (const TW_IDENTITY& source : m_sources) names.push_back(TextOf(source.ProductName));
}

// Needs the list read by GetSourceNames, as the index points into it.
bool CTwainSession::OpenSource(int index) {
    if (m_state != 3 || !m_sourcesLoaded || index < 0 || size_t(index) >= m_sources.size()) return false;
    if (Manager(DAT_IDENTITY, MSG_OPENDS, &m_sources[size_t(index)]) != TWRC_SUCCESS) return false;
    // The index must be set before the negotiation, since Source finds its destination through it.
    m_sourceIndex = index;
    m_state = 4;
    // Capabilities are settled in state 4, between opening and enabling, which is where the
    // protocol lets an application set them.
    NegotiateCapabilities();
    return true;
}

// A refusal leaves the state as it was, so the call can be repeated.
bool CTwainSession::CloseSource() {
    if (m_state < 4 || m_sourceIndex < 0) return false;
    if (Manager(DAT_IDENTITY, MSG_CLOSEDS, &m_sources[size_t(m_sourceIndex)]) != TWRC_SUCCESS) return false;
    m_state = 3;
    return true;
}

bool CTwainSession::EnableSource() {
    if (m_state == 4) {
        // The source shows its own dialog (1), not modal (0), with the parent's window as owner.
        TW_USERINTERFACE ui{1, 0, m_parentHandle};
        const TW_UINT16 rc = Source(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
        // Check-status: enabled, with the source's own choice of how its dialog shows.
        if (rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS) {
            m_state = 5;
            // The parent takes no input while the source's dialog is up; DisableSource gives it
            // back.
            if (m_parent) m_parent->EnableWindow(false);
        }
    }
    // A source that was already enabled also reports true, without a second call.
    return m_state >= 5;
}

bool CTwainSession::DisableSource() {
    if (m_state < 5) return false;
    // Done before the source is asked, so a refusal does not leave the window locked.
    if (m_parent) m_parent->EnableWindow(true);
    TW_USERINTERFACE ui{1, 0, m_parentHandle};
    if (Source(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) != TWRC_SUCCESS) return false;
    m_state = 4;
    return true;
}

// Returns true when the message belonged to the source, and the caller should then not dispatch it
// itself.
bool CTwainSession::ProcessEvent(const TW_WINMSG& message, CTwainCallback* callback) {
    if (m_state < 4) return false;
    // The event takes a pointer that is not const, so the source gets a copy of the caller's
    // message.
    TW_WINMSG copy = message;
    TW_EVENT event{&copy, MSG_NULL};
    const TW_UINT16 rc = Source(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    if (rc != TWRC_DSEVENT) return false;
    if (event.TWMessage == MSG_XFERREADY) {
        // The transfer runs inside this call: it returns after the loop has saved its images or
        // given up.
        m_state = 6;
        TransferImages();
    } else if (event.TWMessage == MSG_CLOSEDSREQ) {
        // Disabled before the callback runs, so the callback finds the parent window usable. The
        // source itself stays open.
        DisableSource();
        if (callback) callback->OnTwainSourceClosed(m_imagesReceived);
    }
    return true;
}

void CTwainSession::Shutdown() {
    // A source still holding transfers (a failed image) is disabled only once they are ended.
    if (m_state >= 6) EndPendingTransfers();
    DisableSource();
    // Tried even if disabling was refused. Each step checks the state again, so a session that got
    // only partway up is taken down from there.
    if (m_state >= 4) CloseSource();
    if (m_state >= 3 && Manager(DAT_PARENT, MSG_CLOSEDSM, &m_parentHandle) == TWRC_SUCCESS) m_state = 2;
}

// Takes ownership of the block, which must come from malloc because it ends in std::free. Passing
// the block already held keeps it.
void CTwainSession::SetEncodeParams(void* block) {
    if (block != m_encodeParams) std::free(m_encodeParams);
    m_encodeParams = block;
}

void CTwainSession::TakeAcquiredFiles(std::vector<std::wstring>& files) {
    files = std::move(m_acquired);
    // A vector that was moved from is in an unspecified state, so it is emptied explicitly for the
    // next scan.
    m_acquired.clear();
}

void CTwainSession::NegotiateCapabilities() {
    TW_CAPABILITY count{CAP_XFERCOUNT, TWON_DONTCARE16, nullptr};
    // The size is checked because the new count is written straight into the source's own
    // container, which is then sent back.
    if (Source(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &count) == TWRC_SUCCESS && count.ConType == TWON_ONEVALUE &&
        GlobalSize(count.hContainer) >= sizeof(TW_ONEVALUE)) {
        if (auto* value = static_cast<uint8_t*>(GlobalLock(count.hContainer))) {
            const TW_UINT32 all = 0xFFFFFFFF;  // -1: every image the user scans
            // Copied bytewise, as Item need not be aligned. A source reading the low 16 bits also
            // sees -1.
            std::memcpy(value + offsetof(TW_ONEVALUE, Item), &all, sizeof all);
            // Unlocked before the set, as the source locks the block itself.
            GlobalUnlock(count.hContainer);
            Source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &count);
        }
    }
    FreeContainer(count);

    TW_UINT16 mechanism = TWSX_NATIVE;
    // Without agreement the result is dropped in favour of native transfer. The number after each
    // list is an index into it, not a value: for the bit depth below, 3 selects 8.
    m_xferMech = NegotiateCapability(ICAP_XFERMECH, {TWSX_NATIVE, TWSX_MEMORY}, 0, mechanism) ? mechanism : TWSX_NATIVE;
    NegotiateCapability(ICAP_COMPRESSION, {0, 1, 5}, 2, m_compression);
    m_invert = 0;
    NegotiateCapability(ICAP_PIXELTYPE, {TWPT_BW, TWPT_GRAY, TWPT_RGB, TWPT_CMYK, TWPT_PALETTE}, 2, m_pixelType);
    // Follows the pixel type, because the depths a source offers depend on the type currently set.
    NegotiateCapability(ICAP_BITDEPTH, {1, 2, 4, 8, 16, 24, 48}, 3, m_bitDepth);
    m_bitOrderDone = 1;
    NegotiateCapability(ICAP_BITORDER, {TWBO_LSBFIRST, TWBO_MSBFIRST}, 0, m_bitOrder);
}

// Settles one capability on a value both sides know and returns whether it was agreed. On failure
// out usually holds the preferred value, so a caller that ignores the result still has something
// to use.
bool CTwainSession::NegotiateCapability(TW_UINT16 capId, const std::vector<TW_UINT16>& candidates, int preferred,
                                        TW_UINT16& out) {
    const TW_UINT16 preferredValue = candidates.at(size_t(preferred));
    TW_CAPABILITY cap{capId, TWON_DONTCARE16, nullptr};
    const TW_UINT16 rc = Source(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap);
    if (rc != TWRC_SUCCESS) {
        FreeContainer(cap);
        out = preferredValue;
        return rc == TWRC_13;
    }
    const auto offered = [&](TW_UINT32 item) {
        // The range is tested before narrowing, or 0x10001 would pass for 1.
        return item <= 0xFFFF && std::find(candidates.begin(), candidates.end(), TW_UINT16(item)) != candidates.end();
    };
    twain::Container container;
    switch (cap.ConType) {
    case TWON_ENUMERATION: {
        const bool read = twain::ReadContainer(TWON_ENUMERATION, cap.hContainer, container);
        FreeContainer(cap);
        std::vector<TW_UINT32> common;
        if (read)
            for (TW_UINT32 item : container.items)
                if (offered(item)) common.push_back(item);
        if (common.empty()) {
            out = preferredValue;
            return false;
        }
        // If a source offers depths 1, 8, 24 and 32, the common list is 1, 8, 24; a preferred 8
        // makes index 1 current. Without the preferred value the first common one is taken, in the
        // source's order.
        const auto at = std::find(common.begin(), common.end(), TW_UINT32(preferredValue));
        const auto current = TW_UINT32(at == common.end() ? 0 : at - common.begin());
        TW_CAPABILITY set{capId, TWON_ENUMERATION,
                          twain::AllocContainer(twain::Enumeration(container.itemType, common, current, 0))};
        const TW_UINT16 setCode = set.hContainer ? Source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &set) : TWRC_FAILURE;
        FreeContainer(set);
        // Set before the answer is examined, so after a failure or check-status out still names
        // the value asked for, while the result says it was not confirmed.
        out = TW_UINT16(common[current]);
        if (setCode == TWRC_SUCCESS) return true;
        if (setCode == TWRC_FAILURE || setCode == TWRC_CHECKSTATUS) return false;
        out = preferredValue;
        return setCode == TWRC_13;
    }
    case TWON_ONEVALUE: {
        const bool read = twain::ReadContainer(TWON_ONEVALUE, cap.hContainer, container);
        FreeContainer(cap);
        // A single value is accepted as it stands and nothing is set. The read must succeed first,
        // or items could be empty.
        if (read && offered(container.items[0])) {
            out = TW_UINT16(container.items[0]);
            return true;
        }
        out = preferredValue;
        return false;
    }
    default:
        // Arrays and ranges are not chosen from.
        FreeContainer(cap);
        // Here out keeps whatever it held before the call.
        return false;
    }
}

// Ends the current image and learns how many follow: any count but 0 keeps state 6, and 0 returns
// to state 5. On refusal neither pending nor the state changes.
bool CTwainSession::EndTransfer(TW_UINT16& pending) {
    TW_PENDINGXFERS end{};
    if (Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &end) != TWRC_SUCCESS) return false;
    pending = end.Count;
    m_state = pending != 0 ? 6 : 5;
    return true;
}

bool CTwainSession::EndPendingTransfers() {
    // Starts at 1 so that the loop asks at least once.
    TW_UINT16 pending = 1;
    for (int i = 0; i < kMaxPendingEnds && pending != 0; ++i)
        if (!EndTransfer(pending)) break;
    // Below 6, the last end reported nothing left, and no reset is needed.
    if (m_state < 6) return true;
    TW_PENDINGXFERS reset{};
    if (Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset) != TWRC_SUCCESS) return false;
    m_state = 5;
    return true;
}

void CTwainSession::TransferImages() {
    m_state = 7;
    // Kept across the loop and passed by reference, so a decision made on one name clash can hold
    // for the following images.
    int policy = kClashUndecided;
    for (;;) {
        TW_IMAGEINFO info{};
        TW_UINT16 pending = 0;
        if (Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) {
            EndTransfer(pending);
            return;
        }
        // Samples of 16 bits, grey or colour, go through memory transfer; everything else comes as
        // a native bitmap.
        const bool memory = (info.SamplesPerPixel == 1 && info.BitsPerSample[0] == 16) || info.BitsPerPixel == 48;
        CDIBPtr image;
        if (memory) {
            image = MemoryTransfer(info);
        } else {
            bool ended = false;
            image = NativeTransfer(info, ended);
            // NativeTransfer has already ended this image, and a second end would count against
            // the next one.
            if (ended) return;
        }
        // A dropped image ends the call before MSG_ENDXFER: state 7 stays for the next XFERREADY
        // or the shutdown.
        if (image.IsNull()) return;
        if (image->GetBitCount() == 48) {
            image = twainimage::WidenTo64(image);
            if (image.IsNull()) return;
        }
        const bool saved = SaveImage(image, policy);
        // Frees the picture before the next one is fetched, so two large scans are not held at
        // once.
        image.Release();
        if (!EndTransfer(pending)) return;
        m_imagesReceived = 1;
        // A failed save stops the loop even if more images wait; the state is then 6, and Shutdown
        // ends those transfers.
        if (!saved || pending == 0) return;
    }
}

// ended tells the caller that MSG_ENDXFER was already sent here. An empty image with ended false
// means the transfer is still open.
CDIBPtr CTwainSession::NativeTransfer(const TW_IMAGEINFO& info, bool& ended) {
    TW_HANDLE block = nullptr;
    const TW_UINT16 rc = Source(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &block);
    if (!block) {
        TW_UINT16 pending = 0;
        EndTransfer(pending);
        ended = true;
        return {};
    }
    // The header comes from the source: it is checked against its block before an image points
    // into it.
    CDIBPtr image;
    if (twainimage::NativeDibFits(block)) image = GetDIBManager()->CreateDIBFromGlobal(block);
    // The application owns the block: an image made from it takes it over, and otherwise it must
    // be freed here.
    if (image.IsNull()) GlobalFree(block);
    // Any code but done, such as a cancel, drops the image even if a block came with it.
    if (rc != TWRC_XFERDONE) return {};
    if (image.IsNull()) {
        TW_UINT16 pending = 0;
        EndTransfer(pending);
        ended = true;
        return {};
    }
    return twainimage::FixupImage(info, image);
}

// Fetches the image in strips through one reused block and gathers them in a buffer of the full
// size. A 16-bit grey image of 1000 x 800 has rows of 2000 bytes; a preferred block of 65536 holds
// 32 of them, so 25 full strips bring it in.
CDIBPtr CTwainSession::MemoryTransfer(const TW_IMAGEINFO& info) {
    TW_SETUPMEMXFER setup{};
    if (Source(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) return {};
    const twainimage::MemoryLayout layout = twainimage::LayoutOf(info);
    // A block larger than the image (or the source's minimum) would hold nothing more.
    const uint64_t bufferSize = std::min<uint64_t>(setup.Preferred ? setup.Preferred : setup.MinBufSize,
                                                   std::max<uint64_t>(layout.Size(), setup.MinBufSize));
    if (bufferSize == 0 || bufferSize > twainimage::kMaxImageBytes || layout.Size() == 0 ||
        bufferSize / layout.stride == 0)
        return {};
    // Zeroed, so rows a source never delivers before saying it is done are defined.
    auto* bits = static_cast<uint8_t*>(std::calloc(1, size_t(layout.Size())));
    if (!bits) return {};
    const HGLOBAL block = GlobalAlloc(GHND, SIZE_T(bufferSize));
    auto* memory = static_cast<uint8_t*>(GlobalLock(block));
    bool done = false;
    uint64_t received = 0;
    while (memory) {
        std::memset(memory, 0, size_t(bufferSize));
        TW_IMAGEMEMXFER xfer{};
        xfer.Compression = TWCP_NONE;
        xfer.BytesPerRow = TW_UINT32(layout.stride);
        xfer.Columns = TW_UINT32(info.ImageWidth);
        xfer.Rows = TW_UINT32(bufferSize / layout.stride);
        xfer.XOffset = 0;
        xfer.YOffset = TW_UINT32(received);
        xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, TW_UINT32(bufferSize), memory};
        const TW_UINT16 rc = Source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
        if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
        // What the source says it wrote must lie inside the block it was given, each row must hold
        // the copy, and the rows must fit the image, where the source says they go as well.
        const uint64_t stride = xfer.BytesPerRow, written = xfer.BytesWritten;
        if (written > bufferSize || (written != 0 && stride < layout.copyLength)) break;
        // Counts whole rows by the source's own stride; a partial row at the end is not taken.
        const uint64_t rows = stride ? written / stride : 0;
        if (received + rows > layout.rows || uint64_t(xfer.YOffset) + rows > layout.rows) break;
        // The source's rows may be padded differently from ours, so they are copied one by one,
        // placed in order of arrival.
        for (uint64_t r = 0; r < rows; ++r)
            std::memcpy(bits + (received + r) * layout.stride, memory + r * stride, size_t(layout.copyLength));
        received += rows;
        if (rc == TWRC_XFERDONE) {
            done = true;
            break;
        }
        // A block that brings nothing would be asked for again and again.
        if (rows == 0) break;
    }
    if (block) {
        if (memory) GlobalUnlock(block);
        GlobalFree(block);
    }
    // A transfer that stopped early is discarded whole, not kept as a partial picture.
    if (!done) {
        std::free(bits);
        return {};
    }
    // bits belongs to MemoryImage from here on, whether or not an image results.
    return twainimage::MemoryImage(info, layout, bits);
}

// Encodes to a temporary file first and moves it to its final name last, so an encoding that fails
// never shows up in the target folder under the scan's name. On each failure after the temporary
// file exists, it is deleted.
bool CTwainSession::SaveImage(const CDIBPtr& image, int& policy) {
    // Taken before the encoding, which may last a while.
    SYSTEMTIME scanned{};
    GetLocalTime(&scanned);
    CPlugInManager* plugIns = GetImagePlugInManager();
    wchar_t extension[16] = {};
    if (!plugIns || !plugIns->GetDefaultExtension(m_format, extension, 16) || !extension[0]) return false;
    // The temporary file is made exclusively and takes its extension by a rename that replaces
    // nothing, so no name of it is ever free for another program to take in between.
    std::wstring temp;
    for (int attempt = 0; attempt < 16 && temp.empty(); ++attempt) {
        wchar_t made[MAX_PATH] = {};
        if (!MakeTempFileName(made, L"vyk")) return false;
        std::wstring named = std::wstring(made) + L"." + extension;
        const NameAttempt moved = TryMoveFile(made, named);
        // kTaken means this call got the new name. Otherwise the file just made is deleted, and a
        // name held by another file leads to a fresh attempt, up to 16.
        if (moved == NameAttempt::kTaken) temp = std::move(named);
        else DeleteFile(made);
        if (moved == NameAttempt::kFailed) return false;
    }
    if (temp.empty()) return false;
    if (EncodeDIB(image, m_format, m_encodeParams, temp.c_str(), nullptr, nullptr) != 0) {
        DeleteFile(temp);
        return false;
    }
    StampScanTime(temp, scanned);
    DirEntryRefCountPtr item = m_dataManager ? m_dataManager->GetDirEntry(temp) : DirEntryRefCountPtr();
    if (item.IsNull() || !item->Exists(false)) {
        DeleteFile(temp);
        return false;
    }
    // The name can draw on the item's data, so the encoded file must exist by now. The counter
    // advances even if the image is later skipped or cancelled.
    const std::wstring base = AcquireBaseName(m_nameTemplate, item, m_counter++, m_browserOptions);
    // The entry describes the temporary path, which is about to vanish, so it is removed before
    // the move.
    m_dataManager->RemoveDirEntry(item, false, false);
    item = {};
    std::wstring target = m_folder.substr(0, MAX_PATH);
    if (target.empty() || target.back() != L'/') target += L'/';
    target += base + L"." + extension;
    int cancel = 0, skip = 0;
    if (!ResolveNameClash(policy, target, m_clashQuestion, cancel, skip) || cancel) {
        DeleteFile(temp);
        return false;
    }
    // A skipped image counts as saved, so the loop goes on to the next scan, but it does not join
    // the acquired files.
    if (skip) return std::remove(win::WideToUtf8(temp).c_str()) == 0;
    // Never over a file: one that took the name meanwhile makes this one take the next free name.
    if (!MakeAlternateFileName(target, [&](const std::wstring& path) { return TryMoveFile(temp, path); })) {
        DeleteFile(temp);
        return false;
    }
    // Recorded after the move, when target holds the name the file really got.
    m_acquired.push_back(target);
    return true;
}
