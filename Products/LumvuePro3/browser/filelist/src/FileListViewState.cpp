/*
 * Carries a selection and two auto-hide settings from the host given to Capture to the host given
 * to Apply, until Clear resets them.
 */
#include "FileList/FileListViewState.h"

void FileListViewState::Capture(IFileListStateHost& host) {
    host.SaveSelection(m_selection);
    m_tocAutoHide = host.GetTOCPaneAutoHide();
    m_selectiveAutoHide = host.GetSelectiveBrowsingAutoHide();
    m_fresh = 0;
    m_captured = 1;
}

// Changes nothing here, so one capture can be applied repeatedly; m_captured isn't consulted.
void FileListViewState::Apply(IFileListStateHost& host) const {
    host.SetPendingSelection(m_selection);
    host.SetTOCPaneAutoHide(m_tocAutoHide);
    host.SetSelectiveBrowsingAutoHide(m_selectiveAutoHide);
    host.RefreshSelectiveBrowsingCaption();
}

void FileListViewState::Clear() {
    m_selection.Clear();
    m_tocAutoHide = m_selectiveAutoHide = 0;
    m_fresh = 1;
    m_captured = 0;
}
