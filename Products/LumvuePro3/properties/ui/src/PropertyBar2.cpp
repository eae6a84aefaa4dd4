#include "PropertiesUI/PropertyBar2.h"

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/thread.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Notify/ViewerUpdates.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "PropertiesUI/PropertyDialog.h"
#include "PropertiesUI/PropertyTabCtrl.h"
#include "PropertiesUI/PropsDatabaseDlg.h"
#include "PropertiesUI/PropsAudioDlg.h"
#include "PropertiesUI/PropsFileDlg.h"
#include "PropertiesUI/PropsInfoPages.h"
#include "PropertiesUI/PropsMetadataPages.h"

namespace {

// The id of a field of the catalog page: a window with such a child is the catalog page.
constexpr int kCatalogFieldId = 3315;

// The string of each tab's label; the custom tab's comes from the generic options.
int TabString(int tab) {
    switch (tab) {
        case kTabNoSelection: return 1095;
        case kTabCatalog: return 731;
        case kTabFile: return 732;
        case kTabExif: return 17204;
        case kTabIptc: return 17206;
        default: return 0;
    }
}

// The order the pages' windows are made in; each measures its height right after.
constexpr PageSlot kCreationOrder[] = {PageSlot::Catalog,    PageSlot::File,       PageSlot::Image,
                                       PageSlot::AudioAnnotation, PageSlot::MediaAudio, PageSlot::MediaVideo,
                                       PageSlot::Exif,       PageSlot::Iptc,       PageSlot::Custom,
                                       PageSlot::ExifSummary, PageSlot::NoSelection};
// The order of the commits before a full refresh.
constexpr PageSlot kCommitOrder[] = {PageSlot::Catalog, PageSlot::Exif, PageSlot::Iptc, PageSlot::Custom,
                                     PageSlot::ExifSummary};

bool IsPageKey(int code) {
    return code == WXK_PAGEDOWN || code == WXK_NUMPAD_PAGEDOWN || code == WXK_PAGEUP || code == WXK_NUMPAD_PAGEUP;
}

}  // namespace

CPropertyBar2::CPropertyBar2(wxWindow* parent, CDataManager* dataManager, IBrowser* frame, PageFactory factory)
    : CLumvueDockingControlBar(parent, "Properties"),
      m_dataManager(dataManager),
      m_frame(frame),
      m_factory(factory ? std::move(factory) : PageFactory(DefaultPropertyPages)) {
    SetBackgroundColour(UiColour(GetUiPropertyBackColor()));
    Bind(wxEVT_SHOW, &CPropertyBar2::OnShowPane, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        if (!IsContentCreated()) return;
        // The docking manager sizes its panes again on every caption change: only a new size counts.
        if (e.GetSize() == m_size) return;
        m_size = e.GetSize();
        m_scroll.Forget();
        LayoutChildren();
    });
    Bind(wxEVT_THREAD, &CPropertyBar2::OnRefreshAll, this, kPaneRefreshAllMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { RefreshPages(false); }, kPaneRefreshPagesMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) {
        if (auto* catalog = dynamic_cast<CPropsDatabaseDlg*>(GetPage(PageSlot::Catalog))) catalog->ReloadKeywordList();
    }, kPaneReloadKeywordsMessage);
    Bind(wxEVT_THREAD, &CPropertyBar2::OnForeignUpdate, this, kPaneForeignUpdateMessage);
    Bind(EVT_PROPERTY_TAB_CHANGED, &CPropertyBar2::OnTabSelChange, this, kPropertyTabCtrlId);
    // Key events of the pages reach the pane before the frame's key table.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (!TranslateNavigationKey(e)) e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (m_host) m_host->OnMouseWheel(e.GetWheelRotation());
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        SetBackgroundColour(UiColour(GetUiPropertyBackColor()));
        for (wxWindow* child : GetChildren()) child->Refresh();
        e.Skip();
    });
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetWindow() == this) m_destroyed = true;
        e.Skip();
    });
}

// The pages, the host and the strip are child windows: the toolkit deletes them with the pane.
CPropertyBar2::~CPropertyBar2() = default;

int32_t CPropertyBar2::Update(Observable*, UpdateType* update) {
    if (!update || m_destroyed) return 1;
    const auto* options = update->kind == kUpdateOptions ? dynamic_cast<const OptionsUpdatedUT*>(update) : nullptr;
    const uint32_t flags = options ? options->changedFlags : 0;
    if (wxIsMainThread()) {
        ApplyUpdate(update->kind, flags);
    } else {
        // The kind and flags are all the pane keeps of a notification: they travel as a copy.
        auto* event = new wxThreadEvent(wxEVT_THREAD, kPaneForeignUpdateMessage);
        event->SetInt(update->kind);
        event->SetExtraLong(long(flags));
        QueueEvent(event);
    }
    return 1;
}

void CPropertyBar2::OnForeignUpdate(wxThreadEvent& event) { ApplyUpdate(event.GetInt(), uint32_t(event.GetExtraLong())); }

void CPropertyBar2::ApplyUpdate(int32_t kind, uint32_t optionFlags) {
    const PaneUpdateAction action = ActionForUpdate(kind, optionFlags);
    if (action.emptySelection) m_selection.RemoveAll();
    if (action.reselectCurrentTab) ReselectCurrentTab(0);
    if (action.refreshPagesIfVisible && IsShown()) Post(kPaneRefreshPagesMessage, 0);
    if (action.reloadKeywords) Post(kPaneReloadKeywordsMessage, 0);
    if (action.refreshAll) Post(kPaneRefreshAllMessage, action.refreshAll);
}

void CPropertyBar2::Post(int message, int value) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, message);
    event->SetInt(value);
    QueueEvent(event);
}

void CPropertyBar2::OnRefreshAll(wxThreadEvent& event) {
    if (IsShown() && IsContentCreated()) {
        CommitPages();
        RequerySelection(event.GetInt() == kUpdateFolderChanged);
        RefreshPages(true);
    }
    CreateCaptionButtons();
}

void CPropertyBar2::CommitPages() {
    for (PageSlot slot : kCommitOrder)
        if (CPropertyDialog* page = GetPage(slot)) page->Commit();
}

void CPropertyBar2::RequerySelection(bool currentItem) {
    if (!m_frame) return;
    m_selection.RemoveAll();
    if (currentItem) m_frame->GetItems(kSourceCurrentFolder, m_selection, true);
    if (m_selection.GetCount() == 0) m_frame->GetItems(kSourceFocusedPaneOrList, m_selection, true);
}

void CPropertyBar2::OnShowPane(wxShowEvent& event) {
    if (IsContentCreated() && event.IsShown()) {
        RequerySelection(false);
        RefreshPages(true);
    }
    event.Skip();  // the docking pane builds the content on the first showing
}

void CPropertyBar2::CreateContent() {
    m_tabs = nullptr;
    m_host = nullptr;
    m_pages.fill(nullptr);
    m_tabs = new CPropertyTabCtrl(this, kPropertyTabCtrlId);
    m_menuButton = new wxButton(m_tabs, wxID_ANY, wxString::FromUTF8("\xe2\x96\xbe"), wxDefaultPosition,
                                wxSize(m_tabs->GetPreferredHeight() + 4, m_tabs->GetPreferredHeight()),
                                wxBU_EXACTFIT | wxBORDER_NONE);
    m_menuButton->Hide();
    m_menuButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMenuButton(); });
    CreatePages();
    if (m_frame && m_frame->GetOptions())
        m_preferredTab = m_frame->GetOptions()->GetPropertiesOptions().Lock()->GetDefaultPropertyTab();
    RequerySelection(false);
    RefreshPages(true);
    LayoutChildren();
}

void CPropertyBar2::CreatePages() {
    m_host = new CPropsScrollingWnd(this, this);
    for (PageSlot slot : kCreationOrder) {
        CPropertyDialog* page = m_factory(slot, this, m_frame, m_host);
        m_pages[size_t(slot)] = page;
        if (page) page->GetPageHeight();  // measured once, while the page has its own size
    }
}

void CPropertyBar2::LayoutChildren() {
    if (!m_tabs || !m_host) return;
    const wxSize client = GetClientSize();
    const int strip = m_tabs->GetPreferredHeight();
    m_host->SetSize(0, 0, client.x, std::max(0, client.y - strip));
    m_tabs->SetSize(0, std::max(0, client.y - strip), client.x, strip);
    m_menuButton->Move(std::max(0, client.x - m_menuButton->GetSize().x - 1), 0);
    m_tabs->Refresh();
}

std::wstring CPropertyBar2::TabLabel(int tab) const {
    if (tab == kTabCustom) {
        if (m_frame && m_frame->GetOptions()) return m_frame->GetOptions()->GetGenericOptions().Lock()->m_paneTitle;
        return LoadResourceString(nullptr, 789);
    }
    return LoadResourceString(nullptr, UINT(TabString(tab)));
}

void CPropertyBar2::RebuildTabs() {
    if (!m_tabs) return;
    m_tabs->Freeze();
    m_tabs->RemoveAllTabs();
    uint32_t applying = 0;
    if (m_selection.GetCount() > 0)
        for (const TabOffer& offer : OfferedTabs())
            if (CPropertyDialog* page = GetPage(offer.page); page && page->IsApplicable(m_selection))
                applying |= uint32_t(offer.tab);
    const TabChoice choice = ChooseTabs(m_selection.GetCount() == 0, applying, m_preferredTab);
    for (int tab : choice.tabs) m_tabs->AddTab(TabLabel(tab), tab);
    m_tabs->SelectTabById(choice.current);
    m_currentTab = choice.current;
    const wxString title = LoadResourceString(nullptr, kPaneTitleString);
    SetCaption(m_selection.GetCount() == 0 ? title : title + " - " + wxString(m_tabs->GetCurTabLabel()));
    m_tabs->Thaw();
    m_tabs->Refresh();
}

void CPropertyBar2::SetCaption(const wxString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    if (wxAuiManager* manager = wxAuiManager::GetManager(this)) {
        wxAuiPaneInfo& info = manager->GetPane(this);
        if (!info.IsOk()) return;
        info.Caption(caption);
        // The caption is redrawn by a new layout of the frame, which must not run inside the one
        // that may be showing the pane right now: later, once.
        if (m_captionPending) return;
        m_captionPending = true;
        CallAfter([this] {
            m_captionPending = false;
            if (wxAuiManager* later = wxAuiManager::GetManager(this)) later->Update();
        });
    }
}

void CPropertyBar2::ShowTabPages(int previousTab, bool focus) {
    RebuildTabs();
    if (!m_host || m_currentTab == previousTab) return;
    m_scroll.Leave(previousTab, m_host->GetScrollPosition());
    m_host->RemoveAllPages();
    for (PageSlot slot : PagesOfTab(m_currentTab)) m_host->AddPage(GetPage(slot));
    if (focus) SetFocus();
    m_host->LayoutPages(m_scroll.PositionFor(m_currentTab));
}

void CPropertyBar2::OnTabSelChange(wxCommandEvent&) {
    const int previous = m_currentTab;
    m_currentTab = m_tabs->GetCurTabId();
    m_preferredTab = PreferenceAfterPick(m_currentTab, m_preferredTab);
    ShowTabPages(previous, true);
    CreateCaptionButtons();
}

void CPropertyBar2::RefreshPages(bool withNoSelection) {
    ShowTabPages(m_currentTab, false);
    for (int i = 0; i < kPageSlotCount; ++i) {
        if (PageSlot(i) == PageSlot::NoSelection && !withNoSelection) continue;
        if (m_pages[size_t(i)]) m_pages[size_t(i)]->Refresh();
    }
    if (m_host) m_host->LayoutPages(0);
    // The pages show the selection now; their paint follows.
    if (test_events::Enabled())
        test_events::Event("properties shown")
            .Add("count", int(m_selection.GetCount()))
            .Add("tab", m_tabs ? wxString(m_tabs->GetCurTabLabel()).utf8_string() : std::string());
}

void CPropertyBar2::CreateCaptionButtons() {
    if (!m_menuButton) return;
    const bool custom = m_currentTab == kTabCustom;
    if (custom) m_menuButton->Enable(bool(LoadMenuTemplate(GetDefaultResourceModule(), kPaneCaptionMenu)));
    m_menuButton->Show(custom);
}

void CPropertyBar2::OnMenuButton() {
    const auto stream = LoadMenuTemplate(GetDefaultResourceModule(), kPaneCaptionMenu);
    if (!stream) return;
    // The template's first submenu.
    wxMenu menu;
    bool inFirst = false;
    for (const MenuTemplateItem& item : *stream) {
        if (!inFirst) {
            inFirst = item.level == 0 && (item.flags & MF_POPUP);
            continue;
        }
        if (item.level == 0) break;
        if (item.level != 1) continue;
        if (item.flags & MF_POPUP) continue;
        if (item.command == 0) menu.AppendSeparator();  // a separator has no command
        else menu.Append(int(item.command), wxString(item.text));
    }
    // One pixel below the button's bottom-left corner.
    const wxPoint at = ScreenToClient(m_menuButton->ClientToScreen(wxPoint(0, m_menuButton->GetSize().y + 1)));
    const int command = GetPopupMenuSelectionFromUser(menu, at);
    if (command == wxID_NONE) return;
    // The layout command belongs to the custom page; any other goes to the frame.
    if (auto* custom = dynamic_cast<CPropsCustomDlg*>(GetPage(PageSlot::Custom));
        custom && command == CPropsCustomDlg::kChooseLayoutCommand) {
        custom->ChooseLayout();
        return;
    }
    if (m_frame && m_frame->GetFrameWnd()) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(this);
        m_frame->GetFrameWnd()->GetEventHandler()->ProcessEvent(event);
    }
}

void CPropertyBar2::ReselectCurrentTab(int) {
    if (m_tabs && m_tabs->GetTabCount() > 0) m_tabs->ActivateTabById(m_tabs->GetCurTabId());
}

void CPropertyBar2::RelayoutPages() {
    if (m_host) m_host->LayoutPages(0);
}

void CPropertyBar2::NotifyItemsModified(bool evaluate) {
    if (!m_frame) return;
    m_frame->OnDirEntriesChanged(m_selection);
    if (evaluate) m_frame->EvaluateSelection(m_selection);
}

void CPropertyBar2::NotifyItemsChanged() {
    if (m_frame) m_frame->OnDirEntriesUpdated(m_selection);
}

void CPropertyBar2::BrowseItems(CDirRefTable items, int value) {
    if (m_frame) m_frame->BrowseItems(items, value, 0);
}

void CPropertyBar2::GetFrameItems(CDirRefTable& items) {
    if (m_frame) m_frame->GetItems(kSourceViewFilter, items, true);
}

bool CPropertyBar2::AreAllSelectedInReadOnlyLocation() {
    for (int i = 0; i < m_selection.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = m_selection.GetAt(i); !item || !item->IsReadOnlyLocation(0, true))
            return false;
    return true;
}

bool CPropertyBar2::IsCatalogPageFocused() {
    if (!IsShown() || !IsShownOnScreen()) return false;
    wxWindow* focus = FindFocus();
    if (focus && focus == GetCategoryTree()) return false;
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (w->FindWindow(kCatalogFieldId) && w->FindWindow(kCatalogFieldId)->GetParent() == w) return true;
    return false;
}

// The catalog page has no category tree of its own yet.
wxWindow* CPropertyBar2::GetCategoryTree() {
    EnsureContent();
    return nullptr;
}

wxWindow* CPropertyBar2::GetKeywordsEdit() {
    EnsureContent();
    auto* catalog = dynamic_cast<CPropsDatabaseDlg*>(GetPage(PageSlot::Catalog));
    return catalog ? static_cast<wxWindow*>(catalog->GetKeywordsEdit()) : nullptr;
}

void CPropertyBar2::SelectPreviousTab() {
    if (m_tabs) m_tabs->ActivatePreviousTab();
}

void CPropertyBar2::SelectNextTab() {
    if (m_tabs) m_tabs->ActivateNextTab();
}

void CPropertyBar2::SelectCatalogTab() {
    if (m_tabs) m_tabs->ActivateTabById(kTabCatalog);
}

void CPropertyBar2::SaveState() {
    if (!m_frame || !m_frame->GetOptions()) return;
    m_frame->GetOptions()->GetPropertiesOptions().Lock()->SetDefaultPropertyTab(m_preferredTab);
}

bool CPropertyBar2::TranslateNavigationKey(const wxKeyEvent& event) {
    if (!IsPageKey(event.GetKeyCode())) return false;
    // Taking the focus away and giving it back makes an open in-place editor end; the pages then
    // write what is still pending.
    wxWindow* had = FindFocus();
    SetFocus();
    if (had && had != this) had->SetFocus();
    CommitPages();
    if (m_frame && m_frame->GetFrameWnd()) {
        const bool down = event.GetKeyCode() == WXK_PAGEDOWN || event.GetKeyCode() == WXK_NUMPAD_PAGEDOWN;
        wxCommandEvent command(wxEVT_MENU, down ? kNextItemCommand : kPreviousItemCommand);
        command.SetEventObject(this);
        m_frame->GetFrameWnd()->GetEventHandler()->ProcessEvent(command);
    }
    return true;
}

CPropertyDialog* DefaultPropertyPages(PageSlot slot, CPropertyBar2* pane, IBrowser* frame, wxWindow* host) {
    switch (slot) {
        case PageSlot::Catalog: return new CPropsDatabaseDlg(pane, frame, host);
        case PageSlot::NoSelection: return new CPropsNoSel(pane, host);
        case PageSlot::File: return new CPropsFileDlg(pane, host);
        case PageSlot::AudioAnnotation: return new CPropsAudioDlg(pane, host);
        case PageSlot::Image: return new CPropsImageDlg(pane, host);
        case PageSlot::MediaAudio: return new CPropsMediaDlg(pane, host, false);
        case PageSlot::MediaVideo: return new CPropsMediaDlg(pane, host, true);
        case PageSlot::Exif: return new CPropsExifDlg(pane, frame, host, false);
        case PageSlot::ExifSummary: return new CPropsExifDlg(pane, frame, host, true);
        case PageSlot::Iptc: return new CPropsIptcDlg(pane, frame, host);
        case PageSlot::Custom: return new CPropsCustomDlg(pane, frame, host);
        default: return nullptr;
    }
}
