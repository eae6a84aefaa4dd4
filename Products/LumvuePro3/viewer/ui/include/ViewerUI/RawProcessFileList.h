// The viewer's filmstrip: the controller of its file list (the items of the viewer in view,
// develop and edit mode, with the "\RawProcess" list options) and the list window, a single row
// of 60 x 60 thumbnails on the program's file list. The strip's rules are Viewer/Filmstrip.h.
#pragma once

#include <memory>

#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/FileListCtrl.h"
#include "Viewer/Filmstrip.h"

class CRawProcessFileList;
class wxMenu;

class CRawProcessFileListCtrl : public CFileListCtrl {
public:
    // `owner` null: a plain file list.
    CRawProcessFileListCtrl(wxWindow* parent, wxWindowID id, CRawProcessFileList* owner);

    // The strip's own key navigation in single selection: the index focused and selected, -1 on
    // an empty strip.
    int NavigateByKey(filmstrip::StripKey key, int from);

protected:
    bool OnLeftDown(wxMouseEvent& event) override;
    bool OnLeftDoubleClick(wxMouseEvent& event) override;
    bool OnRightDown(wxMouseEvent& event) override;
    void OnRightUp(wxMouseEvent& event);
    bool OnKeyDown(wxKeyEvent& event) override;
    bool OnItemChanged(int index) override;

private:
    CRawProcessFileList* m_owner;
    // The last press was the right button's: the selection it made (heard later, when the
    // button may be up again) is the menu's, never a step of the viewer.
    bool m_rightPress = false;
};

class CRawProcessFileList : public CFileListControllerBase {
public:
    CRawProcessFileList(IFileListFrame* frame, filmstrip::IStripViewer* viewer, wxWindow* parent, const wxRect& rect,
                        int id = filmstrip::kListControlId);
    ~CRawProcessFileList() override;

    void ClearItems();
    void SetItems(const CDirRefTable& table, int mode);
    void Rebuild(int mode);
    void SelectItem(const DirEntryRefCountPtr& item, bool centre);
    void SetSelection(int index, bool centre);
    void InsertAfter(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added);
    int OpenFocusedItem();
    // Before a plain click in develop mode; `index` may move on (see StripModel::CanSwitchTo).
    bool CanSwitchTo(int* index);
    int FocusedIndex() { return m_list ? m_list->GetFocusedItem() : -1; }
    // The develop-mode context menu at a client point of the list (nothing off the items or in
    // the other modes); the chosen command goes to the viewer.
    std::unique_ptr<wxMenu> BuildContextMenu(const wxPoint& point);
    void ShowContextMenu(const wxPoint& point);
    // `clicked`: the thumbnail the menu was opened on, or -1.
    void RunMenuCommand(int command, int clicked = -1);
    void SetFollow(bool on) { m_strip.SetFollow(on); }
    bool Follow() const { return m_strip.Follow(); }
    int Mode() const { return m_strip.Mode(); }
    const filmstrip::StripModel& Strip() const { return m_strip; }
    CRawProcessFileListCtrl* GetStripCtrl() const { return m_list; }

    // The strip's answers to the list's questions.
    BOOL IsThumbsModeTextShown() override { return 0; }
    int GetThumbsModeLineCount() override { return 0; }
    BOOL IsAnyOverlayShown() override { return 0; }
    BOOL GetShowLabels() override { return 0; }
    BOOL GetShowDropShadow() override { return 1; }
    BOOL GetShowThumbBorder() override { return 0; }
    BOOL GetShowThumbBackground() override { return 0; }
    BOOL GetShowOuterBorder() override { return 0; }
    void GetThumbSize(wxSize* size) override {
        if (size) *size = wxSize(filmstrip::kThumbCell, filmstrip::kThumbCell);
    }
    void GetThumbSpacing(wxSize* size) override {
        if (size) *size = wxSize(0, 0);
    }
    int GetViewStyle() override { return kThumbnails; }
    BOOL IsThumbnailsMode() override { return 1; }
    BOOL IsDetailsMode() override { return 0; }
    BOOL IsTilesMode() override { return 0; }
    BOOL IsThumbsPlusMode() override { return 0; }
    BOOL IsPictureMode() override { return 1; }
    BOOL IsFilmstripMode() override { return 0; }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}

private:
    // The list's cells and scroll position follow the items.
    void ItemsChanged(int focus);

    filmstrip::IStripViewer* m_viewer;
    filmstrip::StripModel m_strip;
    CRawProcessFileListCtrl* m_list = nullptr;
};
