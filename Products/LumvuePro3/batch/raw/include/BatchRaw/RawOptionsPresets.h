// The option presets: the whole list of sets as a command-list document named
// "BRProcessingOptions" (typed parameters keyed "<set>Width<slot>", "<set>FormatID", ...), and
// the named presets kept as REG_BINARY values (UTF-16 text with its terminating zero) under the
// key whose path is text 21186.
//
// A preset text may come from anywhere (the store can be edited by hand): reading trusts none of
// it. Sets are matched to the formats present by format id; unknown ids are ignored, sizes are
// clamped to the slot ranges and enumerations to their values, and texts are cut to 260.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "BatchRaw/ProcessingOptions.h"
#include "BatchRaw/RawOutputSizes.h"
#include "Registry/Registry.h"

inline constexpr wchar_t kOptionsCommandName[] = L"BRProcessingOptions";
inline constexpr int kMaxPresetString = 260;

// Every set of `sets`; `checked[i]` is row i's check box (written as "<i>Enabled").
std::wstring WriteOptionsXml(const ProcessingOptionsList& sets, const std::vector<bool>& checked);

struct ReadOptionsResult {
    bool parsed = false;  // the text is a document of that command
    int current = -1;     // the first row read with Enabled 1, or -1
};
// Reads a preset into `sets` (one per format row, in row order), setting `checked` as each row's
// stored Enabled. Rows without a stored set keep their set and check. `ranges` are the slots'
// pixel limits for the source on show.
ReadOptionsResult ReadOptionsXml(const std::wstring& text, ProcessingOptionsList& sets, std::vector<bool>& checked,
                                 const SlotRanges& ranges);

using NamedPreset = std::pair<std::wstring, std::wstring>;  // name, settings text
// The stored presets in the registry's order; empty when the key is missing.
std::vector<NamedPreset> LoadOptionPresets(const std::wstring& keyPath, HKEY root = HKEY_CURRENT_USER);
// Replaces the stored presets with `presets` as one transaction: on any failure the old ones stay.
LONG SaveOptionPresets(const std::wstring& keyPath, const std::vector<NamedPreset>& presets,
                       HKEY root = HKEY_CURRENT_USER);
// The key path of the presets (text 21186, with a fallback when the bundle lacks it).
std::wstring OptionPresetsKeyPath();
