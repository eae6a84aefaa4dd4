// The selective browsing pane: the narrow side pane of the file-list area that shows, while the
// view combines folders, categories and dates, what the combination is made of (its tree) under a
// small info pane with the pin button. Its width and auto-hide are kept in "SBPaneWidth" and
// "SBPaneAutoHide" under the application key.
#pragma once

#include <functional>
#include <string>

#include <wx/stattext.h>
#include <wx/window.h>

#include "ChromeUI/BasePane.h"

class CButtonST;
class CSelectiveBrowsingTree;
class CViewFilter;
class ISelectiveBrowsingTarget;
class Observable;

// The strip at the top of a side pane: its info text and the pin button, in the pane colours.
// Shared by the table-of-contents pane.
class CSelectiveBrowsingInfoPane : public wxWindow {
public:
    static constexpr int kId = 183, kTextId = 3370, kPinId = 3582, kPinTip = 821, kPinnedIcon = 312,
                         kAutoHideIcon = 313;
    // `pinned` says whether the pane it sits in is pinned; `togglePin` switches its auto-hide
    // (none: no pin button).
    CSelectiveBrowsingInfoPane(wxWindow* parent, wxWindowID id, std::function<bool()> pinned = {},
                               std::function<void()> togglePin = {});
    void SetText(const wxString& text);
    wxString GetText() const;
    void UpdatePinIcon();
    CButtonST* GetPinButton() const { return m_pin; }
    void ApplyColors();
    // Places the text and the pin in `size`.
    void LayOut(const wxSize& size);

private:
    void OnSize(wxSizeEvent& event);

    wxStaticText* m_text = nullptr;
    CButtonST* m_pin = nullptr;
    std::function<bool()> m_pinned;
    std::function<void()> m_togglePin;
};

class CSelectiveBrowsingPane : public CBasePane {
public:
    static constexpr int kId = 112, kInfoHeight = 75, kStrip = 7, kDefaultWidth = 120;
    // `keyPath`: the application key of its two settings, read now and written when it goes.
    CSelectiveBrowsingPane(wxWindow* wrapper, wxWindow* content, std::wstring keyPath = {});
    ~CSelectiveBrowsingPane() override;

    // The view filter the tree mirrors, the frame it observes and the list it selects in.
    void Attach(Observable* frame, const CViewFilter* filter, ISelectiveBrowsingTarget* target);
    CSelectiveBrowsingTree* GetTree() const { return m_tree; }
    CSelectiveBrowsingInfoPane* GetInfoPane() const { return m_info; }

    // The view combines its selections: the wrapper gives the pane its place.
    void SetShownByFilter(bool shown) { m_shownByFilter = shown; }
    bool IsShownByFilter() const { return m_shownByFilter; }
    // The width it takes while collapsed.
    static int GetCollapsedWidth() { return kStrip; }

    static constexpr int kSlideStep = 50;

protected:
    // Opens and closes over the list in steps of 50 pixels.
    bool SlideStep(BasePaneState::Timer timer) override;

private:
    void OnSize(wxSizeEvent& event);

    wxWindow* m_wrapper;
    std::wstring m_keyPath;
    CSelectiveBrowsingInfoPane* m_info = nullptr;
    CSelectiveBrowsingTree* m_tree = nullptr;
    bool m_shownByFilter = false;
};
