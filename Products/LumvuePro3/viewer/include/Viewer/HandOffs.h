// The viewer's commands that hand work to the rest of the suite or to the desktop, as rules
// without windows: the plug-in settings ranges and the plug-in view's panes, the help contexts,
// the slide show, the context menu, the wallpaper, printing the list, applying changed options and
// the batch operations. The frame (ViewerUI) asks them and carries out what they answer.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Chrome/MenuModel.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

class ResourceModule;

// ---- Plug-in settings commands ----

enum class PlugInKind { decoder, encoder, pane, commandExtension, camera, archive };
inline constexpr int kPlugInKinds = 6;

// One command range per kind: the settings dialog of the plug-in at (command - first) opens.
struct PlugInSettingsRange {
    int first, last;
    PlugInKind kind;
    int noDialogResult;  // what the plug-in answers when it has no settings dialog
    unsigned title;      // the sub-menu's title string
    const wchar_t* fallback;
    int placeholder;     // the sub-menu's only item until it opens
};
inline constexpr PlugInSettingsRange kPlugInSettingsRanges[kPlugInKinds] = {
    {2679, 2710, PlugInKind::decoder, -4, 620, L"Image Decoders", 2676},
    {2711, 2740, PlugInKind::encoder, -4, 709, L"Image Encoders", 2677},
    {2741, 2760, PlugInKind::pane, -4, 710, L"Pane Extensions", 2675},
    {2761, 2790, PlugInKind::commandExtension, -4, 711, L"Command Extensions", 2673},
    {2791, 2820, PlugInKind::camera, -2, 712, L"Camera Plug-ins", 2674},
    {2821, 2850, PlugInKind::archive, -7, 713, L"Archive Plug-ins", 2678},
};
inline constexpr int kPlugInSettingsFirst = 2679, kPlugInSettingsLast = 2850;
// The pop-up of the plug-in settings holds this placeholder until it opens.
inline constexpr int kPlugInSettingsMenuPlaceholder = 2470;
inline constexpr int kPlugInManagerSettingsCommand = 2288;
inline constexpr unsigned kNoPlugInDialogText = 714, kNoPlugInDialogCaption = 715;

struct PlugInSettingsTarget {
    const PlugInSettingsRange* range;
    int index;  // into the kind's list
    bool operator==(const PlugInSettingsTarget&) const = default;
};
// The plug-in a settings command names, given how many plug-ins of each kind are loaded (in the
// order of kPlugInSettingsRanges); nullopt for another command or an index past the kind's list.
std::optional<PlugInSettingsTarget> ResolvePlugInSettingsCommand(int command,
                                                                 const std::array<int, kPlugInKinds>& counts);
// The plug-in's answer asks for the "no settings" message: the kind's own code only.
inline bool ShowsNoDialogMessage(const PlugInSettingsTarget& target, int result) {
    return result == target.range->noDialogResult;
}
// The pop-up's sub-menus: one per kind that has plug-ins, each naming its plug-ins in list order
// (`names[k]` for kind k; an unnamed plug-in gets an item without text). A kind with more
// plug-ins than its range lists only as many as the range holds.
std::vector<MenuItem> PlugInSettingsMenu(const std::array<std::vector<std::wstring>, kPlugInKinds>& names,
                                         const std::function<std::wstring(unsigned, const wchar_t*)>& text);

// ---- The plug-in view ----

// The panes the plug-in view hides while it stands in for the image window.
struct ViewerPaneVisibility {
    bool magnifier = false, histogram = false, survey = false;
    bool operator==(const ViewerPaneVisibility&) const = default;
};

// The frame's plug-in view state: whether it is up and which panes it hid. The drawing flags of
// the image view and window are off while it is up.
class CPlugInViewState {
public:
    // The plug-in view takes the item over the panes now visible: the panes to hide.
    ViewerPaneVisibility Enter(const ViewerPaneVisibility& visible);
    // The next item is no plug-in's: the panes to show again (none when it was not up).
    ViewerPaneVisibility Leave();
    bool IsActive() const { return m_active; }
    bool IsDrawing() const { return !m_active; }

private:
    bool m_active = false;
    ViewerPaneVisibility m_hidden;
};

// Commands whose update rule asks first whether a plug-in view shows the current item: they are
// disabled then (zoom and fit, the pages, the pointer tools, the exposure warnings, the wallpaper,
// and the batch operations that need the decoded image).
bool DisabledWhilePlugInViewShows(int command);

// ---- Command extensions and the plug-in view's modes ----

// The built-in command extensions the viewer's menus offer: e-mail, the Tavrel album, TiVo and the
// upload. Each runs on the current item alone.
inline constexpr int kViewerCmdExtCommands[] = {2071, 2072, 2397, 21803};
inline bool IsViewerCmdExtCommand(int command) {
    return std::ranges::find(kViewerCmdExtCommands, command) != std::end(kViewerCmdExtCommands);
}
// Takes out of a pop-up the command-extension items whose extension is not loaded (`loaded` is
// asked with the extension's file name).
void DropUnloadedCmdExtItems(std::vector<MenuItem>& popup, const std::function<bool(const wchar_t* file)>& loaded);

// The four modes of the plug-in's own view; what each means is the plug-in's business.
inline constexpr int kPlugInViewModeFirst = 1564, kPlugInViewModeLast = 1567;
// Posted to the plug-in's window with the mode in lParam; sent with wParam the address of the
// 32-bit integer the plug-in writes its mode into.
inline constexpr uint32_t kPlugInViewSetModeMessage = 1234, kPlugInViewGetModeMessage = 1235;
// The mode 1 to 4 a command sets; 0 for another command.
inline int PlugInViewModeOf(int command) {
    return command >= kPlugInViewModeFirst && command <= kPlugInViewModeLast ? command - (kPlugInViewModeFirst - 1) : 0;
}

// ---- Help ----

enum class HelpPane { none, survey, histogram, magnifier };
inline constexpr int kHelpContentsCommand = 2873, kHelpViewerCommand = 2241, kHelpEditCommand = 2411,
                     kHelpIndexCommand = 2272;
struct HelpCall {
    bool contents = false;  // the book's contents; else the context below
    int context = 0;
    bool operator==(const HelpCall&) const = default;
};
// The help a command asks for; a pane with the keyboard focus wins over every command but the
// contents. nullopt for another command.
std::optional<HelpCall> HelpCallFor(int command, bool editMode, HelpPane focused);

// ---- Slide show ----

inline constexpr int kSlideShowCommand = 2276, kSlideShowSettingsCommand = 21858;
// More than one item in the list, or more than one page in the current image.
inline bool CanStartSlideShow(int itemCount, int pageCount) { return itemCount > 1 || pageCount > 1; }

// ---- Context menu ----

inline constexpr int kViewerContextMenu = 406, kViewerSelectionMenu = 407;
inline constexpr int kContextMenuDefaultCommand = 2338;
// The items that need a shown image: wallpaper tiled and centred, copy picture.
inline constexpr int kImageOnlyContextCommands[] = {2266, 2265, 2259};
// Sub-menu 0 of menu 406 as shown: the image-only items go without an image, every disabled
// item goes, and separators are tidied. Empty when nothing is left.
std::vector<MenuItem> ViewerContextMenuItems(std::vector<MenuItem> items, bool hasImage,
                                             const std::function<bool(int command)>& isEnabled);
// The shell's own menu of the file: Ctrl, or Shift without F10 (Shift+F10 is the menu key).
inline bool WantsShellContextMenu(bool ctrl, bool shift, bool f10Held) { return ctrl || (shift && !f10Held); }

// ---- Wallpaper ----

inline constexpr int kWallpaperCommand = 2264, kWallpaperCentredCommand = 2265, kWallpaperTiledCommand = 2266,
                     kWallpaperRestoreCommand = 2267, kWallpaperStretchedCommand = 21897;
inline bool IsWallpaperCommand(int command) {
    return (command >= kWallpaperCommand && command <= kWallpaperRestoreCommand) || command == kWallpaperStretchedCommand;
}
struct WallpaperRequest {
    bool restore = false;
    int flags = 0;  // kWallpaperTile, kWallpaperFit or kWallpaperStretch
    std::optional<RECT> crop;
};
struct WallpaperFacts {
    bool alt = false, shift = false;
    bool centreFits = false;       // the browser option that centres by fitting
    RECT selection{};              // in image coordinates; empty: the whole picture
    bool recognisedFormat = false; // the current image's format is known
};
// What a wallpaper command asks of the setter; nullopt when it does nothing (no recognised image).
std::optional<WallpaperRequest> ChooseWallpaperRequest(int command, const WallpaperFacts& facts);
// Hands `path` (ignored for a restore) to SetDesktopWallpaper; 1 when the desktop took it.
int SetViewerWallpaper(const ResourceModule* module, void* parent, const WallpaperRequest& request,
                       const std::wstring& path);

// ---- Printing the list ----

inline constexpr int kPrintListCommand = 2282;
// The index lies in the list and its item is a file that is no film.
bool CanPrintItem(const CDirRefTable& items, int index);
// The items the print dialog gets, in list order: those that pass CanPrintItem, a shortcut by its
// target (one whose target is gone is left out).
CDirRefTable PrintableItems(const CDirRefTable& items);

// ---- Applying changed options ----

inline constexpr int kOptionsCommand = 2230, kColourManagementCommand = 2862;

// The bits of the options dialog's change flags that the viewer tests.
inline constexpr uint32_t kChangeInterfaceColours = 0x40, kChangeViewerGroups = 0x50, kChangeDisplayGroups = 0x3E400,
                          kChangeBackground = 0x10000, kChangeColourManagement = 0x20000,
                          kChangeImageReload = 0x1000000, kChangeFromViewer = 0x2000000;
// The viewer's own broadcast comes back to it marked: it applied the change already.
inline bool NeedsApplyOptionChanges(uint32_t flags) {
    return !(flags & kChangeFromViewer) && (flags & (kChangeViewerGroups | kChangeDisplayGroups));
}

// The option values that ApplyOptionChanges compares.
struct ViewerOptionSnapshot {
    bool alwaysOnTop = false, autoShrink = false, autoZoom = false, fullScreenMode = false, sharpen = false,
         readAhead = true, cacheBehind = true, showPageView = false;
    int zoomMode = 0;
    bool dither8 = false, dither16 = false, useGamma = false, useImageAnimation = true;
    double gamma = 1.0;
    int resampleLevel = 0;
    bool colourManagement = false;
    double DisplayGamma() const { return useGamma ? gamma : 1.0; }
};
// What the frame does, in the order it does it.
struct OptionChangeActions {
    bool dropCachedPrevious = false, dropReadAhead = false;
    double gamma = 1.0;
    bool rebuildBackground = false;
    bool releaseDisplayCopy = false;  // the gamma changed
    int fitMode = 0;
    bool refit = false;
    bool redither = false;            // a document deeper than 8 bits shows again
    bool toggleFullScreen = false;
    bool resetAutoFit = false;        // auto shrink or zoom changed: fit mode 3 in a fit mode
    bool togglePageView = false;
    bool redisplay = false;
    bool setupColourSpace = false;
    bool repaint = false;
    bool sharpen = false;
    bool operator==(const OptionChangeActions&) const = default;
};
// `deepDocument`: the shown document has more than 8 bits per pixel; `visible`: the frame shows.
OptionChangeActions DiffOptionChanges(const ViewerOptionSnapshot& before, const ViewerOptionSnapshot& after,
                                      uint32_t flags, bool deepDocument, bool visible);

// ---- Batch operations ----

enum class BatchOperation { convert, timeStamp, rotate, wizard, rawProcessing, filter, resize, setMetadata, rename,
                            iccProfile };
enum class BatchRule { decoded, pixels, timeStamp, metadata };
struct BatchCommandRow {
    int command;
    BatchOperation operation;
    BatchRule rule;
};
inline constexpr BatchCommandRow kBatchCommands[] = {
    {2268, BatchOperation::convert, BatchRule::decoded},
    {2284, BatchOperation::timeStamp, BatchRule::timeStamp},
    {2285, BatchOperation::rotate, BatchRule::pixels},
    {10576, BatchOperation::wizard, BatchRule::decoded},
    {11060, BatchOperation::rawProcessing, BatchRule::decoded},
    {21851, BatchOperation::filter, BatchRule::pixels},
    {21852, BatchOperation::resize, BatchRule::pixels},
    {21853, BatchOperation::setMetadata, BatchRule::metadata},
    {21860, BatchOperation::rename, BatchRule::timeStamp},
    {21861, BatchOperation::iccProfile, BatchRule::pixels},
};
const BatchCommandRow* FindBatchCommand(int command);

struct BatchItemFacts {
    bool hasItem = false, hasParent = false;
    bool plugInViewShows = false, imageLoaded = false;
    bool parentRefusesChange = false;
    bool isRaw = false;
    bool timeStampAllowed = false, metadataAllowed = false;
    int parentKind = 0;  // 7 and 8 take no time stamps nor new names
};
bool IsBatchCommandEnabled(const BatchCommandRow& row, const BatchItemFacts& facts);

// The one-item table the operation runs on. The wizard takes only a processable file, a
// shortcut by its target; it gets an empty table otherwise and does not run.
CDirRefTable BatchInputTable(const BatchCommandRow& row, const DirEntryRefCountPtr& current,
                             const std::function<bool(const DirEntryRefCountPtr&)>& isProcessable);

struct BatchFollowUp {
    bool refreshStatus = false, tellFrames = false, reloadAndRefit = false, redisplay = false;
    bool operator==(const BatchFollowUp&) const = default;
};
// After the operation: `processed` items it reports; `completed` the wizard's report.
BatchFollowUp BatchFollowUpOf(const BatchCommandRow& row, int processed, bool completed);

// The batch operations of the suite; the null form has none, and the viewer disables their commands.
class IBatchOperations {
public:
    virtual ~IBatchOperations() = default;
    virtual bool Offers(BatchOperation operation) const = 0;
    // Runs over `input`, filling the result tables; false when it did not run.
    virtual bool Run(BatchOperation operation, void* owner, const CDirRefTable& input, CDirRefTable& processed,
                     CDirRefTable& added, CDirRefTable& failed, bool& completed) = 0;
};
IBatchOperations& NullBatchOperations();

class Image;

// ---- Printing ----

// The suite's print dialog over a list of items; the null form has none, and the list's print
// command is disabled.
class IListPrinter {
public:
    virtual ~IListPrinter() = default;
    virtual bool Available() const = 0;
    virtual void PrintItems(void* owner, const CDirRefTable& items) = 0;
    // The picture as shown (quick edits or the edit mode's changes in it) in place of `items`'
    // one file; the picture stays the caller's.
    virtual void PrintShownPicture(void* owner, const CDirRefTable& items, Image* picture) = 0;
};
IListPrinter& NullListPrinter();
