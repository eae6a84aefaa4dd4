// The narrow pane beside the manage-mode list that lists the groups of the listing, one entry
// per group with its first row, so that the user can jump to a group. Pinned, it keeps its width;
// set to hide automatically, it shrinks to its grip strip and slides open while the pointer rests
// on it (TocPaneSlide holds the rules).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "ChromeUI/BasePane.h"
#include "ControlsUI/grouping/TOCWnd.h"
#include "FileList/TocPaneModel.h"

class CSelectiveBrowsingInfoPane;
class CControlEvent;

class CAFLTOCPane : public CBasePane, private ITocSlideHost, private ISliderTimers, private ITocOwner {
public:
    static constexpr int kId = 113, kInfoPaneId = 183, kCaptionString = 194, kInfoHeight = 75;

    // `keyPath`: the application key of its two settings, read now and written when it goes.
    // `jump` takes the first row of a chosen entry.
    CAFLTOCPane(wxWindow* wrapper, wxWindow* list, std::wstring keyPath, std::function<void(int row)> jump = {});
    ~CAFLTOCPane() override;

    CTOCListBox* GetTocWnd() const { return m_toc; }
    CSelectiveBrowsingInfoPane* GetInfoPane() const { return m_info; }
    void RefreshInfo();
    void ResizeToc();
    void ApplyColors();

    // The listing is grouped: the wrapper gives the pane room.
    void SetListingGrouped(bool grouped) { m_grouped = grouped; }
    bool IsListingGrouped() const { return m_grouped; }
    // The user hid the pane: a grouped listing gives it no room then.
    void SetHiddenByUser(bool hidden) { m_hiddenByUser = hidden; }
    // The wrapper gives the pane room: the listing is grouped and the user has not hidden it.
    bool IsWanted() const { return m_grouped && !m_hiddenByUser; }
    // What the wrapper reserves: 0 ungrouped, the strip with auto-hide, else the pinned width.
    int GetReservedWidth() const;
    // The base's width: the grip's drag and the wrapper's shrinking change it.
    int GetPinnedWidth() const { return GetWidth(); }
    bool IsAutoHideOn() const { return m_slide.IsAutoHide(); }
    void SetAutoHideOn(bool on);
    // Slid open (or sliding) over the list while auto-hide is on.
    bool IsTemporarilyOpen() const { return m_slide.GetState() != TocPaneSlide::kClosed; }
    // A relayout of the wrapper asked for while the pane slides waits until it has closed.
    bool DeferRelayout() { return m_slide.DeferRelayout(); }
    const TocPaneSlide& Slide() const { return m_slide; }

    // A test's clock and pointer: the timers it fires itself and where the pointer is.
    void SetTestHooks(ISliderTimers* timers, std::function<bool()> pointerInside);
    void FireTimer(int id) { m_slide.OnTimer(id); }

private:
    // ITocSlideHost
    bool IsCursorInside() override;
    bool IsGripDragged() override { return HasCapture(); }
    int CurrentWidth() override { return GetSize().x; }
    void MoveRightEdge(int width) override;
    void RelayoutOwner() override;
    // ISliderTimers
    void Start(int id, int milliseconds) override;
    void Stop(int id) override;
    // ITocOwner
    void GetTocCountFormats(std::wstring& plural, std::wstring& singular) override;
    std::wstring GetTocEmptyText() override { return {}; }

    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnNotify(CControlEvent& event);

    wxWindow* m_wrapper;
    std::wstring m_keyPath;
    std::function<void(int)> m_jump;
    CSelectiveBrowsingInfoPane* m_info = nullptr;
    CTOCListBox* m_toc = nullptr;
    bool m_grouped = false;
    bool m_hiddenByUser = false;
    // The timers outlive the sliding, which stops them when it goes.
    wxTimer m_timers[4];
    ISliderTimers* m_testTimers = nullptr;
    std::function<bool()> m_pointerInside;
    TocPaneSlide m_slide;
};
