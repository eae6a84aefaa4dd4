// The import dialog's thumbnail-size control: the size comes from the thumbnail options and goes
// back to them, and every change is told to the dialog's window, which lays out its own list. A
// size chosen with the slider is always three quarters as high as it is wide.
#pragma once

#include <wx/event.h>

#include "FileListUI/ThumbSizeCtrl.h"

class IBrowser;

// What the control posts to its target window: the new width in GetInt, its height in
// GetExtraLong. The event type is made once, when the program starts.
wxDECLARE_EVENT(EVT_IMPORT_THUMBNAIL_SIZE_CHANGED, wxCommandEvent);

class COfflineThumbSizeCtrl : public CBaseThumbSizeCtrl {
public:
    static constexpr const char* kSizeChangedName = "Lumvue.ImportDialog.ThumbnailSizeChanged";

    // `owner` gives the options (not owned); `target` hears of every size change (not owned).
    COfflineThumbSizeCtrl(wxWindow* parent, IBrowser* owner, wxWindow* target);

    using wxWindow::GetSize;
    using wxWindow::SetSize;
    void GetSize(int& width, int& height) override;
    // Tells the target of (width, width × 3 / 4) and keeps it as the current size.
    void SetSize(int width) override;
    void Commit() override {}
    int GetMaxSize() override;
    int GetMinSize() override { return 25; }
    void ReadSize(int& width, int& height) override;
    void WriteSize(int width) override;

    // The dialog's list shows a new size: the slider moves to it, held inside the range, and the
    // text names the size itself.
    void SetDisplayedSize(int width, int height);

private:
    IBrowser* m_owner;
    int m_width = 100, m_height = 75;
    wxWindow* m_target;
};
