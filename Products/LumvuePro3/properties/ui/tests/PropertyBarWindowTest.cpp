// The properties pane docked in a wxAuiManager frame with a fake frame interface, driven through
// the notifications, the tab strip's clicks and key events; and the tab strip's pictures.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <thread>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Options/PropertiesOptions.h"
#include "PropertiesUI/PlainPropertyPage.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyTabCtrl.h"
#include "Registry/RegistryStore.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace PropertyBarWindowTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

DirEntryRefCountPtr Item(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.find_last_of(L'/') + 1);
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

bool EndsWith(const std::wstring& s, const std::wstring& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
// Whether every item of the selection has the extension.
bool All(const CDirRefTable& selection, const std::wstring& extension) {
    if (selection.GetCount() == 0) return false;
    for (int i = 0; i < selection.GetCount(); ++i)
        if (!EndsWith(selection.GetAt(i)->GetPath(), extension)) return false;
    return true;
}

// A frame that answers the selection it was given, counts what the pane asks of it, and has a
// window that counts the navigation commands.
class FakeBrowser : public IBrowser {
public:
    FakeBrowser(wxWindow* window, COptions* options) : m_window(window), m_options(options) {}
    void GetItems(int source, CDirRefTable& items, bool) override {
        asked.push_back(source);
        if (source == kSourceFocusedPaneOrList)
            for (int i = 0; i < selection.GetCount(); ++i) items.Add(selection.GetAt(i));
    }
    void OnDirEntriesChanged(const CDirRefTable& items) override { changed += items.GetCount(); }
    void EvaluateSelection(const CDirRefTable&) override { ++evaluated; }
    wxWindow* GetFrameWnd() override { return m_window; }
    COptions* GetOptions() override { return m_options; }

    CDirRefTable selection;
    std::vector<int> asked;
    int changed = 0, evaluated = 0;

private:
    wxWindow* m_window;
    COptions* m_options;
};

// A page of fixed height with an editor whose text its Commit keeps.
class EditorPage : public CPlainPropertyPage {
public:
    EditorPage(CPropertyBar2* pane, wxWindow* host, Applies applies, int height)
        : CPlainPropertyPage(pane, host, std::move(applies), [](const CDirRefTable&) { return wxString("page"); },
                             height) {
        editor = new wxTextCtrl(this, wxID_ANY, "", wxPoint(4, 20), wxSize(120, -1));
    }
    void Commit() override {
        ++commits;
        committed = editor->GetValue();
    }
    wxTextCtrl* editor;
    wxString committed;
    int commits = 0;
};

// The pages by slot: images get the catalog, file, EXIF and IPTC tabs; ".wav" files the catalog
// and file tabs; folders (no extension) the file tab only. The file tab's pages are tall enough
// to scroll; the custom page exists only when asked for.
struct Pages {
    bool withCustom = false;
    std::map<PageSlot, EditorPage*> made;
    CPropertyBar2::PageFactory Factory() {
        return [this](PageSlot slot, CPropertyBar2* pane, IBrowser*, wxWindow* host) -> CPropertyDialog* {
            auto image = [](const CDirRefTable& s) { return All(s, L".jpg"); };
            auto file = [](const CDirRefTable& s) { return s.GetCount() > 0; };
            auto catalog = [](const CDirRefTable& s) { return All(s, L".jpg") || All(s, L".wav"); };
            EditorPage* page = nullptr;
            switch (slot) {
                case PageSlot::NoSelection: page = new EditorPage(pane, host, [](const CDirRefTable&) { return true; }, 60); break;
                case PageSlot::Catalog: page = new EditorPage(pane, host, catalog, 300); break;
                case PageSlot::File: page = new EditorPage(pane, host, file, 250); break;
                case PageSlot::Image: page = new EditorPage(pane, host, image, 250); break;
                case PageSlot::Exif: page = new EditorPage(pane, host, image, kFillHeight); break;
                case PageSlot::Iptc: page = new EditorPage(pane, host, image, kFillHeight); break;
                case PageSlot::Custom:
                    if (withCustom) page = new EditorPage(pane, host, image, kFillHeight);
                    break;
                default: break;
            }
            if (page) made[slot] = page;
            return page;
        };
    }
};

COLORREF PinnedSystemColour(int n) {
    static const std::map<int, COLORREF> colours = {{kSysWindow, 0xffffff},    {kSysWindowText, 0x000000},
                                                    {kSysBtnText, 0x000000},   {kSysBtnFace, 0xf0f0f0},
                                                    {kSysHighlight, 0xd77800}, {kSysGrayText, 0x6d6d6d}};
    const auto it = colours.find(n);
    return it == colours.end() ? 0 : it->second;
}

class PropertyBarWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        SetUiSystemColorProvider(PinnedSystemColour);
        FillUiColorSchemeTable();
        ApplyUiColorScheme(2);
        char folder[] = "/tmp/lumvue-propbar-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        registry::CloseHives();
        // The tab labels and the title come from the language module.
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m_bundle, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error));
        SetDefaultResourceModule(&m_bundle);
    }
    void TearDown() override {
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        std::filesystem::remove_all(m_registry);
        unsetenv("LUMVUE_REGISTRY_DIR");
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(2);
    }
    std::filesystem::path m_registry;
    ResourceModule m_bundle;
};

// The frame with the pane docked on the right, as the browser frame docks it.
struct Docked {
    wxFrame* frame;
    wxAuiManager manager;
    COptions options{kKey};
    FakeBrowser browser;
    CPropertyBar2* pane;
    int next = 0, previous = 0;
    Docked(Pages& pages, bool withFrame = true)
        : frame(new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(700, 400))), browser(frame, &options) {
        manager.SetManagedWindow(frame);
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
        pane = new CPropertyBar2(frame, nullptr, withFrame ? &browser : nullptr, pages.Factory());
        manager.AddPane(pane, pane->MakePaneInfo("Properties").Right().BestSize(300, 400));
        manager.Update();
        browser.AddObserver(pane);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++next; }, kNextItemCommand);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++previous; }, kPreviousItemCommand);
        frame->Show();
        Settle(10);
    }
    ~Docked() {
        browser.RemoveAllObservers();
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    // The frame's selection changes and it tells its observers, as the browser frame does.
    void Select(std::vector<std::wstring> paths) {
        browser.selection.RemoveAll();
        for (const std::wstring& p : paths) browser.selection.Add(Item(p));
        UpdateType update(kUpdateCurrentItemChanged);
        browser.NotifyObservers(&update);
        Settle(5);
    }
    std::vector<int> Tabs() const {
        std::vector<int> ids;
        for (int i = 0; i < pane->GetTabCtrl()->GetTabCount(); ++i) ids.push_back(pane->GetTabCtrl()->Model().Tab(i).GetId());
        return ids;
    }
    // A click in the middle of the tab with `id`.
    void ClickTab(int id) {
        CPropertyTabCtrl* strip = pane->GetTabCtrl();
        strip->Update();
        Settle(2);
        const CPropertyTabCtrlBtn& tab = strip->Model().Tab(strip->Model().IndexOf(id));
        wxMouseEvent e(wxEVT_LEFT_DOWN);
        e.SetPosition(wxPoint((tab.Left() + tab.Right()) / 2, tab.GetTabHeight() / 2));
        e.SetEventObject(strip);
        strip->GetEventHandler()->ProcessEvent(e);
        Settle(2);
    }
};


}  // namespace

TEST_F(PropertyBarWindow, DockedPaneReadsWellInTheLightAndDarkSchemes) {
    Pages pages;
    Docked d(pages);
    d.Select({L"/p/a.jpg"});
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        Settle(10);
        const wxImage shot = CaptureFromScreen(d.pane);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + "/properties-pane-scheme" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
        // The tabs' labels and the page text read on their backgrounds; nothing sticks out.
        const wxPoint strip = d.pane->GetTabCtrl()->GetPosition();
        for (int i = 0; i < d.pane->GetTabCtrl()->GetTabCount(); ++i) {
            const CPropertyTabCtrlBtn& tab = d.pane->GetTabCtrl()->Model().Tab(i);
            EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(strip.x + tab.Left() + 8, strip.y + 1,
                                                           tab.Right() - tab.Left() - 16, tab.GetTabHeight() - 1)))
                << "tab " << i << ", scheme " << scheme;
        }
        const wxPoint label = pages.made[PageSlot::Catalog]->GetPosition();
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(label.x + 6, label.y + 4, 40, 14))) << "page, scheme " << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(d.frame));
    }
}

TEST_F(PropertyBarWindow, SelectionsSwitchTabsAsTheTableSays) {
    Pages pages;
    Docked d(pages);
    ASSERT_TRUE(d.pane->IsContentCreated());
    // Nothing selected: the no-selection tab alone, the bare title.
    EXPECT_EQ(d.Tabs(), std::vector<int>{kTabNoSelection});
    EXPECT_EQ(d.pane->GetCaption(), "Properties");
    EXPECT_EQ(d.manager.GetPane(d.pane).caption, "Properties");

    struct Row {
        const char* what;
        std::vector<std::wstring> items;
        std::vector<int> tabs;
        int current;
    };
    // The preference read from the options stays throughout.
    const int preferred = d.pane->GetPreferredTab();
    const Row rows[] = {
        {"one image", {L"/p/a.jpg"}, {kTabCatalog, kTabFile, kTabExif, kTabIptc}, kTabCatalog},
        {"one audio file", {L"/p/s.wav"}, {kTabCatalog, kTabFile}, kTabCatalog},
        {"two images", {L"/p/a.jpg", L"/p/b.jpg"}, {kTabCatalog, kTabFile, kTabExif, kTabIptc}, kTabCatalog},
        {"a folder", {L"/p/sub"}, {kTabFile}, kTabFile},
        {"empty", {}, {kTabNoSelection}, kTabNoSelection},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        d.Select(row.items);
        EXPECT_EQ(d.Tabs(), row.tabs);
        EXPECT_EQ(d.pane->GetCurrentTab(), row.current);
        EXPECT_EQ(d.pane->GetPreferredTab(), preferred);
    }
    // The user picks EXIF: it is preferred from then on, survives a folder that lacks it and
    // comes back with the next image.
    d.Select({L"/p/a.jpg"});
    d.ClickTab(kTabExif);
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabExif);
    EXPECT_EQ(d.pane->GetCaption(), "Properties - EXIF");
    d.Select({L"/p/sub"});
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabFile);
    EXPECT_EQ(d.pane->GetPreferredTab(), kTabExif);
    d.Select({L"/p/b.jpg"});
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabExif);
    // The host shows the applicable pages of the current tab only.
    EXPECT_TRUE(pages.made[PageSlot::Exif]->IsShown());
    EXPECT_FALSE(pages.made[PageSlot::File]->IsShown());
    // The next and previous tab wrap; the catalog tab is reached directly.
    d.pane->SelectNextTab();
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabIptc);
    d.pane->SelectNextTab();
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabCatalog);
    d.pane->SelectPreviousTab();
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabIptc);
    d.pane->SelectCatalogTab();
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabCatalog);

    // The preference goes into the options when the frame saves its state.
    d.pane->SaveState();
    EXPECT_EQ(d.options.GetPropertiesOptions().Lock()->GetDefaultPropertyTab(), kTabCatalog);
}

TEST_F(PropertyBarWindow, FileTabKeepsItsScrollPositionAndResizingForgetsIt) {
    Pages pages;
    Docked d(pages);
    d.Select({L"/p/a.jpg"});
    d.ClickTab(kTabFile);
    CPropsScrollingWnd* host = d.pane->GetPageHost();
    // Two pages of 250 on the file tab: the host scrolls, and the pages move with it.
    ASSERT_EQ(host->GetContentHeight(), 500);
    const int top = pages.made[PageSlot::Image]->GetPosition().y;
    host->OnMouseWheel(-240);  // two notches in one message: one step
    EXPECT_EQ(host->GetScrollPosition(), kWheelStep);
    host->OnMouseWheel(-120);
    EXPECT_EQ(host->GetScrollPosition(), 2 * kWheelStep);
    EXPECT_EQ(pages.made[PageSlot::Image]->GetPosition().y, top - 2 * kWheelStep);

    d.ClickTab(kTabExif);
    EXPECT_EQ(host->GetScrollPosition(), 0);  // every other tab opens at the top
    d.ClickTab(kTabFile);
    EXPECT_EQ(host->GetScrollPosition(), 2 * kWheelStep);
    EXPECT_EQ(pages.made[PageSlot::Image]->GetPosition().y, top - 2 * kWheelStep);

    // A refresh that keeps the tab keeps the pages where they are (the file tab's two pages
    // that exist).
    d.Select({L"/p/b.jpg"});
    EXPECT_EQ(host->GetPages().size(), 2u);
    EXPECT_EQ(host->GetScrollPosition(), 2 * kWheelStep);
    EXPECT_EQ(pages.made[PageSlot::Image]->GetPosition().y, top - 2 * kWheelStep);

    // Resizing forgets the saved position.
    d.ClickTab(kTabExif);
    d.frame->SetSize(wxSize(720, 420));
    Settle(5);
    d.ClickTab(kTabFile);
    EXPECT_EQ(host->GetScrollPosition(), 0);
}

TEST_F(PropertyBarWindow, PageDownCommitsTheEditorAndMovesToTheNextItem) {
    Pages pages;
    Docked d(pages);
    d.Select({L"/p/a.jpg"});
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabCatalog);
    EditorPage* catalog = pages.made[PageSlot::Catalog];
    catalog->editor->SetFocus();
    catalog->editor->ChangeValue("typed");
    Settle(2);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_PAGEDOWN;
    key.SetEventObject(catalog->editor);
    catalog->editor->GetEventHandler()->ProcessEvent(key);
    Settle(2);
    EXPECT_EQ(catalog->committed, "typed");
    EXPECT_EQ(d.next, 1);
    EXPECT_EQ(d.previous, 0);
    key.m_keyCode = WXK_PAGEUP;
    catalog->editor->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(d.previous, 1);
    // Other keys are the editor's.
    key.m_keyCode = 'A';
    EXPECT_FALSE(d.pane->TranslateNavigationKey(key));
    EXPECT_EQ(d.next, 1);

    // The pages reach the frame through the pane.
    d.pane->NotifyItemsModified(true);
    EXPECT_EQ(d.browser.changed, 1);
    EXPECT_EQ(d.browser.evaluated, 1);
}

TEST_F(PropertyBarWindow, OptionsNotificationCountsOnlyWithThePaneFlag) {
    Pages pages;
    Docked d(pages);
    d.Select({L"/p/a.jpg"});
    const size_t asked = d.browser.asked.size();
    const int refreshed = pages.made[PageSlot::File]->RefreshCount();
    OptionsUpdatedUT plain(kOptionsChangedUiColours, &d.options, nullptr);
    d.browser.NotifyObservers(&plain);
    Settle(5);
    EXPECT_EQ(d.browser.asked.size(), asked);
    EXPECT_EQ(pages.made[PageSlot::File]->RefreshCount(), refreshed);
    OptionsUpdatedUT viewer(kOptionsChangedByViewer, &d.options, nullptr);
    d.browser.NotifyObservers(&viewer);
    Settle(5);
    EXPECT_GT(d.browser.asked.size(), asked);
    EXPECT_GT(pages.made[PageSlot::File]->RefreshCount(), refreshed);

    // Nothing runs inside the notification: the pane refreshes once its posted message comes.
    UpdateType current(kUpdateCurrentItemChanged);
    const size_t before = d.browser.asked.size();
    d.browser.NotifyObservers(&current);
    EXPECT_EQ(d.browser.asked.size(), before);
    Settle(3);
    EXPECT_GT(d.browser.asked.size(), before);

    // From another thread the notification is copied and handed over the same way.
    const size_t beforeThread = d.browser.asked.size();
    std::thread([&d] {
        UpdateType update(kUpdateFolderChanged);
        d.browser.NotifyObservers(&update);
    }).join();
    EXPECT_EQ(d.browser.asked.size(), beforeThread);
    Settle(3);
    // The current item first (kind 12), then the selection since the fake has no current item.
    ASSERT_GE(d.browser.asked.size(), beforeThread + 2);
    EXPECT_EQ(d.browser.asked[beforeThread], kSourceCurrentFolder);
}

TEST_F(PropertyBarWindow, MenuButtonOnlyOnTheCustomTabAndAbsentPagesAreSkipped) {
    {
        Pages pages;  // no custom page: no custom tab, nothing made for it
        Docked d(pages);
        d.Select({L"/p/a.jpg"});
        EXPECT_EQ(d.Tabs(), (std::vector<int>{kTabCatalog, kTabFile, kTabExif, kTabIptc}));
        EXPECT_FALSE(d.pane->GetMenuButton()->IsShown());
        EXPECT_EQ(d.pane->GetPage(PageSlot::Custom), nullptr);
    }
    Pages pages;
    pages.withCustom = true;
    Docked d(pages);
    d.Select({L"/p/a.jpg"});
    ASSERT_EQ(d.Tabs(), (std::vector<int>{kTabCatalog, kTabFile, kTabExif, kTabIptc, kTabCustom}));
    // The custom tab is titled from the generic options.
    EXPECT_EQ(d.pane->GetTabCtrl()->Model().Tab(4).GetLabel(), d.options.GetGenericOptions().Lock()->m_paneTitle);
    EXPECT_FALSE(d.pane->GetMenuButton()->IsShown());
    d.ClickTab(kTabCustom);
    EXPECT_EQ(d.pane->GetCurrentTab(), kTabCustom);
    Settle(2);
    EXPECT_TRUE(d.pane->GetMenuButton()->IsShown());
    // It sits at the right end of the strip.
    const wxRect button = d.pane->GetMenuButton()->GetRect();
    EXPECT_GE(button.GetRight(), d.pane->GetTabCtrl()->GetClientSize().x - 3);
    d.ClickTab(kTabExif);
    Settle(2);
    EXPECT_FALSE(d.pane->GetMenuButton()->IsShown());
}

TEST_F(PropertyBarWindow, NullFrameShowsOnlyTheNoSelectionTab) {
    Pages pages;
    Docked d(pages, false);
    ASSERT_TRUE(d.pane->IsContentCreated());
    d.Select({L"/p/a.jpg"});  // the fake is not the pane's frame: nothing reaches the pane
    UpdateType update(kUpdateCurrentItemChanged);
    d.pane->Update(nullptr, &update);
    Settle(5);
    EXPECT_EQ(d.Tabs(), std::vector<int>{kTabNoSelection});
    EXPECT_TRUE(d.browser.asked.empty());
    EXPECT_TRUE(pages.made[PageSlot::NoSelection]->IsShown());
    EXPECT_GT(pages.made[PageSlot::NoSelection]->RefreshCount(), 0);
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_PAGEDOWN;
    EXPECT_TRUE(d.pane->TranslateNavigationKey(key));
    EXPECT_EQ(d.next, 0);
    d.pane->SaveState();
    EXPECT_EQ(d.pane->GetPreferredTab(), kTabCatalog);
}

TEST_F(PropertyBarWindow, TabStripMatchesItsReferences) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(400, 100));
    auto* strip = new CPropertyTabCtrl(frame, kPropertyTabCtrlId);
    frame->Show();
    Settle(3);
    const wxSize size(320, strip->GetPreferredHeight());
    auto draw = [&] {
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            strip->Draw(dc, size);
        }
        return bitmap.ConvertToImage();
    };
    for (const wchar_t* label : {L"Catalog", L"File", L"EXIF", L"IPTC"}) strip->AddTab(label, 1 << strip->GetTabCount());
    strip->SetCurTabIndex(1);
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        const wxImage shot = draw();
        EXPECT_TRUE(MatchesReference(shot, "tab-strip-four-scheme" + std::to_string(scheme)));
        // The current tab's face is the page colour and covers the top line; the labels read.
        const CPropertyTabCtrlBtn& current = strip->Model().Tab(1);
        const int middle = (current.Left() + current.Right()) / 2;
        EXPECT_EQ(looks::PixelAt(shot, middle, 0), UiColour(GetUiPropertyBackColor()));
        EXPECT_EQ(looks::PixelAt(shot, 300, 0), UiColour(GetUiPropertyTabBorderColor()));
        for (int i = 0; i < 4; ++i) {
            const CPropertyTabCtrlBtn& tab = strip->Model().Tab(i);
            EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(tab.Left() + 8, 1, tab.Right() - tab.Left() - 16,
                                                           tab.GetTabHeight() - 1)))
                << i << ", scheme " << scheme;
        }
    }
    strip->RemoveAllTabs();
    ApplyUiColorScheme(2);
    const wxImage empty = draw();
    EXPECT_TRUE(MatchesReference(empty, "tab-strip-empty"));
    EXPECT_EQ(looks::PixelAt(empty, 100, 0), UiColour(GetUiPropertyTabBorderColor()));
    EXPECT_EQ(looks::PixelAt(empty, 100, 5), UiColour(GetUiPropertyTabBackColor()));
    frame->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace PropertyBarWindowTest_cpp
