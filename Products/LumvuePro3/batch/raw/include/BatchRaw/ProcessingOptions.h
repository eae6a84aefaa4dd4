// One output format of a RAW export: the encoder format, up to three output sizes (slots), where
// and under which names the outputs go, what happens to a name that is taken, and the colour
// profile to embed. The export takes a list of them, one per encoder format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The encoder's own settings block for one format; the first 32-bit word is its size in bytes.
// Copies of a set share it.
using EncoderParamsBlock = std::shared_ptr<void>;

struct ProcessingOptions {
    static constexpr int kSlots = 3;
    // Existing-file modes; the run treats any other value as overwrite.
    enum : int32_t { kNewName = 0, kSkip = 1 };
    // Units of a slot's size: nonzero also says that the slot carries a resolution.
    enum : int32_t { kPixels = 0, kInches = 1, kCentimetres = 2, kMillimetres = 3 };
    static constexpr int32_t kDefaultDpi = 72;

    std::array<float, kSlots> Width{0, 0, 0};
    std::array<float, kSlots> Height{0, 0, 0};
    std::array<int32_t, kSlots> SizeEnabled{1, 0, 0};
    std::array<int32_t, kSlots> FullSize{1, 0, 0};
    int32_t OverWrite = kNewName;
    std::wstring ICCProfile;
    int32_t EmbeddedICC = 0;
    std::array<int32_t, kSlots> Units{kPixels, kPixels, kPixels};
    std::array<int32_t, kSlots> DPI{kDefaultDpi, kDefaultDpi, kDefaultDpi};
    std::wstring Prefix;
    std::wstring OutputDir;
    EncoderParamsBlock EncoderParams;
    uint32_t FormatID = 0;
    int32_t Enabled = 0;
};

using ProcessingOptionsList = std::vector<ProcessingOptions>;

// The registry values the options share with the batch conversion, under the application key.
inline constexpr wchar_t kBatchConvertEncoderParams[] = L"BatchConvertEncoderParams";
inline constexpr wchar_t kBatchConvertOutputFolder[] = L"BatchConvertOutputFolder";
inline constexpr wchar_t kConvertHistDstFolders[] = L"ConvertHistDstFolders";

// The longest name prefix.
inline constexpr size_t kMaxPrefixLength = 32;

// Texts of the options.
inline constexpr uint32_t kTextFullSize = 21185;       // a full-size slot in a summary line
inline constexpr uint32_t kTextPresetKeyPath = 21186;  // the key of the option presets
inline constexpr uint32_t kTextInvalidPrefix = 4054;

// Whether `prefix` can stand in front of a file name: empty, or none of \ / : * ? " < > | and
// not "." or ".." as a whole.
bool IsValidOutputPrefix(const std::wstring& prefix);

// The summary line of a set: the extension, " - [", the slots that are on (text 21185 for a
// full-size slot, else width x height in whole pixels) separated by ",  ", and "]".
std::wstring SlotSummaryLine(const ProcessingOptions& options, const std::wstring& extension,
                             const std::wstring& fullSizeText);

// The set the export uses before the options were opened: the defaults, the format, Enabled 1 and
// the output folder "BatchConvertOutputFolder" under `keyPath` (which the batch conversion
// writes), or the user's Pictures folder when that is empty or missing.
ProcessingOptions DefaultProcessingOptions(const std::wstring& keyPath, uint32_t formatId);
// The set a format row starts with: the defaults with every slot at the source size.
ProcessingOptions NewFormatSet(uint32_t formatId, int32_t imageWidth, int32_t imageHeight,
                               const std::wstring& profile, const std::wstring& outputDir);
// Reset: every slot off at the source size in pixels at 72 dpi, nothing embedded, not enabled,
// no prefix, the default folder; format and encoder settings stay.
void ResetSet(ProcessingOptions& set, int32_t imageWidth, int32_t imageHeight, const std::wstring& outputDir);
// The sets whose Enabled is 1, in order.
ProcessingOptionsList EnabledSets(const ProcessingOptionsList& sets);
