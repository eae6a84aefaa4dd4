// The viewer's filmstrip pane, docked at the bottom of the frame: its own 19-pixel caption (the
// title, a previous and a next text button with arrows, the expand and collapse toggle) above the
// strip. The caption posts the frame's next and previous commands; the toggle asks the frame to
// collapse or expand the pane. The pane never floats.
#pragma once

#include <memory>

#include <wx/bitmap.h>

#include "ChromeUI/DockingPanes.h"
#include "Viewer/Filmstrip.h"

class CRawProcessFileList;
class CViewerThumbnailListWrapper;
class CWindowFader;
class Viewer;

// The caption strip, drawn off-screen and copied in one go.
class CFilmstripCaption : public wxWindow {
public:
    explicit CFilmstripCaption(CViewerThumbnailListWrapper* pane);
    const filmstrip::CaptionLayout& Layout() const { return m_layout; }
    const filmstrip::CaptionHover& Hover() const { return m_hover; }
    // Draws the caption into `dc` (the window's size).
    void Render(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void Relayout();

    CViewerThumbnailListWrapper* m_pane;
    filmstrip::CaptionLayout m_layout;
    filmstrip::CaptionHover m_hover;
};

class CViewerThumbnailListWrapper : public CLumvueDockingControlBar {
public:
    static constexpr const wchar_t* kPaneName = L"Filmstrip";

    CViewerThumbnailListWrapper(Viewer* viewer, wxWindow* parent);
    ~CViewerThumbnailListWrapper() override;

    // The pane's place in the frame's manager: at the bottom, never floating, no caption of the
    // manager's own (the pane draws its caption).
    wxAuiPaneInfo MakeFilmstripPaneInfo() const;

    // What the viewer frame asks of the strip.
    void ClearStrip();
    void FillStrip(const CDirRefTable& table, int mode);
    void SelectStripItem(const DirEntryRefCountPtr& item, bool centre);
    void InsertStripItem(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added);
    void RedrawStripItem(int index);
    // The cells in view ask for their thumbnails again (their cached pictures were dropped).
    void FetchThumbnailsAgain();
    void DeleteStrip();
    void StepNext(bool skip);
    void StepPrevious();
    void GoFirst();
    void GoSecond();
    void GoLast();
    // Whether the client point (the cursor's position when null) lies on the caption button of
    // `command` (1992 next, 1993 previous, 3453 toggle; 3454 and 3455 never).
    bool HitTestButton(int command, const wxPoint* point = nullptr) const;
    // Fades the strip's list in from under a cover of the scheme's entry 181 (an earlier fade
    // ends); the viewer fades it in when the pane appears.
    void StartFade();
    CWindowFader* GetFader() const { return m_fader.get(); }
    // The docking kit's fixed-layout height: 150 when the row overflows, else 115.
    int GetFixedHeight() const;

    bool IsExpanded() const { return m_bExpanded; }
    // The toggle: flips the state and asks the frame to follow it.
    void Toggle();
    void SetExpanded(bool expanded);
    Viewer* GetViewer() const { return m_pViewer; }
    CRawProcessFileList* GetStrip() const { return m_pStrip.get(); }
    CFilmstripCaption* Caption() const { return m_caption; }
    // The texts and the title the caption shows.
    const std::wstring& PreviousText() const { return m_previousText; }
    const std::wstring& NextText() const { return m_nextText; }
    const std::wstring& Title() const { return m_title; }
    // Posts a command to the viewer frame.
    void PostToViewer(int command);

private:
    void OnSize(wxSizeEvent& event);
    void OnKey(wxKeyEvent& event);
    void PlaceList();
    void Step(int target, bool centre);

    Viewer* m_pViewer;
    class Bridge;
    std::unique_ptr<Bridge> m_bridge;
    std::unique_ptr<CRawProcessFileList> m_pStrip;
    std::unique_ptr<CWindowFader> m_fader;
    CFilmstripCaption* m_caption = nullptr;
    bool m_bExpanded = true;
    wxFont m_stripFont;
    std::wstring m_previousText, m_nextText, m_title;
};
