// The program's tool bars on wxAuiToolBar: every live bar is in the process-wide list (so a
// command's buttons can be found on all bars), buttons take their flags from the command's
// resource string, drop-down buttons open a sub-menu, online print plug-ins get buttons after
// button 2106, and the bar draws with the program's art.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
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
    // The command a button stands for: its id, or the command behind a menu-only drop-down.
    int CommandOfTool(int id) const;

    // Buttons for the online print plug-ins after button 2106; `endings` is the
    // "OnlinePrintPlugins" value. Returns the commands added.
    std::vector<int> AddOnlinePrintButtons(const std::optional<std::wstring>& endings);

    // The bar's image set from a strip of 16 px images; the 24 px set is the same strip stretched
    // (nearest pixel). Which one the buttons wear follows SetLargeImages.
    void SetImages(const wxBitmap& strip16);
    void SetLargeImages(bool large) { m_large = large; }
    bool UsesLargeImages() const { return m_large; }
    int GetImageCount() const { return m_imageCount; }
    // Image `index` of the set in use; an empty bundle when there is none.
    wxBitmapBundle GetImage(int index) const;

    // Whether the mouse cursor lies on this bar's button for `command`.
    bool IsCursorOnButton(int command) const;
    // Moves the mouse cursor to the centre of that button (nothing when the bar has none).
    void MoveCursorToButton(int command);

    // After the bar was reset to its default buttons: the online print buttons come back, and
    // every button of a built-in command takes its drop-down menu, text and image flags from the
    // command's string again.
    void OnReset();

    // The bars of the process, in order of construction.
    static const std::vector<const IToolBarButtons*>& AllBars() { return ToolBarList::Instance().Bars(); }

private:
    void OnDropDown(wxAuiToolBarEvent& event);
    void ApplyFlags(wxAuiToolBarItem& item, int command, const wxString& resourceString);

    const std::vector<ExtensionCommand>* m_commands = nullptr;
    bool m_background = true;
    int m_choice = 2;
    std::map<int, int> m_dropDownMenus;  // tool id (command, or a menu-only drop-down's own) -> menu
    std::map<int, std::string> m_dropDownTitles;  // tool id -> the menu's name in the test event log
    std::function<wxMenu*(int)> m_menus;
    std::map<int, int> m_menuOnlyCommands;  // menu-only drop-down's own id -> its command
    wxBitmap m_images16, m_images24;
    int m_imageCount = 0;
    bool m_large = false;
    std::optional<std::wstring> m_printEndings;  // the "OnlinePrintPlugins" value of the last add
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
