/*
 * Runs a frame window that shows pictures side by side in numbered places, with a thumbnail strip,
 * a selection bar and, for a single picture, a properties panel. CreateComparator must succeed
 * before LoadItems, because LoadItems fills the windows made there. An item is known by its index
 * in m_items, and the places, the kept documents, the marks and the strip hold that index, so a
 * removal, insertion or reordering renumbers them together. Commands from buttons, menus and keys
 * meet in OnCommand, which checks them against a fresh GetState. The comparison options are shared
 * through short locks, while zoom mode and the two locks live in members until SaveState writes
 * them back.
 */
#include "CompareUI/ImageComparator.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <wx/artprov.h>
#include <wx/display.h>

#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "BrowserUI/CompareImageView.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/ChromeState.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Compare/CaptionRtf.h"
#include "Compare/DifferenceTexts.h"
#include "Compare/PropertyTexts.h"
#include "CompareUI/ComparePropsDlg.h"
#include "CompareUI/ImageBar.h"
#include "CompareUI/ImageDifferenceFrame.h"
#include "CompareUI/PropertiesPanel.h"
#include "Data/DirEntry.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/ColorProfileFile.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Data/MetadataUtility.h"
#include "CompareStripUI/ThumbnailViewBCGP.h"
#include "ViewerUI/ZoomToDlg.h"
#include "Options/CompareOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/TreeOptions.h"
#include "Options/Options.h"
#include "Win/WidePath.h"

namespace {
// These numbers are string table ids. Where a text goes through ResourceOr, the English words at
// the call stand in when the table lacks it.
constexpr int kTitleText = 1484;
constexpr int kOfflineText = 1580;
constexpr const wchar_t* kPlacementValue = L"ImageCompareWndPos";
constexpr const wchar_t* kWorkspace = L"Comparator";
constexpr int kThumbnailPaneText = 818;
constexpr int kBytesText = 664;
constexpr int kTypeSuffixText = 12084;
constexpr int kPanelTitleText = 988;
constexpr int kKilobytesText = 23096;
constexpr int kPanelFileGroupText = 12076, kPanelEmptyMetadataText = 12077, kPanelMetadataText = 12078;

// One entry of the tool bar. A command of 0 stands for a separator and leaves the other members
// unused. The command number is also the string table id of the button's text, and check makes the
// button show a pressed state that OnUpdateCommand keeps current.
struct FrameCommand {
    int command;
    const char* art;  // a wxArtID
    const wchar_t* text;
    bool check;
};
// The tool bar, in its order; the texts come from the string table when it has them.
const FrameCommand kFrameCommands[] = {
    {kCompareSinglePaneCommand, wxART_NORMAL_FILE, L"Shows one picture\nOne Picture", true},
    {kCompareTwoPanesCommand, wxART_REPORT_VIEW, L"Shows two pictures side by side\nTwo Pictures", true},
    {kCompareThreePanesCommand, wxART_LIST_VIEW, L"Shows three pictures side by side\nThree Pictures", true},
    {kCompareFourPanesCommand, wxART_HELP_SIDE_PANEL, L"Shows four pictures\nFour Pictures", true},
    {0, nullptr, nullptr, false},
    {kComparePreviousCommand, wxART_GO_BACK, L"Shows the previous picture in the active place\nPrevious", false},
    {kCompareNextCommand, wxART_GO_FORWARD, L"Shows the next picture in the active place\nNext", false},
    {0, nullptr, nullptr, false},
    {kCompareZoomInCommand, wxART_PLUS, L"Zooms in one step\nZoom In", false},
    {kCompareZoomOutCommand, wxART_MINUS, L"Zooms out one step\nZoom Out", false},
    {kCompareActualSizeCommand, wxART_FULL_SCREEN, L"Shows the pictures at their actual size\nActual Size", true},
    {kCompareFitWidthCommand, wxART_GO_TO_PARENT, L"Fits the pictures' width\nFit Width", true},
    {kCompareFitHeightCommand, wxART_GO_DOWN, L"Fits the pictures' height\nFit Height", true},
    {kCompareFitPaneCommand, wxART_HELP_BOOK, L"Fits the pictures in their places\nFit", true},
    {kCompareZoomToCommand, wxART_FIND_AND_REPLACE, L"Zooms to a fit or a percentage\nZoom To...", false},
    {kCompareZoomLockCommand, wxART_FIND, L"Zooms every picture together\nLock Zoom", true},
    {kComparePanLockCommand, wxART_EXECUTABLE_FILE, L"Scrolls every picture together\nLock Scrolling", true},
    {0, nullptr, nullptr, false},
    {kCompareRemoveCommand, wxART_CROSS_MARK, L"Removes the picture from the comparison\nRemove", false},
    {0, nullptr, nullptr, false},
    {kCompareHistogramCommand, wxART_EDIT, L"Shows the pictures' histograms\nHistogram", true},
    {kCompareUnderExposureCommand, wxART_WARNING, L"Marks the pictures' underexposed parts\nUnderexposure", true},
    {kCompareOverExposureCommand, wxART_INFORMATION, L"Marks the pictures' overexposed parts\nOverexposure", true},
    {kCompareTextStripsCommand, wxART_NEW, L"Shows each picture's name and details under it\nTexts", true},
    {kComparePrevNextButtonsCommand, wxART_GOTO_LAST, L"Shows the previous and next buttons under each picture\nButtons",
     true},
    {kCompareColorManagementCommand, wxART_HELP_PAGE,
     L"Chooses how the active picture's colours are shown\nColour Management...", false},
    {kComparePropertiesPanelCommand, wxART_TIP, L"Shows the picture's properties beside it\nProperties", true},
    {kCompareDisplayFieldsCommand, wxART_HELP_SETTINGS,
     L"Chooses what the texts under the pictures and the thumbnails and the properties panel show\nDisplay Fields...",
     false},
};

// The histogram button's drop-down: which channels the histograms draw.
const struct {
    // As on the tool bar, the command number doubles as the id of the entry's text.
    int command;
    const wchar_t* text;
} kHistogramChannels[] = {{kCompareHistGreyCommand, L"&Luminosity"},
                          {kCompareHistRedCommand, L"&Red"},
                          {kCompareHistGreenCommand, L"&Green"},
                          {kCompareHistBlueCommand, L"&Blue"}};

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The labels of the panel's rows (texts 12079 to 12083, each ending in ":").
PropertyTextWords PanelWords() {
    // The ids are handed out by counting up along the list, so its order must match the string
    // table: name takes 12079, size 12080, dimensions 12081, type 12082 and date 12083. A text the
    // table lacks keeps the word the structure was built with.
    PropertyTextWords words;
    int id = 12079;
    for (std::wstring* word : {&words.name, &words.size, &words.dimensions, &words.type, &words.date})
        *word = ResourceOr(id++, word->c_str());
    return words;
}
}  // namespace

// Only stores what it is given; no window exists until CreateComparator. Both options and browser
// may be null, and the methods test them before use. An empty appKey means that no layout,
// placement or panel state is loaded or stored.
CImageComparator::CImageComparator(const CDirRefTable& items, COptions* options, IBrowser* browser,
                                   std::wstring appKey)
    : m_items(items), m_options(options), m_browser(browser), m_appKey(std::move(appKey)) {}

CImageComparator::~CImageComparator() {
    // wxAUI needs its manager detached from the frame before the frame is destroyed, as the
    // manager hooks itself into the frame's event handling.
    m_manager.UnInit();
    // The slots let go of the documents before the documents go.
    if (m_imageBar)
        for (int slot = 0; slot < kCompareSlotCount; ++slot) m_imageBar->ClearSlot(slot);
}

// Second stage of construction. Returns false when the frame or the image bar cannot be created,
// and then the panes and event handlers are not set up, so the caller must not go on to LoadItems.
bool CImageComparator::CreateComparator() {
    wxWindow* browserFrame = m_browser ? m_browser->GetFrameWnd() : nullptr;
    // The size given here is provisional: RestorePlacement replaces it further down, before the
    // window has any content.
    if (!wxFrame::Create(nullptr, wxID_ANY, ResourceOr(kTitleText, L"Compare Pictures"), wxDefaultPosition,
                         wxSize(700, 525), wxDEFAULT_FRAME_STYLE & ~wxMINIMIZE_BOX))
        return false;
    // The cast relies on the browser's frame window being a top-level window, since only those
    // carry icons.
    if (browserFrame) SetIcons(static_cast<wxTopLevelWindow*>(browserFrame)->GetIcons());
    m_manager.SetManagedWindow(this);
    RestorePlacement();
    // These three values are copied into members and change there while the window lives. The
    // display switches are not copied: they are read from the options whenever they are needed, so
    // that the options stay their only home.
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        m_zoomMode = locked->m_zoomMode;
        m_panLock = locked->m_panLock != 0;
        m_zoomLock = locked->m_zoomLock != 0;
    }
    m_imageBar = new CImageBar;
    if (!m_imageBar->CreateImageBar(this, this, m_options)) return false;
    CreateToolBar();
    m_manager.AddPane(m_toolBar, wxAuiPaneInfo().Name("ToolBar").ToolbarPane().Top().Gripper(false).Dockable(false)
                                     .Floatable(false));
    m_manager.AddPane(m_imageBar, wxAuiPaneInfo().Name("ImageBar").CenterPane());
    // The strip of every compared item with its selection bar below it, at the bottom.
    m_thumbnails = new CThumbnailViewBCGP(this);
    m_thumbnails->SetOwner(this);
    m_manager.AddPane(m_thumbnails, wxAuiPaneInfo().Name("ThumbnailPane").Caption(ResourceOr(kThumbnailPaneText, L"Thumbnails"))
                                        .Bottom().Row(1).BestSize(300, 205).MinSize(120, 160).CloseButton(false)
                                        .Floatable(true));
    m_selectionBar = new CImageSelectionMenu(this, m_thumbnails);
    m_selectionBar->SetColors(GetUiPaneGradientColor(), GetUiPaneTextColor(), GetUiPaneBackColor(),
                              GetUiPaneLineColor(), GetUiPaneHotColor());
    // The bar is the window's status bar, under the docked panes.
    SetStatusBar(m_selectionBar);
    // The properties panel beside the single picture, hidden until single-pane mode asks for it.
    m_propertiesPanel = new CPropertiesPanel(this, this);
    if (m_options) m_propertiesPanel->SetOptions(m_options->GetCompareOptions());
    // The panel is tied to the first place for good. That fits single-pane mode, where the picture
    // shown is always in place 0, and it is why the panel code below asks for slot 0 and not for
    // the active slot.
    m_propertiesPanel->SetView(m_imageBar->GetSlotView(0));
    m_manager.AddPane(m_propertiesPanel, m_propertiesPanel->MakePaneInfo(ResourceOr(kPanelTitleText, L"Properties"))
                                             .Right().BestSize(300, 205).CloseButton(true).Floatable(true).Hide());
    // Applied after the AddPane calls, so that the panes it arranges already exist. The two
    // visibility changes must follow the load, or the stored layout would override them.
    if (!m_appKey.empty()) {
        const ChromeState state = LoadChromeState(m_appKey, kWorkspace);
        if (!state.layout.empty()) LoadLayout(m_manager, state.layout, nullptr);
        // The strip is shown whatever the stored state says; the panel waits for single-pane mode.
        m_manager.GetPane(m_thumbnails).Show();
        m_manager.GetPane(m_propertiesPanel).Hide();
        m_propertiesPanel->LoadState(PanelProfile());
    }
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        // The channel switches are passed on only when the histograms are on. ToggleDisplayOption
        // hands over the whole set again once the user turns them on.
        if (locked->m_histogram)
            m_imageBar->SetHistogramOptions(true, locked->m_histGrey, locked->m_histRed, locked->m_histGreen,
                                            locked->m_histBlue);
        m_imageBar->SetUnderExposureWarning(locked->m_ueWarning);
        m_imageBar->SetOverExposureWarning(locked->m_oeWarning);
        m_imageBar->SetDarkThreshold(locked->m_ueThreshold);
        m_imageBar->SetBrightThreshold(locked->m_oeThreshold);
    }
    // Changes to wxAUI pane descriptions have no effect on the screen until Update is called, so
    // this one call lays out everything added above.
    m_manager.Update();
    Bind(wxEVT_MENU, &CImageComparator::OnCommand, this);
    Bind(wxEVT_TOOL, &CImageComparator::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CImageComparator::OnUpdateCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CImageComparator::OnClose, this);
    Bind(EVT_STRIP_NOTIFY, &CImageComparator::OnStripNotify, this);
    // The panel's own close button is the same as its command: the panel stays closed next time.
    Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
        // Only the close button raises this event. ShowPanes hides the panel through
        // ShowPropertiesPanel, which does not come here, so going to two panes leaves the user's
        // preference set and a return to one pane brings the panel back.
        if (event.GetPane() && event.GetPane()->window == m_propertiesPanel && m_options)
            m_options->GetCompareOptions().Lock()->m_propertiesPanel = 0;
        event.Skip();
    });
    std::vector<wxAcceleratorEntry> keys;
    // The two flags are combined bit by bit, so a key without Ctrl or Shift gets 0, which is
    // wxACCEL_NORMAL. Accelerators arrive as menu events and therefore pass through OnCommand and
    // its enabled check like a button.
    for (const CompareKey& key : ComparatorKeys(WXK_DELETE, WXK_ESCAPE, WXK_PAGEUP, WXK_PAGEDOWN))
        keys.emplace_back((key.ctrl ? wxACCEL_CTRL : 0) | (key.shift ? wxACCEL_SHIFT : 0), key.key, key.command);
    SetAcceleratorTable(wxAcceleratorTable(int(keys.size()), keys.data()));
    return true;
}

// Builds the bar from kFrameCommands in table order. No pressed or disabled state is set here: the
// update events ask OnUpdateCommand for both, so the bar follows the options and the active place
// without further calls.
void CImageComparator::CreateToolBar() {
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_DEFAULT_STYLE);
    for (const FrameCommand& button : kFrameCommands) {
        if (!button.command) {
            m_toolBar->AddSeparator();
            continue;
        }
        wxAuiToolBarItem* item = m_toolBar->AddCommand(
            button.command, wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(16, 16)),
            ResourceOr(button.command, button.text));
        if (item && button.check) item->SetKind(wxITEM_CHECK);
        // Beside the histogram button (a check button, which cannot have an arrow of its own), a
        // button whose menu chooses the histograms' channels.
        if (button.command == kCompareHistogramCommand) {
            // An id from the toolkit's automatic range cannot collide with the command ids of the
            // table. It is kept in a member because the drop-down handler has to recognise the
            // button by it.
            m_channelsButton = wxWindow::NewControlId();
            m_toolBar->AddTool(m_channelsButton, wxString(),
                               wxArtProvider::GetBitmapBundle(wxART_GO_DOWN, wxART_TOOLBAR, wxSize(16, 16)),
                               L"Chooses the channels the histograms show");
            m_toolBar->SetToolDropDown(m_channelsButton, true);
        }
    }
    // A click on the button or its arrow opens the menu (the bar skips a drop-down it has no menu
    // of its own for).
    m_toolBar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [this](wxAuiToolBarEvent& event) {
        // Drop-downs of other buttons are passed on to the bar's own handling.
        if (event.GetId() != m_channelsButton) return event.Skip();
        wxMenu channels;
        // One snapshot serves the four entries, so their check marks agree with one another. The
        // marks come from the same function that drives the buttons, which keeps the menu and the
        // OnCommand rules in step.
        const ComparatorState state = GetState();
        for (const auto& channel : kHistogramChannels) {
            channels.AppendCheckItem(channel.command, ResourceOr(channel.command, channel.text));
            channels.Check(channel.command, UpdateComparatorCommand(channel.command, state).checked == 1);
        }
        // PopupMenu returns only when the menu is closed, so the local menu outlives its use. The
        // chosen entry travels up as a menu event to the frame and ends in OnCommand.
        m_toolBar->PopupMenu(&channels, m_toolBar->GetToolRect(m_channelsButton).GetBottomLeft());
    });
    // Must come after the last tool is added, since wxAuiToolBar works out its layout here.
    m_toolBar->Realize();
}

// Puts the window where it was last time, or at a default place around the middle of the browser's
// display when the stored rectangle is not usable. Without options there is nothing stored, and
// the window starts maximized.
void CImageComparator::RestorePlacement() {
    PlacementRect stored;
    bool maximized = true;
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        RECT r{};
        locked->GetWindowRect(r);
        stored = {int(r.left), int(r.top), int(r.right), int(r.bottom)};
        maximized = locked->m_maximized != 0;
    }
    int virtualRight = 0;
    // wxRect::GetRight names the last column inside the rectangle, hence the 1: a display at x = 0
    // with a width of 1920 answers 1919 and gives a limit of 1920. The largest of these limits is
    // the right edge of the whole desktop.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        virtualRight = std::max(virtualRight, wxDisplay(i).GetGeometry().GetRight() + 1);
    if (!IsPlacementUsable(stored, virtualRight)) {
        wxWindow* near = m_browser ? m_browser->GetFrameWnd() : nullptr;
        // A browser window that lies on no display, or no browser at all, leads to display 0.
        const int index = near ? wxDisplay::GetFromWindow(near) : wxNOT_FOUND;
        const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
        // The default is built around the centre of the chosen display: for one at 0,0 with 1920 x
        // 1080 pixels that is the point 960, 540.
        stored = DefaultPlacement(screen.x + screen.width / 2, screen.y + screen.height / 2);
        maximized = true;
        // The changed state goes into the options too, so that they agree with the window that is
        // about to be shown.
        if (m_options) m_options->GetCompareOptions().Lock()->m_maximized = 1;
    }
    // Right and bottom are exclusive, so plain subtraction gives the size. The size is set before
    // maximizing so that the window has a normal rectangle to return to when the user restores it.
    SetSize(stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top);
    if (maximized) Maximize();
}

// Fills the created window from m_items: the places first, then the strip, then captions, layout
// and zoom. With no items, no place is shown and the strip stays empty.
void CImageComparator::LoadItems() {
    // Two items open two places; a longer list fills the places there are, and the rest can be
    // reached through the strip or the next and previous commands.
    m_paneCount = std::min(GetItemCount(), kCompareSlotCount);
    // Has to be settled before the loop below, because GetItemDocument decides by it who will own
    // the document it returns.
    m_singlePane = GetItemCount() == 1;
    m_imageBar->SetShownCount(m_paneCount);
    // At the start place and item numbers are the same: place 0 shows item 0, place 1 item 1. They
    // part as soon as the user steps, removes or reorders.
    for (int slot = 0; slot < m_paneCount; ++slot) {
        m_imageBar->SetSlotItem(slot, slot);
        m_imageBar->LoadSlot(slot, GetItemDocument(slot));
    }
    RefreshPaneTexts();
    m_imageBar->SetLinked(m_panLock);
    CAddFileView* strip = GetStrip();
    // The texts, the field group, the data manager and the options are handed over before
    // SetEntries, so that the rows find them when they are made. The callback holds a plain
    // pointer to this frame, so it must not be called after the frame is gone.
    strip->SetRowTexts([this](int row, const ComparePropsRecord& group) { return StripTexts(row, group); });
    if (m_options) strip->SetDisplayGroup(m_options->GetCompareOptions().Lock()->m_thumb);
    strip->SetDataManager(ItemsDataManager());
    strip->SetOptions(m_options, m_appKey);
    strip->SetEntries(m_items);
    for (int item = 0; item < GetItemCount(); ++item) {
        const DirEntryRefCountPtr entry = m_items.GetAt(item);
        const std::shared_ptr<CAsset> asset = entry ? entry->GetAsset() : nullptr;
        bool tagged = false;
        // The ticks start from the tag stored with the asset. From then on they live in the strip
        // alone until Finish writes them back. An item without an asset, or whose tag cannot be
        // read, gets no tick here.
        if (asset && asset->GetTagged(tagged, 0) && tagged) strip->SetItemTicked(item, true, false);
    }
    if (m_options) {
        auto display = m_options->GetDisplayOptions();
        auto locked = display.Lock();
        // A gamma of exactly 1.0 would leave the thumbnails as they are, so it is not passed on.
        if (locked->m_useGamma && locked->m_gammaVal != 1.0) strip->SetGamma(locked->m_gammaVal);
    }
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        m_imageBar->ShowCaptions(locked->m_text != 0);
        // The buttons step a place through the list, so they stay hidden for a single picture even
        // if the option is on. The option itself is not changed.
        m_imageBar->ShowButtonBars(locked->m_prevNextButtons != 0 && !m_singlePane);
    }
    // The layout must precede the zoom: the fit modes compute their factor from the size of a
    // place, and that is known only once the places are laid out.
    m_imageBar->LayoutSlots(m_paneCount);
    ApplyZoomMode(true);
    if (m_paneCount > 0) m_imageBar->SetActiveSlot(0, true);
    if (m_singlePane && m_options && m_options->GetCompareOptions().Lock()->m_propertiesPanel) {
        ShowPropertiesPanel(true);
        // The panel has to be shown first, since RefreshPanelViews returns at once for a hidden
        // one.
        RefreshPanelViews(true);
        FillPropertiesPanel(m_imageBar->GetSlotItem(0));
    }
    UpdateTitle();
}

// Changes the number of places while keeping as many pictures as the image bar's plan allows. A
// place whose item stays the same is not touched, so its picture need not be loaded again. A count
// outside 1 to kCompareSlotCount is pulled to the nearer end.
void CImageComparator::ShowPanes(int count) {
    count = std::clamp(count, 1, kCompareSlotCount);
    // One pane shows the active pane's picture; more keep theirs and fill the empty ones.
    const std::array<int, kCompareSlotCount> items = m_imageBar->ItemsForLayout(count);
    // Panes emptied and pictures already decoded show at once: their texts, layout and zoom are
    // made once below.
    m_fillingPanes = true;
    // Runs over hidden places too, so that those beyond the new count let go of their pictures.
    // The old picture is dropped before the new item number is set, so a place never pairs one
    // item's number with another's picture.
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        if (items[size_t(slot)] == m_imageBar->GetSlotItem(slot)) continue;
        m_imageBar->ClearSlot(slot);
        m_imageBar->SetSlotItem(slot, items[size_t(slot)]);
    }
    // Set before FillPanes, because documents made by GetItemDocument are owned differently in
    // single-pane mode.
    m_singlePane = count == 1;
    if (!m_singlePane) ShowPropertiesPanel(false);
    m_paneCount = count;
    m_imageBar->SetShownCount(count);
    FillPanes();
    // A picture that finishes decoding from here on is handled by OnSlotImageShown, which ignores
    // arrivals while the flag is set. If it stayed set, late pictures would get neither zoom nor
    // captions.
    m_fillingPanes = false;
    if (count == 1) {
        // The stored preference brings the panel back after it was hidden for a layout with
        // several places.
        const bool wanted = m_options && m_options->GetCompareOptions().Lock()->m_propertiesPanel;
        if (!IsPropertiesPanelShown() && wanted) ShowPropertiesPanel(true);
        if (IsPropertiesPanelShown()) {
            RefreshPanelViews(true);
            FillPropertiesPanel(m_imageBar->GetSlotItem(0));
        }
    }
    RefreshPaneTexts();
    m_imageBar->LayoutSlots(count);
    ApplyZoomMode(true);
    // Shrinking the layout can leave no place active, and then the commands that work on the
    // active picture would have no target.
    if (m_imageBar->GetActiveSlot() < 0) m_imageBar->SetActiveSlot(0, true);
    UpdateTitle();
}

void CImageComparator::FillPanes() {
    for (int slot = 0; slot < m_paneCount; ++slot) m_imageBar->FillEmptySlot(slot);
}

// Takes 0 for actual size, 1 for fit width, 2 for fit height and 3 for fit. Clearing m_zoomKept
// makes pictures that are put in a place later follow the mode and not a zoom set by hand.
void CImageComparator::SetZoomMode(int mode) {
    m_zoomMode = mode;
    m_zoomKept = false;
    // With no active place there is no single target, so the mode goes to all shown places even
    // when the zoom is not locked.
    const bool all = m_zoomLock || m_imageBar->GetActiveSlot() < 0;
    ApplyZoomMode(all);
    UpdateTitle();
}

// With all set to false and no active place nothing happens, as no slot equals -1. Callers that
// want an effect in that case must pass true, as SetZoomMode does.
void CImageComparator::ApplyZoomMode(bool all) {
    const int active = m_imageBar->GetActiveSlot();
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (all || slot == active) ApplyZoomModeTo(slot);
}

void CImageComparator::ApplyZoomModeTo(int slot) {
    // A place still waiting for its picture is skipped here; OnSlotImageShown calls this method
    // again once the picture is there.
    if (!m_imageBar->GetSlotImage(slot)) return;
    double zoom = 1.0;
    if (m_zoomMode == 1) zoom = m_imageBar->FitWidthZoom(slot);
    if (m_zoomMode == 2) zoom = m_imageBar->FitHeightZoom(slot);
    if (m_zoomMode == 3) zoom = m_imageBar->FitZoom(slot);
    // The fit functions answer a factor, while SetSlotZoom expects a percentage first and the slot
    // second: a factor of 0.5 is set as 50. Mode 0 keeps the initial 1.0 and gives 100 percent. A
    // fit that yields zero or less leaves the zoom alone.
    if (zoom > 0.0) m_imageBar->SetSlotZoom(100.0 * zoom, slot);
}

// Gathers everything the command rules need into one snapshot. It is rebuilt for each command
// update, title change and command, so whatever is added here should be cheap. A value of -1
// stands for no active place or item.
ComparatorState CImageComparator::GetState() const {
    ComparatorState s;
    s.itemCount = GetItemCount();
    s.paneCount = m_paneCount;
    s.singlePane = m_singlePane;
    s.activePane = m_imageBar ? m_imageBar->GetActiveSlot() : -1;
    // The bar may still name a place that the present layout does not show. Such a place counts as
    // none, so commands do not act on a hidden picture.
    if (s.activePane >= m_paneCount) s.activePane = -1;
    if (s.activePane >= 0) {
        // An item counts as active only when its picture is present. Until then activeItem stays
        // -1, and the commands for rating, ticking or deleting have no target although the place
        // already has an item number.
        s.activeItem = m_imageBar->GetSlotImage(s.activePane) ? m_imageBar->GetSlotItem(s.activePane) : -1;
        s.activeZoom = 100.0 * m_imageBar->GetSlotZoom(s.activePane);
        s.hasNext = m_imageBar->NextFreeItem(s.activePane) >= 0;
        s.hasPrevious = m_imageBar->PreviousFreeItem(s.activePane) >= 0;
    }
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        s.histogram = locked->m_histogram != 0;
        s.underExposureWarning = locked->m_ueWarning != 0;
        s.overExposureWarning = locked->m_oeWarning != 0;
        s.textStrips = locked->m_text != 0;
        s.histGrey = locked->m_histGrey != 0, s.histRed = locked->m_histRed != 0;
        s.histGreen = locked->m_histGreen != 0, s.histBlue = locked->m_histBlue != 0;
        s.prevNextButtons = locked->m_prevNextButtons != 0;
    }
    // Goes through the same checks as OpenDifference, so the command is enabled exactly when a
    // pair would be found.
    s.differenceReady = !DifferencePair().first.IsNull();
    s.propertiesPanel = IsPropertiesPanelShown();
    if (s.activeItem >= 0) {
        s.activeLocked = IsItemLocked(s.activeItem);
        s.activeRating = GetItemRating(s.activeItem);
        s.activeTicked = GetStrip()->IsItemTicked(s.activeItem);
    }
    s.zoomMode = m_zoomMode;
    s.zoomLock = m_zoomLock;
    s.panLock = m_panLock;
    return s;
}

// Reads the name and zoom of the active picture from a new snapshot, so it must be called after
// the change it is to show. Without an active picture the name is empty.
void CImageComparator::UpdateTitle() {
    const std::wstring base = ResourceOr(kTitleText, L"Compare Pictures");
    const ComparatorState s = GetState();
    std::wstring name;
    if (s.activeItem >= 0)
        if (const DirEntryRefCountPtr entry = m_items.GetAt(s.activeItem)) name = entry->GetName();
    SetTitle(ComparatorTitle(base, name, false, false, LoadResourceString(nullptr, kOfflineText), s.activeZoom));
}

void CImageComparator::OnUpdateCommand(wxUpdateUIEvent& event) {
    // A window's own update (this frame's, a child's) names no command: answering it would enable
    // the window, this frame too while the difference window keeps it disabled.
    if (const auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()); window && window->GetId() == event.GetId()) {
        event.Skip();
        return;
    }
    const CommandUpdate update = UpdateComparatorCommand(event.GetId(), GetState());
    event.Enable(update.enabled);
    // A negative value marks a command without a check state; only 0 and 1 are passed to the
    // control.
    if (update.checked >= 0) event.Check(update.checked == 1);
}

// The one entry for commands from buttons, menus and keys. The enabled check is repeated here
// because a key can send a command whose button is disabled. It also guards the branches below,
// several of which use the active place without testing it.
void CImageComparator::OnCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    if (!UpdateComparatorCommand(command, GetState()).enabled) return;
    const int active = m_imageBar->GetActiveSlot();
    switch (command) {
        // The four commands must have consecutive ids in this order, as the count is computed from
        // them: the second one gives 1 + 1 = 2 places.
        case kCompareSinglePaneCommand:
        case kCompareTwoPanesCommand:
        case kCompareThreePanesCommand:
        case kCompareFourPanesCommand: ShowPanes(command - kCompareSinglePaneCommand + 1); break;
        case kCompareActualSizeCommand: SetZoomMode(0); break;
        case kCompareFitWidthCommand: SetZoomMode(1); break;
        case kCompareFitHeightCommand: SetZoomMode(2); break;
        case kCompareFitPaneCommand: SetZoomMode(3); break;
        case kCompareZoomInCommand:
        case kCompareZoomOutCommand:
            // Every slot while the zoom is locked, else the active one.
            command == kCompareZoomInCommand ? m_imageBar->ZoomIn(m_zoomLock) : m_imageBar->ZoomOut(m_zoomLock);
            // Marks the zoom as set by hand, so ShowItemInPane carries it over to the next picture
            // instead of applying the zoom mode.
            m_zoomKept = true;
            UpdateTitle();
            break;
        // Changing the lock does not bring the zooms together; it only decides how far the next
        // zoom reaches.
        case kCompareZoomLockCommand: m_zoomLock = !m_zoomLock; break;
        case kComparePanLockCommand:
            m_panLock = !m_panLock;
            // Unlike the zoom lock, linked scrolling is carried out by the image bar itself, so
            // the new state has to be handed over.
            m_imageBar->SetLinked(m_panLock);
            break;
        case kCompareNextCommand:
        case kComparePreviousCommand:
            m_imageBar->StepSlot(active, command == kCompareNextCommand ? 1 : -1);
            UpdateTitle();
            break;
        case kCompareRemoveCommand: OnSlotCommand(kSlotRemoveCommand, active); break;
        case kCompareHistogramCommand:
        case kCompareHistGreyCommand:
        case kCompareHistRedCommand:
        case kCompareHistGreenCommand:
        case kCompareHistBlueCommand:
        case kCompareUnderExposureCommand:
        case kCompareOverExposureCommand:
        case kCompareTextStripsCommand:
        case kComparePrevNextButtonsCommand: ToggleDisplayOption(command); break;
        case kCompareColorManagementCommand: ManageActiveColors(); break;
        case kCompareCloseCommand: Close(); break;
        case kCompareToggleTickCommand: ToggleTick(); break;
        case kCompareZoomToCommand: ZoomToDialog(); break;
        case kCompareDifferenceCommand: OpenDifference(); break;
        case kComparePropertiesPanelCommand: TogglePropertiesPanel(); break;
        case kCompareDisplayFieldsCommand: DisplayFieldsDialog(); break;
        case kCompareToggleStripTagCommand: ToggleStripTag(); break;
        // Shift and Ctrl are read from the keyboard at this moment, because the command event says
        // nothing about them.
        case kCompareDeleteCommand: DeleteItem(GetState().activeItem, wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)); break;
        default:
            // The rating commands form one run of ids, and the distance from the first is the
            // rating itself: the first gives 0, the one after it 1. Commands nobody here knows are
            // passed on to other handlers.
            if (command >= kCompareFirstRatingCommand && command <= kCompareLastRatingCommand)
                RateItem(GetState().activeItem, command - kCompareFirstRatingCommand);
            else
                event.Skip();
            break;
    }
}

// Flips one display switch in the options and passes the result to the image bar. The options stay
// locked for the whole method, so the value shown and the value kept cannot differ.
void CImageComparator::ToggleDisplayOption(int command) {
    if (!m_options) return;
    auto compare = m_options->GetCompareOptions();
    auto locked = compare.Lock();
    // Picks the integer to flip, or null when the command is none of the histogram ones. The five
    // commands can then share one path, since the image bar takes the whole set of switches at
    // once.
    int* const histogramSwitch = command == kCompareHistogramCommand   ? &locked->m_histogram
                                 : command == kCompareHistGreyCommand  ? &locked->m_histGrey
                                 : command == kCompareHistRedCommand   ? &locked->m_histRed
                                 : command == kCompareHistGreenCommand ? &locked->m_histGreen
                                 : command == kCompareHistBlueCommand  ? &locked->m_histBlue
                                                                       : nullptr;
    if (histogramSwitch) {
        *histogramSwitch = !*histogramSwitch;
        m_imageBar->SetHistogramOptions(locked->m_histogram, locked->m_histGrey, locked->m_histRed,
                                        locked->m_histGreen, locked->m_histBlue);
        if (IsPropertiesPanelShown()) m_propertiesPanel->RefreshHistogram();
    }
    if (command == kCompareUnderExposureCommand) {
        locked->m_ueWarning = !locked->m_ueWarning;
        m_imageBar->SetUnderExposureWarning(locked->m_ueWarning);
    }
    if (command == kCompareOverExposureCommand) {
        locked->m_oeWarning = !locked->m_oeWarning;
        m_imageBar->SetOverExposureWarning(locked->m_oeWarning);
    }
    // The histograms and the warnings are written at once; the texts and the button bars are kept
    // in the option group, which is written with the others when it is next saved.
    if (histogramSwitch || command == kCompareUnderExposureCommand || command == kCompareOverExposureCommand)
        locked->Save();
    if (command == kCompareTextStripsCommand) {
        locked->m_text = !locked->m_text;
        m_imageBar->ShowCaptions(locked->m_text != 0);
    }
    if (command == kComparePrevNextButtonsCommand) {
        locked->m_prevNextButtons = !locked->m_prevNextButtons;
        // In single-pane mode the option is flipped but the buttons stay hidden; the choice shows
        // up once there are several places.
        m_imageBar->ShowButtonBars(locked->m_prevNextButtons != 0 && !m_singlePane);
    }
}

void CImageComparator::ManageActiveColors() {
    const int active = m_imageBar->GetActiveSlot();
    CCImageView* view = active >= 0 && active < m_paneCount ? m_imageBar->GetSlotView(active) : nullptr;
    if (!view) return;
    // The dialog works on the colour manager of this one view, so the other places keep their
    // settings. If it is cancelled, the view is left alone.
    if (view->GetColorManager().OpenOptionsDialog(this) != CLumvueColorManager::kOptionsDialogOK) return;
    // The view must take up the new settings before it is repainted, or the old colours would be
    // drawn again. The background is not erased, which avoids flicker.
    view->UpdateColorManagement();
    if (wxWindow* window = view->GetWindow()) window->Refresh(false);
}

std::wstring CImageComparator::GetItemPath(int item) const {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    return entry ? entry->GetPath() : std::wstring();
}

bool CImageComparator::IsItemMarked(int item) const { return m_marked.count(item) > 0; }

// Ownership depends on the mode: in single-pane mode nothing is kept here and a new document is
// made on each call, otherwise m_documents owns one document per item and hands out a plain
// pointer. An item without a path gives null.
Image* CImageComparator::GetItemDocument(int item) {
    const std::wstring path = GetItemPath(item);
    if (path.empty()) return nullptr;
    // In single-image mode the image bar takes the document over.
    if (m_singlePane) return new Image(path.c_str());
    // The lookup adds an empty entry for an item not seen before, which the next line fills.
    // Showing the item again later finds the same document, with whatever it has already decoded.
    auto& kept = m_documents[item];
    if (!kept) kept = std::make_unique<Image>(path.c_str());
    return kept.get();
}

// Collects the texts of one item from its directory entry, its asset, its picture if one is shown,
// and the file system. A part that cannot be found stays empty, and an item that is not in the
// list gives empty fields throughout.
ComparedItemFields CImageComparator::GetItemFields(int item, const ComparePropsRecord& record) const {
    ComparedItemFields fields;
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    if (!entry) return fields;
    fields.name = entry->GetName();
    fields.size = FormatNumber64(int64_t(entry->GetFileSize())) + L" " + ResourceOr(kBytesText, L"bytes");
    // The size the item knows (never read from the file here), else that of its decoded picture
    // in a place.
    int32_t width = 0, height = 0;
    // Width and height count only as a pair. If either is missing, both go back to 0, and the next
    // source gets its turn.
    if (!entry->GetWidth(width, 3) || !entry->GetHeight(height, 3)) width = height = 0;
    // The asset is asked only while the width is unknown: with a width already found the condition
    // yields a null pointer, and the inner test is skipped.
    if (const std::shared_ptr<CAsset> asset = width > 0 ? nullptr : entry->GetAsset())
        if (!asset->GetWidth(width, 1) || !asset->GetHeight(height, 1)) width = height = 0;
    // The loop ends as soon as a width is found. Only a decoded picture is asked, and then for the
    // size of the file's picture.
    for (int slot = 0; width <= 0 && m_imageBar && slot < m_paneCount; ++slot)
        if (Image* image = m_imageBar->GetSlotItem(slot) == item ? m_imageBar->GetSlotImage(slot) : nullptr)
            if (image->IsPageDecoded()) width = image->GetFileWidth(), height = image->GetFileHeight();
    if (width > 0 && height > 0) fields.dimensions = std::to_wstring(width) + L" x " + std::to_wstring(height);
    // The file's kind by its extension, as the browser's type column shortens it.
    std::wstring extension = win::WideOfPath(win::PathOfWide(fields.name).extension());
    // The path library returns the extension with its dot: ".jpg" loses the first character and
    // becomes "JPG" below. A name without an extension stays empty, so there is nothing to erase.
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), ::towupper);
    fields.type = CleanTypeText(extension, ResourceOr(kTypeSuffixText, L"Image"));
    std::error_code error;
    // The form with an error code does not throw, so a file that has vanished or cannot be read
    // simply has no date.
    const auto written = std::filesystem::last_write_time(win::PathOfWide(entry->GetPath()), error);
    if (!error) {
        const std::time_t seconds =
            std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
        std::tm local{};
        localtime_r(&seconds, &local);
        SYSTEMTIME time;
        // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the calendar
        // year and months from 1: 124 and 0 become 2024 and 1. Weekdays start with Sunday as 0 in
        // both.
        time.wYear = WORD(local.tm_year + 1900);
        time.wMonth = WORD(local.tm_mon + 1);
        time.wDayOfWeek = WORD(local.tm_wday);
        time.wDay = WORD(local.tm_mday);
        time.wHour = WORD(local.tm_hour);
        time.wMinute = WORD(local.tm_min);
        time.wSecond = WORD(local.tm_sec);
        fields.date = FormatDateTime(time, TRUE, TRUE);
    }
    // Expanding metadata means going through the metadata handler, so it is left out when the
    // record does not ask for it.
    if (record.showMetaData) fields.metadata = MetadataText(entry, record);
    return fields;
}

std::vector<std::wstring> CImageComparator::StripTexts(int item, const ComparePropsRecord& group) const {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    if (!entry) return {};
    // The copy switches the metadata off, so that GetItemFields does not expand it with its usual
    // separator only for this method to replace the text with a one-line version.
    ComparePropsRecord basic = group;
    basic.showMetaData = 0;
    ComparedItemFields fields = GetItemFields(item, basic);
    // The caption's fields go on one line, as a cell's label has them.
    if (group.showMetaData) fields.metadata = MetadataText(entry, group, L" ");
    return StripCellTexts(fields, entry->GetFileSize(), group,
                          ResourceOr(kKilobytesText, L"KB"));
}

// Expands the record's field template for one entry. The result is empty if the entry has no data
// manager, the manager has no metadata handler, or no fields are chosen.
std::wstring CImageComparator::MetadataText(const DirEntryRefCountPtr& entry, const ComparePropsRecord& record,
                                            const wchar_t* separator) const {
    CDataManager* manager = entry->GetDataManager();
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    if (!handler || record.metaDataFields.empty()) return {};
    bool customFormats = false;
    std::wstring dateFormat, timeFormat;
    if (m_options) {
        // The formats are copied out so that the browser options are free again before the
        // expansion starts.
        auto browser = m_options->GetBrowserOptions();
        auto locked = browser.Lock();
        customFormats = locked->m_outputCustomFormatSelected != 0;
        dateFormat = locked->GetOutputCustomDateFormat();
        timeFormat = locked->GetOutputCustomTimeFormat();
    }
    // The values stay as they are: the strip escapes each token for its RTF, the panel shows them.
    std::wstring text;
    CMetadataUtility::ExpandMetadataTemplate(*handler, record.metaDataFields, text, entry, separator,
                                             record.fieldNames != 0, customFormats, dateFormat, timeFormat);
    return text;
}

// Maps item numbers to fields for the pictures now in the shown places. Empty places are left out,
// and an item that is in two places is read only once.
std::map<int, ComparedItemFields> CImageComparator::ShownItemFields(const ComparePropsRecord& record) const {
    std::map<int, ComparedItemFields> fields;
    for (int slot = 0; m_imageBar && slot < m_paneCount; ++slot)
        if (const int shown = m_imageBar->GetSlotItem(slot); shown >= 0 && m_items.GetAt(shown) && !fields.count(shown))
            fields.emplace(shown, GetItemFields(shown, record));
    return fields;
}

std::wstring CImageComparator::CaptionFrom(int item, const std::map<int, ComparedItemFields>& fields,
                                           const ComparePropsRecord& record) const {
    std::vector<ComparedItemFields> others;
    for (const auto& [shown, other] : fields)
        if (shown != item) others.push_back(other);
    // A caption is made with the other shown items at hand, so a change in one place can alter the
    // texts of the others; that is why RefreshPaneTexts redoes them together. The item must be in
    // the map, as at() throws otherwise, and both callers see to that.
    return RichItemText(fields.at(item), others, record);
}

// The options hold three records of display fields: this one for the captions, m_thumb for the
// strip and m_panel for the properties panel. Without options the record's default values apply.
ComparePropsRecord CImageComparator::ImageGroup() const {
    ComparePropsRecord record;
    if (m_options) record = m_options->GetCompareOptions().Lock()->m_image;
    return record;
}

std::wstring CImageComparator::GetItemCaption(int item) {
    // A layout that fills its panes makes every text once when it is done.
    if (!m_items.GetAt(item) || m_fillingPanes) return CaptionDocument(L"");
    const ComparePropsRecord record = ImageGroup();
    std::map<int, ComparedItemFields> fields = ShownItemFields(record);
    // The item asked for may not be in a shown place yet, so its fields are added if the map lacks
    // them.
    if (!fields.count(item)) fields.emplace(item, GetItemFields(item, record));
    return CaptionFrom(item, fields, record);
}

bool CImageComparator::IsPropertiesPanelShown() const {
    // wxAuiManager::GetPane has no const form. The cast is used for reading only and changes
    // nothing in the manager.
    auto& manager = const_cast<wxAuiManager&>(m_manager);
    return m_propertiesPanel && manager.GetPane(m_propertiesPanel).IsShown();
}

// Only shows or hides; the stored preference is left alone. Whoever acts for the user must write
// it, as TogglePropertiesPanel and the handler of the panel's close button do.
void CImageComparator::ShowPropertiesPanel(bool show) {
    if (!m_propertiesPanel || IsPropertiesPanelShown() == show) return;
    // The focus is looked up before the panel disappears, because hiding a window may already move
    // the focus elsewhere.
    wxWindow* focus = wxWindow::FindFocus();
    const bool focusInPanel = focus && (focus == m_propertiesPanel || m_propertiesPanel->IsDescendant(focus));
    m_manager.GetPane(m_propertiesPanel).Show(show);
    m_manager.Update();
    // A hidden panel would keep the keyboard, and the window's keys would go nowhere.
    if (!show && focusInPanel) {
        const int active = m_imageBar->GetActiveSlot();
        if (wxWindow* place = m_imageBar->GetSlotWindow(active >= 0 ? active : 0)) place->SetFocus();
    }
}

void CImageComparator::TogglePropertiesPanel() {
    if (!m_options) return;
    const bool show = !IsPropertiesPanelShown();
    // The lock lasts for this statement only, so the options are free again when the panel is
    // shown and filled.
    m_options->GetCompareOptions().Lock()->m_propertiesPanel = show ? 1 : 0;
    ShowPropertiesPanel(show);
    if (!show) return;
    RefreshPanelViews(true);
    FillPropertiesPanel(m_imageBar->GetSlotItem(0));
}

// Updates the histogram and the survey from the picture in place 0; the rows of text are left to
// FillPropertiesPanel. The layout flag asks for the survey to be laid out anew, which a mere zoom
// does not need.
void CImageComparator::RefreshPanelViews(bool layout) {
    if (!IsPropertiesPanelShown()) return;
    Image* image = m_imageBar->GetSlotImage(0);
    // Without a decoded picture the panel gets an empty bitmap pointer, so that it does not go on
    // showing the histogram of the previous picture.
    m_propertiesPanel->SetHistogramImage(image && image->IsPageDecoded() ? image->GetPageDIB() : CDIBPtr());
    m_propertiesPanel->RefreshHistogram();
    m_propertiesPanel->RefreshSurvey(true, layout);
}

void CImageComparator::DisplayFieldsDialog() {
    if (!m_options) return;
    // The dialog works on copies of the records. They are written back only on OK, so a cancelled
    // dialog leaves the options as they were.
    CDlgComparePropsMain dialog(this);
    {
        auto lock = m_options->GetCompareOptions().Lock();
        if (const CCompareOptions* compare = lock.Get()) dialog.SetRecords(ReadPropsRecords(*compare));
    }
    // The options stay free while the dialog is open.
    if (dialog.ShowModal() != wxID_OK) return;
    {
        auto lock = m_options->GetCompareOptions().Lock();
        if (CCompareOptions* compare = lock.Get()) WritePropsRecords(*compare, dialog.GetRecords());
    }
    ApplyDisplayFields();
}

void CImageComparator::ApplyDisplayFields() {
    RefreshPaneTexts();
    if (m_options) GetStrip()->SetDisplayGroup(m_options->GetCompareOptions().Lock()->m_thumb);
    // Other fields can change how many lines a caption needs, so the places are laid out again
    // after the texts are set.
    m_imageBar->LayoutSlots(m_paneCount);
    if (IsPropertiesPanelShown()) FillPropertiesPanel(m_imageBar->GetSlotItem(0));
}

// m_panelItem remembers which item the rows were filled for, and comparing with it saves reading
// the same fields again on each zoom.
void CImageComparator::RefreshPropertiesPanel(int item) {
    if (!m_singlePane || !IsPropertiesPanelShown()) return;
    // A zoom keeps the rows; another item or a picture that arrived lays the survey out anew.
    const bool changed = item != m_panelItem;
    RefreshPanelViews(changed);
    if (changed) FillPropertiesPanel(item);
}

void CImageComparator::FillPropertiesPanel(int item) {
    if (!m_singlePane || !m_propertiesPanel) return;
    // Remembered even when the item is -1, so that the next real item is recognised as a change.
    m_panelItem = item;
    if (item < 0 || !m_items.GetAt(item)) {
        // With no item both groups are still added, with empty texts, so that the rows of the
        // previous picture do not remain.
        m_propertiesPanel->AddGroup(L"", ResourceOr(kPanelFileGroupText, L"File Properties"), true);
        m_propertiesPanel->AddGroup(L"", ResourceOr(kPanelEmptyMetadataText, L"Metadata"), false);
        return;
    }
    ComparePropsRecord record;
    if (m_options) record = m_options->GetCompareOptions().Lock()->m_panel;
    const ComparedItemFields fields = GetItemFields(item, record);
    m_propertiesPanel->AddGroup(PanelBasicText(fields, record, PanelWords()),
                                ResourceOr(kPanelFileGroupText, L"File Properties"), true);
    // The metadata group is kept with an empty text when the record leaves metadata out, so the
    // panel has the same two groups either way.
    m_propertiesPanel->AddGroup(record.showMetaData ? fields.metadata : std::wstring(),
                                ResourceOr(kPanelMetadataText, L"Metadata"), false);
}

// Rewrites the captions of all shown places, since each may depend on the pictures next to it.
// Empty places are not in the map and are skipped.
void CImageComparator::RefreshPaneTexts() {
    if (!m_imageBar) return;
    // Each shown item's fields are read once for all the texts.
    const ComparePropsRecord record = ImageGroup();
    const std::map<int, ComparedItemFields> fields = ShownItemFields(record);
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (const int item = m_imageBar->GetSlotItem(slot); fields.count(item))
            m_imageBar->GetSlotCaption(slot)->SetCaptionText(CaptionFrom(item, fields, record));
    // A longer text (a picture's size known once decoded, another picture) may need more lines.
    m_imageBar->RefitCaptions();
}

void CImageComparator::OnActiveItemChanged(int item) {
    SelectStripItem(item);
    UpdateTitle();
}
// The arguments are not needed: a step changes what the other captions are compared with, so all
// of them are made again.
void CImageComparator::OnSlotItemStepped(int, int) {
    RefreshPaneTexts();
    UpdateTitle();
}
// A picture that arrives after the layout was applied takes the zoom mode as the others did.
void CImageComparator::OnSlotImageShown(int slot) {
    // ShowPanes sets texts and zoom itself when it has filled its places, so arrivals during the
    // filling need no work here.
    if (m_fillingPanes) return;
    ApplyZoomModeTo(slot);
    // The picture's size can complete the texts now; the panel's tabs wait for the first place's
    // picture.
    RefreshPaneTexts();
    if (slot == 0 && m_singlePane && IsPropertiesPanelShown()) {
        RefreshPanelViews(true);
        FillPropertiesPanel(m_imageBar->GetSlotItem(0));
    }
    UpdateTitle();
}

bool CImageComparator::OpenFileIntoSlot(const std::wstring&, int) {
    // Dropped files are not items of the browser's selection: the comparison keeps to its list.
    return false;
}

void CImageComparator::OnSlotCommand(int command, int slot) {
    switch (command) {
        case kSlotZoomInCommand: m_imageBar->ZoomIn(m_zoomLock), m_zoomKept = true; break;
        case kSlotZoomOutCommand: m_imageBar->ZoomOut(m_zoomLock), m_zoomKept = true; break;
        case kSlotMarkCommand: {
            const int item = m_imageBar->GetSlotItem(slot);
            if (item < 0) break;
            // Works as a switch: erase answers 1 for a marked item and the mark is gone, or 0 for
            // an unmarked one, which then gets its mark. The map thus holds marked items only.
            if (!m_marked.erase(item)) m_marked[item] = true;
            break;
        }
        case kSlotRemoveCommand:
            // The slot can be -1 when the command comes from the window while no place is active.
            if (slot >= 0) RemoveItem(m_imageBar->GetSlotItem(slot));
            break;
        case kSlotSaveAsCommand: SaveAs(slot); break;
        // The same as the window's Delete, for the picture of this place.
        case kSlotDeleteCommand:
            if (slot >= 0) DeleteItem(m_imageBar->GetSlotItem(slot), wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL));
            break;
        default: break;
    }
    UpdateTitle();
}

void CImageComparator::RemoveItem(int item) { RemoveItemFrom(item, false); }

// Takes an item out of the list and renumbers everything that refers to items by index. Later
// items move down by one: when item 1 goes, a place showing item 3 shows it as item 2, and one
// showing item 0 keeps its number. An index outside the list is ignored.
void CImageComparator::RemoveItemFrom(int item, bool fromStrip) {
    if (item < 0 || item >= GetItemCount()) return;
    // When the message comes from the strip, its row is already gone, and removing it again would
    // take away the next item's row.
    if (!fromStrip) GetStrip()->RemoveRow(item);
    m_currentStripItem = ItemAfterRemoval(m_currentStripItem, item);
    int emptied = -1;
    // Runs over hidden places as well, so that none keeps an outdated number.
    for (int slot = 0; slot < kCompareSlotCount; ++slot) {
        const int now = ItemAfterRemoval(m_imageBar->GetSlotItem(slot), item);
        // An empty place gives a negative number too, so the second condition makes sure that only
        // a place that showed the removed item is cleared. Its number is still the old one here,
        // since SetSlotItem comes after.
        if (now < 0 && m_imageBar->GetSlotItem(slot) == item) {
            m_imageBar->ClearSlot(slot);
            emptied = slot;
        }
        m_imageBar->SetSlotItem(slot, now);
    }
    m_items.RemoveAt(item);
    std::map<int, std::unique_ptr<Image>> documents;
    for (auto& [kept, document] : m_documents)
        if (const int now = ItemAfterRemoval(kept, item); now >= 0) documents[now] = std::move(document);
    // Replacing the map destroys the document of the removed item, the only one not moved over.
    // The place showing it was cleared above, so no view is left pointing at it.
    m_documents = std::move(documents);
    std::map<int, bool> marked;
    for (const auto& [kept, on] : m_marked)
        if (const int now = ItemAfterRemoval(kept, item); now >= 0) marked[now] = on;
    m_marked = std::move(marked);
    if (emptied >= 0) {
        // The freed place may take another item only now, when the list, the documents and the
        // places agree on the new numbers.
        m_imageBar->FillEmptySlot(emptied);
        if (m_imageBar->GetSlotImage(emptied)) ApplyZoomMode(true);
    }
    // Captions name the items anew: their numbers changed.
    RefreshPaneTexts();
    if (IsPropertiesPanelShown()) FillPropertiesPanel(m_imageBar->GetSlotItem(0));
    UpdateTitle();
}

// Returns the two pages to compare, or a pair of empty pointers. It takes exactly two places
// outside single-pane mode, both pictures decoded, and sizes and bit depths that CanShowDifference
// accepts. Callers need to test only the first pointer, as the two are set together or not at all.
std::pair<CDIBPtr, CDIBPtr> CImageComparator::DifferencePair() const {
    if (!m_imageBar || m_paneCount != 2 || m_singlePane) return {};
    CDIBPtr pages[2];
    for (int slot = 0; slot < 2; ++slot) {
        Image* image = m_imageBar->GetSlotImage(slot);
        if (!image || !image->IsPageDecoded()) return {};
        pages[slot] = image->GetPageDIB();
        if (pages[slot].IsNull()) return {};
    }
    if (!CanShowDifference(pages[0]->GetWidth(), pages[0]->GetHeight(), pages[0]->GetBitCount(), pages[1]->GetWidth(),
                           pages[1]->GetHeight(), pages[1]->GetBitCount()))
        return {};
    return {pages[0], pages[1]};
}

CImageDifferenceFrame* CImageComparator::OpenDifference() {
    const auto [first, second] = DifferencePair();
    if (first.IsNull()) return nullptr;
    auto* frame = new CImageDifferenceFrame(this);
    if (!frame->Create()) {
        delete frame;
        return nullptr;
    }
    // The images must be in place before the statistics are computed and the difference is shown,
    // as both are made from them.
    frame->SetImages(first, second);
    const auto name = [&](int slot) {
        const DirEntryRefCountPtr entry = m_items.GetAt(m_imageBar->GetSlotItem(slot));
        return entry ? entry->GetName() : std::wstring();
    };
    frame->SetImageNames(name(0), name(1));
    frame->ComputeStatistics();
    frame->ShowDifference(1);
    frame->Show();
    return frame;
}

void CImageComparator::ZoomToDialog() {
    const int active = m_imageBar->GetActiveSlot();
    CZoomToDlg dialog(this);
    // The dialog gets the zoom as a factor, 1.0 for actual size, and 0.0 when no place is active.
    dialog.SetZoom(active >= 0 && active < m_paneCount ? m_imageBar->GetSlotZoom(active) : 0.0);
    dialog.SetKeepZoom(m_zoomLock);
    dialog.SetChoice(kZoomChoicePercent);
    if (dialog.ShowModal() != wxID_OK) return;
    // Taken over before any zoom is applied, so that the lock chosen in the dialog already decides
    // which places this zoom reaches.
    m_zoomLock = dialog.GetKeepZoom();
    const ZoomDialogOutcome outcome = ZoomFromDialog(dialog.GetChoice(), dialog.GetZoom());
    // Choices 0 to 3 are the zoom modes and take the same way as the tool bar's commands. Any
    // other choice is a percentage, which is set directly and marked as set by hand.
    if (dialog.GetChoice() >= 0 && dialog.GetChoice() <= 3) {
        SetZoomMode(outcome.zoomMode);
        return;
    }
    m_zoomMode = outcome.zoomMode;
    if (outcome.percent <= 0.0) return;
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (m_zoomLock || active < 0 || slot == active) m_imageBar->SetSlotZoom(outcome.percent, slot);
    m_zoomKept = true;
    UpdateTitle();
}

// Applies a zoom chosen in the properties panel's survey. It counts as set by hand, so it is
// carried over to the next picture put in the place.
void CImageComparator::OnSurveyZoom(int percent) {
    for (int slot = 0; slot < m_paneCount; ++slot)
        if (m_zoomLock || slot == m_imageBar->GetActiveSlot()) m_imageBar->SetSlotZoom(percent, slot);
    m_zoomKept = true;
    UpdateTitle();
}

void CImageComparator::SaveState() {
    if (m_options) {
        auto compare = m_options->GetCompareOptions();
        auto locked = compare.Lock();
        locked->m_zoomMode = m_zoomMode;
        locked->m_zoomLock = m_zoomLock;
        locked->m_panLock = m_panLock;
        locked->m_maximized = IsMaximized() ? 1 : 0;
        // The rectangle of a maximized window would replace the normal one, and restoring the
        // window in a later session would then have no visible effect. The old rectangle is
        // therefore kept.
        if (!IsMaximized()) {
            const wxRect r = GetRect();
            // Adding 1 turns the last row and column into exclusive edges, matching the
            // subtraction in RestorePlacement: a window at x = 100 with a width of 700 has
            // GetRight 799 and is stored with 800, and 800 - 100 gives 700 again.
            locked->SetWindowRect(r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1);
        }
        locked->Save();
    }
    if (!m_appKey.empty()) {
        SaveWindowPlacement(m_appKey.c_str(), kPlacementValue, this);
        ChromeState state;
        state.layout = SaveLayout(m_manager);
        SaveChromeState(m_appKey, kWorkspace, state);
    }
}

// The panel's own values lie in the key of the window's workspace.
std::wstring CImageComparator::PanelProfile() const { return m_appKey + L"\\" + kWorkspace + L"\\"; }

// Moves all references to the numbers that the function now gives for the old ones. m_items must
// already be in its new order, because the captions made at the end look items up by their new
// numbers. The mapping must be one to one: two items sent to the same number would lose one of
// their documents.
void CImageComparator::RenumberItems(const std::function<int(int)>& now) {
    m_currentStripItem = m_currentStripItem < 0 ? -1 : now(m_currentStripItem);
    for (int slot = 0; slot < kCompareSlotCount; ++slot)
        if (const int item = m_imageBar->GetSlotItem(slot); item >= 0) m_imageBar->SetSlotItem(slot, now(item));
    std::map<int, std::unique_ptr<Image>> documents;
    for (auto& [kept, document] : m_documents) documents[now(kept)] = std::move(document);
    m_documents = std::move(documents);
    std::map<int, bool> marked;
    for (const auto& [kept, on] : m_marked) marked[now(kept)] = on;
    m_marked = std::move(marked);
    RefreshPaneTexts();
    UpdateTitle();
}

// The manager of the first item is preferred; the browser's serves when the list is empty or that
// item has none.
CDataManager* CImageComparator::ItemsDataManager() const {
    if (const DirEntryRefCountPtr first = m_items.GetAt(0); first && first->GetDataManager())
        return first->GetDataManager();
    return m_browser ? m_browser->GetDataManager() : nullptr;
}

void CImageComparator::ReorderItems(const std::vector<int>& order) {
    // An order that does not cover the list exactly cannot be turned into a full mapping, so it is
    // ignored.
    if (int(order.size()) != GetItemCount()) return;
    // Each item keeps its places, under its new number.
    std::vector<int> now(order.size());
    CDirRefTable items;
    for (size_t row = 0; row < order.size(); ++row) {
        // The order names the old item for each new row, and this turns it round: with {2, 0, 1}
        // item 2 goes to 0, item 0 to 1 and item 1 to 2.
        now[size_t(order[row])] = int(row);
        items.Add(m_items.GetAt(order[row]));
    }
    m_items = items;
    RenumberItems([&](int item) { return item < int(now.size()) ? now[size_t(item)] : item; });
}

// Adds a file before the given row; a row equal to the number of items appends it. Nothing changes
// if the data manager has no entry for the path or the row is out of range.
void CImageComparator::InsertItemAt(int row, const std::wstring& path) {
    CDataManager* manager = ItemsDataManager();
    const DirEntryRefCountPtr entry = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
    if (!entry || row < 0 || row > GetItemCount()) return;
    CDirRefTable items;
    for (int item = 0; item < GetItemCount(); ++item) {
        if (item == row) items.Add(entry);
        items.Add(m_items.GetAt(item));
    }
    if (row == GetItemCount()) items.Add(entry);
    m_items = items;
    // Items from the row on move up by one: after an insertion at row 1, item 0 keeps its number
    // and item 1 becomes 2. The places go on showing the same pictures.
    RenumberItems([row](int item) { return item >= row ? item + 1 : item; });
}

CAddFileView* CImageComparator::GetStrip() const { return m_thumbnails->GetList(); }

void CImageComparator::OnStripNotify(CStripEvent& event) {
    const int row = event.GetRow();
    switch (event.GetMessage()) {
        // Finish closes this window and the strip with it, so it must wait until the strip's own
        // event handler has returned.
        case kStripFinish: CallAfter([this] { Finish(); }); break;
        case kStripRowRemoved: RemoveItemFrom(row, true); break;
        case kStripShowInPane: ShowItemInPane(row, event.GetValue()); break;
        case kStripCategoriesMenu:
            // The categories come from the browser's category tree, which this window has no
            // link to yet: the strip's menu has no categories entries.
            m_currentStripItem = row;
            event.SetMenu(nullptr);
            break;
        case kStripSetRating:
            m_currentStripItem = row;
            // The strip sends the command id of the chosen rating, and subtracting the first id
            // gives the rating itself.
            RateItem(row, event.GetValue() - kCompareFirstRatingCommand);
            break;
        case kStripGetRating:
            // A negative row asks about the selection, which is represented by its first row.
            event.SetAnswer(GetItemRating(row < 0 ? GetStrip()->GetFirstSelected() : row));
            break;
        case kStripOrderChanged: ReorderItems(event.GetOrder()); break;
        case kStripRowAdded: InsertItemAt(row, event.GetFileName()); break;
        default: break;
    }
}

// Ends the comparison with a result: the ticks become the stored tags, and the kept items become
// the browser's selection. Tags are written for unticked items too, so taking a tick away clears
// an earlier tag.
void CImageComparator::Finish() {
    CAddFileView* strip = GetStrip();
    CDirRefTable kept;
    std::vector<bool> ticked;
    for (int item = 0; item < GetItemCount(); ++item) ticked.push_back(strip->IsItemTicked(item));
    const std::vector<int> keep = ItemsKeptByFinish(ticked);
    for (int item = GetItemCount() - 1; item >= 0; --item) {
        const DirEntryRefCountPtr entry = m_items.GetAt(item);
        const std::shared_ptr<CAsset> asset = entry ? entry->GetAsset() : nullptr;
        if (asset) asset->SetTagged(ticked[size_t(item)], 0);
    }
    for (int item : keep) kept.Add(m_items.GetAt(item));
    // The browser selects them when it shows again.
    if (m_browser) m_browser->SetPendingSelection(kept);
    // OnClose brings the browser back, so the selection has to be handed over before this call.
    Close();
}

// An index that has no row in the strip is ignored, and the remembered current item then stays as
// it was.
void CImageComparator::SelectStripItem(int item) {
    if (item < 0 || item >= GetStrip()->GetRowCount()) return;
    GetStrip()->SelectItem(item);
    m_currentStripItem = item;
}

bool CImageComparator::IsPaneItemTicked(int pane) const {
    if (pane < 0 || pane >= kCompareSlotCount || !m_imageBar) return false;
    const int item = m_imageBar->GetSlotItem(pane);
    return item >= 0 && GetStrip()->IsItemTicked(item);
}

// Puts an item in a place, or in the active one if the place is negative. Nothing happens when the
// place is not shown or already has the item, which avoids loading the picture again.
void CImageComparator::ShowItemInPane(int item, int pane) {
    if (item < 0 || item >= GetItemCount()) return;
    if (pane < 0) pane = m_imageBar->GetActiveSlot();
    if (pane < 0 || pane >= m_paneCount || m_imageBar->GetSlotItem(pane) == item) return;
    // Read before the place is cleared, since the zoom belongs to the picture that is about to go.
    const double zoom = m_imageBar->GetSlotZoom(pane);
    m_imageBar->ClearSlot(pane);
    m_imageBar->SetSlotItem(pane, item);
    m_imageBar->LoadSlot(pane, GetItemDocument(item));
    RefreshPaneTexts();
    // A zoom set by hand is carried over: a factor of 0.5 is set again as 50 percent. Otherwise
    // the new picture follows the zoom mode, which may give it another factor than its
    // predecessor.
    if (m_zoomKept && zoom > 0.0)
        m_imageBar->SetSlotZoom(100.0 * zoom, pane);
    else
        ApplyZoomModeTo(pane);
    UpdateTitle();
    if (IsPropertiesPanelShown()) {
        RefreshPanelViews(true);
        FillPropertiesPanel(item);
    }
}

int CImageComparator::GetItemRating(int item) const {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    const std::shared_ptr<CAsset> asset = entry ? entry->GetAsset() : nullptr;
    int32_t rating = 0;
    if (!asset || !asset->GetRating(rating, 0)) return 0;
    // Stored ratings outside the range are drawn in, so 7 counts as 5 and -1 as 0. An item without
    // an asset or rating also gives 0.
    return std::clamp(int(rating), 0, 5);
}

bool CImageComparator::IsItemLocked(int item) const {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    // An item without an entry counts as not locked; methods that write still have to check the
    // entry themselves.
    return entry && entry->IsReadOnlyLocation(0, true);
}

void CImageComparator::RateItem(int item, int rating) {
    // The lock is checked here as well, because ratings from the strip's menu arrive through
    // OnStripNotify and do not pass the check in OnCommand.
    if (item < 0 || item >= GetItemCount() || IsItemLocked(item)) return;
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    if (const std::shared_ptr<CAsset> asset = entry ? entry->GetAsset() : nullptr) asset->SetRating(rating, 0);
    GetStrip()->RefreshItem(item);
}

void CImageComparator::ToggleTick() {
    CAddFileView* strip = GetStrip();
    // With the keyboard in the strip the tick goes to its selected row, even if that picture is in
    // no place. Otherwise it goes to the active place's picture, and the strip's selection follows
    // it.
    if (strip->HasFocus()) {
        const int row = strip->GetFirstSelected();
        strip->SetItemTicked(row, !strip->IsItemTicked(row), true);
        return;
    }
    const int item = GetState().activeItem;
    if (item < 0) return;
    strip->SetItemTicked(item, !strip->IsItemTicked(item), true);
    SelectStripItem(item);
}

// Saves the picture of a place under a path chosen in the dialog, then brings the folder, the
// options, the catalogue data and the colour profile cache in line with what was written. Returns
// false without touching any of these if the save was cancelled or failed.
bool CImageComparator::SaveAs(int slot) {
    const int item = slot >= 0 && slot < m_paneCount ? m_imageBar->GetSlotItem(slot) : -1;
    Image* document = item >= 0 ? GetItemDocument(item) : nullptr;
    if (!document) return false;
    const std::filesystem::path source = win::PathOfWide(GetItemPath(item));
    // These values apply when there are no options: everything is kept.
    bool preserveDBInfo = true, preserveMetadata = true, embedProfile = true;
    if (m_options) {
        auto lock = m_options->GetFileOperationOptions().Lock();
        if (const CFileOperationOptions* o = lock.Get()) {
            preserveDBInfo = o->m_saveAsPreserveDBInfo != 0;
            preserveMetadata = o->m_saveAsPreserveMetadata != 0;
            embedProfile = o->m_sasEmbedColorProfile != 0;
        }
    }
    // The folder of the last successful save in this window is offered again; before the first one
    // it is the picture's own folder.
    const std::wstring folder = m_saveFolder.empty() ? win::WideOfPath(source.parent_path()) : m_saveFolder;
    const std::wstring sourcePath = win::WideOfPath(source);
    CSaveAsRequest request;
    request.owner = this;
    request.document = document;
    request.registryKey = m_appKey.c_str();
    request.dialogName = L"SaveOptions";
    // The request holds plain pointers into local strings. These strings, and profileName further
    // down, must stay unchanged and alive until SaveImageAs has returned.
    request.sourcePath = sourcePath.c_str();
    request.initialFolder = folder.c_str();
    request.path = win::WideOfPath(win::PathOfWide(folder) / source.filename()).substr(0, 259);
    request.silent = 0;  // the dialog always asks: a compared picture is never replaced unasked
    request.keepMetadata = preserveMetadata;
    request.embedProfile = embedProfile;
    // The write strips what the dialog's choices leave out, from a list of its own: the
    // document's metadata stays as it is.
    CMetadataList* metadata = new CMetadataList;
    // The list handed out comes with a reference that has to be released here, after its items
    // have been merged into the list for the write.
    if (CMetadataList* own = document->GetPageMetadata(-1)) {
        MergeMissingItems(metadata, own);
        own->Release();
    }
    // Pixels the decoder turned upright by their orientation are written upright: orientation 1.
    if (GetExifRotateSetting() != 0 || IsRawDecoderPlugIn(document->GetDecoder())) MarkExifUpright(metadata);
    // The file carries the profile the pane shows the picture in: under colour management the
    // source its manager chose (the input profile unless the embedded one is to be used; none for
    // the standard sRGB), otherwise the picture's own, which the list holds already.
    CCImageView* view = m_imageBar->GetSlotView(slot);
    CLumvueCompareColorManager* colors = view ? &view->GetColorManager() : nullptr;
    std::wstring profile, profileName;
    if (colors && colors->IsEnabled()) {
        // The source colour space may not have been set up yet for this picture, and the profile
        // can be asked for only after that.
        if (!colors->HasSourceColorSpace()) colors->SetupSourceColorSpace(document);
        profile = colors->GetSourceProfile();
        SetColorProfileFile(metadata, win::PathOfWide(profile));
        // The list now carries the profile chosen above, so the page's own must not be merged in
        // on top of it.
        request.mergePageProfile = 0;
    } else if (colors) {
        profile = colors->GetCachedProfilePath(*document);
    }
    if (!profile.empty() && CLumvueColorManager::GetProfileDescription(profile, profileName))
        request.profileName = profileName.c_str();
    request.metadata = metadata;
    const bool saved = SaveImageAs(request) != 0;
    // Gives up this method's reference on success and failure alike, so it comes before the early
    // return.
    metadata->Release();
    if (!saved) return false;  // cancelled or failed: nothing changes

    // The path is read back from the request, since the dialog may have changed it from the one
    // proposed.
    const std::wstring written = request.path;
    m_saveFolder = win::WideOfPath(win::PathOfWide(written).parent_path());
    if (m_options) {
        auto lock = m_options->GetFileOperationOptions().Lock();
        if (CFileOperationOptions* o = lock.Get()) {
            // The choices made in the dialog become the starting values for the next save.
            o->m_saveAsPreserveMetadata = request.keepMetadata;
            o->m_sasEmbedColorProfile = request.embedProfile;
            o->Save();
        }
    }
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    CDataManager* manager = entry ? entry->GetDataManager() : nullptr;
    // Compared without regard to case, so a path that differs only in capitals counts as the
    // source file itself.
    const bool samePath = wxString(written).IsSameAs(wxString(sourcePath), false);
    // A copy under a new path receives the catalogue data if it is to be kept. A file written over
    // its source already has them, so there they are only cleared when they are not wanted.
    if (manager && !samePath && preserveDBInfo) {
        if (const DirEntryRefCountPtr copy = manager->GetDirEntry(written))
            CMetadataUtility::CopyCatalogInfo(entry, copy);
    } else if (entry && samePath && !preserveDBInfo) {
        CMetadataUtility::ClearCatalogInfo(entry);
    }
    if (colors) {
        // A picture written over a file the cache knows has the profile of the new file.
        colors->RemoveCachedProfile(written);
        // Comes after the cached profile is dropped, so that the view looks the profile up afresh.
        // The view exists here, as the colour manager was taken from it.
        if (view->IsColorManaged()) view->UpdateColorManagement();
    }
    return true;
}

// Deletes the file and takes the item out of the comparison. The result is judged by whether the
// file is still there, not by an answer of the delete call, so a question the user declines ends
// like a failure.
bool CImageComparator::DeleteItem(int item, bool shift, bool ctrl) {
    const DirEntryRefCountPtr entry = m_items.GetAt(item);
    if (!entry || !entry->GetDataManager()) return false;
    CDirRefTable items;
    items.Add(entry);
    DeleteFileItems(this, items, m_options, shift, ctrl);
    // A refused or failed delete leaves the panes as they are.
    if (std::filesystem::exists(win::PathOfWide(entry->GetPath()))) return false;
    RemoveItem(item);
    return true;
}

void CImageComparator::ToggleStripTag() {
    CAddFileView* strip = GetStrip();
    const int row = strip->GetFirstSelected();
    const DirEntryRefCountPtr entry = m_items.GetAt(row);
    const std::shared_ptr<CAsset> asset = entry ? entry->GetAsset() : nullptr;
    bool tagged = false;
    if (!asset || !asset->GetTagged(tagged, 0)) return;
    // Written at once, unlike the ticks, which wait for the finish.
    if (asset->SetTagged(!tagged, 0)) strip->SetItemTicked(row, !tagged, true);
}

// Stores the state while the windows it describes still exist, shows the browser again and then
// destroys the frame. The event is not looked at, so closing cannot be refused here.
void CImageComparator::OnClose(wxCloseEvent&) {
    // A panel whose content was never created has no values of its own, and saving it would
    // overwrite those stored earlier.
    if (m_propertiesPanel && m_propertiesPanel->IsContentCreated() && !m_appKey.empty())
        m_propertiesPanel->SaveState(PanelProfile());
    SaveState();
    if (m_browser) m_browser->ShowFrame();
    Destroy();
}
