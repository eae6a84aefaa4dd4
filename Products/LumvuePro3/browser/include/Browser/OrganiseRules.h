// The decisions behind the frame's commands that organise images without moving them (ratings,
// captions, rotation, exclusion, the baskets, colour management) and those that take images into
// the viewer's develop and edit modes or change their develop settings: which commands are on,
// the angle an image's stored orientation asks for, the order of the caption dialogs, which items
// the viewer opens and at which, and the line the log keeps of an item that may not be changed.
// The frame gathers the facts; nothing here reads a window or a file.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Browser/FrameRules.h"
#include "Data/ItemQueries.h"

class CSelectionProperties;

// What the rules read of a selection's summary (CSelectionProperties).
struct SelectionFacts {
    int count = 0;
    bool anyFile = false;
    bool allImages = false;
    bool anyImage = false;
    bool anyExcluded = false;
    bool anyWritableImage = false;  // an image an encoder writes
    bool allCanDelete = false;
    bool nonExcludable = false;     // a file, or a folder on no fixed drive
    bool protectedFolder = false;
    bool mediaFiles = false;
    bool restricted = false;
};
SelectionFacts FactsOf(const CSelectionProperties& selection);

// The rating commands (2114 clears, 2115 to 2119 set 1 to 5) and the caption command.
inline constexpr int kRatingZeroCommand = 2114, kRatingFiveCommand = 2119;
inline constexpr int kCaptionCommand = 2412;
// The properties pane's keywords box and tabs, and the category tree's new and delete.
inline constexpr int kSetKeywordsCommand = 2436, kNextPropertyTabCommand = 2533, kPreviousPropertyTabCommand = 2534;
inline constexpr int kNewCategoryCommand = 2083, kRemoveCategoryCommand = 2086;
inline constexpr int kRotateCwCommand = 2155, kRotateCcwCommand = 2156, kAutoRotateCommand = 11014;
inline constexpr int kExcludeCommand = 2546;
inline constexpr int kAddToImageBasketCommand = 2144;
inline constexpr int kSelectTaggedCommand = 10657;
inline constexpr int kColorManagementCommand = 11151;
inline constexpr int kDevelopModeCommand = 10579, kEditModeCommand = 21902;
inline constexpr int kFirstPresetCommand = 21080, kLastPresetCommand = 21150;
inline constexpr int kCopyDevelopCommand = 21973, kPasteDevelopCommand = 21974;
inline constexpr int kRestoreDevelopedCommand = 21901, kRestoreOriginalCommand = 21485;
// The messages: an item that may not be changed, the rotation that failed, no image to open.
inline constexpr unsigned kRestrictedText = 597, kRotateFailedText = 1528, kRotateCaption = 1034;
inline constexpr unsigned kAutoRotateQuestion = 11005, kDontAskAgainText = 165;
inline constexpr unsigned kCannotOpenOneText = 285, kCannotOpenAnyText = 284;
inline constexpr unsigned kNotDevelopableText = 22022;
// The log of pictures whose develop settings were left as they were: its caption, the entries'
// kind and why a read-only picture was left.
inline constexpr unsigned kDevelopLogCaption = 22023, kDevelopLogErrorText = 3137, kDevelopRefusedText = 22021;
// The progress of developing pictures: its title, and the line "%1 %2 %3 %4" of the word, the
// picture's number, "of" and the count.
inline constexpr unsigned kDevelopProgressTitle = 22002, kDevelopProgressFormat = 22020, kDevelopProgressItem = 11152,
                          kDevelopProgressOf = 11057;

// Ratings and captions: something selected and nothing of it in an excluded folder.
bool CanRateOrCaption(const SelectionFacts& selection);
// Rotation by 90 or 270: one image file that an encoder writes and that may be deleted.
bool CanRotate(const SelectionFacts& selection);

// The facts of the automatic rotation's rule, in the order it asks them.
struct AutoRotateFacts {
    int selected = 0;
    bool allImages = false;
    bool offline = false;       // the item lies in a folder of a catalogued disc
    bool raw = false;
    bool folderExists = false;
    bool opticalDrive = false;  // its folder lies on a CD or DVD drive
    std::optional<std::wstring> orientation;  // the stored orientation, as the registry reads it
};
bool CanAutoRotate(const AutoRotateFacts& facts);

using itemquery::ParseOrientation;
// The angle that turns an image upright by its stored orientation, or none (the operation ends).
// Without `force` and with the plug-ins' EXIF rotation setting off, 2 and 6 give 90, 3 and 7 give
// 180, 4 and 8 give 270; otherwise 0, 1, 5 and 9 end and every other value gives 0.
std::optional<unsigned> AutoRotateAngle(std::wstring_view orientation, bool force, int exifRotateSetting);

// Exclusion from the catalog: in the folder tree its folder, not yet excluded and on a fixed
// drive; in the file list folders on fixed drives only, none excluded; nowhere else.
struct TreeFolderFacts {
    bool hasFolder = false;
    bool excluded = false;
    bool fixedDrive = false;
};
bool CanExcludeFromCatalog(PaneKind active, const SelectionFacts& list, const TreeFolderFacts& tree);

// Adding to the image basket: with the file list or the properties pane active, images selected
// in the file list and, when the basket has a list, not all of them in it already.
bool CanAddToImageBasket(PaneKind active, const SelectionFacts& list, bool basketHasList, bool allInBasket);

// The develop commands' rules.
bool CanApplyDevelopPreset(const SelectionFacts& selection);
bool CanCopyDevelopSettings(int selected, bool focusedDeveloped);

// The colour-management switch: off without the options, without the colour manager or while it
// is not active; otherwise on when an input profile is set, ticked by the enabled setting.
struct CommandState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandState&) const = default;
};
CommandState ColorManagementRule(bool haveOptions, bool haveManager, bool managerActive,
                                 const std::wstring& inputProfile, int enabled);

// The burn basket's commands, which its controller carries out (the frame only passes them on),
// and the two sort-order commands the frame handles itself.
inline constexpr int kBurnSortAscendingCommand = 10415, kBurnSortDescendingCommand = 10416;
struct BurnBasketFacts {
    int flStyle = 0;          // the view style of its list
    bool busy = false;
    int sortColumnIndex = -1; // the sort column's place in the column table; -1 when none matches
    bool hasCustomSort = false;
    bool customSortIsSort = false;
    bool sortReverse = false;
};
// Ids the burn basket takes from the frame.
bool IsBurnBasketCommand(int id);
// The state of a burn-basket id (the pass-through ids and 10415/10416) with the basket's facts,
// or with null when there is no burn basket; none for any other id.
std::optional<CommandState> BurnBasketRule(int id, const BurnBasketFacts* basket);

// The caption dialogs over `count` items in order. `ask` shows the dialog for item `index`
// (`offerAll` is set for the first of two or more) and answers none for Cancel, else the caption
// and the apply-to-all choice; `set` gives an item its caption. Cancel ends the loop and keeps the
// captions set before it; apply-to-all sets every item and ends it.
struct CaptionAnswer {
    std::wstring caption;
    bool applyToAll = false;
};
void RunCaptionLoop(int count, const std::function<std::optional<CaptionAnswer>(int index, bool offerAll)>& ask,
                    const std::function<void(int index, const std::wstring& caption)>& set);

// Opening images in the viewer's develop (1) or edit (2) mode, or the mode the start item asks
// for (0). Where the items come from:
enum class OpenSource { kSelection, kImageBasket, kTreeFolder, kFileList };
// With two or more selected the selection; else the image basket when it is active, shown and not
// empty; else the selected folder of an active folder tree, favourites or private-folder tree;
// else the whole file list.
OpenSource ChooseOpenSource(int selected, PaneKind active, bool basketShownWithItems);
// An item of the chosen list as the plan sees it.
struct OpenCandidate {
    int32_t id = 0;
    bool openable = false;  // not a media file, an image a decoder reads, not restricted
    bool hasOriginal = false;
};
struct ViewerOpenPlan {
    unsigned message = 0;     // 284 when nothing can open; 0 otherwise
    std::vector<int> kept;    // the indexes of the openable candidates, in order
    int start = 0;            // the index in `kept` of the focused item, else 0
    int mode = 1;             // 1 develop, 2 edit
};
ViewerOpenPlan PlanViewerOpen(const std::vector<OpenCandidate>& candidates, int32_t focusedId, int mode);

// The develop settings of a selection: the images the program edits get theirs with a new
// thumbnail at once, the others (RAW images) with a thumbnail made in the background; items that
// may not be changed are only logged.
struct DevelopCandidate {
    bool media = false;
    bool decodable = false;
    bool editable = false;
    bool restricted = false;
};
struct DevelopSplit {
    std::vector<int> editable, other, restricted;  // indexes, in selection order
};
DevelopSplit SplitForDevelop(const std::vector<DevelopCandidate>& items);

// The log's line of an item whose develop settings were left as they were: the local time, then
// `intro`, the item's name, `reason` and `advice`, blank-separated.
std::wstring RestrictedLogLine(const std::tm& local, const std::wstring& intro, const std::wstring& name,
                               const std::wstring& reason, const std::wstring& advice);
