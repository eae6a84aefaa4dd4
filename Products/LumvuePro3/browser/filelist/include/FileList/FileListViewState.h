// How the manage-mode file list looked at one place of a tree: the selection and focus, and
// whether its two side panes (the table of contents and the selective-browsing pane) hid
// themselves. A tree-state record captures it when the user leaves the place and applies it when
// the user comes back.
#pragma once

#include <cstdint>

#include "FileList/SavedSelection.h"

// What a state needs of the file list controller and the side panes its wrapper holds.
class IFileListStateHost {
public:
    virtual ~IFileListStateHost() = default;
    // Fills `target` with the list's selection and focus (cleared first).
    virtual void SaveSelection(SavedSelection& target) = 0;
    // The selection the next listing applies.
    virtual void SetPendingSelection(const SavedSelection& selection) = 0;
    virtual int32_t GetTOCPaneAutoHide() = 0;
    virtual void SetTOCPaneAutoHide(int32_t autoHide) = 0;
    virtual int32_t GetSelectiveBrowsingAutoHide() = 0;
    virtual void SetSelectiveBrowsingAutoHide(int32_t autoHide) = 0;
    // The selective-browsing pane's caption strip shows its switch again.
    virtual void RefreshSelectiveBrowsingCaption() = 0;
};

class FileListViewState {
public:
    void Capture(IFileListStateHost& host);
    void Apply(IFileListStateHost& host) const;
    void Clear();

    bool IsCaptured() const { return m_captured != 0; }
    bool IsFresh() const { return m_fresh != 0; }
    const SavedSelection& GetSelection() const { return m_selection; }
    int32_t GetTOCPaneAutoHide() const { return m_tocAutoHide; }
    int32_t GetSelectiveBrowsingAutoHide() const { return m_selectiveAutoHide; }

private:
    uint8_t m_captured = 0;
    uint8_t m_fresh = 1;  // nothing captured since made or cleared
    SavedSelection m_selection;
    int32_t m_tocAutoHide = 0;
    int32_t m_selectiveAutoHide = 0;
};
