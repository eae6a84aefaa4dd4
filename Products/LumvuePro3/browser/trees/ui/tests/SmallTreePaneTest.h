// A frame holding one favourites or private folder pane over the catalog's top root, with the
// bundle's resources and a data folder of the test's own; the drop layer asked as it is on each
// motion (no real drag needed).
#pragma once

#include <cstdlib>

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserTesting/UriListDrop.h"
#include "BrowserTreesUI/FavoritesTreeCtrl.h"
#include "DataUI/DropTarget.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Win/UriList.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

using testing_browser::UriListDrop;

// A window of the toolkit's own that takes dropped files and keeps their names.
class FileDropWindow : public wxFileDropTarget {
public:
    explicit FileDropWindow(std::vector<std::wstring>& dropped) : m_dropped(dropped) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        for (const wxString& name : names) m_dropped.push_back(name.ToStdWstring());
        return true;
    }

private:
    std::vector<std::wstring>& m_dropped;
};

// A shown frame beside the trees' test frames that keeps what is dropped on it.
inline wxFrame* MakeDropWindow(std::vector<std::wstring>& dropped) {
    auto* target = new wxFrame(nullptr, wxID_ANY, "target", wxPoint(420, 40), wxSize(240, 240));
    target->SetDropTarget(new FileDropWindow(dropped));
    target->Show();
    return target;
}

// The X server's pointer pressed at `from` (screen), moved past the drag threshold and let go at
// `to`, all handed to xdotool at once: the drag runs its own loop while the pointer goes. False
// without xdotool.
inline bool PointerDrag(const wxPoint& from, const wxPoint& to) {
    if (std::system("command -v xdotool >/dev/null") != 0) return false;
    const auto at = [](const wxPoint& p) { return " mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); };
    const std::string gesture = "xdotool" + at(from) + " sleep 0.3 mousedown 1 sleep 0.3" + at(from + wxPoint(6, 3)) +
                                " sleep 0.1" + at(from + wxPoint(20, 8)) + " sleep 0.2" + at(from + wxPoint(150, 20)) +
                                " sleep 0.2" + at(to - wxPoint(10, 0)) + " sleep 0.2" + at(to) +
                                " sleep 0.5 mouseup 1 &";
    return std::system(gesture.c_str()) == 0;
}

class ListingBrowser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    COptions* options = nullptr;
    std::vector<std::vector<std::wstring>> browsed;  // the paths of each call
    CDataManager* GetDataManager() override { return manager; }
    COptions* GetOptions() override { return options; }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        std::vector<std::wstring> paths;
        for (int i = 0; i < items.GetCount(); ++i) paths.push_back(items.GetAt(i)->GetPath());
        browsed.push_back(paths);
    }
};

class SmallTreePaneTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_module, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", m_module, error));
        ApplyUiColorScheme(0);
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldData = old ? old : "";
        m_hadData = old != nullptr;
        setenv("XDG_DATA_HOME", (m_scratch.Path() / "data").c_str(), 1);
        browser.manager = m_manager.get();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
        TreeTest::TearDown();
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    template <class Pane>
    Pane* MakePane() {
        frame = new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(260, 400));
        auto* pane = new Pane(frame, &browser);
        frame->Show();
        Settle();
        return pane;
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1500; ++i) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    void Wait(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) Settle(1);
    }
    // Lists and opens a row; false when it got no children.
    bool Open(CFavoritesTreeCtrl* tree, CFolderTree* model, const TreeItem& item) {
        model->PopulateNode(tree->NodeOf(item), 1, std::make_shared<CFolderJob>());
        if (!SettleUntil([&] { return tree->GetChildItem(item).IsOk(); })) return false;
        tree->Expand(item);
        Settle(3);
        return true;
    }
    std::vector<std::wstring> TopRows(CFavoritesTreeCtrl* tree) const {
        std::vector<std::wstring> rows;
        for (TreeItem top = tree->GetRootItem(); top; top = tree->GetNextSiblingItem(top))
            rows.push_back(tree->GetItemDirEntry(top)->GetPath());
        return rows;
    }
    TreeItem Child(CFavoritesTreeCtrl* tree, const TreeItem& parent, const std::string& name) const {
        for (TreeItem v = tree->GetChildItem(parent); v; v = tree->GetNextSiblingItem(v))
            if (fs::path(tree->GetItemDirEntry(v)->GetPath()).filename() == name) return v;
        return {};
    }
    static wxPoint Middle(CFavoritesTreeCtrl* tree, const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    // Far below the last row.
    static wxPoint Empty(CFavoritesTreeCtrl* tree) { return wxPoint(20, tree->GetClientSize().y - 10); }
    uint32_t Over(CFavoritesTreeCtrl* tree, wxPoint at, uint32_t keys, std::vector<std::wstring> dragged) {
        UriListDrop data(std::move(dragged));
        CMyDropTargetHandler& handler = tree->GetDropHandler();
        const uint32_t effect = handler.OnDragEnter(tree, &data, keys | kKeyLeftButton, at);
        handler.OnDragLeave(tree);
        return effect;
    }
    bool Drop(CFavoritesTreeCtrl* tree, wxPoint at, uint32_t effect, std::vector<std::wstring> dragged) {
        UriListDrop data(std::move(dragged));
        CMyDropTargetHandler& handler = tree->GetDropHandler();
        handler.OnDragEnter(tree, &data, kKeyLeftButton, at);
        return handler.OnDrop(tree, &data, effect, at);
    }
    void Click(CFavoritesTreeCtrl* tree, const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        wxUIActionSimulator sim;
        sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 8, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }

    ListingBrowser browser;
    wxFrame* frame = nullptr;
    std::string m_oldData;
    bool m_hadData = false;
};

