// The list of received files: the file-list controller of the scan wizard's organise page and,
// as CMobilePhoneFileList, of the phone wizard's copy page. It shows the items its page hands it,
// never a folder: the page appends the files as they arrive, removes the selected ones, moves them
// up and down (Import/TwainFileOrder.h) and reads them back. What belongs to browsing is off:
// nothing refreshes it by itself, nothing is dropped on it or dragged out of it, no overlays, and
// the user's view style, spacing and cell size of the main list do not reach it.
//
// Thumbnails: the files are usually not catalogued yet, so the picture is the one the base's
// fetcher decodes from the file into the frame's image cache; painting only looks it up.
//
// Threads: the user-interface thread only; the selection is read under the base's lock.
#pragma once

#include <vector>

#include <wx/event.h>

#include "FileListUI/FileListController.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/Observer.h"
#include "ImportUI/RefusedDrops.h"

class CFileListCtrl;
class IBrowser;

// Sent to the page (only to it) after the user changed the list's selection or focus.
wxDECLARE_EVENT(TWAIN_FILE_LIST_SELECTION_CHANGED, wxCommandEvent);

class CTwainFileList : private filelist_detail::BrowserFrameLink,
                       public CFileListControllerBase,
                       public Observer,
                       public CRefusingDropHandler {
public:
    static constexpr int kListId = 100, kSpacing = 5;
    // The id of the selection notice (WM_USER + 50).
    static constexpr int kSelectionChangedMessage = 1074;
    // The label of a numbered file, formatted with its position from 1.
    static constexpr UINT kNumberText = 47;

    // The list window (id 100) is made as a child of `parent` at `rect`; `frame` gives the
    // options, the data manager and the image cache and may be null.
    CTwainFileList(IBrowser* frame, wxWindow* parent, const wxRect& rect);
    ~CTwainFileList() override;

    // With `numbered` the files are labelled by their position, else by their names.
    void SetNumbered(BOOL numbered);
    BOOL IsNumbered() const { return m_numbered; }
    // Appends the files in order; the selection and the focus stay.
    void AddItems(const CDirRefTable& items);
    // The same, painted once afterwards.
    void AddItemsNoRedraw(const CDirRefTable& items);
    void Clear();
    void RemoveSelected();
    // `out` becomes the list's files in order (the handles are shared).
    using CFileListControllerBase::GetItems;
    void GetItems(CDirRefTable& out);
    // Moves the selected files so that they start where `target` (an index before the move)
    // lands; they stay selected and the focus follows its file.
    void MoveSelection(int target);
    void MoveSelectionUp();
    void MoveSelectionDown();
    CFileListCtrl* GetList() const;

    // ---- controller ----
    // The label: the position from 1 when numbered (type-ahead finds it too), else the name.
    void GetItemName(int index, std::wstring& out) override;
    CDIBPtr GetThumbnail(int index, int flags) override;
    BOOL CanRename(int) override { return 0; }
    BOOL GetClickToRename() override { return 0; }
    void OnBeginDrag() override {}
    // Every page's list shows thumbnails in the same way, whatever the main list's options say
    // (the base's style questions follow GetViewStyle).
    BOOL IsFilmstripMode() override { return 0; }
    int GetViewStyle() override { return kThumbnails; }
    void GetThumbSpacing(wxSize* size) override {
        if (size) *size = wxSize(kSpacing, kSpacing);
    }
    // The fixed 80-pixel cell of the thumbnail options.
    void GetThumbSize(wxSize* size) override;
    BOOL GetShowLabels() override { return 1; }
    BOOL IsThumbsModeTextShown() override { return 0; }
    int GetThumbsModeLineCount() override { return 0; }
    BOOL IsAnyOverlayShown() override { return 0; }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void ReloadKeepingFocus() override {}
    void ReloadKeepingSelection() override {}
    // Tells the page of a change of the selection the user made.
    virtual void OnSelectionChanged();

    // ---- Observer: the list changes only through the operations above ----
    int32_t Update(Observable*, UpdateType*) override { return 0; }

private:
    class List;
    std::vector<int> SelectedRows();
    // The list shows `items`; the rows of `selected` are selected and `focus` focused (-1 none).
    void Show(const CDirRefTable& items, const std::vector<int>& selected, int focus);

    wxWindow* m_parent;
    List* m_list = nullptr;
    BOOL m_numbered = 0;
    // A cell of this paint without its picture asked the fetcher; cleared as each paint starts.
    bool m_missAsked = false;
};

// The copy page's list of the phone wizard: the same list.
class CMobilePhoneFileList : public CTwainFileList {
public:
    using CTwainFileList::CTwainFileList;
    ~CMobilePhoneFileList() override;
};
