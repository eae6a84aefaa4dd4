// The main program's options dialog: a tree of pages on the left, the selected page beside it
// under its caption, restore-all, help, OK and Cancel. The browser and viewer frames open it
// (RunOptionsDialog) and act on the flags it hands back.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/treectrl.h>

#include "OptionsDialog/OptionsDialogCore.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDataManager;
class COptions;
class COptionsDlg;
class IBrowser;
class wxStaticText;

// What a page's factory is handed.
struct OptionsPageContext {
    COptionsDlg* dialog;
    COptions* options;
    CDataManager* dataManager;  // for the rows that take it (kPageTakesDataManager)
    IBrowser* frame;            // for the rows that take it (kPageTakesFrame)
    const OptionsPageRow* row;
};
using OptionsPageFactory = std::function<COptionsDlgTemplate*(const OptionsPageContext&)>;

// The factory of the program's page of that number; empty while the page does not exist.
OptionsPageFactory FindOptionsPageFactory(int pageNumber);

class COptionsDlg : public wxDialog, public COptionsDialogCore {
public:
    // Control and command ids of the dialog.
    enum : int { kTree = 3274, kCaption = 3275, kPlaceholder = 3276, kRestoreAll = 4035, kHelp = 3000 };
    static constexpr UINT kTreeIcon = 305;
    static constexpr UINT kRestoreQuestion = 1047;

    // `frame` is the opener's (its frame window becomes the parent); `fromBrowser` 1 for the
    // browser frame, 0 for the viewer frame.
    COptionsDlg(IBrowser* frame, COptions* options, int fromBrowser);
    ~COptionsDlg() override;

    // Pages to show in place of the program's table: `rows` with parents by row, each page made
    // by `factories(pageNumber)`. Before the dialog is initialised.
    void SetPageTable(std::span<const OptionsPageRow> rows,
                      std::function<OptionsPageFactory(int pageNumber)> factories);

    // Builds the pages and the tree and selects the initial page; once (the first showing runs it).
    bool OnInitDialog();
    // Appends `page` below `parent` (the root when not ok), expanded, image 0; selects it at once
    // when it is the initial page.
    wxTreeItemId InsertPage(COptionsDlgTemplate* page, wxTreeItemId parent = wxTreeItemId());

    wxTreeCtrl* GetTree() const { return m_tree; }
    wxStaticText* GetCaption() const { return m_caption; }
    const wxRect& GetPageRect() const { return m_pageRect; }
    COptionsDlgTemplate* GetPage(Item item) const;
    COptionsDlgTemplate* GetSelectedPage() const { return GetPage(GetSelectedItem()); }
    wxTreeItemId GetTreeItem(Item item) const;
    COptions* GetOptions() const { return m_pOptions; }
    CDataManager* GetDataManager() const { return m_pDataManager; }
    IBrowser* GetFrame() const { return m_pFrame; }

    // The commands, as the buttons run them.
    void OnRestoreAll();
    void OnHelp();

protected:
    Item GetSelectedItem() const override;
    void SelectItem(Item item) override;
    void CreatePageWindow(Item item) override;
    void EndDialog(int result) override;

private:
    void BuildLayout();
    void FitTreeToNames();
    void OnSelChanging(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    Item ItemOf(const wxTreeItemId& id) const;

    wxTreeCtrl* m_tree = nullptr;
    wxStaticText* m_caption = nullptr;
    wxWindow* m_placeholder = nullptr;
    wxRect m_pageRect;
    wxFont m_captionFont;
    COptions* m_pOptions;
    CDataManager* m_pDataManager = nullptr;
    IBrowser* m_pFrame;
    std::vector<wxTreeItemId> m_items;  // by tree item of the core
    std::vector<OptionsPageRow> m_rows;
    std::function<OptionsPageFactory(int)> m_factories;
    COptionsDlgTemplate* m_pShown = nullptr;
    bool m_bInitialised = false;
    bool m_bDestroying = false;
};

// The opener of both frames: saves every option group, runs the dialog (at `initialPage` when not
// 0), saves again after OK and tells the frame's observers what changed (update kind 36).
OptionsDialogOutcome RunOptionsDialog(IBrowser& frame, COptions& options, int fromBrowser, int initialPage = 0);
// The same over a dialog the caller made.
OptionsDialogOutcome RunOptionsDialog(COptionsDlg& dialog, IBrowser& frame, COptions& options);

// The options and excluded-folders dialogs as the frames open them: the program owns one and
// installs it (SetOptionsDialogs) at start.
class COptionsDialogs : public IOptionsDialogs {
public:
    OptionsDialogOutcome RunOptions(IBrowser& frame, COptions& options, int fromBrowser, int initialPage) override;
    bool RunExcludedFolders(COptions* options, IBrowser* frame) override;
};
