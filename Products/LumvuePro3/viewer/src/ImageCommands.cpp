/*
 * Maps image command ids to edits and editor groups, and works out when those commands are enabled
 * or checked. Static tables near the top tie ids to effects, conversion targets, groups and
 * accepted formats; the Find functions look rows up, and both ImageCommandState and RunQuickEdit
 * build on them. A command is normally gated by ImageCommandState first, then either run directly
 * through RunQuickEdit or used to open the group and page found for it. The closing functions
 * translate orientation values into rotation angles. A format of -1 stands for no usable picture
 * throughout.
 */
#include "Viewer/ImageCommands.h"

#include <algorithm>
#include <iterator>

#include "Edit/FilterGroupKeys.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/ToneOps.h"

namespace {

template <class Filter, class Params>
CDIBPtr RunWithDefaults(const CDIBPtr& image) {
    Params params;  // built first: colourize reads its record's two values as the filter is set up
    Filter filter;
    return filter.Run(image, params);
}

// The two middle columns are the group and effect that RunQuickEffect joins into its case key:
// 2497 has 15 and 2, which selects case 1502. A new row needs a matching case there, or the
// command yields an empty image.
constexpr QuickEffectCommand kQuickEffects[] = {
    {2497, 15, 2, 770}, {2499, 15, 3, 769}, {2501, 13, 1, 768}, {2516, 12, 14, 771},
    {2521, 18, 2, 772}, {2884, 13, 2, 86},  {2891, 18, 3, 87},
};

// Indexed by the command's offset from kConvertFirstCommand, so the order must follow the command
// ids and the length must cover the range up to kConvertLastCommand. No entry may be 0, which
// ConversionTarget uses for commands that are not conversions.
constexpr int kConversionTargets[] = {PF_GRAY1, PF_GRAY4, PF_GRAY8, PF_INDEXED4, PF_INDEXED8,
                                      PF_RGB555, PF_RGB24, PF_GRAY16, PF_RGB48};

constexpr unsigned k24Or48 = kFormat24 | kFormat48;
// Searched from the top with the first match winning, so an id should appear once, but rows need
// not be sorted. The third column is the page handed to offersGroup, and the last is the format
// mask AcceptedFormats returns.
constexpr FilterGroupCommand kFilterGroups[] = {
    {2355, TypeToKey(kGroupCrop), -1, 0, kAnyFormat},
    {2358, TypeToKey(kGroupRedEye), -1, 0, k24Or48},
    {2359, TypeToKey(kGroupSharpness), 0, 0, k24Or48 | kFormatGrey8 | kFormatGrey16},
    {2360, TypeToKey(kGroupSharpness), 1, 0, kAnyFormat},
    {2361, TypeToKey(kGroupSharpness), 2, 0, kFormat24},
    {2362, TypeToKey(kGroupExposure), 0, 0, k24Or48 | kFormatGrey8},
    {2363, TypeToKey(kGroupExposure), 1, 0, k24Or48 | kFormatGrey8},
    {2364, TypeToKey(kGroupExposure), 2, 0, k24Or48},
    {2530, TypeToKey(kGroupExposure), 3, 0, k24Or48},
    {2365, TypeToKey(kGroupColor), 3, 0, kFormat24},
    {2366, TypeToKey(kGroupColor), 2, 0, k24Or48},
    {2367, TypeToKey(kGroupColor), 0, 0, k24Or48},
    {2368, TypeToKey(kGroupColor), 1, 0, k24Or48},
    {2369, TypeToKey(kGroupNoise), 1, 0, kAnyFormat},
    {2370, TypeToKey(kGroupNoise), 0, 0, kAnyFormat},
    {2498, TypeToKey(kGroupEffectsColor), 0, 1, kAnyFormat},
    {2500, TypeToKey(kGroupEffectsColor), 1, 1, kAnyFormat},
    {2502, TypeToKey(kGroupLight), 0, 1, kAnyFormat},
    {2503, TypeToKey(kGroupUserDefined), 0, 1, kAnyFormat},
    {2504, TypeToKey(kGroupDistort), 2, 1, kAnyFormat},
    {2505, TypeToKey(kGroupDistort), 1, 1, kAnyFormat},
    {2506, TypeToKey(kGroupDistort), 0, 1, kAnyFormat},
    {2507, TypeToKey(kGroupDistort), 3, 1, kAnyFormat},
    {2508, TypeToKey(kGroupDistort), 4, 1, kAnyFormat},
    {2509, TypeToKey(kGroupDistort), 5, 1, kAnyFormat},
    {2510, TypeToKey(kGroupDistort), 6, 1, kAnyFormat},
    {2511, TypeToKey(kGroupDistort), 8, 1, kAnyFormat},
    {2512, TypeToKey(kGroupDistort), 7, 1, kAnyFormat},
    {2513, TypeToKey(kGroupArtistic), 0, 1, kAnyFormat},
    {2514, TypeToKey(kGroupArtistic), 2, 1, kAnyFormat},
    {2515, TypeToKey(kGroupArtistic), 1, 1, kAnyFormat},
    {2517, TypeToKey(kGroupPainting), 0, 1, kAnyFormat},
    {2518, TypeToKey(kGroupArtistic), 3, 1, kAnyFormat},
    {2519, TypeToKey(kGroupArtistic), 4, 1, kAnyFormat},
    {2520, TypeToKey(kGroupPainting), 1, 1, kAnyFormat},
    {2522, TypeToKey(kGroupArtistic), 5, 1, kAnyFormat},
    {2523, TypeToKey(kGroupArtistic), 6, 1, kAnyFormat},
    {2524, TypeToKey(kGroupArtistic), 7, 1, kAnyFormat},
    {2525, TypeToKey(kGroupArtistic), 8, 1, kAnyFormat},
    {2526, TypeToKey(kGroupArtistic), 9, 1, kAnyFormat},
    {2876, TypeToKey(kGroupArtistic), 13, 1, kAnyFormat},
    {2878, TypeToKey(kGroupArtistic), 10, 1, kAnyFormat},
    {2881, TypeToKey(kGroupDistort), 9, 1, kAnyFormat},
    {2882, TypeToKey(kGroupHealingBrush), -1, 0, k24Or48},
    {2883, TypeToKey(kGroupEdges), 0, 1, kAnyFormat},
    {2885, TypeToKey(kGroupNature), 3, 1, kAnyFormat},
    {2886, TypeToKey(kGroupNature), 4, 1, kAnyFormat},
    {2887, TypeToKey(kGroupNature), 2, 1, kAnyFormat},
    {2888, TypeToKey(kGroupNature), 0, 1, kAnyFormat},
    {2889, TypeToKey(kGroupNature), 1, 1, kAnyFormat},
    {2892, TypeToKey(kGroupArtistic), 12, 1, kAnyFormat},
    {2893, TypeToKey(kGroupArtistic), 11, 1, kAnyFormat},
    {2898, TypeToKey(kGroupWatermark), -1, 0, k24Or48},
    {2900, TypeToKey(kGroupBubbleText), -1, 0, k24Or48},
    {10735, TypeToKey(kGroupDistortCorrect), 1, 0, kAnyFormat},
    {10739, TypeToKey(kGroupDistortCorrect), 0, 0, kAnyFormat},
    {10741, TypeToKey(kGroupLocalContrast), -1, 0, k24Or48 | kFormatGrey8 | kFormatGrey16},
    {21478, TypeToKey(kGroupBorders), -1, 0, kAnyFormat},
    {21479, TypeToKey(kGroupBorders), 1, 0, kFormat24},
};

// The formats a command of the image-command rule accepts; 0 for a command outside it.
unsigned AcceptedFormats(int command) {
    // The table is asked before the id ranges below because some of its rows are stricter. Command
    // 2882 lies within 2876 to 2893 and would get kAnyFormat there, but its row allows only 24 and
    // 48 bit.
    if (const FilterGroupCommand* group = FindFilterGroupCommand(command)) return group->formats;
    if (command == kResizeToolCommand || command == kRotateToolCommand) return kAnyFormat;
    // The quick effects and the range's ids without a group: any known format.
    if ((command >= 2497 && command <= 2526) || (command >= 2876 && command <= 2893 && command != kEffectsToolCommand))
        return command == 2877 || command == 2879 || command == 2890 ? kFormat24 : kAnyFormat;
    // Zero tells ImageCommandState that the command is not its concern, which differs from a
    // command that is merely disabled.
    return 0;
}

// No picture fails even against kAnyFormat. That mask is compared as a whole and admits formats
// that have no flag of their own, such as PF_INDEXED8. Otherwise the format's own flag must be
// set: PF_GRAY8 fails against k24Or48 but passes once kFormatGrey8 is added.
bool FormatIn(int format, unsigned formats) {
    if (format == -1) return false;
    if (formats == kAnyFormat) return true;
    return (format == PF_RGB24 && (formats & kFormat24)) || (format == PF_RGB48 && (formats & kFormat48)) ||
           (format == PF_GRAY8 && (formats & kFormatGrey8)) || (format == PF_GRAY16 && (formats & kFormatGrey16));
}

// Step 3 of the rule: a recognised, still picture that no plug-in view stands in for.
bool ShowsEditablePicture(const ImageCommandFacts& facts) {
    return facts.format != -1 && facts.knownFileFormat && !facts.animated && !facts.plugInView;
}

// A command that opens an editor group is offered only while the group has the page it opens.
bool OffersGroupOf(int command, const ImageCommandFacts& facts) {
    // Without a callback nothing is held back.
    if (!facts.offersGroup) return true;
    if (const FilterGroupCommand* group = FindFilterGroupCommand(command)) return facts.offersGroup(group->group, group->page);
    if (const std::optional<EditToolCommand> tool = FindEditToolCommand(command, facts.format))
        return facts.offersGroup(tool->group, tool->page);
    // A command that opens no group has no page to be missing.
    return true;
}

}  // namespace

// Group and effect are packed into one key, so 13 and 2 become 1302. This stays unambiguous as
// long as effect numbers are below 100. A null image or an unknown pair returns an empty pointer,
// which RunQuickEdit passes on as no edit.
CDIBPtr RunQuickEffect(int group, int effect, const CDIBPtr& image) {
    if (image.IsNull()) return {};
    switch (group * 100 + effect) {
        case 1301: return RunWithDefaults<CEdgeDetect, CEdgeDetectParams>(image);
        case 1302: return RunWithDefaults<CSobel, CSobelParams>(image);
        case 1502: return RunWithDefaults<CNegative, CNegativeParams>(image);
        case 1503: return RunWithDefaults<CColorize, CColorizeParams>(image);
        case 1214: return RunWithDefaults<CCrosshatch, CCrosshatchParams>(image);
        case 1802: return RunWithDefaults<CPencil, CPencilParams>(image);
        case 1803: return RunWithDefaults<CCrayonDrawing, CCrayonDrawingParams>(image);
        default: return {};
    }
}

const QuickEffectCommand* FindQuickEffect(int command) {
    auto found = std::find_if(std::begin(kQuickEffects), std::end(kQuickEffects),
                              [command](const QuickEffectCommand& e) { return e.command == command; });
    return found == std::end(kQuickEffects) ? nullptr : found;
}

// The range check guards the array index. The third command of the range, at offset 2, gives
// PF_GRAY8. Returning 0 otherwise lets callers test and store the target in one condition.
int ConversionTarget(int command) {
    return command >= kConvertFirstCommand && command <= kConvertLastCommand
               ? kConversionTargets[command - kConvertFirstCommand]
               : 0;
}

// Decides how a format becomes grey. Formats listed with an empty result need no step. Palette
// pictures move to grey of the same depth and PF_RGB48 to 16-bit grey. A target of 0, which
// PF_RGB24 reaches through the default, means to remove the colour and keep the format.
GreyscaleStep ChooseGreyscale(int format) {
    switch (format) {
        case PF_GRAY1:
        case PF_INDEXED1:
        case PF_GRAY8:
        case PF_GRAY16:
        case -1: return {};
        case PF_RGB555: return {true, PF_GRAY8};
        case PF_RGB48: return {true, PF_GRAY16};
        case PF_INDEXED4: return {true, PF_GRAY4};
        case PF_INDEXED8: return {true, PF_GRAY8};
        default: return {true, 0};
    }
}

// Runs one direct edit on the working picture and returns a new one. An empty image in the result
// means there is no edit to record, whether the command was unknown, had nothing to do or failed.
// Progress is reported for conversions and auto levels only; the desaturation filter and the quick
// effects run without it.
QuickEditResult RunQuickEdit(int command, const CDIBPtr& working, PixelProgressFunc progress, void* context) {
    QuickEditResult result;
    if (working.IsNull()) return result;
    const int format = working->GetPixelFormat();
    if (const int target = ConversionTarget(command)) {
        // A conversion to the format the picture has would only copy it.
        if (target == format || (target == PF_GRAY1 && format == PF_INDEXED1)) return result;
        result.image = ConvertDIBFormat(working, target, progress, context);
        result.description = kConvertedDescription;
        result.conversion = true;
    } else if (command == kGreyscaleCommand) {
        const GreyscaleStep step = ChooseGreyscale(format);
        if (!step.run) return result;
        result.description = kConvertedDescription;
        if (step.convertTo) {
            result.image = ConvertDIBFormat(working, step.convertTo, progress, context);
            result.conversion = true;
        } else {
            CHSLParams params;
            // Full desaturation: the pixels turn grey but the picture keeps its colour format, so
            // this path does not set the conversion flag.
            params.saturation = -100;
            CHSL filter;
            result.image = filter.Run(working, params);
        }
    } else if (command == kAutoLevelsCommand) {
        CImagePtr levelled;
        AutoLevels(levelled, working, 0.1, 0.1, progress, context);
        result.image = levelled.GetDIB();
        result.description = kAutoLevelsDescription;
    } else if (const QuickEffectCommand* effect = FindQuickEffect(command)) {
        result.image = RunQuickEffect(effect->group, effect->effect, working);
        result.description = effect->description;
    }
    // The same picture back (a conversion that had nothing to do) is no edit.
    if (result.image.Get() == working.Get()) result.image.Release();
    return result;
}

// Depths up to 8 are coded as the depth plus 64 for grey or 128 for colour: 8 bits give 72 or 136.
// At 16 bits the grey flag chooses between 16-bit grey and 555 colour. Depths 32 and 64 share the
// codes of 24 and 48, and an unsupported depth gives 0.
int PageFormatCode(int bitsPerPixel, bool grey) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8: return bitsPerPixel + (grey ? 64 : 128);
        case 15: return PF_RGB555;
        case 16: return grey ? PF_GRAY16 : PF_RGB555;
        case 24:
        case 32: return PF_RGB24;
        case 48:
        case 64: return PF_RGB48;
        default: return 0;
    }
}

// Tests go from special to general: conversions, then commands with rules of their own, then
// whatever AcceptedFormats knows. Each stage returns, so a command handled early does not meet the
// later format and group tests.
CommandState ImageCommandState(int command, const ImageCommandFacts& facts) {
    CommandState state;
    const bool picture = facts.format != -1 && facts.knownFileFormat && !facts.plugInView;
    // Conversions use picture and so stay available for animated files, while greyscale and auto
    // levels demand a still one.
    const bool stillPicture = picture && !facts.animated;
    if (const int target = ConversionTarget(command)) {
        const int format = facts.format == PF_INDEXED1 ? PF_GRAY1 : facts.format;
        // Marks the format shown. With a PF_RGB24 picture the PF_RGB24 entry is checked and
        // disabled, and the other targets are enabled. Under a plug-in view nothing is checked and
        // nothing is enabled.
        state.checked = format == target && !facts.plugInView;
        state.enabled = picture && !state.checked;  // converting to the format shown has nothing to do
        return state;
    }
    switch (command) {
        case kGreyscaleCommand: state.enabled = stillPicture; return state;
        case kAutoLevelsCommand:
            state.enabled = stillPicture && (facts.format == PF_RGB24 || facts.format == PF_RGB48);
            return state;
        // Handled apart from the other quick effects because it is also refused in edit mode,
        // which the general rule further down does not test.
        case kNegativeCommand: state.enabled = ShowsEditablePicture(facts) && !facts.editMode; return state;
        case kTextOverlaysCommand:
        case kToggleTextOverlaysCommand:
            // With no item the command stays available; an item blocks it only when it is excluded
            // from overlays.
            state.enabled = !facts.hasItem || !facts.overlayExcluded;
            state.checked = command == kToggleTextOverlaysCommand && facts.overlayShown;
            return state;
        case kExposureToolCommand:
        case kEffectsToolCommand: {
            // The format as it is; the animation test of the rule does not apply.
            const bool format = command == kEffectsToolCommand
                                    ? facts.format != -1
                                    : facts.format == PF_RGB24 || facts.format == PF_RGB48 || facts.format == PF_GRAY8;
            state.enabled = format && facts.hasItem && !facts.plugInView && facts.knownFileFormat &&
                            !facts.editMode && !facts.developMode && OffersGroupOf(command, facts);
            return state;
        }
        default: break;
    }
    const unsigned formats = AcceptedFormats(command);
    if (!formats) {
        // Signals that the state was not decided here, so the caller should not apply enabled or
        // checked to the command.
        state.update = false;
        return state;
    }
    state.enabled = ShowsEditablePicture(facts) && FormatIn(facts.format, formats) && OffersGroupOf(command, facts);
    // The edit tools open their group from view mode only.
    if (command == kResizeToolCommand || command == kRotateToolCommand)
        state.enabled = state.enabled && !facts.editMode && !facts.developMode;
    return state;
}

const FilterGroupCommand* FindFilterGroupCommand(int command) {
    auto found = std::find_if(std::begin(kFilterGroups), std::end(kFilterGroups),
                              [command](const FilterGroupCommand& c) { return c.command == command; });
    return found == std::end(kFilterGroups) ? nullptr : found;
}

std::optional<EditToolCommand> FindEditToolCommand(int command, int format) {
    switch (command) {
        case kResizeToolCommand: return EditToolCommand{TypeToKey(kGroupResize), -1, true};
        case kRotateToolCommand: return EditToolCommand{TypeToKey(kGroupRotate), 0, true};
        // An 8-bit grey picture opens page 1, one of the two exposure pages whose rows in
        // kFilterGroups accept that format. Other formats get -1, so no particular page is named.
        case kExposureToolCommand: return EditToolCommand{TypeToKey(kGroupExposure), format == PF_GRAY8 ? 1 : -1, false};
        case kEffectsToolCommand: return EditToolCommand{TypeToKey(kGroupEffects), -1, false};
        default: return std::nullopt;
    }
}

// The two exceptions are the rows for kGroupBorders and kGroupLocalContrast with page -1; any
// other id gives 1, even one that is not in the table.
int FilterGroupFirstDisplayFlag(int command) { return command == 21478 || command == 10741 ? 0 : 1; }

// The optional and its value mean different things. With exifRotate, 0 says that a turn is due
// without naming its angle, so callers must test for a value and not for non-zero. Orientation 6
// gives 0 with exifRotate and 90 without it. In the second case 2 to 4 and 6 to 8 repeat the same
// cycle of 90, 180 and 270.
std::optional<unsigned> AutoRotateAngle(int orientation, bool exifRotate) {
    if (exifRotate) {
        if (orientation == 0 || orientation == 1 || orientation == 5 || orientation == 9) return std::nullopt;
        return 0u;
    }
    switch (orientation) {
        case 2:
        case 6: return 90u;
        case 3:
        case 7: return 180u;
        case 4:
        case 8: return 270u;
        default: return std::nullopt;
    }
}

// Stricter than AutoRotateAngle: only the EXIF values that are pure rotations count. Values 2, 4,
// 5 and 7 involve mirroring, which a turn alone cannot reproduce, so they give nothing; 4 is 270
// there and empty here.
std::optional<unsigned> OrientationTurn(int orientation) {
    switch (orientation) {
        case 3: return 180u;
        case 6: return 90u;
        case 8: return 270u;
        default: return std::nullopt;
    }
}

// A missing orientation disables the command. The values refused at the end, 0, 1, 5 and 9, are
// the ones for which AutoRotateAngle has no turn with exifRotate, so both lists have to change
// together.
bool AutoRotateEnabled(const AutoRotateFacts& facts) {
    if (!facts.itemPasses || facts.raw || !facts.hasParent || facts.parentKind == 5 || !facts.orientation) return false;
    const int value = *facts.orientation;
    return value != 0 && value != 1 && value != 5 && value != 9;
}
