// The browser frame of manage mode: one per frame record, a top-level frame whose panes live
// under a wxAuiManager. So far it holds an empty file-list area.
#pragma once

#include <functional>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

// What the application and the other frames ask of a browser frame.
class IBrowser {
public:
    virtual ~IBrowser() = default;
    // Opens the folder of `path` with the item selected once the folder is listed.
    virtual void SelectAfterBrowse(const std::wstring& path) = 0;
    virtual void RefreshView() = 0;
    virtual void ActivateFromViewer(bool refresh) = 0;
    virtual void ActivateFromOnline() = 0;
};

class CBrowser : public wxFrame, public IBrowser {
public:
    // `keyPath` is the application key under which "ModeWndPos" lives.
    CBrowser(const wxString& title, std::wstring keyPath);
    ~CBrowser() override;

    // First showing: the shared placement ("ModeWndPos"), maximised when nothing is stored.
    // `show` other than -1 overrides the show command (a start in the tray shows minimised).
    int InitialShow(int show = -1);
    // Runs when the user closes the frame, after "ModeWndPos" was written; the application closes
    // the frame record there. Without one the frame destroys itself.
    void SetCloseHandler(std::function<void(CBrowser*)> handler) { closeHandler_ = std::move(handler); }

    void SelectAfterBrowse(const std::wstring& path) override;
    void RefreshView() override {}
    void ActivateFromViewer(bool) override {}
    void ActivateFromOnline() override {}

    // The item waiting to be selected once its folder is listed (empty when none).
    const std::wstring& PendingFocusItem() const { return m_pendingFocusItem; }
    bool IsFocusPending() const { return m_bFocusPending; }
    wxWindow* FileListArea() const { return fileList_; }

private:
    void OnClose(wxCloseEvent& event);

    wxAuiManager manager_;
    wxWindow* fileList_ = nullptr;
    std::wstring keyPath_;
    std::function<void(CBrowser*)> closeHandler_;
    bool m_bFocusPending = false;
    std::wstring m_pendingFocusItem;
};
