// The import dialog's destination and backup boxes: the folders of a history value under the
// acquire options' key, each entry owning its item-id list, at most ten, index 0 the most recent.
// An entry's text is asked for when it is drawn: special folders by their names, other folders by
// their paths, shortened in the middle while the box is closed and whole in the open list.
#pragma once

#include <string>
#include <vector>

#include <wx/odcombo.h>

#include "Import/ImportHistories.h"

class wxChoice;

class CImportFolderBox : public wxOwnerDrawnComboBox {
public:
    CImportFolderBox(wxWindow* parent, wxWindowID id, const wchar_t* value, const std::wstring& keyPath);

    // Fills the box from its value; with `useDefault` an empty box gets My Pictures (saved). The
    // first entry is selected.
    void LoadFolderHistory(bool useDefault);
    // A folder listed already is only selected (moved to the top when `save`); a new one goes to
    // the top when `save`, else to the end. With `save` the history is written.
    void AddFolder(const CPidl& folder, bool save);
    // Moves the folder's entry to the top, selects it and saves the history; false when it is
    // not listed.
    bool SelectFolder(const CPidl& folder);
    void SaveFolderHistory();
    // The folder picker (title 618) over `owner`, starting at the selected folder; the chosen
    // folder, a link's target for a link, is added and saved. False when cancelled.
    bool BrowseFolder(wxWindow* owner);

    // The selected entry's folder; an empty holder for none.
    CPidl GetSelectedFolder() const;
    std::wstring GetSelectedPath() const { return GetSelectedFolder().GetPath(); }
    const ImportFolderHistory& GetHistory() const { return m_history; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    void Refill(int selected);
    void OnSelected(wxCommandEvent& event);
    void OnDropDown(wxCommandEvent& event);

    std::wstring m_keyPath;
    const wchar_t* m_value;
    ImportFolderHistory m_history;
};

// The folder picker (title 618) over `owner` starting at `path`: the chosen folder, a link's
// target for a link; an empty holder when cancelled.
CPidl BrowseForImportFolder(wxWindow* owner, std::wstring path);

// A folder list of item-id lists beside the choice that shows them: `folder` selected when it is
// listed, else put at the top or the end (the entry at `most - 1` dropped when the list is full)
// and the first entry selected.
void AddToFolderChoice(std::vector<CPidl>& folders, wxChoice* choice, const CPidl& folder, bool top, size_t most);

// The text of a folder's entry: the name of a special folder (pictures, documents, music, videos,
// desktop, the computer, the network), the path of any other.
std::wstring GetImportFolderDisplayName(const CPidl& folder);
