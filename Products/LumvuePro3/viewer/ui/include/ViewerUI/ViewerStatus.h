// The viewer frame's status bar: the eleven panes laid out from the current item (name, size,
// description, date, zoom, load time and progress, caption, the pixel under the pointer), the
// date pane's timer, the load progress while the shown picture decodes, and the title that the
// same facts make. It reaches the frame through IViewerCommandHost.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "Viewer/StatusBarModel.h"

class IViewerCommandHost;
class Image;
class ResourceModule;

class ViewerStatus {
public:
    explicit ViewerStatus(IViewerCommandHost& host) : m_host(host) {}

    // The panes' texts of the bundle (null: the program's).
    void LoadStrings(const ResourceModule* resources);
    // The eleven panes of the status bar from the current item (nothing while it is hidden).
    void UpdateStatusBar();
    // The date pane by "StatusbarDateType" (timer 104).
    void UpdateStatusDate();
    std::wstring StatusDateText() const;
    // The date pane starts with the first picture shown and follows every rebuild from then on.
    void StartDateDisplay();
    // The progress pane during the shown picture's decode.
    void UpdateLoadProgress();
    // The caption pane shows the pixel under `screen` (or the selection's size).
    void ShowPixelInfo(const wxPoint& screen);
    // While P is held the name pane shows the full path.
    bool PathKeyHeld() const { return m_pathKeyHeld; }
    void SetPathKeyHeld(bool held);
    // The frame's title from the same facts.
    std::wstring Title();
    // How the status bar measures its texts (the bar's font by default); tests set a fixed one.
    void SetStatusMeasurer(std::function<int(const std::wstring&)> measure) { m_measure = std::move(measure); }
    const ViewerStatusLayout& LastStatusLayout() const { return m_statusLayout; }

private:
    // What the status bar last read of the view's document. While the view's loader decodes, the
    // document is the loader's (its decode rewrites the error, the pages and their records), and
    // these stand for it; a document first met during its decode has none until the decode ends.
    struct DocumentFacts {
        const Image* image = nullptr;
        bool pageFlag7 = false;
        int loadStatus = 0;
        std::wstring description, errorText;
    };
    static DocumentFacts ReadDocumentFacts(Image& image, const std::wstring& path);

    ViewerStatusFacts StatusFacts();

    IViewerCommandHost& m_host;
    bool m_pathKeyHeld = false;
    bool m_dateDisplayActive = false;
    std::wstring m_dateText, m_captionText, m_iconPath;
    wxBitmap m_typeIcon;
    std::function<int(const std::wstring&)> m_measure;
    std::unordered_map<std::wstring, int> m_measured;  // text widths in m_measuredFont
    wxFont m_measuredFont;
    ViewerStatusLayout m_statusLayout;
    ViewerStatusStrings m_statusStrings;
    DocumentFacts m_documentFacts;
};
