/*
 * Drives one SANE scanner as a TWAIN source. Open starts a worker thread, and opening, scanning
 * and closing the device run there as queued jobs, one at a time in the order given. Scan hands
 * its job copies of the settings and capabilities; the worker packs the frames into one image,
 * stores it with SetImage and posts MSG_XFERREADY. m_busy admits one scan at a time, and Close and
 * Disable set m_cancel to end a read early. The result also goes to the listener as a ScanOutcome.
 */
#include "Twain/SaneSource.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <future>
#include <strings.h>

namespace twain {
namespace {

// One read asks for at most this much, so a cancel is seen between reads.
constexpr SANE_Int kReadChunk = 1 << 20;

// Ignores case, so "gray" and "Gray" name the same mode.
bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Option 0 of a SANE device holds the number of options, itself included. A failed read counts as
// none, so every lookup by name then finds nothing.
SANE_Int OptionCount(SANE_Handle handle) {
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return 0;
    return count;
}

// Returns the option's index, or -1 with descriptor left as it was, so callers test the index
// before they touch the descriptor.
SANE_Int FindOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor*& descriptor) {
    const SANE_Int count = OptionCount(handle);
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0) {
            descriptor = d;
            return i;
        }
    }
    return -1;
}

// A single number option (int or fixed); false when it is missing, inactive or an array.
bool SetNumber(SANE_Handle handle, const char* name, double value) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int index = FindOption(handle, name, d);
    // The size test admits exactly one word. For an array option the backend would read past the
    // single word passed below.
    if (index < 0 || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap) ||
        d->size != SANE_Int(sizeof(SANE_Word)))
        return false;
    SANE_Word word = 0;
    // Integers are rounded, so 299.6 is sent as 300; fixed-point values carry 16 fractional bits,
    // so 1.5 is sent as 98304.
    if (d->type == SANE_TYPE_INT) word = SANE_Word(std::lround(value));
    else if (d->type == SANE_TYPE_FIXED) word = SANE_FIX(value);
    else return false;
    // No info flags are requested, so a value the backend adjusts is not noticed here;
    // ScanOnWorker reads the resolution back for that.
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

// Writes value only on success, so a caller can preset it with a fallback, as ScanOnWorker does
// with the resolution it asked for.
bool GetNumber(SANE_Handle handle, const char* name, double& value) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int index = FindOption(handle, name, d);
    if (index < 0 || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size != SANE_Int(sizeof(SANE_Word))) return false;
    SANE_Word word = 0;
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD) return false;
    if (d->type == SANE_TYPE_INT) value = word;
    else if (d->type == SANE_TYPE_FIXED) value = SANE_UNFIX(word);
    else return false;
    return true;
}

bool SetString(SANE_Handle handle, const char* name, const std::string& value) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int index = FindOption(handle, name, d);
    // The option's size includes the terminating zero, so the text must be shorter: a size of 6
    // takes "Color" but no six-letter name.
    if (index < 0 || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0 ||
        value.size() >= size_t(d->size))
        return false;
    // The buffer has the option's full size, not the text's, because the backend may access all of
    // it; the zero fill ends the string.
    std::vector<char> text(size_t(d->size), '\0');
    std::memcpy(text.data(), value.data(), value.size());
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD;
}

double Number(const SANE_Option_Descriptor* d, SANE_Word word) {
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

// The extent of a number option: its range, or the ends of its word list.
bool Extent(SANE_Handle handle, const char* name, double& min, double& max) {
    const SANE_Option_Descriptor* d = nullptr;
    if (FindOption(handle, name, d) < 0) return false;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        min = Number(d, d->constraint.range->min);
        max = Number(d, d->constraint.range->max);
        return true;
    }
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list &&
        d->constraint.word_list[0] > 0) {
        // Element 0 is the length and the values start at 1: {3, 300, 75, 150} gives 75 to 300.
        // The scan over all of them means the list need not be sorted.
        min = max = Number(d, d->constraint.word_list[1]);
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i) {
            min = std::min(min, Number(d, d->constraint.word_list[i]));
            max = std::max(max, Number(d, d->constraint.word_list[i]));
        }
        return true;
    }
    return false;
}

// Runs once, in the job that opens the device. An option that is missing or has another kind of
// constraint leaves its field at the default, which the other methods read as "not known".
SaneOptions ReadOptions(SANE_Handle handle) {
    SaneOptions options;
    const SANE_Option_Descriptor* d = nullptr;
    if (FindOption(handle, SANE_NAME_SCAN_MODE, d) >= 0 && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* mode = d->constraint.string_list; mode && *mode; ++mode)
            options.modes.emplace_back(*mode);
    if (FindOption(handle, SANE_NAME_BIT_DEPTH, d) >= 0 && d->constraint_type == SANE_CONSTRAINT_WORD_LIST &&
        d->constraint.word_list)
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i) options.depths.push_back(d->constraint.word_list[i]);
    double min = 0, max = 0;
    if (Extent(handle, SANE_NAME_SCAN_RESOLUTION, min, max)) {
        // Rounded inwards so that both whole numbers lie within the device's range: 50.5 to 600.9
        // becomes 51 to 600.
        options.minResolution = int(std::ceil(min));
        options.maxResolution = int(max);
    }
    if (Extent(handle, SANE_NAME_SCAN_BR_X, min, max)) options.maxWidth = max;
    if (Extent(handle, SANE_NAME_SCAN_BR_Y, min, max)) options.maxHeight = max;
    return options;
}

std::string ModeOf(SANE_Handle handle) {
    const SANE_Option_Descriptor* d = nullptr;
    const SANE_Int index = FindOption(handle, SANE_NAME_SCAN_MODE, d);
    if (index < 0 || d->type != SANE_TYPE_STRING || d->size <= 0) return {};
    // One byte more than the option's size, so the text ends even if the backend fills the whole
    // buffer without a zero.
    std::vector<char> text(size_t(d->size) + 1, '\0');
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, text.data(), nullptr) != SANE_STATUS_GOOD) return {};
    return text.data();
}

// Returns 0xFFFF for a mode name it does not know; Open then leaves the pixel type alone, and
// ModeFor passes over that mode.
TW_UINT16 PixelTypeOfMode(const std::string& mode) {
    if (SameName(mode, SANE_VALUE_SCAN_MODE_LINEART) || SameName(mode, "Binary")) return TWPT_BW;
    if (SameName(mode, SANE_VALUE_SCAN_MODE_GRAY) || SameName(mode, "Grey")) return TWPT_GRAY;
    if (SameName(mode, SANE_VALUE_SCAN_MODE_COLOR) || SameName(mode, "Colour")) return TWPT_RGB;
    return 0xFFFF;
}

}  // namespace

// Checks what the backend reports before any memory is sized from it. A height of -1 means unknown
// and yields bytes = 0, which ScanOnWorker takes as the sign to grow its buffer while reading.
bool CheckFrameLayout(const FrameLayout& layout, uint64_t& bytes) {
    if (layout.depth != 1 && layout.depth != 8 && layout.depth != 16) return false;
    if (layout.channels != 1 && layout.channels != 3) return false;
    if (layout.pixelsPerLine <= 0 || layout.bytesPerLine <= 0 || layout.lines < -1) return false;
    const uint64_t needed = ScannedImage::RowBytesFor(uint64_t(layout.pixelsPerLine),
                                                      uint64_t(layout.depth) * uint64_t(layout.channels));
    if (uint64_t(layout.bytesPerLine) < needed) return false;
    // Multiplied in 64 bits, so the product of two 32-bit figures cannot wrap before it meets the
    // cap: 7440 bytes by 3508 lines is 26,099,520.
    bytes = layout.lines < 0 ? 0 : uint64_t(layout.bytesPerLine) * uint64_t(layout.lines);
    return bytes <= kMaxScanBytes;
}

// A null handle means the device is not open. Jobs on the worker are what set, use and clear it.
struct SaneSource::Device {
    SANE_Handle handle = nullptr;
};

SaneSource::SaneSource(const TW_IDENTITY& identity, std::string device)
    : DataSource(identity), m_name(std::move(device)) {
    SetupMemorySizes(16 * 1024, 0xFFFFFFFF, 1024 * 1024);
}

// Close joins the worker; destroying a std::thread that is still joinable would end the program.
SaneSource::~SaneSource() { Close(); }

void SaneSource::Run(std::function<void()> job) {
    {
        std::lock_guard lock(m_jobsLock);
        m_jobs.push_back(std::move(job));
    }
    m_jobsChanged.notify_all();
}

void SaneSource::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_jobsLock);
            // m_stop alone does not end the loop: the worker leaves only once the queue is empty,
            // so the closing job queued before the stop still runs.
            m_jobsChanged.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs outside the lock, so other threads can queue jobs during a long scan.
        job();
    }
}

// Blocks until the job has answered. That keeps the locals it captures by reference alive, and
// makes m_options and m_settings ready to read once the wait is over.
TW_UINT16 SaneSource::Open() {
    if (!m_sane.Ready()) return Fail(TWCC_NODS);
    m_device = std::make_unique<Device>();
    m_worker = std::thread([this] { Work(); });
    std::promise<bool> opened;
    Run([&] {
        SANE_Handle handle = nullptr;
        SANE_Status status = SANE_STATUS_INVAL;
        {
            // Opening and closing share this lock with device listing and sane_exit. Reading does
            // not take it, so a long scan does not hold up a listing.
            std::lock_guard lock(SaneListLock());
            status = sane_open(m_name.c_str(), &handle);
        }
        if (status == SANE_STATUS_GOOD) {
            m_device->handle = handle;
            m_options = ReadOptions(handle);
            m_settings.mode = ModeOf(handle);
            double value = 0;
            // A setting the device does not report keeps the value it had.
            if (GetNumber(handle, SANE_NAME_BIT_DEPTH, value)) m_settings.depth = int(value);
            if (GetNumber(handle, SANE_NAME_SCAN_RESOLUTION, value)) m_settings.resolution = int(value);
            if (GetNumber(handle, SANE_NAME_SCAN_TL_X, value)) m_settings.left = value;
            if (GetNumber(handle, SANE_NAME_SCAN_TL_Y, value)) m_settings.top = value;
            if (GetNumber(handle, SANE_NAME_SCAN_BR_X, value)) m_settings.right = value;
            if (GetNumber(handle, SANE_NAME_SCAN_BR_Y, value)) m_settings.bottom = value;
        }
        opened.set_value(status == SANE_STATUS_GOOD);
    });
    if (!opened.get_future().get()) {
        // The handle is still null here, so the closing job skips sane_close and Close just ends
        // the worker.
        Close();
        return Fail(TWCC_OPERATIONERROR);
    }
    // The capabilities start from the state the device was found in.
    if (PixelTypeOfMode(m_settings.mode) != 0xFFFF) Caps().pixelType = PixelTypeOfMode(m_settings.mode);
    Caps().bitDepth = TW_UINT16(m_settings.depth);
    return TWRC_SUCCESS;
}

// The order matters: m_cancel ends a running scan between reads, the closing job waits its turn
// behind it, and m_stop comes last so that the worker still takes that job. After the join a
// repeated call returns at once.
void SaneSource::Close() {
    if (!m_worker.joinable()) return;
    // Enable gave the dialog a reference to this source, so it goes while the worker and the
    // device still exist.
    m_dialog.reset();
    m_cancel = true;
    Run([this] {
        if (m_device && m_device->handle) {
            std::lock_guard lock(SaneListLock());
            sane_close(m_device->handle);
            m_device->handle = nullptr;
        }
    });
    {
        std::lock_guard lock(m_jobsLock);
        m_stop = true;
    }
    m_jobsChanged.notify_all();
    m_worker.join();
}

// Applies from the next Scan on, since a scan already queued holds its own copy. Enable overwrites
// the mode and depth set here from the capabilities.
void SaneSource::SetSettings(const ScanSettings& settings) { m_settings = settings; }

void SaneSource::SetScanListener(std::function<void(const ScanOutcome&)> listener) {
    std::lock_guard lock(m_listenerLock);
    m_listener = std::move(listener);
}

// Calls the listener on the worker thread with the lock held. SetScanListener on another thread
// therefore waits for a call in progress, and the old listener is not called after it returns.
void SaneSource::Report(const ScanOutcome& outcome) {
    std::lock_guard lock(m_listenerLock);
    if (m_listener) m_listener(outcome);
}

// True means only that the scan was queued; its result comes through Report. The exchange on
// m_busy stands last in the test, so a call refused for another reason does not leave the flag
// set.
bool SaneSource::Scan(ScanKind kind) {
    // A page not yet handed over keeps its slot; the next one waits for its MSG_ENDXFER.
    if (!m_worker.joinable() || (kind == ScanKind::Image && HasImage()) || m_busy.exchange(true)) return false;
    // Cleared before the job is queued and not inside it, so a cancel that arrives before the
    // worker starts is kept.
    m_cancel = false;
    Run([this, kind, settings = m_settings, caps = Caps()] {
        ScanOutcome outcome = ScanOnWorker(kind, settings, caps);
        // An image goes to the slot before XFERREADY names it; a cancelled one goes nowhere.
        if (outcome.ok && !m_cancel && kind == ScanKind::Image && outcome.image) {
            // The pixels are moved out and the pointer is dropped, so the listener learns of the
            // scan without its picture; a preview keeps its image in the outcome.
            SetImage(std::move(*outcome.image));
            outcome.image.reset();
            PostEvent(MSG_XFERREADY);
        } else if (kind == ScanKind::Image && !outcome.cancelled && !m_cancel && !m_showsDialog) {
            // Without a dialog to show the failure, the application is asked to close the source.
            PostEvent(MSG_CLOSEDSREQ);
        }
        // Cleared before the report, so a listener can start another scan from within its call.
        m_busy = false;
        Report(outcome);
    });
    return true;
}

// Sets the options, reads frames until the one marked last and packs their rows. ok is set only at
// the very end, so every earlier return stands for an error or a cancel.
ScanOutcome SaneSource::ScanOnWorker(ScanKind kind, const ScanSettings& settings, const CapabilitySet& caps) {
    ScanOutcome outcome;
    outcome.kind = kind;
    SANE_Handle handle = m_device ? m_device->handle : nullptr;
    if (!handle) {
        outcome.error = "The scanner is not open.";
        return outcome;
    }
    // The mode goes first because it can change which other options are active, and SetNumber
    // refuses inactive ones. Failed settings do not stop the scan: the layout is taken from what
    // the device reports, not from what was asked.
    if (!settings.mode.empty()) SetString(handle, SANE_NAME_SCAN_MODE, settings.mode);
    if (caps.pixelType != TWPT_BW) SetNumber(handle, SANE_NAME_BIT_DEPTH, settings.depth);
    int resolution = settings.resolution;
    double left = settings.left, top = settings.top, right = settings.right, bottom = settings.bottom;
    if (kind == ScanKind::Preview) {
        // The whole area at a resolution that gives a picture of about 300 pixels across.
        left = top = 0;
        right = m_options.maxWidth;
        bottom = m_options.maxHeight;
        // Sizes are in millimetres: 215.9 / 25.4 is 8.5 inches, and 300 / 8.5 gives 35, which a
        // device starting at 75 raises to 75. The floor of one inch avoids a division by zero when
        // the width is unknown.
        const double inches = std::max(1.0, m_options.maxWidth / 25.4);
        resolution = std::clamp(int(300 / inches), std::max(1, m_options.minResolution),
                                std::max(1, m_options.maxResolution));
    }
    SetNumber(handle, SANE_NAME_SCAN_RESOLUTION, resolution);
    // An empty or inverted area is not sent; the device keeps the one it has.
    if (right > left && bottom > top) {
        SetNumber(handle, SANE_NAME_SCAN_TL_X, left);
        SetNumber(handle, SANE_NAME_SCAN_TL_Y, top);
        SetNumber(handle, SANE_NAME_SCAN_BR_X, right);
        SetNumber(handle, SANE_NAME_SCAN_BR_Y, bottom);
    }
    double actual = resolution;
    // The device may have settled on a nearby value, and the image should carry the one in effect.
    // If it cannot be read, the requested value stands.
    GetNumber(handle, SANE_NAME_SCAN_RESOLUTION, actual);

    auto image = std::make_shared<ScannedImage>();
    image->resolution = TW_INT16(std::clamp(std::lround(actual), 1L, long(INT16_MAX)));
    std::vector<uint8_t> planes[3];
    bool threePass = false;
    SANE_Status status = sane_start(handle);
    for (bool last = false; status == SANE_STATUS_GOOD && !last;) {
        SANE_Parameters p{};
        // Asked for after sane_start, since before that the figures are only an estimate.
        status = sane_get_parameters(handle, &p);
        if (status != SANE_STATUS_GOOD) break;
        last = p.last_frame != SANE_FALSE;
        const bool rgb = p.format == SANE_FRAME_RGB;
        const bool plane = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        if (!rgb && !plane && p.format != SANE_FRAME_GRAY) {
            outcome.error = "The scanner sends a frame format this source does not read.";
            break;
        }
        FrameLayout layout{p.bytes_per_line, p.pixels_per_line, p.lines, p.depth, rgb ? 3 : 1};
        uint64_t bytes = 0;
        // One-bit planes are refused because the merge at the end copies samples of whole bytes.
        if (!CheckFrameLayout(layout, bytes) || (plane && p.depth == 1)) {
            outcome.error = "The scanner reports an image layout that cannot be read.";
            break;
        }
        // Read the frame whole; a frame without a height grows up to the cap.
        // The rows of the image transferred before, so that a page of the same size needs no new
        // memory; resizing to the size it had touches nothing.
        std::vector<uint8_t> frame = TakeSpareRows();
        // Without a known height the buffer starts at 4 MiB, or at the cap if that is lower.
        frame.resize(bytes != 0 ? size_t(bytes) : size_t(std::min<uint64_t>(kMaxScanBytes, 1 << 22)));
        size_t filled = 0;
        for (;;) {
            if (m_cancel) {
                sane_cancel(handle);
                outcome.cancelled = true;
                return outcome;
            }
            // A full buffer has three meanings: the announced size has arrived, the cap is
            // reached, or the buffer must double.
            if (filled == frame.size()) {
                if (bytes != 0 || frame.size() >= kMaxScanBytes) {
                    // Past the announced size or the cap: read on into nothing until the end.
                    uint8_t spill[4096];
                    SANE_Int got = 0;
                    status = sane_read(handle, spill, sizeof spill, &got);
                    // The usual end of a frame with a known height: its buffer is full, and this
                    // extra read brings SANE_STATUS_EOF.
                    if (status != SANE_STATUS_GOOD) break;
                    if (bytes == 0) {
                        outcome.error = "The scan is larger than this source takes.";
                        sane_cancel(handle);
                        return outcome;
                    }
                    continue;
                }
                frame.resize(size_t(std::min<uint64_t>(kMaxScanBytes, uint64_t(frame.size()) * 2)));
            }
            SANE_Int got = 0;
            const SANE_Int ask = SANE_Int(std::min<size_t>(frame.size() - filled, size_t(kReadChunk)));
            status = sane_read(handle, frame.data() + filled, ask, &got);
            if (status != SANE_STATUS_GOOD) break;
            // Clamped to what was asked for, so filled cannot pass the end of the buffer whatever
            // count comes back.
            filled += size_t(std::clamp<SANE_Int>(got, 0, ask));
        }
        // Only EOF marks a complete frame. Any other status stays set, leaves the outer loop and
        // is reported below.
        if (status != SANE_STATUS_EOF) break;
        status = SANE_STATUS_GOOD;
        // The true height: what arrived, in whole lines.
        const uint64_t lines = filled / uint64_t(p.bytes_per_line);
        const uint64_t rowBytes = ScannedImage::RowBytesFor(uint64_t(p.pixels_per_line), uint64_t(layout.depth) * layout.channels);
        if (lines > uint64_t(INT32_MAX)) {
            outcome.error = "The scan is larger than this source takes.";
            break;
        }
        // Closes up the padding in place. Rows move from the top down, each to a lower address, so
        // none is overwritten before it has moved; source and target can overlap, hence memmove.
        // With 104 bytes sent for 101 needed, row 1 moves from 104 to 101.
        if (rowBytes != uint64_t(p.bytes_per_line))
            for (uint64_t y = 0; y < lines; ++y)
                std::memmove(frame.data() + y * rowBytes, frame.data() + y * uint64_t(p.bytes_per_line), rowBytes);
        frame.resize(size_t(lines * rowBytes));
        if (plane) {
            threePass = true;
            // Stored by colour and not by arrival, so the device may send its passes in any order.
            const int at = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
            planes[at] = std::move(frame);
            image->width = p.pixels_per_line;
            // Passes can differ in length, and only lines present in all of them make full colour:
            // 3508, 3507 and 3508 lines give a height of 3507.
            image->height = image->height == 0 ? TW_INT32(lines) : std::min(image->height, TW_INT32(lines));
            image->bitsPerSample = TW_INT16(p.depth);
        } else {
            image->width = p.pixels_per_line;
            image->height = TW_INT32(lines);
            image->bitsPerSample = TW_INT16(p.depth);
            image->samplesPerPixel = TW_INT16(layout.channels);
            image->pixelType = rgb ? TWPT_RGB : (p.depth == 1 ? TWPT_BW : TWPT_GRAY);
            image->rowBytes = uint32_t(rowBytes);
            image->rows = std::move(frame);
        }
        // Each further frame of a three-pass scan starts on its own.
        if (!last) status = sane_start(handle);
    }
    if (!outcome.error.empty() || (status != SANE_STATUS_GOOD)) {
        // A message set above is more exact than the status, so it is kept.
        if (outcome.error.empty()) outcome.error = sane_strstatus(status);
        outcome.cancelled = status == SANE_STATUS_CANCELLED;
        sane_cancel(handle);
        return outcome;
    }
    sane_cancel(handle);  // ends the scan; SANE asks for it after every image
    if (threePass) {
        const size_t sample = image->bitsPerSample == 16 ? 2 : 1;
        const size_t plane = size_t(image->width) * sample * size_t(image->height);
        // A colour that never came has an empty plane and fails this test. Longer planes pass, and
        // their surplus lines are ignored.
        if (planes[0].size() < plane || planes[1].size() < plane || planes[2].size() < plane) {
            outcome.error = "The scanner sent fewer than three colour frames.";
            return outcome;
        }
        image->samplesPerPixel = 3;
        image->pixelType = TWPT_RGB;
        image->rowBytes = uint32_t(size_t(image->width) * 3 * sample);
        image->rows.resize(plane * 3);
        // Interleaves the planes sample by sample. At 16 bits, green sample 2 is read at byte 4
        // and written at (2 * 3 + 1) * 2 = 14.
        for (size_t i = 0; i < plane / sample; ++i)
            for (size_t c = 0; c < 3; ++c)
                std::memcpy(&image->rows[(i * 3 + c) * sample], &planes[c][i * sample], sample);
    }
    if (!image->Consistent()) {
        outcome.error = "The scanner sent no image.";
        return outcome;
    }
    outcome.ok = true;
    outcome.image = std::move(image);
    return outcome;
}

// Returns the device's own spelling, which is what SetString has to send, and the first match in
// the device's order. An empty result means no mode fits.
std::string SaneSource::ModeFor(TW_UINT16 pixelType) const {
    for (const std::string& mode : m_options.modes)
        if (PixelTypeOfMode(mode) == pixelType) return mode;
    // Line art through grey at one bit, where the device has no line-art mode.
    if (pixelType == TWPT_BW)
        for (const std::string& mode : m_options.modes)
            if (PixelTypeOfMode(mode) == TWPT_GRAY) return mode;
    return {};
}

// A type is offered only if a mode exists for it, and black and white through grey needs a depth
// of 1 as well: Gray and Color at depths 8 and 16 give grey and RGB only.
std::vector<TW_UINT32> SaneSource::Offered(TW_UINT16 cap) const {
    if (cap == ICAP_PIXELTYPE) {
        std::vector<TW_UINT32> types;
        const bool oneBit = std::count(m_options.depths.begin(), m_options.depths.end(), 1) != 0;
        for (TW_UINT16 type : {TWPT_BW, TWPT_GRAY, TWPT_RGB})
            if (!ModeFor(type).empty() && (type != TWPT_BW || oneBit || PixelTypeOfMode(ModeFor(type)) == TWPT_BW))
                types.push_back(type);
        return types;
    }
    if (cap == ICAP_BITDEPTH) {
        // Without a depth list the current depth is the only choice.
        if (m_options.depths.empty()) return {Caps().bitDepth};
        return {m_options.depths.begin(), m_options.depths.end()};
    }
    return DataSource::Offered(cap);
}

TW_UINT16 SaneSource::Capability(TW_UINT16 msg, TW_CAPABILITY& cap) {
    const TW_UINT16 rc = DataSource::Capability(msg, cap);
    // Line art is one bit, whatever depth was asked before.
    if (rc == TWRC_SUCCESS && msg == MSG_SET && cap.Cap == ICAP_PIXELTYPE && Caps().pixelType == TWPT_BW)
        Caps().bitDepth = 1;
    return rc;
}

// The settings are filled from the capabilities before Scan copies them or the dialog is made.
// Without a dialog, success means the scan was queued, not that an image exists; with one, no scan
// is queued here.
TW_UINT16 SaneSource::Enable(const TW_USERINTERFACE& ui) {
    const std::string mode = ModeFor(Caps().pixelType);
    if (!mode.empty()) m_settings.mode = mode;
    m_settings.depth = Caps().pixelType == TWPT_BW ? 1 : Caps().bitDepth;
    // Set before Scan, because the job reads it to decide whether a failure needs MSG_CLOSEDSREQ.
    m_showsDialog = ui.ShowUI != 0;
    if (!ui.ShowUI) return Scan(ScanKind::Image) ? TWRC_SUCCESS : Fail(TWCC_SEQERROR);
    const SourceDialogFactory factory = GetSourceDialogFactory();
    if (!factory) return Fail(TWCC_OPERATIONERROR);
    m_dialog = factory(*this, ui.hParent);
    return m_dialog ? TWRC_SUCCESS : Fail(TWCC_OPERATIONERROR);
}

void SaneSource::Disable() {
    // Goes before the cancel, since a Scan call from the dialog would clear m_cancel again.
    m_dialog.reset();
    m_cancel = true;
    // Wait for the worker to stop reading, so that no image of this session arrives later.
    std::promise<void> idle;
    // Jobs run in order, so once this one runs, every scan queued earlier has finished.
    Run([&] { idle.set_value(); });
    idle.get_future().wait();
    // Only after the wait, as the scan could still post MSG_XFERREADY until then.
    DropEvents();
}

}  // namespace twain
