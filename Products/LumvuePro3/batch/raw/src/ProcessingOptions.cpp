/*
 * Creates, resets and filters the records that each describe the output of one format, and sums up
 * a record's slots in one line of text. The summary and the filter take a flag as on only when it
 * is exactly 1.
 */
#include "BatchRaw/ProcessingOptions.h"

#include <cmath>
#include <cwctype>

#include "Foundation/RegistryKey.h"
#include "Shell/Folders.h"

// An empty prefix passes. Only the whole names "." and ".." are refused, so "..a" is accepted.
bool IsValidOutputPrefix(const std::wstring& prefix) {
    if (prefix == L"." || prefix == L"..") return false;
    return prefix.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
}

// Each slot text brings a space before it and a comma and space after it. For "jpg" with slots of
// 800x600 and 400x300 the result is "jpg - [800x600,  400x300]", with two spaces inside; with no
// slot on it is "jpg - []".
std::wstring SlotSummaryLine(const ProcessingOptions& options, const std::wstring& extension,
                             const std::wstring& fullSizeText) {
    std::wstring slots;
    for (int k = 0; k < ProcessingOptions::kSlots; ++k) {
        if (options.SizeEnabled[size_t(k)] != 1) continue;
        if (options.FullSize[size_t(k)] == 1)
            slots += L" " + fullSizeText + L", ";
        else
            slots += L" " + std::to_wstring(int32_t(options.Width[size_t(k)])) + L"x" +
                     std::to_wstring(int32_t(options.Height[size_t(k)])) + L", ";
    }
    // The slot texts are trimmed together and lose one comma at their end.
    const size_t first = slots.find_first_not_of(L' ');
    slots = first == std::wstring::npos ? std::wstring() : slots.substr(first);
    while (!slots.empty() && slots.back() == L' ') slots.pop_back();
    if (!slots.empty() && slots.back() == L',') slots.pop_back();
    return extension + L" - [" + slots + L"]";
}

// The Pictures folder is used when the key does not open and also when the stored folder is empty.
ProcessingOptions DefaultProcessingOptions(const std::wstring& keyPath, uint32_t formatId) {
    ProcessingOptions set;
    set.FormatID = formatId;
    set.Enabled = 1;
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) == ERROR_SUCCESS)
        key.QueryStringValue(kBatchConvertOutputFolder, set.OutputDir);
    if (set.OutputDir.empty()) set.OutputDir = shell::UserFolderPath(shell::UserFolder::Pictures);
    return set;
}

ProcessingOptions NewFormatSet(uint32_t formatId, int32_t imageWidth, int32_t imageHeight,
                               const std::wstring& profile, const std::wstring& outputDir) {
    ProcessingOptions set;
    set.Width.fill(float(imageWidth));
    set.Height.fill(float(imageHeight));
    set.ICCProfile = profile;
    set.OutputDir = outputDir;
    set.FormatID = formatId;
    return set;
}

// FormatID and EncoderParams are not touched, so the record still belongs to the same format
// afterwards.
void ResetSet(ProcessingOptions& set, int32_t imageWidth, int32_t imageHeight, const std::wstring& outputDir) {
    set.SizeEnabled.fill(0);
    set.FullSize.fill(0);
    set.Width.fill(float(imageWidth));
    set.Height.fill(float(imageHeight));
    set.Units.fill(ProcessingOptions::kPixels);
    set.DPI.fill(ProcessingOptions::kDefaultDpi);
    set.EmbeddedICC = set.OverWrite = set.Enabled = 0;
    set.ICCProfile.clear();
    set.Prefix.clear();
    set.OutputDir = outputDir;
}

// The result holds copies in the same order; changing them does not change the given list.
ProcessingOptionsList EnabledSets(const ProcessingOptionsList& sets) {
    ProcessingOptionsList enabled;
    for (const ProcessingOptions& set : sets)
        if (set.Enabled == 1) enabled.push_back(set);
    return enabled;
}
