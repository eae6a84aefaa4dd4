// The frame's plug-in commands (the commands of the command extensions in the Create menu, the
// plug-in settings) and the desktop wallpaper commands of the Tools menu.
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserMessages.h"
#include "BrowserUI/BrowserCategoryMenu.h"
#include "BrowserUI/BrowserPlugInCommands.h"
#include "BrowserUI/BrowserSyncCommands.h"
#include "BrowserUI/BrowserViewCommands.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/PopupTemplate.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <atomic>
#include <filesystem>

#include "AppInterface/ILumvueApp.h"
#include "Browser/FileCommands.h"
#include "Browser/PlugInCommands.h"
#include "Browser/ToolRules.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageSaving/Wallpaper.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PlugInManager.h"
#include "PrintUI/PrintComponent.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "SlideShowUI/SlideShowEngine.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

constexpr int kPlugInSettingsCommand = 2051;
constexpr int kSlideShowCommand = 2042, kSlideShowConfigureCommand = 2201, kScreenSaverCommand = 2049,
              kFlashGalleryCommand = 2193;
constexpr const wchar_t* kNoSlideShowEngineHelp = L"Not available yet: the slide-show engine is still to come";
// The PDF wizard is not built yet: its command stays disabled. PowerPoint is never found here, so
// the presentation wizard's command is disabled too and, run anyway, says that it could not start
// PowerPoint.
constexpr int kCreatePdfCommand = 2535, kCreatePptCommand = 2536;
constexpr unsigned kNoPowerPointText = 449;
// Holds a plain pointer that this code never deletes. While it is null, UpdateUI disables the
// print commands and PrintSelection returns at once.
std::atomic<CPrintComponent*> g_printComponent{nullptr};
bool PrintingAvailable() { return g_printComponent.load() != nullptr; }
bool IsPrintCommand(int command) {
    return std::ranges::find(kPrintFamilyCommands, command) != std::end(kPrintFamilyCommands);
}
bool CreationWizardsAvailable() { return false; }
bool PowerPointFound() { return false; }
constexpr int kWallpaperCentredCommand = 2178, kWallpaperTiledCommand = 2179, kWallpaperRestoreCommand = 2180;
constexpr unsigned kWallpaperFailedText = kWallpaperFailureText;
constexpr const wchar_t* kCreateMenu = L"&Create";
constexpr const wchar_t* kPlugInHelpMenu = L"Plug-in &Help";
constexpr unsigned kNoPlugInHelpText = 714, kNoPlugInHelpCaption = 715;

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The help commands of each plug-in kind: the first id, the sub-menu's title, and the kind's list.
struct PlugInHelpRange {
    // Both ends belong to the range. A plug-in's command is `first` plus its position in the
    // kind's list, so a range also limits how many plug-ins can have a help command: 2679 to 2710
    // has room for 32 decoders.
    int first, last;
    unsigned title;
    const wchar_t* fallback;
    // The count comes from the same row as the ids, so PlugInOfRange can check a position without
    // knowing the kind.
    int (CPlugInManager::*count)() const;
};
// The row's index is the key the rest of the code shares: PlugInOfRange switches on it, and the
// names and titles given to the menus are stored under it. Moving or adding a row means changing
// that switch and the arrays of six as well.
const PlugInHelpRange kPlugInHelpRanges[] = {
    {2679, 2710, 620, L"Image Decoders", &CPlugInManager::GetDecoderCount},
    {2711, 2740, 709, L"Image Encoders", &CPlugInManager::GetEncoderCount},
    {2741, 2760, 710, L"Pane Extensions", &CPlugInManager::GetPaneCount},
    {2761, 2790, 711, L"Command Extensions", &CPlugInManager::GetCommandExtensionCount},
    {2791, 2820, 712, L"Camera Plug-ins", &CPlugInManager::GetCameraCount},
    {2821, 2850, 713, L"Archive Plug-ins", &CPlugInManager::GetArchiveCount},
};
// The outer bounds of the table above, whose ranges follow one another without a gap. Commands and
// Run use them as one range, so they must change with the first and last rows.
constexpr int kPlugInHelpFirst = 2679, kPlugInHelpLast = 2850;

// The plug-in at `position` of the kind's list; null past its end.
PlugIn* PlugInOfRange(const CPlugInManager& plugIns, size_t range, int position) {
    // A help command may have no plug-in behind it, because the id ranges are fixed and the lists
    // are not. The list is asked only for positions that it holds.
    if (position < 0 || position >= (plugIns.*kPlugInHelpRanges[range].count)()) return nullptr;
    switch (range) {
    case 0: return plugIns.GetDecoder(position);
    case 1: return plugIns.GetEncoder(position);
    case 2: return plugIns.GetPane(position);
    case 3: return plugIns.GetCommandExtension(position);
    case 4: return plugIns.GetCamera(position);
    default: return plugIns.GetArchive(position);
    }
}

// The names of the plug-ins of each kind, in the order of their help ranges.
std::array<std::vector<std::wstring>, 6> PlugInNamesByKind(const CPlugInManager& plugIns) {
    // A name's index must equal the plug-in's position, since the help command is worked out from
    // it. The loop therefore stops at the first gap instead of skipping it: skipping would move
    // each later name to the command before its own.
    std::array<std::vector<std::wstring>, 6> names;
    for (size_t r = 0; r < std::size(kPlugInHelpRanges); ++r)
        for (int i = 0; kPlugInHelpRanges[r].first + i <= kPlugInHelpRanges[r].last; ++i) {
            const PlugIn* plugIn = PlugInOfRange(plugIns, r, i);
            if (!plugIn) break;
            const std::wstring name = win::Utf8ToWide(plugIn->GetName());
            // A plug-in without a name is listed under its file name, so that it still has a
            // readable entry at its position.
            names[r].push_back(name.empty() ? plugIn->GetFileName() : name);
        }
    return names;
}

// The photo-frame program ships beside ours.
bool PhotoFrameInstalled() {
    // The link leads to the running program itself, so the search does not depend on the working
    // directory: for /opt/x/bin/prog it looks for /opt/x/bin/Framoria. A failure of either call
    // counts as not installed.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && std::filesystem::exists(program.parent_path() / "Framoria", error);
}

// The Create menu before the plug-ins fill it: the commands of the built-in extensions (each shown
// only while its plug-in is loaded) and the marker where the other plug-ins' commands go.
std::vector<MenuItem> CreateMenuItems() {
    // The marker must stay last: FillPlugInMenus inserts the contact sheet just before the final
    // item.
    return {MenuItem::Command(2070, L"&Archive..."), MenuItem::Command(2072, L"&Tavrel Album..."),
            MenuItem::Command(2066, L"Tavrel &Mobile Album..."), MenuItem::Command(2074, L"&Brillotte Show..."),
            MenuItem::Command(kCreatePlugInLocationCommand, L" ")};
}

}  // namespace

// The component is not taken over, so it must live for as long as it is set. Setting null turns
// the print commands off again.
void SetPrintComponent(CPrintComponent* component) { g_printComponent.store(component); }

CPrintComponent* GetPrintComponent() { return g_printComponent.load(); }

void AddPlugInMenus(MenuModel& menus) {
    if (MenuItem* tools = FindMenu(menus, L"&Tools")) {
        // Before the separator that leads to the options.
        auto at = std::find_if(tools->items.rbegin(), tools->items.rend(), [](const MenuItem& i) { return i.separator; });
        std::vector<MenuItem> added = {
            MenuItem::Popup(L"Set as Wa&llpaper", {MenuItem::Command(kWallpaperCentredCommand, L"&Centred"),
                                                   MenuItem::Command(kWallpaperTiledCommand, L"&Tiled"),
                                                   MenuItem::Separator(),
                                                   MenuItem::Command(kWallpaperRestoreCommand, L"&Restore Wallpaper")}),
            // The settings dialog, the screen saver and the gallery are still to come.
            MenuItem::Popup(L"Sl&ide Shows",
                            {MenuItem::Command(kSlideShowCommand, L"&Start Slide Show"),
                             MenuItem::Command(kSlideShowConfigureCommand, L"&Configure Slide Show..."),
                             MenuItem::Command(kScreenSaverCommand, L"Screen Sa&ver...").WithHelp(kNoSlideShowEngineHelp),
                             MenuItem::Command(kFlashGalleryCommand, L"&Flash Gallery...").WithHelp(kNoSlideShowEngineHelp)}),
            MenuItem::Separator(),
            // Filled as it opens with a pop-up per plug-in kind (PreparePopupMenu).
            MenuItem::Popup(kPlugInHelpMenu, {MenuItem::Command(kPlugInHelpMarker, L" ")}),
            MenuItem::Command(kPlugInSettingsCommand, L"Plug-in &Settings...")};
        // `at` runs backwards, so `at.base()` would be the place after the separator and `(at +
        // 1).base()` is the separator itself. With the items A, B, separator, Options, `at` stands
        // on index 2 and the insertion happens at index 2, giving A, B, the new items, separator,
        // Options. Without a separator they go to the end.
        tools->items.insert(at == tools->items.rend() ? tools->items.end() : (at + 1).base(), added.begin(), added.end());
    }
}

CPlugInCommands::~CPlugInCommands() = default;

// Can run again after the plug-ins change: the command list, the panes and the Create menu are all
// replaced, not added to. The command list comes first because the loop sorts its entries, and the
// panes must be built before they are listed in the View and Create menus.
void CPlugInCommands::FillPlugInMenus() {
    if (!host_.MenuStrip()) return;
    CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    // The list is made even without a plug-in manager, but then it is not built.
    cmdExtList_ = std::make_unique<CCmdExtList>(plugIns);
    if (plugIns) cmdExtList_->Build();
    // The changes go into a local model and reach the frame only with SetMenus at the end.
    MenuModel menus = host_.Menus();
    std::vector<int> loadedFixed;
    std::vector<PlugInMenuEntry> entries;
    for (int i = 0; i < cmdExtList_->GetCount(); ++i) {
        const CCmdExtInfo* c = cmdExtList_->GetAt(i);
        if (std::ranges::find(kFixedCmdExtCommands, c->commandId) != std::end(kFixedCmdExtCommands))
            loadedFixed.push_back(c->commandId);
        // The commands of the built-in extensions have their own places in the menus.
        else if (c->kind == 1 && !c->known && !c->hidden)
            entries.push_back({c->commandId, c->name});
    }
    // This destroys the earlier pane bars and makes new ones, so the two uses of the pane entries
    // below see the new set.
    BuildPaneExtensions();
    ListPaneExtensions(menus);
    for (const PlugInMenuEntry& pane : PaneExtensionEntries(true)) entries.push_back(pane);
    std::vector<MenuItem> create = CreateMenuItems();
    // The contact sheet written to files follows the built-in commands; the plug-ins' commands and
    // panes end the menu.
    create.insert(create.end() - 1, {MenuItem::Separator(), MenuItem::Command(kCreateContactSheetCommand, L"&Contact Sheet...")});
    PlaceCreatePlugInItems(create, loadedFixed, entries);
    // The separator inserted before the contact sheet would otherwise open the menu.
    if (create.front().separator) create.erase(create.begin());  // no built-in command loaded
    // Removes the Create menu of an earlier call, which would otherwise stand there twice. It has
    // to happen before Tools is looked up, because erasing can invalidate the iterator.
    std::erase_if(menus.menus, [](const MenuItem& m) { return m.popup && m.text == kCreateMenu; });
    const auto tools = std::find_if(menus.menus.begin(), menus.menus.end(),
                                    [](const MenuItem& m) { return m.popup && m.text == L"&Tools"; });
    // Create stands directly after Tools, or last when there is no Tools menu.
    menus.menus.insert(tools == menus.menus.end() ? tools : tools + 1, MenuItem::Popup(kCreateMenu, create));
    host_.SetMenus(menus);
}

// Reads the lists that FillPlugInMenus built and the plug-in manager, and builds nothing itself.
// Before the first fill there is no command list and its loop does not run; without a manager the
// plug-in names stay as they were, while the kind titles are still set.
void CPlugInCommands::AddMenuSources(PopupMenuSources& sources) const {
    CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    if (plugIns) sources.plugIns = PlugInNamesByKind(*plugIns);
    for (size_t r = 0; r < std::size(kPlugInHelpRanges); ++r)
        sources.plugInKindTitles[r] = Text(kPlugInHelpRanges[r].title, kPlugInHelpRanges[r].fallback);
    for (int i = 0; cmdExtList_ && i < cmdExtList_->GetCount(); ++i) {
        const CCmdExtInfo* c = cmdExtList_->GetAt(i);
        if (std::ranges::find(kFixedCmdExtCommands, c->commandId) != std::end(kFixedCmdExtCommands)) {
            sources.loadedFixedCommands.push_back(c->commandId);
            // A fixed command is reported only as loaded, because its menu item exists already; it
            // must not also appear among the plug-ins' own commands.
            continue;
        }
        const std::wstring file = c->plugIn ? c->plugIn->GetFileName() : std::wstring();
        // Tested before the known and hidden entries are dropped, so such an entry still reports
        // the print layout as loaded. The file name is compared without regard to case, and an
        // entry without a plug-in has an empty name that matches neither.
        if (c->commandIndex == 0 && (wcscasecmp(file.c_str(), L"CX_Tamsery31.apl") == 0 || wcscasecmp(file.c_str(), L"CX_Tamsery3.apl") == 0))
            sources.printLayoutLoaded = true;
        if (c->known || c->hidden) continue;
        // An entry's kind decides the one list it joins; entries of other kinds are not offered in
        // these pop-ups.
        if (c->kind == 1) sources.createCommands.push_back({c->commandId, c->name});
        if (c->kind == 4) sources.kind4Commands.push_back({c->commandId, c->name});
        if (c->kind == 5) sources.acquireCommands.push_back({c->commandId, c->name});
    }
    sources.createPanes = PaneExtensionEntries(true);
}

// Works in two steps: a pop-up that carries a marker is filled from the sources collected here,
// and then plug-in commands that are not loaded are dealt with in any pop-up. Only the pop-up's
// own items are searched for markers, not those of its sub-menus. A new marker must also be added
// to kMarkers, or a pop-up with that marker alone is never filled.
void CBrowser::PreparePopupMenu(std::vector<MenuItem>& popup) {
    // Most pop-ups carry no marker: they cost no look-up of what the lists hold.
    static constexpr int kMarkers[] = {kCategoryMatchMarker, kCutMarker, kViewImageMarker, kCategoryMenuMarker,
                                       kDevelopPresetsMarker, kViewPopupMarker, kArrangePopupMarker, kModifyPopupMarker,
                                       kPrintLayoutCommand, kEditorsMarker, kWorkspacesMarker, kPlugInHelpMarker,
                                       2678, 2673, 2675, 2676, 2677, 2674, kSendMarker, kNewSyncJobCommand,
                                       kPhotoFrameCommand, kCreatePlugInLocationCommand, kAcquireExtensionsMarker,
                                       kAcquireImagesCommand, kAcquirePopupMarker, 1998, 21261, 21260};
    const bool marked = std::any_of(popup.begin(), popup.end(), [](const MenuItem& i) {
        return !i.popup && std::ranges::find(kMarkers, i.command) != std::end(kMarkers);
    });
    if (marked) {
        // What the menus are filled from, read from the groups' caches only.
        PopupMenuSources sources;
        sources.customizing = Commands<CBarAndDialogMessages>().IsCustomizing();
        Commands<CPlugInCommands>().AddMenuSources(sources);
        Commands<CViewCommands>().AddMenuSources(sources);
        Commands<CNavigationCommands>().AddMenuSources(sources);
        sources.modifyMenu = PopupTemplate(kModifyTemplateMenu, 0);
        sources.acquireMenu = PopupTemplate(kAcquireTemplateMenu, 0);
        sources.syncJobs = Commands<CSyncCommands>().SyncJobs();
        sources.syncCards = Commands<CSyncCommands>().SyncCards();
        sources.photoFrameInstalled = PhotoFrameInstalled();
        sources.privateFoldersAvailable = ArePrivateFoldersAllowed();
        const auto carries = [&popup](int marker) {
            return std::any_of(popup.begin(), popup.end(), [marker](const MenuItem& i) { return !i.popup && i.command == marker; });
        };
        // Only the category menu asks the catalog, for the selection's categories.
        if (carries(kCategoryMenuMarker)) Commands<CCategoryMenuCommands>().FillCategoryMenuSources(sources);
        // Preset names and the category model's state are read only for a pop-up that shows the
        // presets.
        if (carries(kDevelopPresetsMarker)) {
            sources.categoryTreeReady = Commands<CCategoryMenuCommands>().HasCategoryModel();
            sources.developPresets = Commands<COrganiseCommands>().DevelopPresetNames();
        }
        ApplyPopupMenuHook(popup, sources, m_menuMaps);
    }
    // Runs after the filling, so that it also sees the items the filling put in, and runs for
    // pop-ups without a marker too, since they can carry plug-in commands of their own.
    Commands<CPlugInCommands>().DropUnloadedPlugInCommands(popup);
}

CCmdExtList* CBrowserHub::GetCmdExtList() { return frame_.Commands<CPlugInCommands>().CmdExtList(); }

void CPlugInCommands::DropUnloadedPlugInCommands(std::vector<MenuItem>& popup) const {
    const auto isPlugInCommand = [](int command) {
        return (command >= kCmdExtFirstCommand && command <= kCmdExtLastCommand) ||
               std::ranges::find(kFixedCmdExtCommands, command) != std::end(kFixedCmdExtCommands);
    };
    // Leaves a pop-up without plug-in commands among its own items untouched.
    if (std::none_of(popup.begin(), popup.end(), [&](const MenuItem& m) { return isPlugInCommand(m.command); })) return;
    UpdateMenuStates(popup, [&](const MenuItem& item) {
        // Other commands always pass. A plug-in command passes only when the list knows its id, so
        // none passes before the list exists.
        return !isPlugInCommand(item.command) || (cmdExtList_ && cmdExtList_->FindById(uint16_t(item.command)));
    });
}

namespace {

// Empty entries of the table are left out, so the result can be shorter than the selection and its
// indexes need not match.
std::vector<CCmdExtFile> CmdExtFilesOf(const CDirRefTable& items) {
    std::vector<CCmdExtFile> files;
    for (int i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) files.push_back({item->GetPath(), 0});
    return files;
}

}  // namespace

// Decides in three steps: a command without a record is refused, a fixed command follows the
// frame's tool rules, and any other is judged by its record against the selection.
bool CPlugInCommands::CanInvokeCmdExt(int command) {
    const CXP_CommandInfo* record = host_.Browser().GetCmdExtList() ? host_.Browser().GetCmdExtList()->GetCommandRecord(uint16_t(command)) : nullptr;
    if (!record) return false;
    // The built-in extensions' commands have the frame's own rules, not their records' flags.
    if (std::ranges::find(kFixedCmdExtCommands, command) != std::end(kFixedCmdExtCommands)) {
        // Only command 21803 has its selection searched for shortcuts, and the search ends at the
        // first one found. For the other fixed commands the rule is told that there is none.
        bool hasShortcut = false;
        if (command == 21803) {
            const CDirRefTable selected = host_.SelectedListItems();
            for (int i = 0; i < selected.GetCount() && !hasShortcut; ++i) hasShortcut = selected.GetAt(i)->IsShortcut();
        }
        // A command for which there is no rule counts as available.
        return ToolCommandRule(command, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection(), hasShortcut).value_or(true);
    }
    // Stays empty unless the record asks for formats, which saves working out a tag for each
    // selected file whenever the command's state is updated.
    std::vector<uint32_t> tags;
    // Only a command bound to formats reads them.
    if (record->availability & 0x100)
        for (const CCmdExtFile& file : CmdExtFilesOf(host_.SelectedListItems())) tags.push_back(CCmdExtList::FormatTagOfPath(file.path));
    return IsCmdExtCommandAvailable(record, CmdExtSelectionOf(host_.FileListSelection(), std::move(tags)));
}

// The command's id is looked up again, so an id of the range that no plug-in has taken does
// nothing. The selection is copied into a list of paths before the plug-in starts, and the plug-in
// works on that list.
void CPlugInCommands::InvokeCmdExt(int command) {
    if (!host_.Browser().GetCmdExtList() || !host_.Browser().GetCmdExtList()->FindById(uint16_t(command))) return;
    const std::vector<CCmdExtFile> files = CmdExtFilesOf(host_.SelectedListItems());
    // The FTP command neither changes the shown folder nor needs a new listing.
    const bool changesFiles = command != 21803;
    // The watchers rest while the plug-in works on the files; the refresh at the end brings the
    // list up to date instead.
    if (changesFiles) host_.Browser().StopFolderWatchers();
    // An early return between the two SetModal calls would leave the frame modal.
    host_.SetModal(true);
    const int32_t result = host_.Browser().GetCmdExtList()->Invoke(host_.Window(), files, uint16_t(command), host_.Window());
    host_.SetModal(false);
    test_events::Event("plug-in command").Add("command", command).Add("items", int(files.size())).Add("answer", int(result));
    // Must match the condition under which the watchers were stopped: a command that left them
    // running does not start them again and causes no refresh.
    if (!changesFiles) return;
    host_.Browser().StartFolderWatchers();
    // An answer of 0 leaves the list as it is; any other value reads the folder again.
    if (result != 0) host_.Browser().RefreshFileList();
}

// Finds the range that holds the command and takes the offset as the position. Command 2713 lies
// in 2711 to 2740, so it is position 2, the third encoder. An id past the end of the kind's list
// does nothing.
void CPlugInCommands::ShowPlugInHelp(int command) {
    CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    for (size_t r = 0; plugIns && r < std::size(kPlugInHelpRanges); ++r) {
        const PlugInHelpRange& range = kPlugInHelpRanges[r];
        if (command < range.first || command > range.last) continue;
        PlugIn* plugIn = PlugInOfRange(*plugIns, r, command - range.first);
        if (!plugIn) return;
        host_.SetModal(true);
        // The answer is compared with the plug-in's own code for missing help, and only then does
        // the user get a message.
        if (plugIn->Help(host_.Window()) == plugIn->MissingCode())
            MessageBoxIDs(GetDefaultResourceModule(), host_.Window(), kNoPlugInHelpText, kNoPlugInHelpCaption, MB_OK);
        host_.SetModal(false);
        return;
    }
}

// Asks for exactly one selected item, which exists and is an image, and for a focused item as
// well, because SetWallpaper takes its picture from the focus and not from the selection.
bool CPlugInCommands::CanSetWallpaper() {
    if (!HaveWallpaperBackend()) return false;
    const CSelectionProperties& selection = host_.FileListSelection();
    return selection.GetItemCount() == 1 && selection.GetAllExist() && selection.GetAllImages() && host_.FocusedListItem();
}

void CPlugInCommands::SetWallpaper(int command) {
    const ResourceModule* module = GetDefaultResourceModule();
    // Stays 0 on each path that does not reach the desktop call, such as a selection that no
    // longer fits, so that all of them end in the same failure message.
    int done = 0;
    host_.SetModal(true);
    if (command == kWallpaperRestoreCommand) {
        // Restoring passes no picture, and so it does not depend on the selection.
        done = SetDesktopWallpaper(module, host_.Window(), nullptr, nullptr, nullptr, 0, 1.0, nullptr);
    } else if (const DirEntryRefCountPtr item = CanSetWallpaper() ? host_.FocusedListItem() : DirEntryRefCountPtr()) {
        // A file of the disk is read where it lies; an archive's member through a temporary copy,
        // which goes once the desktop has its own.
        const std::wstring name = item->GetPath();
        std::wstring local = name;
        const std::shared_ptr<CVirtualFolder> folder = item->GetParentFolder();
        // An item without a parent folder object is used by its own path. Otherwise the folder
        // supplies the local path, and if it cannot, `done` stays 0.
        if (!folder || folder->GetLocalFilePath(name, local)) {
            done = SetDesktopWallpaper(module, host_.Window(), nullptr, local.c_str(), nullptr,
                                       command == kWallpaperTiledCommand ? kWallpaperTile : 0, 1.0, nullptr);
            std::error_code error;
            // A local path that differs from the item's own marks the temporary copy. Without this
            // test the user's own picture would be deleted. A failed removal is ignored.
            if (local != name) std::filesystem::remove(win::PathOfWide(local), error);
        }
    }
    if (!done) MessageBoxIDs(module, host_.Window(), kWallpaperFailedText, 100, MB_OK | MB_ICONWARNING);
    host_.SetModal(false);
}

// Prints only what passes the filter below; folders, excluded entries and files that are not
// readable pictures drop out without a message, and the rest keep their order.
void CPlugInCommands::PrintSelection(int command) {
    CPrintComponent* printing = GetPrintComponent();
    const std::optional<PrintLaunch> launch = PrintLaunchOf(command);
    if (!printing || !launch) return;
    const CDirRefTable selected = host_.SelectedListItems();
    CDirRefTable kept;
    for (int i = 0; i < selected.GetCount(); ++i) {
        DirEntryRefCountPtr item = selected.GetAt(i);
        // From here on the shortcut's target stands for it: the target is tested and printed. A
        // shortcut that leads nowhere becomes null and is dropped by the next test, which must
        // therefore check for null first.
        if (item && item->IsShortcut()) item = item->ResolveShortcut();
        if (!item || item->IsFolder() || item->IsExcluded() || item->GetPath().empty()) continue;
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        // The selection's own image test: a picture the decoders read, no stream media.
        if (!asset || !asset->IsReadableImage() || asset->HasFormatFlag8()) continue;
        kept.Add(item);
    }
    // Nothing to print says nothing.
    if (kept.GetCount() == 0) return;
    // Opened only after the early returns, so the frame becomes modal only when there is something
    // to print; the scope ends it on leaving.
    ModalScope modal(host_);
    printing->PrintItems(printing->Request(host_.Window()), host_.DataManager(), kept, *launch);
}

// Lists the ids this group answers for, with both ends of a range included and a single command
// given as a range of one. The wallpaper range covers three commands because their ids, 2178 to
// 2180, are consecutive. A new branch in Run needs its id here too.
std::vector<CommandRange> CPlugInCommands::Commands() const {
    std::vector<CommandRange> ranges = {{kCreatePdfCommand, kCreatePdfCommand},   {kCreatePptCommand, kCreatePptCommand},
                                        {kCmdExtFirstCommand, kCmdExtLastCommand}, {kPlugInSettingsCommand, kPlugInSettingsCommand},
                                        {kPlugInHelpFirst, kPlugInHelpLast},       {kWallpaperCentredCommand, kWallpaperRestoreCommand}};
    for (int command : {kSlideShowCommand, kSlideShowConfigureCommand, kScreenSaverCommand, kFlashGalleryCommand})
        ranges.push_back({command, command});
    for (int command : kPrintFamilyCommands) ranges.push_back({command, command});
    for (int command : kFixedCmdExtCommands) ranges.push_back({command, command});
    ranges.push_back({kPaneExtFirstCommand, kPaneExtLastCommand});
    return ranges;
}

// Sends each command to its method. The methods check their own conditions again, so a command
// that arrives while its menu item is out of date does no harm to the flow: it ends early or shows
// its message.
void CPlugInCommands::Run(wxCommandEvent& event) {
    const int command = event.GetId();
    const auto in = [command](int first, int last) { return command >= first && command <= last; };
    if (command == kSlideShowCommand || command == kSlideShowConfigureCommand || command == kScreenSaverCommand ||
        command == kFlashGalleryCommand) {
        ModalScope modal(host_);
        if (command == kSlideShowCommand || command == kSlideShowConfigureCommand) {
            SlideShowRequest request;
            request.frame = host_.Window();
            request.appOptions = host_.Browser().GetOptions();
            request.dataManager = host_.DataManager();
            request.applicationKey = host_.KeyPath();
            // The selection, the listed items and the image basket's selection all go along, and
            // the choice between them is not made here.
            request.selection = host_.SelectedListItems();
            request.browsed = host_.ListedItems();
            request.basket = host_.PaneSelection(kActiveImageBasket);
            // Command 2042 gives `whenAsked` and 2201 gives `always`; the rest of the request is
            // the same for both.
            request.ask = command == kSlideShowCommand ? SlideShowAsk::whenAsked : SlideShowAsk::always;
            request.notice = kSlideShowFallbackNotice;
            // The request is moved from and must not be read afterwards. The return keeps the
            // start and configure commands away from the message below.
            StartSlideShow(slideShow_, std::move(request));
            return;
        }
        // The screen saver's set-up and the gallery are still to come.
        MessageBoxIDs(nullptr, host_.Window(), kNoSlideShowEngineText, kSlideShowCaption, MB_OK | MB_ICONINFORMATION);
    } else if (command == kCreatePptCommand) {
        ModalScope modal(host_);
        if (!PowerPointFound()) MessageBoxIDs(nullptr, host_.Window(), kNoPowerPointText, 100, MB_OK | MB_ICONINFORMATION);
    } else if (in(kCmdExtFirstCommand, kCmdExtLastCommand) ||
               std::ranges::find(kFixedCmdExtCommands, command) != std::end(kFixedCmdExtCommands)) {
        InvokeCmdExt(command);
    } else if (command == kPlugInSettingsCommand) {
        CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
        if (!plugIns) return;
        ModalScope modal(host_);
        ILumvueApp* app = GetLumvueApp();
        // Without an application object the dialog simply gets no help callback.
        plugIns->ShowSettingsDialog(GetDefaultResourceModule(), host_.Window(), app ? app->GetHelpCallback() : nullptr, -1);
    } else if (in(kPlugInHelpFirst, kPlugInHelpLast)) {
        ShowPlugInHelp(command);
    } else if (in(kWallpaperCentredCommand, kWallpaperRestoreCommand)) {
        SetWallpaper(command);
    } else if (in(kPaneExtFirstCommand, kPaneExtLastCommand)) {
        ShowPaneExtension(command);
    } else if (IsPrintCommand(command)) {
        PrintSelection(command);
    } else {
        // The PDF wizard has only its rule here.
        event.Skip();
    }
}

// Works out each state from the current selection, focus and lists whenever it is asked, and
// stores nothing. A command that no branch names, such as the plug-in help ids, keeps the state it
// has, because Enable is not called for it.
void CPlugInCommands::UpdateUI(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    if (command == kSlideShowCommand || command == kSlideShowConfigureCommand || command == kScreenSaverCommand ||
        command == kFlashGalleryCommand)
        event.Enable(command == kSlideShowCommand || command == kSlideShowConfigureCommand);
    else if (IsPrintCommand(command))
        event.Enable(PrintingAvailable() &&
                     ToolCommandRule(command, PaneKind(host_.FocusedPaneKind()), &host_.FileListSelection()).value_or(true));
    else if (command == kCreatePdfCommand)
        event.Enable(CreationWizardsAvailable());
    else if (command == kCreatePptCommand)
        event.Enable(CreationWizardsAvailable() && PowerPointFound());
    else if ((command >= kCmdExtFirstCommand && command <= kCmdExtLastCommand) ||
             std::ranges::find(kFixedCmdExtCommands, command) != std::end(kFixedCmdExtCommands))
        event.Enable(CanInvokeCmdExt(command));
    else if (command == kPlugInSettingsCommand)
        event.Enable(host_.DataManager() && host_.DataManager()->GetPlugInManager());
    else if (command == kWallpaperCentredCommand || command == kWallpaperTiledCommand)
        event.Enable(CanSetWallpaper());
    // Restoring needs no selection: only a desktop that takes a wallpaper.
    else if (command == kWallpaperRestoreCommand)
        event.Enable(HaveWallpaperBackend());
    else if (command >= kPaneExtFirstCommand && command <= kPaneExtLastCommand)
        event.Enable(PaneExtensionBar(command) != nullptr);
}
