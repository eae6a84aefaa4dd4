// The records of one import preset. Reading goes through the bounds-checked cursor only; a text
// or an item-id list that does not end inside its record is refused, so the reader never looks
// past the record it was given.
#include "Import/ImportSettings.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Import/ImportSubfolders.h"
#include "Options/ItemIdListCheck.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// Two missing folders are equal, while a missing one never equals a present one.
bool SameFolder(const CPidl& a, const CPidl& b) {
    if (!a.GetPidl() || !b.GetPidl()) return !a.GetPidl() && !b.GetPidl();
    return IsSameItemIdList(a.GetPidl(), b.GetPidl());
}

using importsub::TrimText;

// A missing list is written as a lone 0 unit, which ReadStoredItemIdList reads back as an empty
// list, so the fields after it keep their places.
void WriteItemIdList(PresetWriter& out, const CPidl& list) {
    if (const UINT size = list.GetPidl() ? GetItemIdListSize(list.GetPidl()) : 0; size >= 2)
        out.Bytes(list.GetPidl(), size);
    else
        out.U16(0);
}

}  // namespace

// ---- writing ----

void PresetWriter::U16(uint16_t value) {
    // Without a buffer only the position moves. That is how a first pass over the same code
    // measures the size a second pass fills.
    if (m_buffer) win::Store16(m_buffer + m_position, value, win::ByteOrder::Little);
    m_position += 2;
}

void PresetWriter::U32(uint32_t value) {
    U32At(m_position, value);
    m_position += 4;
}

// Writes at a given place without moving the position, for lengths that are known only after their
// data.
void PresetWriter::U32At(size_t offset, uint32_t value) {
    if (m_buffer) win::Store32(m_buffer + offset, value, win::ByteOrder::Little);
}

void PresetWriter::Bytes(const void* data, size_t size) {
    if (m_buffer && size) std::memcpy(m_buffer + m_position, data, size);
    m_position += size;
}

// Stored as 16-bit units with a closing 0, so "AB" takes 6 bytes. A character outside the basic
// plane takes two units.
void PresetWriter::Text(std::wstring_view text) {
    for (const char16_t unit : win::WideToUtf16(text)) U16(uint16_t(unit));
    U16(0);
}

// ---- the base ----

bool ImportSettingsBase::ReadString(std::wstring* out, win::ByteCursor& cursor) {
    // The 0 unit is looked for in a view of what is left, four units at a time, so that the text
    // is made once at its size.
    const std::span<const uint8_t> rest = *win::ByteCursor(cursor).bytes(cursor.remaining());
    const uint8_t* bytes = rest.data();
    size_t count = 0;
    // Goes on only while four whole units remain, so the 8-byte read stays inside the record.
    for (; 2 * count + 8 <= rest.size(); count += 4) {
        uint64_t four;
        std::memcpy(&four, bytes + 2 * count, 8);
        // Nonzero exactly when one of the four units is 0. Subtracting 1 borrows into the top bit
        // of a zero unit, and ~four drops units that had that bit already.
        if ((four - 0x0001000100010001u) & ~four & 0x8000800080008000u) break;
    }
    // Finds the exact unit within the last group, or walks the tail of fewer than four units.
    // Running out of bytes before a 0 refuses the text and leaves the cursor where it was.
    for (;; ++count) {
        if (2 * count + 2 > rest.size()) return false;
        if (bytes[2 * count] == 0 && bytes[2 * count + 1] == 0) break;
    }
    // Skips the closing 0 too: for "AB" count is 2 and 6 bytes go. A null out just passes over the
    // text.
    cursor.skip(2 * count + 2);
    if (!out) return true;
    out->resize(count);
    wchar_t* text = out->data();
    // Gathers whether a unit lies in D800 to DFFF. Text without one needs no more than this copy.
    uint16_t surrogates = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t unit = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        surrogates |= uint16_t((unit & 0xF800) == 0xD800);
        text[i] = wchar_t(unit);
    }
    // Pairs make one character of this system's text.
    if (surrogates) *out = win::Utf16LEToWide(bytes, 2 * count);
    return true;
}

// A list is a run of items, each starting with a 16-bit size that counts itself, closed by a size
// of 0. One item of 20 bytes makes a list of 22. On failure out stays empty.
bool ReadStoredItemIdList(CPidl& out, win::ByteCursor& cursor) {
    out.Set(nullptr, FALSE);
    // Measured on a copy first, so that a list running past the record is refused whole.
    win::ByteCursor probe = cursor;
    const size_t start = probe.position();
    for (;;) {
        const std::optional<uint16_t> count = probe.u16();
        if (!count) return false;
        if (*count == 0) break;
        // A size of 1 could not even cover its own two bytes, and the subtraction would wrap.
        if (*count < 2 || !probe.skip(*count - 2u)) return false;
    }
    const std::optional<std::span<const uint8_t>> list = cursor.bytes(probe.position() - start);
    if (!list) return false;
    // Only the closing 0: no folder was stored, which is a valid answer and leaves out empty.
    if (list->size() == 2) return true;
    if (!IsValidItemIdList(list->data(), list->size())) return false;
    out.Set(reinterpret_cast<LPITEMIDLIST>(const_cast<uint8_t*>(list->data())), TRUE);
    return out.IsValid();
}

bool ImportSettingsBase::ReadItemIdList(CPidl& out, win::ByteCursor& cursor) { return ReadStoredItemIdList(out, cursor); }

// Opens a record whose first 32-bit value is its whole length and returns a cursor just past that
// value. used is set on failure too, because the caller steps over the record by it: of 300 bytes
// left, a length of 120 gives 120, and 500 or a negative length gives 300.
std::optional<win::ByteCursor> ImportSettingsBase::OpenRecord(const void* data, int size, int* used) {
    // Too short for a head: what is left counts as used, which ends the caller's walk.
    if (size < int(sizeof(ImportSettingsRecordHead))) {
        *used = size < 0 ? 0 : size;
        return std::nullopt;
    }
    win::ByteCursor head(data, size_t(size));
    const int32_t length = int32_t(*head.u32());
    *used = length >= 0 && length <= size ? length : size;
    // A length of 0 gives no way forward; LoadFrom stops on it.
    if (*used == 0) return std::nullopt;
    // Bounded by the record's own length, so its fields cannot run into the next record.
    win::ByteCursor record(data, size_t(*used));
    record.skip(sizeof(uint32_t));
    return record;
}

// Fills in the length that Serialize left as 0 at the start. In a measuring pass just the returned
// size matters.
uint32_t ImportSettingsBase::CloseRecord(PresetWriter& out) {
    out.U32At(0, uint32_t(out.Position()));
    return uint32_t(out.Position());
}

// A folder that cannot be queried counts as missing. While a list is loading, the shared map
// answers repeated paths, so presets with the same destination ask the file system once.
bool ImportSettingsBase::ResolvesToFolder(const CPidl& list) const {
    const std::wstring path = list.GetPath();
    if (path.empty()) return false;
    const auto ask = [&path] {
        std::error_code error;
        return std::filesystem::is_directory(win::PathOfWide(path), error);
    };
    if (!m_folderChecks) return ask();
    const auto [at, added] = m_folderChecks->try_emplace(path, false);
    if (added) at->second = ask();
    return at->second;
}

// ---- import settings ----

uint32_t ImportSettings::Serialize(void* buffer) const {
    // Called with null to measure and then with a buffer of that size. The order of the fields is
    // the format and must match Deserialize.
    PresetWriter out(static_cast<uint8_t*>(buffer));
    uint16_t flags = 0;
    if (backupEnabled) flags |= kBackup;
    if (useSubfolder) flags |= kUseSubfolder;
    if (renameEnabled) flags |= kRename;
    if (autoRotate) flags |= kAutoRotate;
    if (deleteAfterImport) flags |= kDeleteAfterImport;
    if (keepMediaNames) flags |= kKeepMediaNames;
    if (isLastUsed) flags |= kLastUsedFlag;
    out.U32(0);
    out.U32(uint32_t(version));
    out.U16(flags);
    out.U16(uint16_t(subfolderMode));
    out.Text(name);
    WriteItemIdList(out, destinationFolder);
    WriteItemIdList(out, backupFolder);
    out.Text(subfolderTemplate);
    out.Text(renameTemplateName);
    return CloseRecord(out);
}

// False can leave the fields partly read, so the object should then be dropped, as LoadFrom does.
// used is valid either way.
bool ImportSettings::Deserialize(const void* data, int size, int* used) {
    std::optional<win::ByteCursor> opened = OpenRecord(data, size, used);
    if (!opened) return false;
    win::ByteCursor& record = *opened;
    const std::optional<uint32_t> storedVersion = record.u32();
    const std::optional<uint16_t> flags = record.u16();
    const std::optional<int16_t> mode = record.i16();
    // Testing mode covers the earlier reads: with fewer than four bytes left the version fails,
    // and two 16-bit values cannot both follow. Older versions are accepted, newer ones refused.
    if (!mode || int64_t(*storedVersion) > kVersion) return false;
    if (!ReadString(&name, record) || !ReadItemIdList(destinationFolder, record) ||
        !ReadItemIdList(backupFolder, record) || !ReadString(&subfolderTemplate, record) ||
        !ReadString(&renameTemplateName, record))
        return false;
    subfolderMode = *mode;
    // A flag counts only together with the data it needs: backup wants a folder, rename a template
    // name, last used a preset name.
    backupEnabled = (*flags & kBackup) && backupFolder.GetPidl();
    useSubfolder = *flags & kUseSubfolder;
    renameEnabled = (*flags & kRename) && !renameTemplateName.empty();
    autoRotate = *flags & kAutoRotate;
    deleteAfterImport = *flags & kDeleteAfterImport;
    keepMediaNames = *flags & kKeepMediaNames;
    isLastUsed = (*flags & kLastUsedFlag) && !name.empty();
    // An import cannot do without its destination, so the whole preset is refused. A missing
    // backup folder, below, merely turns the backup off.
    if (!ResolvesToFolder(destinationFolder)) return false;
    if (!backupFolder.GetPidl() || !ResolvesToFolder(backupFolder)) {
        backupFolder.Set(nullptr, FALSE);
        backupEnabled = false;
    }
    return true;
}

// Compares what the import would do; version and isLastUsed do not count.
bool ImportSettings::Equals(const ImportSettings& other, bool ignoreName) const {
    if (!ignoreName && name != other.name) return false;
    return backupEnabled == other.backupEnabled && useSubfolder == other.useSubfolder &&
           renameEnabled == other.renameEnabled && autoRotate == other.autoRotate &&
           deleteAfterImport == other.deleteAfterImport && keepMediaNames == other.keepMediaNames &&
           SameFolder(destinationFolder, other.destinationFolder) && SameFolder(backupFolder, other.backupFolder) &&
           subfolderMode == other.subfolderMode && subfolderTemplate == other.subfolderTemplate &&
           renameTemplateName == other.renameTemplateName;
}

// ---- organise presets ----

size_t BaseTagInfo::CountWrittenValues() const {
    // Must agree with what Serialize writes: empty texts are left out there, and a tag that counts
    // 0 here gets no entry.
    if (type == kNumbers) return numbers.size();
    if (type != kTexts) return 0;
    size_t count = 0;
    for (const std::wstring_view text : texts) count += !text.empty();
    return count;
}

uint32_t ImportOrganizePreset::Serialize(void* buffer) const {
    PresetWriter out(static_cast<uint8_t*>(buffer));
    out.U32(0);
    out.U32(uint32_t(version));
    out.U32(isLastUsed ? kLastUsedFlag : 0);
    // Writes one entry: length, tag, type, then the data. The length is patched in afterwards and
    // includes the 12 bytes of the head, so the name "AB" gives 12 + 6 = 18.
    const auto entry = [&out](int tag, int type, auto writeData) {
        const size_t start = out.Position();
        out.U32(0);
        out.U32(uint32_t(tag));
        out.U32(uint32_t(type));
        writeData();
        out.U32At(start, uint32_t(out.Position() - start));
    };
    // The name travels as a text entry under its own tag, and ReadEntry picks it out again.
    entry(kNameTag, BaseTagInfo::kTexts, [&] { out.Text(name); });
    for (int i = 0; i < tags.GetCount(); ++i) {
        const BaseTagInfo* info = tags.GetAt(i);
        if (!info->CountWrittenValues()) continue;
        entry(info->tag, info->type, [&] {
            if (info->type == BaseTagInfo::kNumbers)
                for (const uint32_t number : info->numbers) out.U32(number);
            else
                for (const std::wstring_view text : info->texts)
                    if (!text.empty()) out.Text(text);
        });
    }
    return CloseRecord(out);
}

bool ImportOrganizePreset::Deserialize(const void* data, int size, int* used) {
    std::optional<win::ByteCursor> opened = OpenRecord(data, size, used);
    if (!opened) return false;
    win::ByteCursor& record = *opened;
    const std::optional<uint32_t> storedVersion = record.u32();
    const std::optional<uint32_t> flags = record.u32();
    // Unlike ImportSettings, this takes exactly the current version. If the flags were read, the
    // version before them was too.
    if (!flags || *storedVersion != uint32_t(kVersion)) return false;
    // Checked for a whole head, so the three reads below cannot fail. A shorter remainder is
    // ignored.
    while (record.remaining() >= sizeof(ImportOrganizeEntryHead)) {
        const int64_t length = int32_t(*record.u32());
        const int32_t tag = int32_t(*record.u32());
        const int32_t type = int32_t(*record.u32());
        int64_t dataLength = length - int64_t(sizeof(ImportOrganizeEntryHead));
        // A length that is too small for the head or runs past the record makes this the last
        // entry, holding what is left.
        if (dataLength < 0 || uint64_t(dataLength) > record.remaining()) dataLength = int64_t(record.remaining());
        // Each entry gets its own cursor, so a text without its closing 0 fails here instead of
        // reading on into the next entry.
        win::ByteCursor entryData(*record.bytes(uint64_t(dataLength)));
        if (!ReadEntry(tag, type, entryData)) return false;
    }
    // Decided after the loop, since the name entry may stand anywhere in the record.
    isLastUsed = (*flags & kLastUsedFlag) && !name.empty();
    return true;
}

bool ImportOrganizePreset::ReadEntry(int tag, int type, win::ByteCursor& data) {
    if (type == BaseTagInfo::kTexts && tag == kNameTag) {
        // The first name that is not empty wins; later name entries are skipped.
        if (!name.empty()) return true;
        std::wstring text;
        if (!ReadString(&text, data)) return false;
        name = TrimText(text);
        return true;
    }
    if (type == BaseTagInfo::kTexts) {
        auto info = std::make_unique<BaseTagInfo>();
        info->tag = tag, info->type = type;
        // At most a character for every two bytes.
        info->texts.reserve(data.remaining() / 2);
        std::wstring text;
        while (!data.empty()) {
            if (!ReadString(&text, data)) return false;
            if (!text.empty()) info->texts.push_back(text);
        }
        // The list takes the entry over. One whose texts were all empty is still added, with no
        // values.
        tags.Add(info.release());
        return true;
    }
    // Entries of an unknown type, or numbers shorter than 4 bytes, are passed over and the preset
    // is still read.
    if (type == BaseTagInfo::kNumbers && data.remaining() >= 4) {
        auto info = std::make_unique<BaseTagInfo>();
        info->tag = tag, info->type = type;
        // Rounds down: 10 bytes give two numbers and the last two bytes are ignored.
        info->numbers.resize(data.remaining() / 4);
        for (uint32_t& number : info->numbers) number = *data.u32();
        tags.Add(info.release());
    }
    return true;
}

// The order of the tags does not matter, but the order of the values within a tag does.
bool ImportOrganizePreset::Equals(const ImportOrganizePreset& other, bool ignoreName) const {
    if (!ignoreName && name != other.name) return false;
    if (tags.GetCount() != other.tags.GetCount()) return false;
    const auto sameValues = [](const BaseTagInfo& a, const BaseTagInfo& b) {
        // Only the values that belong to the type are compared.
        return a.type == BaseTagInfo::kNumbers ? a.numbers == b.numbers : a.texts == b.texts;
    };
    for (int i = 0; i < tags.GetCount(); ++i) {
        const BaseTagInfo& mine = *tags.GetAt(i);
        bool matched = false;
        for (int j = 0; j < other.tags.GetCount(); ++j) {
            const BaseTagInfo& theirs = *other.tags.GetAt(j);
            if (theirs.tag != mine.tag || theirs.type != mine.type) continue;
            if (!sameValues(mine, theirs)) return false;
            matched = true;
        }
        if (!matched) return false;
    }
    return true;
}
