/*
 * Turns raw resource bytes into icon and cursor details, bitmaps, toolbar descriptions and checked
 * sound data. Each Load function fetches its bytes through LoadResourceBytes and hands them to a
 * finder or parser. A failed fetch and a rejected format look the same to the caller: an empty
 * optional, a null image or false. The parsers for bitmaps, toolbars and sounds take a plain span,
 * so they work on bytes from any source.
 */
#include "Controls/ResourceReaders.h"

#include "ImageLib/DIBManager.h"
#include "Win/ByteCursor.h"
#include "Win/GlobalMemory.h"

#include <algorithm>
#include <cstring>

// A null module stands for the default one; if there is no default either, the load fails and
// bytes is not touched here.
bool LoadResourceBytes(const ResourceModule* module, ResourceModule::Kind kind, UINT id, std::vector<uint8_t>& bytes) {
    if (!module)
        module = GetDefaultResourceModule();
    return module && module->LoadResource(kind, id, bytes);
}

// The caller owns the buffer. It still holds the loaded group when no image was found in it, so
// test the returned optional, not the buffer.
std::optional<IconImageInfo> LoadIconGroupImage(const ResourceModule* module, UINT id, int width, int height,
                                                std::vector<uint8_t>& file) {
    if (!LoadResourceBytes(module, ResourceModule::Kind::IconGroup, id, file))
        return std::nullopt;
    return FindIconImage(file, width, height);
}

std::optional<CursorImageInfo> LoadCursorImage(const ResourceModule* module, UINT id, int width, int height,
                                               std::vector<uint8_t>& file) {
    if (!LoadResourceBytes(module, ResourceModule::Kind::Cursor, id, file))
        return std::nullopt;
    return FindCursorImage(file, width, height);
}

// Accepts an uncompressed bitmap file and repacks it as one global memory block for the image
// manager. Every field is read first and judged afterwards, so the values may be dereferenced only
// once in.ok() has passed.
CDIBPtr ReadBitmapFile(std::span<const uint8_t> file) {
    win::ByteCursor in(file);
    const auto magic = in.u16();
    in.skip(8);  // file size and reserved words: the headers decide
    const auto pixelOffset = in.u32();
    const auto headerSize = in.u32();
    const auto width = in.i32();
    const auto height = in.i32();
    const auto planes = in.u16();
    const auto bitCount = in.u16();
    const auto compression = in.u32();
    in.skip(12);  // image size, resolutions
    const auto coloursUsed = in.u32();
    if (!in.ok() || *magic != 0x4D42 || (*headerSize != 40 && *headerSize != 108 && *headerSize != 124) ||
        *planes != 1 || *compression != 0 || *width <= 0 || *height == 0 || *height == INT32_MIN)
        return {};
    const int bits = *bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    // Zero colours used means a full table at 8 bits or fewer: 4 bits gives 16 entries. At higher
    // depths zero means no table.
    uint64_t entries = *coloursUsed;
    if (entries == 0 && bits <= 8)
        entries = uint64_t(1) << bits;
    if (entries > 256)
        return {};
    // A negative height marks rows stored top down. Only the row count loses the sign; the copied
    // header keeps it. Widening before the negation avoids 32-bit overflow.
    const uint64_t rows = uint64_t(*height < 0 ? -int64_t(*height) : *height);
    // Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so
    // 12 bytes.
    const uint64_t stride = (uint64_t(*width) * uint64_t(bits) + 31) / 32 * 4;
    // The product cannot wrap, because stride is below 2^33 and rows below 2^31.
    if (stride * rows > (uint64_t(1) << 31))
        return {};
    // The packed form the image manager takes: a 40-byte header, the colour table, the rows.
    in.seek(14);
    const auto header = in.bytes(40);
    // The colour table follows the whole header, so the extra fields of a 108 or 124 byte header
    // are left out of the packed form.
    in.seek(14 + uint64_t(*headerSize));
    const auto palette = in.bytes(entries * 4);
    in.seek(*pixelOffset);
    const auto pixels = in.bytes(stride * rows);
    if (!in.ok())
        return {};
    const size_t size = 40 + palette->size() + pixels->size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* out = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!out) {
        GlobalFree(block);
        return {};
    }
    std::copy(header->begin(), header->end(), out);
    // The copied size may be 108 or 124. It must become 40, or a reader would look for the colour
    // table too far on.
    win::Store32(out, 40, win::ByteOrder::Little);
    // The table length is written out explicitly, so a file that said 0 at 8 bits now says 256.
    win::Store32(out + 32, uint32_t(entries), win::ByteOrder::Little);
    std::copy(palette->begin(), palette->end(), out + 40);
    std::copy(pixels->begin(), pixels->end(), out + 40 + palette->size());
    GlobalUnlock(block);
    CDIBPtr image = GetDIBManager() ? GetDIBManager()->CreateDIBFromGlobal(block) : CDIBPtr();
    // The block is freed here only when no image was created from it, which includes having no
    // manager.
    if (image.IsNull())
        GlobalFree(block);
    return image;
}

CDIBPtr LoadBitmapResource(const ResourceModule* module, UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(module, ResourceModule::Kind::Bitmap, id, bytes))
        return {};
    return ReadBitmapFile(bytes);
}

// Expects four 16-bit words (version, width, height, count) and then count command words. A list
// that ends early rejects the whole resource, and bytes after the last command are ignored.
std::optional<ToolBarResource> ParseToolBarResource(std::span<const uint8_t> bytes) {
    win::ByteCursor in(bytes);
    const auto version = in.u16();
    const auto width = in.u16();
    const auto height = in.u16();
    const auto count = in.u16();
    if (!in.ok() || *version != 1 || *width == 0 || *height == 0)
        return std::nullopt;
    ToolBarResource out{*width, *height, {}};
    // The count comes from the data, so the reservation is capped by what is left: a count of
    // 65535 with 2 bytes remaining reserves one entry.
    out.commands.reserve(std::min<size_t>(*count, in.remaining() / 2));
    for (int i = 0; i < *count; ++i) {
        const auto command = in.u16();
        if (!command)
            return std::nullopt;
        out.commands.push_back(*command);
    }
    return out;
}

std::optional<ToolBarResource> LoadToolBarResource(const ResourceModule* module, UINT id) {
    std::vector<uint8_t> bytes;
    if (!LoadResourceBytes(module, ResourceModule::Kind::ToolBar, id, bytes))
        return std::nullopt;
    return ParseToolBarResource(bytes);
}

bool IsWaveSound(std::span<const uint8_t> bytes) {
    win::ByteCursor in(bytes);
    const auto riff = in.bytes(4);
    const auto size = in.u32();
    const auto wave = in.bytes(4);
    // The stored size covers what follows the first eight bytes. Twelve bytes have been read by
    // now, so the subtraction cannot wrap.
    if (!in.ok() || std::memcmp(riff->data(), "RIFF", 4) != 0 || std::memcmp(wave->data(), "WAVE", 4) != 0 ||
        *size > bytes.size() - 8)
        return false;
    bool format = false, data = false;
    win::ByteCursor chunks(bytes.subspan(12, *size - 4));
    while (!chunks.empty()) {
        const auto id = chunks.bytes(4);
        const auto length = chunks.u32();
        if (!chunks.ok() || !chunks.skip(*length + (*length & 1)))
            return false;
        // The flags accumulate over the chunks, so format and data may come in either order with
        // other chunks between them.
        format |= std::memcmp(id->data(), "fmt ", 4) == 0 && *length >= 16;
        data |= std::memcmp(id->data(), "data", 4) == 0;
    }
    return format && data;
}

// On false, bytes may still hold a resource that loaded but did not pass as a wave.
bool LoadSoundResource(const ResourceModule* module, UINT id, std::vector<uint8_t>& bytes) {
    return LoadResourceBytes(module, ResourceModule::Kind::Sound, id, bytes) && IsWaveSound(bytes);
}
