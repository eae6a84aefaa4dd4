/*
 * Writes printer settings to a byte block and reads them back. The block holds its total size, a
 * version, the printer and media names, five 32-bit values and the key file text, with integers
 * little-endian. Encoder and decoder must keep the same field order, and the decoder returns
 * either complete settings or nothing.
 */
#include "Print/PrinterSettingsBlock.h"

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

void Put32(std::vector<BYTE>& out, uint32_t value) {
    const size_t at = out.size();
    out.resize(at + 4);
    win::Store32(out.data() + at, value, win::ByteOrder::Little);
}

// The length counts UTF-8 bytes, not characters: "A4" is stored as 2 and then two bytes.
void PutText(std::vector<BYTE>& out, const std::string& utf8) {
    Put32(out, uint32_t(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

std::optional<std::string> TakeText(win::ByteCursor& cursor) {
    const auto length = cursor.u32();
    if (!length) return std::nullopt;
    const auto bytes = cursor.bytes(*length);
    if (!bytes) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!win::IsValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace

std::vector<BYTE> EncodePrinterSettings(const PrinterSettings& settings) {
    std::vector<BYTE> out;
    // Holds the place, as the texts make the length vary; with three empty texts the block is 40
    // bytes.
    Put32(out, 0);  // the size, once known
    Put32(out, kPrinterSettingsVersion);
    PutText(out, win::WideToUtf8(settings.printerName));
    PutText(out, win::WideToUtf8(settings.mediaName));
    for (int32_t value : {settings.orientation, settings.copies, settings.color, settings.duplex, settings.resolution})
        Put32(out, uint32_t(value));
    // Written without conversion, so it must already be UTF-8, or TakeText refuses the block on
    // reading.
    PutText(out, settings.keyFile);
    win::Store32(out.data(), uint32_t(out.size()), win::ByteOrder::Little);
    return out;
}

std::optional<PrinterSettings> DecodePrinterSettings(std::span<const BYTE> block) {
    win::ByteCursor cursor(block);
    const auto size = cursor.u32();
    const auto version = cursor.u32();
    // The stored size must equal the block's, so a shortened or padded block is refused before its
    // fields are read.
    if (!size || *size != block.size() || !version || *version != kPrinterSettingsVersion) return std::nullopt;
    PrinterSettings settings;
    const auto printer = TakeText(cursor);
    const auto media = TakeText(cursor);
    if (!printer || !media) return std::nullopt;
    settings.printerName = win::Utf8ToWide(*printer);
    settings.mediaName = win::Utf8ToWide(*media);
    for (int32_t* field : {&settings.orientation, &settings.copies, &settings.color, &settings.duplex,
                           &settings.resolution}) {
        const auto value = cursor.i32();
        if (!value) return std::nullopt;
        *field = *value;
    }
    auto keyFile = TakeText(cursor);
    // Bytes left over after the last field also refuse the block.
    if (!keyFile || !cursor.empty()) return std::nullopt;
    settings.keyFile = std::move(*keyFile);
    return settings;
}
