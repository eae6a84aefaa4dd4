// The program's tool bars on wxAuiToolBar: every live bar is in the process-wide list (so a
// command's buttons can be found on all bars), buttons take their flags from the command's
// resource string, drop-down buttons open a sub-menu, online print plug-ins get buttons after
// button 2106, and the bar draws with the program's art.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <wx/aui/auibar.h>

#include "Chrome/ToolBarModel.h"
#include "Win/WinTypes.h"

class CLumvueToolBar : public wxAuiToolBar, public IToolBarButtons {
public:
    CLumvueToolBar(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxAUI_TB_DEFAULT_STYLE);
    ~CLumvueToolBar() override;

    int GetButtonCount() const override { return int(GetToolCount()); }
    std::optional<int> GetButtonCommand(int index) const override;

    // The frame's extension commands (not owned).
    void SetCommandTable(const std::vector<ExtensionCommand>* table) { m_commands = table; }
    void SetBackgroundEnabled(bool on) { m_background = on; }
    bool IsBackgroundEnabled() const { return m_background; }
    // 0, 1, 2 name the bar background colours 1 to 3; anything else gives none.
    void SetBackgroundChoice(int choice) { m_choice = choice; }
    std::optional<COLORREF> GetBackgroundColor() const;

    // A command button whose text, drop-down menu and image flags come from `resourceString`
    // ("<tip>\n<text>\n<flags>"). Images are 16 px, or 24 px when the bar uses large images.
    wxAuiToolBarItem* AddCommand(int command, const wxBitmapBundle& image, const wxString& resourceString);
    // Where drop-down buttons take their menus (sub-menu n of menu 400).
    void SetDropDownMenuSource(std::function<wxMenu*(int subMenu)> source) { m_menus = std::move(source); }
    int DropDownMenuOf(int command) const;

    // Buttons for the online print plug-ins after button 2106; `endings` is the
    // "OnlinePrintPlugins" value. Returns the commands added.
    std::vector<int> AddOnlinePrintButtons(const std::optional<std::wstring>& endings);

    // The bars of the process, in order of construction.
    static const std::vector<const IToolBarButtons*>& AllBars() { return ToolBarList::Instance().Bars(); }

private:
    void OnDropDown(wxAuiToolBarEvent& event);

    const std::vector<ExtensionCommand>* m_commands = nullptr;
    bool m_background = true;
    int m_choice = 2;
    std::map<int, int> m_dropDownMenus;  // command (or its -1 stand-in id) -> sub-menu
    std::function<wxMenu*(int)> m_menus;
};

// A tool bar that always fills its dock row: asked for a width above 32000 it takes the
// parent's client width.
class CLumvueStretchedToolBar : public CLumvueToolBar {
public:
    using CLumvueToolBar::CLumvueToolBar;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
};

// A tool-bar item that shows its text only and never looks greyed.
class CVykToolbarLabel {
public:
    static wxAuiToolBarItem* Add(wxAuiToolBar& bar, int command, const wxString& text);
};
