// The viewer frame's keys outside its accelerator table: the keys that interrupt a decode, the
// item keys, edit mode's undo and redo keys, the held P that names the full path, the arrows that
// scroll while held and step otherwise, "+" and "-" that zoom, and their releases. It reaches the
// frame through IViewerCommandHost.
#pragma once

class IViewerCommandHost;
class wxKeyEvent;

class ViewerKeys {
public:
    explicit ViewerKeys(IViewerCommandHost& host) : m_host(host) {}

    // wxEVT_CHAR_HOOK of the frame.
    void OnCharHook(wxKeyEvent& event);
    // wxEVT_KEY_UP of the frame and the image window: a released arrow stops its direction.
    void OnKeyUp(wxKeyEvent& event);

private:
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in edit mode; true when taken.
    bool OnEditHistoryKey(const wxKeyEvent& event);
    // Shift and P released.
    void OnFrameKeyUp(wxKeyEvent& event);

    IViewerCommandHost& m_host;
};
