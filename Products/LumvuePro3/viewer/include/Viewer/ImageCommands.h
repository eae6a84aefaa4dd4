// What the viewer does to the picture it shows without opening the editor, without windows: the
// quick effects, the colour-depth conversions, greyscale and automatic levels; the rule that
// enables the image commands by pixel format; the filter groups the edit-mode commands open; and
// the angle that automatic rotation turns a file by.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"
#include "Viewer/FrameChrome.h"

// ---- Quick effects and quick edits ----

// The effects as (group, effect) pairs; any other pair gives an empty image. The filter and its
// parameter record live on this call's stack; the record is made before the run and only read.
CDIBPtr RunQuickEffect(int group, int effect, const CDIBPtr& image);

inline constexpr int kGreyscaleCommand = 2097, kAutoLevelsCommand = 2672;
inline constexpr int kConvertFirstCommand = 2315, kConvertLastCommand = 2323;
inline constexpr int kTextOverlaysCommand = 2303, kToggleTextOverlaysCommand = 2375;
inline constexpr int kNegativeCommand = 2497;
// The description string of a converted or greyscale picture, and of levelled one.
inline constexpr unsigned kConvertedDescription = 601, kAutoLevelsDescription = 1524;

struct QuickEffectCommand {
    int command;
    int group, effect;
    unsigned description;  // string id of the edit history's entry
};
// Null for a command that is no quick effect.
const QuickEffectCommand* FindQuickEffect(int command);

// The pixel format a conversion command stands for; 0 for another command.
int ConversionTarget(int command);
// How greyscale treats a format: nothing for grey pictures, a conversion for the 16-bit RGB and
// indexed ones, the hue-saturation-lightness filter for the others.
struct GreyscaleStep {
    bool run = false;
    int convertTo = 0;  // 0: the HSL filter with saturation -100
};
GreyscaleStep ChooseGreyscale(int format);

// The picture a quick edit makes from `working`; empty when it failed or does not apply (the
// format is the target already, no picture, an unknown command). `progress` may be null.
struct QuickEditResult {
    CDIBPtr image;
    unsigned description = 0;
    bool conversion = false;  // a conversion asks for a save afterwards
};
QuickEditResult RunQuickEdit(int command, const CDIBPtr& working, PixelProgressFunc progress = nullptr,
                             void* context = nullptr);

// ---- The image-command rule ----

// The pixel-format code of a page by its bit depth and flags: 1, 4 and 8 bits +64 grey or +128
// palette, 15 bits 37, 16 bits 80 grey else 37, 24 and 32 bits 40, 48 and 64 bits 48, others 0.
int PageFormatCode(int bitsPerPixel, bool grey);

struct ImageCommandFacts {
    int format = -1;  // -1: no picture or its format is unknown
    bool knownFileFormat = false;
    bool animated = false;
    bool plugInView = false;  // a plug-in view shows the current item
    bool editMode = false, developMode = false;
    bool hasItem = false;
    bool overlayExcluded = false;  // the current item refuses overlays
    bool overlayShown = false;     // an overlay is enabled and has text
    // Whether the editor's group `group` shows `page` (-1: its default) on this picture; none: yes.
    std::function<bool(const wchar_t* group, int page)> offersGroup;
};
// The rule of the quick effects, edit tools and filter commands, the conversions' check marks,
// greyscale, automatic levels and the text overlays; `update` false for another command.
CommandState ImageCommandState(int command, const ImageCommandFacts& facts);

// ---- Filter groups of the editor ----

struct FilterGroupCommand {
    int command;
    const wchar_t* group;
    int page;  // -1: the group's default page
    int flag;  // 1 for the effect groups
    unsigned formats;  // kFormat... bits, or kAnyFormat
};
inline constexpr unsigned kFormat24 = 1, kFormat48 = 2, kFormatGrey8 = 4, kFormatGrey16 = 8, kAnyFormat = 0xFFFF;
// Null for a command that opens no filter group.
const FilterGroupCommand* FindFilterGroupCommand(int command);
// The edit-tool commands that open a group from view mode only (resize, rotate, exposure,
// effects); the exposure page follows the format (8-bit grey opens its page 1).
inline constexpr int kResizeToolCommand = 2304, kRotateToolCommand = 2896, kExposureToolCommand = 2305,
                     kEffectsToolCommand = 2880;
struct EditToolCommand {
    const wchar_t* group;
    int page;
    bool setDisplayFlags;
};
std::optional<EditToolCommand> FindEditToolCommand(int command, int format);
// The display flags a filter command sets first: (0, 1) for the borders and local contrast, else (1, 1).
int FilterGroupFirstDisplayFlag(int command);

// ---- Rotating ----

inline constexpr int kRotateRightCommand = 2329, kRotateLeftCommand = 2328, kAutoRotateCommand = 11176;
inline constexpr unsigned kRotatedRightDescription = 729, kRotatedLeftDescription = 730;
// The automatic rotation's question, its caption and its check box; write-protected; failed.
inline constexpr unsigned kAutoRotateQuestion = 11005, kAutoRotateNoAsk = 165, kAutoRotateCaption = 1034,
                          kFileWriteProtected = 597, kAutoRotateFailed = 1528;
// The angle a file with `orientation` turns by; nothing when it stays as it is. With the decoder's
// "ExifRotate" on, 0 means the stored orientation's own turn.
std::optional<unsigned> AutoRotateAngle(int orientation, bool exifRotate);
// The clockwise turn that brings a picture stored with `orientation` upright; nothing for the
// mirrored orientations, which a turn cannot undo.
std::optional<unsigned> OrientationTurn(int orientation);
struct AutoRotateFacts {
    bool itemPasses = false;  // the file item's test
    bool raw = false;
    bool hasParent = false;
    int parentKind = 0;
    std::optional<int> orientation;  // the catalog's value, when it is a number
};
bool AutoRotateEnabled(const AutoRotateFacts& facts);
