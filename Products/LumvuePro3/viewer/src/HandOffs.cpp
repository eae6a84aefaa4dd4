/*
 * Turns viewer commands and the current state into small decision records: which plug-in settings
 * page, help topic, wallpaper style, menu items, printable files or batch input apply. The
 * deciding functions take plain facts or callbacks and return values, so the caller gathers the
 * facts first and carries out the result afterwards. Wallpaper shows the pattern:
 * ChooseWallpaperRequest picks the style and crop, then SetViewerWallpaper executes the request.
 * CPlugInViewState is the one type here that keeps state between calls, pairing Enter with Leave.
 * The two null services at the end stand in where no batch or printing service is present.
 */
#include "Viewer/HandOffs.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "ImageSaving/Wallpaper.h"

// Turns a menu id back into a kind and a zero-based plug-in index, the reverse of the numbering in
// PlugInSettingsMenu. Entry k of counts belongs to row k of kPlugInSettingsRanges, so both must
// keep the same order. The result points into that table instead of copying the row.
std::optional<PlugInSettingsTarget> ResolvePlugInSettingsCommand(int command,
                                                                 const std::array<int, kPlugInKinds>& counts) {
    for (size_t k = 0; k < std::size(kPlugInSettingsRanges); ++k) {
        const PlugInSettingsRange& range = kPlugInSettingsRanges[k];
        if (command < range.first || command > range.last) continue;
        const int index = command - range.first;
        // An id inside a range but past the plug-ins present resolves to nothing: with a range
        // starting at 100 and counts[k] of 2, id 102 gives index 2 and is refused.
        if (index >= counts[k]) return std::nullopt;
        return PlugInSettingsTarget{&range, index};
    }
    return std::nullopt;
}

std::vector<MenuItem> PlugInSettingsMenu(const std::array<std::vector<std::wstring>, kPlugInKinds>& names,
                                         const std::function<std::wstring(unsigned, const wchar_t*)>& text) {
    std::vector<MenuItem> kinds;
    for (size_t k = 0; k < std::size(kPlugInSettingsRanges); ++k) {
        const PlugInSettingsRange& range = kPlugInSettingsRanges[k];
        std::vector<MenuItem> items;
        // Names that would run past range.last are left out, because their ids would fall outside
        // the range ResolvePlugInSettingsCommand checks.
        for (size_t i = 0; i < names[k].size() && range.first + int(i) <= range.last; ++i)
            items.push_back(MenuItem::Command(range.first + int(i), names[k][i]));
        // A kind without plug-ins gets no popup, so the menu shows no empty submenus.
        if (!items.empty()) kinds.push_back(MenuItem::Popup(text(range.title, range.fallback), std::move(items)));
    }
    return kinds;
}

// Works on this one level only: popups are kept and not searched, and separators stay even when
// the items around them go.
void DropUnloadedCmdExtItems(std::vector<MenuItem>& popup, const std::function<bool(const wchar_t* file)>& loaded) {
    std::erase_if(popup, [&](const MenuItem& item) {
        if (item.popup || item.separator || !IsViewerCmdExtCommand(item.command)) return false;
        const auto ext = std::ranges::find(kBuiltInExtensions, item.command, &BuiltInExtension::command);
        // A command in the extension range without a row in the table is dropped as well. That
        // test has to come first, since ext may not be dereferenced at the end of the table.
        return ext == std::end(kBuiltInExtensions) || !loaded(ext->file);
    });
}

// Remembers the panes visible before the plug-in view came up and returns them as the set to hide.
// On a repeated call the argument is ignored, since by then it would describe panes already hidden
// and the original layout would be lost.
ViewerPaneVisibility CPlugInViewState::Enter(const ViewerPaneVisibility& visible) {
    // Already up: the panes it hid stay hidden and are remembered as before.
    if (!m_active) m_hidden = visible;
    m_active = true;
    return m_hidden;
}

ViewerPaneVisibility CPlugInViewState::Leave() {
    // Copied out before the reset below wipes it. Leave without a preceding Enter returns a
    // default ViewerPaneVisibility, and so does a second Leave.
    const ViewerPaneVisibility shown = m_active ? m_hidden : ViewerPaneVisibility{};
    m_active = false;
    m_hidden = {};
    return shown;
}

bool DisabledWhilePlugInViewShows(int command) {
    static constexpr int kCommands[] = {
        2238, 2239, 2254, 2300, 2301, 2253, 2302, 2338, 2331,  // zoom and fit
        2248, 2249, 2250, 2251,                                // pages
        2371, 2372, 2373, 2093, 2095,                          // pointer tools, exposure warnings
        kWallpaperCommand, kWallpaperCentredCommand, kWallpaperTiledCommand,
        2285, 21851, 21852, 21861,                             // batch operations on the pixels
    };
    return std::ranges::find(kCommands, command) != std::end(kCommands);
}

// The focused pane overrides the context chosen by the command. In edit mode kHelpViewerCommand
// gives 12, but with the histogram focused it gives 11510. The contents command returns before the
// pane is considered, and an unknown command returns nothing whatever the focus.
std::optional<HelpCall> HelpCallFor(int command, bool editMode, HelpPane focused) {
    if (command == kHelpContentsCommand) return HelpCall{true, 0};
    int context;
    switch (command) {
    case kHelpViewerCommand: context = editMode ? 12 : 11; break;
    case kHelpEditCommand: context = 13; break;
    case kHelpIndexCommand: context = 0; break;
    default: return std::nullopt;
    }
    switch (focused) {
    case HelpPane::survey: context = 11530; break;
    case HelpPane::histogram: context = 11510; break;
    case HelpPane::magnifier: context = 11520; break;
    case HelpPane::none: break;
    }
    return HelpCall{false, context};
}

namespace {
void RemoveImageOnlyItems(std::vector<MenuItem>& items) {
    std::erase_if(items, [](const MenuItem& item) {
        return std::ranges::find(kImageOnlyContextCommands, item.command) != std::end(kImageOnlyContextCommands);
    });
    // Recursion comes after the erase, so popups just removed are not walked. A submenu emptied
    // here stays in the list.
    for (MenuItem& item : items)
        if (item.popup) RemoveImageOnlyItems(item.items);
}
}  // namespace

// Takes the menu by value, so the edits stay in this copy. Image-only items go before the state
// update, so isEnabled is not asked about them. When UpdateMenuStates reports false the result is
// an empty list, which means there is no menu to show.
std::vector<MenuItem> ViewerContextMenuItems(std::vector<MenuItem> items, bool hasImage,
                                             const std::function<bool(int command)>& isEnabled) {
    if (!hasImage) RemoveImageOnlyItems(items);
    if (!UpdateMenuStates(items, [&](const MenuItem& item) { return isEnabled(item.command); })) items.clear();
    return items;
}

std::optional<WallpaperRequest> ChooseWallpaperRequest(int command, const WallpaperFacts& facts) {
    // Restoring needs no picture, so it is settled before the format check; Alt turns the plain
    // wallpaper command into a restore.
    if (command == kWallpaperRestoreCommand || (command == kWallpaperCommand && facts.alt))
        return WallpaperRequest{true, 0, std::nullopt};
    // The plain command is rewritten to a concrete style here, so the switch below needs no case
    // for it.
    if (command == kWallpaperCommand) command = facts.shift ? kWallpaperTiledCommand : kWallpaperCentredCommand;
    if (!facts.recognisedFormat) return std::nullopt;
    WallpaperRequest request;
    switch (command) {
    case kWallpaperTiledCommand: request.flags = kWallpaperTile; break;
    case kWallpaperStretchedCommand: request.flags = kWallpaperStretch; break;
    case kWallpaperCentredCommand: request.flags = facts.centreFits ? kWallpaperFit : 0; break;
    default: return std::nullopt;
    }
    const RECT& s = facts.selection;
    // An empty or inverted selection leaves crop unset and the whole picture is used: left 10 and
    // right 10 is no crop.
    if (s.right > s.left && s.bottom > s.top) request.crop = s;
    return request;
}

// A restore is sent as a call with a null path. That is why an empty path has to stop here with 0
// and not reach the same call.
int SetViewerWallpaper(const ResourceModule* module, void* parent, const WallpaperRequest& request,
                       const std::wstring& path) {
    if (request.restore) return SetDesktopWallpaper(module, parent, nullptr, nullptr, nullptr, 0, 1.0, nullptr);
    if (path.empty()) return 0;
    return SetDesktopWallpaper(module, parent, nullptr, path.c_str(), nullptr, request.flags, 1.0,
                               request.crop ? &*request.crop : nullptr);
}

namespace {
bool IsPrintableFile(const DirEntryRefCountPtr& item) {
    return item && !item->IsFolder(true, true) && !itemquery::IsMediaFile(*item.GetPointer());
}
}  // namespace

// Bounds are tested before the table is read. A shortcut is judged as it stands, so it can pass
// here and still drop out of PrintableItems once it is resolved.
bool CanPrintItem(const CDirRefTable& items, int index) {
    return index >= 0 && index < items.GetCount() && IsPrintableFile(items.GetAt(index));
}

CDirRefTable PrintableItems(const CDirRefTable& items) {
    CDirRefTable printable;
    for (int i = 0; i < items.GetCount(); ++i) {
        if (!CanPrintItem(items, i)) continue;
        DirEntryRefCountPtr item = items.GetAt(i);
        if (item->IsShortcut()) item = item->ResolveShortcut();
        // The target is tested again because a shortcut may lead to a folder, a media file or
        // nothing. IsPrintableFile rejects an empty handle, so it must run before GetPath.
        if (IsPrintableFile(item) && !item->GetPath().empty()) printable.Add(item);
    }
    return printable;
}

// Compares two option snapshots and lists the work that follows. Some fields report a change,
// while others, such as gamma, sharpen and the two cache drops, come from the new values alone and
// are set even when nothing differs.
OptionChangeActions DiffOptionChanges(const ViewerOptionSnapshot& before, const ViewerOptionSnapshot& after,
                                      uint32_t flags, bool deepDocument, bool visible) {
    OptionChangeActions a;
    a.dropCachedPrevious = !after.cacheBehind;
    a.dropReadAhead = !after.readAhead;
    a.gamma = after.DisplayGamma();
    a.rebuildBackground = flags & (kChangeBackground | kChangeInterfaceColours);
    const bool gammaChanged = before.gamma != after.gamma || before.useGamma != after.useGamma;
    a.releaseDisplayCopy = gammaChanged;
    a.fitMode = after.zoomMode;
    a.refit = before.zoomMode != after.zoomMode;
    a.redither = deepDocument && (before.dither8 != after.dither8 || before.dither16 != after.dither16);
    if (visible) {
        a.toggleFullScreen = before.fullScreenMode != after.fullScreenMode;
        a.repaint = gammaChanged;
    }
    if (before.autoShrink != after.autoShrink || before.autoZoom != after.autoZoom) {
        a.dropReadAhead = true;
        // In zoom modes 1 to 3 a changed auto-shrink or auto-zoom forces fit mode 3: mode 2
        // becomes 3, while mode 0 keeps the fitMode set above.
        a.resetAutoFit = after.zoomMode >= 1 && after.zoomMode <= 3;
        if (a.resetAutoFit) a.fitMode = 3;
    }
    a.togglePageView = before.showPageView != after.showPageView;
    a.redisplay = a.togglePageView || a.refit || a.redither;
    a.setupColourSpace = (flags & kChangeColourManagement) && after.colourManagement;
    // Keeps the gamma result from the visible branch. A resampling or colour management change
    // asks for a repaint even when the viewer is not visible.
    a.repaint = a.repaint || before.resampleLevel != after.resampleLevel || (flags & kChangeColourManagement);
    a.sharpen = after.sharpen;
    return a;
}

const BatchCommandRow* FindBatchCommand(int command) {
    const auto row = std::ranges::find(kBatchCommands, command, &BatchCommandRow::command);
    return row == std::end(kBatchCommands) ? nullptr : row;
}

// Without an item and its parent no rule can pass. The decoded rule accepts a plug-in view on its
// own, even with no image loaded, whereas the pixels rule refuses while such a view shows.
bool IsBatchCommandEnabled(const BatchCommandRow& row, const BatchItemFacts& f) {
    if (!f.hasItem || !f.hasParent) return false;
    switch (row.rule) {
    case BatchRule::decoded: return f.plugInViewShows || (f.imageLoaded && !f.parentRefusesChange);
    case BatchRule::pixels: return !f.plugInViewShows && !f.parentRefusesChange && !f.isRaw && f.imageLoaded;
    case BatchRule::timeStamp:
        return f.timeStampAllowed && f.parentKind != 7 && f.parentKind != 8 && !f.parentRefusesChange;
    case BatchRule::metadata: return f.metadataAllowed && !f.parentRefusesChange;
    }
    return false;
}

// Gives a table of at most one item. Only the wizard asks isProcessable and resolves a shortcut;
// other operations receive the current item unchanged. The wizard's table stays empty if the
// shortcut has no target.
CDirRefTable BatchInputTable(const BatchCommandRow& row, const DirEntryRefCountPtr& current,
                             const std::function<bool(const DirEntryRefCountPtr&)>& isProcessable) {
    CDirRefTable input;
    if (!current) return input;
    if (row.operation != BatchOperation::wizard) {
        input.Add(current);
        return input;
    }
    if (!isProcessable(current)) return input;
    const DirEntryRefCountPtr target = current->IsShortcut() ? current->ResolveShortcut() : current;
    if (target) input.Add(target);
    return input;
}

// Operations differ in what counts as having done something: convert and timeStamp follow up
// regardless, rotate and rename need at least one processed item, and the wizard goes by
// completed.
BatchFollowUp BatchFollowUpOf(const BatchCommandRow& row, int processed, bool completed) {
    BatchFollowUp f;
    switch (row.operation) {
    case BatchOperation::convert:
    case BatchOperation::timeStamp: f.refreshStatus = f.tellFrames = true; break;
    case BatchOperation::rotate: f.reloadAndRefit = processed > 0; break;
    case BatchOperation::wizard: f.tellFrames = f.redisplay = completed; break;
    // The picture shown goes on under its new name, which the status and the frames take.
    case BatchOperation::rename: f.refreshStatus = f.tellFrames = processed > 0; break;
    default: break;
    }
    return f;
}

namespace {
class NoBatchOperations : public IBatchOperations {
public:
    bool Offers(BatchOperation) const override { return false; }
    bool Run(BatchOperation, void*, const CDirRefTable&, CDirRefTable&, CDirRefTable&, CDirRefTable&,
             bool& completed) override {
        // The output is set even though nothing ran, so the caller does not read a stale value;
        // false also gives the wizard no follow-up in BatchFollowUpOf.
        completed = false;
        return false;
    }
};
}  // namespace

// One stateless instance is shared by all callers and created on the first call, so the reference
// may be kept and must not be deleted.
IBatchOperations& NullBatchOperations() {
    static NoBatchOperations none;
    return none;
}

namespace {
class NoListPrinter : public IListPrinter {
public:
    bool Available() const override { return false; }
    void PrintItems(void*, const CDirRefTable&) override {}
    void PrintShownPicture(void*, const CDirRefTable&, Image*) override {}
};
}  // namespace

IListPrinter& NullListPrinter() {
    static NoListPrinter none;
    return none;
}
