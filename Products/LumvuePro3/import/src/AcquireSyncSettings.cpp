/*
 * Converts the acquire settings between the struct and a byte block of fixed size. The reader and
 * the writer go through the same sequence, the int32 fields by way of kNumbers and then the three
 * text fields, so a change of order on one side must be made on the other. The text helpers move
 * single fields between zero-padded UTF-16 units and std::wstring.
 */
#include "Import/AcquireSyncSettings.h"

#include <algorithm>

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// The int32 fields in their stored order.
constexpr int32_t AcquireSyncSettings::*kNumbers[] = {
    &AcquireSyncSettings::Rename,          &AcquireSyncSettings::AutoRotate,     &AcquireSyncSettings::ExtraChoice,
    &AcquireSyncSettings::ChooseImages,    &AcquireSyncSettings::DestinationMode, &AcquireSyncSettings::DeleteMode,
    &AcquireSyncSettings::DeleteChoice,    &AcquireSyncSettings::Policy,         &AcquireSyncSettings::AgeUnit,
    &AcquireSyncSettings::SubfolderChoice, &AcquireSyncSettings::KeepFreePercent, &AcquireSyncSettings::KeepRoomPictures,
    &AcquireSyncSettings::AgeCount};
// The 13 fields take 52 bytes and must end exactly where Template begins, so an int32 added before
// Template but not to the table stops the build. The order inside the table is not checked.
static_assert(std::size(kNumbers) * 4 == offsetof(AcquireSyncSettings, Template));

template <size_t N>
bool ReadUnits(win::ByteCursor& cursor, char16_t (&field)[N]) {
    for (char16_t& unit : field) {
        const std::optional<uint16_t> value = cursor.u16();
        if (!value) return false;
        unit = char16_t(*value);
    }
    return true;
}

template <size_t N>
void WriteUnits(uint8_t*& out, const char16_t (&field)[N]) {
    for (const char16_t unit : field) {
        *out++ = uint8_t(unit & 0xFF);
        *out++ = uint8_t(unit >> 8);
    }
}

}  // namespace

template <size_t N>
std::wstring AcquireSyncText(const char16_t (&field)[N]) {
    // A field filled to its last unit has no terminator; find then returns field + N and the whole
    // field is the text.
    const char16_t* end = std::find(field, field + N, u'\0');
    return win::Utf16ToWide(std::u16string_view(field, size_t(end - field)));
}

template <size_t N>
void SetAcquireSyncText(char16_t (&field)[N], const std::wstring& text) {
    // The cut to N - 1 units leaves the last one zero, and the fill before the copy clears what a
    // longer earlier text left behind.
    const std::u16string units = win::WideToUtf16Cut(text, N - 1);
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy(units.begin(), units.end(), field);
}

template std::wstring AcquireSyncText(const char16_t (&)[kAcquireSyncTemplateUnits]);
template std::wstring AcquireSyncText(const char16_t (&)[kAcquireSyncSubfolderUnits]);
template void SetAcquireSyncText(char16_t (&)[kAcquireSyncTemplateUnits], const std::wstring&);
template void SetAcquireSyncText(char16_t (&)[kAcquireSyncSubfolderUnits], const std::wstring&);

DWORD ReadAcquireSyncSettings(const uint8_t* data, size_t size, AcquireSyncSettings& out) {
    out = AcquireSyncSettings();
    // Another size is another layout (or a damaged record): none of it is taken.
    if (!data || size != kCardSettingsSize) return ERROR_INVALID_DATA;
    win::ByteCursor cursor(data, size);
    // Filled apart from out, so a block that fails halfway leaves out at its defaults.
    AcquireSyncSettings read;
    for (const auto field : kNumbers) {
        const std::optional<int32_t> value = cursor.i32();
        if (!value) return ERROR_INVALID_DATA;
        read.*field = *value;
    }
    if (!ReadUnits(cursor, read.Template) || !ReadUnits(cursor, read.DestinationFolder) ||
        !ReadUnits(cursor, read.SubfolderName))
        return ERROR_INVALID_DATA;
    out = read;
    return ERROR_SUCCESS;
}

std::vector<uint8_t> WriteAcquireSyncSettings(const AcquireSyncSettings& settings) {
    std::vector<uint8_t> block(kCardSettingsSize);
    uint8_t* out = block.data();
    for (const auto field : kNumbers) {
        win::Store32(out, uint32_t(settings.*field), win::ByteOrder::Little);
        out += 4;
    }
    WriteUnits(out, settings.Template);
    WriteUnits(out, settings.DestinationFolder);
    WriteUnits(out, settings.SubfolderName);
    return block;
}
