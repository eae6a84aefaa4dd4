/*
 * Converts a list of format sets to and from a preset's XML text, and keeps named presets as
 * values under one registry key. In the XML every entry is found by an id made of the set's index,
 * a name and, for slot values, the slot's index. Reading matches sets to rows by format id rather
 * than by position, and limits numbers to their allowed ranges. Loading and saving handle the text
 * as it is, without parsing it.
 */
#include "BatchRaw/RawOptionsPresets.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Develop/CommandListDocument.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

// Builds ids of a whole set: "%dEnabled" with set 2 gives "2Enabled".
std::wstring Id(const wchar_t* format, int set) {
    wchar_t id[64];
    std::swprintf(id, 64, format, set);
    return id;
}

// Builds ids of one slot: "%dEnabled%d" with set 2 and slot 1 gives "2Enabled1", which is distinct
// from the set's own "2Enabled".
std::wstring Id(const wchar_t* format, int set, int slot) {
    wchar_t id[64];
    std::swprintf(id, 64, format, set, slot);
    return id;
}

// The values a set may hold, whatever the text says.
int32_t ClampInt(int value, int32_t low, int32_t high) { return std::clamp<int32_t>(value, low, high); }

// A missing entry leaves out as it was, and ReadOptionsXml relies on this to carry values from row
// to row. A value outside the range moves to the nearest limit: a DPI of 20000 becomes 10000.
void ReadInt(CEITCCXMLParser& doc, const std::wstring& id, int32_t& out, int32_t low, int32_t high) {
    int value = 0;
    if (doc.GetInt(id.c_str(), value)) out = ClampInt(value, low, high);
}

void ReadFlag(CEITCCXMLParser& doc, const std::wstring& id, int32_t& out) { ReadInt(doc, id, out, 0, 1); }

// The limits are applied to the double, before it is narrowed to float.
void ReadSize(CEITCCXMLParser& doc, const std::wstring& id, float& out, double low, double high) {
    double value = 0;
    if (doc.GetFloat(id.c_str(), value)) out = float(std::clamp(value, low, high));
}

void ReadString(CEITCCXMLParser& doc, const std::wstring& id, std::wstring& out) {
    wchar_t buffer[kMaxPresetString + 1] = {};
    if (doc.GetString(id.c_str(), buffer, kMaxPresetString + 1)) out = buffer;
}

}  // namespace

// Whether a set is on comes from checked and not from its own Enabled field. A set beyond the end
// of checked is written as off.
std::wstring WriteOptionsXml(const ProcessingOptionsList& sets, const std::vector<bool>& checked) {
    CEITCCXMLParser doc;
    doc.CreateCommand(kOptionsCommandName);
    // The ids below all differ in set index, name or slot, so no entry has to replace an earlier
    // one.
    doc.SetAppendOnly(true);
    for (int i = 0; i < int(sets.size()); ++i) {
        const ProcessingOptions& set = sets[size_t(i)];
        for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
            const size_t s = size_t(k);
            doc.SetFloat(Id(L"%dHeight%d", i, k).c_str(), set.Height[s]);
            doc.SetFloat(Id(L"%dWidth%d", i, k).c_str(), set.Width[s]);
            doc.SetInt(Id(L"%dEnabled%d", i, k).c_str(), set.SizeEnabled[s]);
            doc.SetInt(Id(L"%dFullSize%d", i, k).c_str(), set.FullSize[s]);
            doc.SetInt(Id(L"%dDPI%d", i, k).c_str(), set.DPI[s]);
            doc.SetInt(Id(L"%dUnits%d", i, k).c_str(), set.Units[s]);
        }
        doc.SetInt(Id(L"%dEnabled", i).c_str(), size_t(i) < checked.size() && checked[size_t(i)] ? 1 : 0);
        doc.SetInt(Id(L"%dEmbeddedICC", i).c_str(), set.EmbeddedICC);
        // The id is stored as a signed number and cast back when read, so ids with the top bit set
        // still match.
        doc.SetInt(Id(L"%dFormatID", i).c_str(), int(set.FormatID));
        doc.SetInt(Id(L"%dOverWrite", i).c_str(), set.OverWrite);
        doc.SetString(Id(L"%dICCProfile", i).c_str(), set.ICCProfile.c_str());
        doc.SetString(Id(L"%dOutputDir", i).c_str(), set.OutputDir.c_str());
        doc.SetString(Id(L"%dPrefix", i).c_str(), set.Prefix.c_str());
    }
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// A text that does not parse or has no command leaves sets and checked unchanged. Rows whose
// format is not in the text keep their values. The result's current is the first row that the
// preset turns on.
ReadOptionsResult ReadOptionsXml(const std::wstring& text, ProcessingOptionsList& sets, std::vector<bool>& checked,
                                 const SlotRanges& ranges) {
    ReadOptionsResult result;
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return result;
    result.parsed = true;
    checked.resize(sets.size(), false);
    // One working record for every row, as the stored presets expect: a value a set lacks is
    // the one read for the row before.
    ProcessingOptions working;
    for (size_t row = 0; row < sets.size(); ++row) {
        const uint32_t format = sets[row].FormatID;
        int found = -1;
        // The search stops at the first index without a FormatID, so the sets in the text must be
        // numbered from 0 without gaps. If a format occurs twice, the first one is used.
        for (int i = 0;; ++i) {
            int id = 0;
            if (!doc.GetInt(Id(L"%dFormatID", i).c_str(), id)) break;
            if (uint32_t(id) == format) {
                found = i;
                break;
            }
        }
        if (found < 0) continue;
        const int i = found;
        ReadFlag(doc, Id(L"%dEnabled", i), working.Enabled);
        ReadFlag(doc, Id(L"%dEmbeddedICC", i), working.EmbeddedICC);
        ReadInt(doc, Id(L"%dOverWrite", i), working.OverWrite, 0, 1);
        ReadString(doc, Id(L"%dICCProfile", i), working.ICCProfile);
        ReadString(doc, Id(L"%dOutputDir", i), working.OutputDir);
        ReadString(doc, Id(L"%dPrefix", i), working.Prefix);
        // A prefix that is too long or not valid in a file name is dropped as a whole, not
        // shortened.
        if (working.Prefix.size() > kMaxPrefixLength || !IsValidOutputPrefix(working.Prefix)) working.Prefix.clear();
        for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
            const size_t s = size_t(k);
            ReadSize(doc, Id(L"%dHeight%d", i, k), working.Height[s], ranges.minHeight, ranges.maxHeight);
            ReadSize(doc, Id(L"%dWidth%d", i, k), working.Width[s], ranges.minWidth, ranges.maxWidth);
            ReadFlag(doc, Id(L"%dEnabled%d", i, k), working.SizeEnabled[s]);
            ReadFlag(doc, Id(L"%dFullSize%d", i, k), working.FullSize[s]);
            ReadInt(doc, Id(L"%dDPI%d", i, k), working.DPI[s], 1, 10000);
            ReadInt(doc, Id(L"%dUnits%d", i, k), working.Units[s], ProcessingOptions::kPixels,
                    ProcessingOptions::kMillimetres);
        }
        working.FormatID = format;
        sets[row] = working;
        // The XML holds no encoder parameters, so a row filled from it is left without any.
        sets[row].EncoderParams.reset();
        checked[row] = working.Enabled == 1;
        if (result.current < 0 && working.Enabled == 1) result.current = int(row);
    }
    return result;
}

// A key that cannot be opened, for instance before the first save, gives an empty list.
std::vector<NamedPreset> LoadOptionPresets(const std::wstring& keyPath, HKEY root) {
    std::vector<NamedPreset> presets;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return presets;
    DWORD values = 0, longestName = 0, largestData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName, &largestData,
                     nullptr, nullptr);
    // The longest name is reported without its terminating zero, hence the extra character.
    std::vector<wchar_t> name(size_t(std::max<DWORD>(longestName, 500)) + 1);
    std::vector<uint8_t> data(std::max<DWORD>(largestData, 2));
    for (DWORD index = 0;; ++index) {
        // The call overwrites both sizes with the lengths it found, so they are set to the full
        // buffer sizes again for each value.
        DWORD nameSize = DWORD(name.size()), dataSize = DWORD(data.size()), type = 0;
        LONG r = RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        // A value may have grown since the sizes were queried. The buffers are enlarged and the
        // same index is read once more: with 100 bytes of room and 300 needed, data grows to 300.
        if (r == ERROR_MORE_DATA) {
            data.resize(std::max<size_t>(data.size() * 2, dataSize));
            name.resize(name.size() * 2);
            nameSize = DWORD(name.size()), dataSize = DWORD(data.size());
            r = RegEnumValueW(key, index, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        }
        if (r == ERROR_NO_MORE_ITEMS) break;
        if (r != ERROR_SUCCESS) continue;
        // Data of any type is the preset's text in UTF-16, up to its first zero.
        std::wstring text = win::Utf16LEToWide(data.data(), std::min<size_t>(dataSize, data.size()) & ~size_t(1));
        if (const size_t zero = text.find(L'\0'); zero != std::wstring::npos) text.resize(zero);
        // Names are cut at 500 characters.
        presets.emplace_back(std::wstring(name.data(), std::min<size_t>(nameSize, 500)), std::move(text));
    }
    RegCloseKey(key);
    return presets;
}

// The given list replaces everything stored, so a preset that is not in it is gone afterwards.
LONG SaveOptionPresets(const std::wstring& keyPath, const std::vector<NamedPreset>& presets, HKEY root) {
    // The key is deleted and written again in one transaction, so that a failure half-way keeps
    // every preset that was stored.
    registry::WriteBatch batch(root);
    LONG r = DeleteKeyTree(root, keyPath.c_str());
    // Before the first save there is no key to delete, which is not an error.
    if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
    HKEY key = nullptr;
    if (r == ERROR_SUCCESS) r = RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    for (const auto& [name, text] : presets) {
        // The first failure ends the writing, and its code is what the caller gets.
        if (r != ERROR_SUCCESS) break;
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, true);
        r = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    }
    // The key is closed in either case, before the batch is cancelled or ended.
    if (key) RegCloseKey(key);
    if (r != ERROR_SUCCESS) {
        batch.Cancel();
        return r;
    }
    // Successful writes alone do not decide the result; it is what End returns.
    return LONG(batch.End());
}

std::wstring OptionPresetsKeyPath() {
    return LoadResourceStringOr(nullptr, kTextPresetKeyPath,
                                L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\RAW Processing Options");
}
