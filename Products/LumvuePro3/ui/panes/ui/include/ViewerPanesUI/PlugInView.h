// The host window of a decoder plug-in's own view (a media player, for instance): the plug-in's
// window fills it. View calls run in the program under the plug-in manager's guard; the host
// talks to the view through IDP_ViewMessage and hears from it through the creation record's
// notify callback. Keys meant for the plug-in's window pass IDP_PreTranslateMessage first.
#pragma once

#include <string>

#include <wx/eventfilter.h>
#include <wx/window.h>

#include "Data/DirEntryRefCountPtr.h"

class CBrowserOptions;
class ID_PlugIn;
class Image;

class IPlugInView {
public:
    virtual void Release() = 0;
    virtual int ShowItem(Image& image) = 0;
    virtual void Clear() = 0;
    virtual wxWindow* GetWindow() = 0;

protected:
    virtual ~IPlugInView() = default;
};

class CPlugInView : public wxWindow, public IPlugInView {
public:
    // `options` gives `PreviewMCI`; the preview flag is set by the component host.
    CPlugInView(wxWindow* parent, CBrowserOptions* options, bool previewMode);
    ~CPlugInView() override;

    void Release() override { Destroy(); }
    // 0 when the view shows the image; -3 no image, -6 no plug-in for its format, -2 a format
    // without a view, -14 the plug-in is not loaded or quarantined, -4 no view entry, -1 no path,
    // or the plug-in's own code. A failure leaves the previous view showing.
    int ShowItem(Image& image) override;
    // The item's file through ShowItem; -3 for an empty handle.
    int ShowEntry(const DirEntryRefCountPtr& item);
    void Clear() override;
    wxWindow* GetWindow() override { return this; }
    // Whether a plug-in view would show the file; never a folder.
    bool CanShow(const std::wstring& path) const;
    // The same for an item; false for an empty handle or a folder.
    bool CanShowEntry(const DirEntryRefCountPtr& item) const;
    void RequestReset() { m_resetPending = true; }

    wxWindow* GetPlugInWindow() const { return m_view; }
    // A message for the plug-in's window, through the plug-in's view entry; 0 without a view.
    int32_t SendToView(uint32_t message, uintptr_t wParam, intptr_t lParam) { return Send(message, wParam, lParam); }
    const DirEntryRefCountPtr& GetItem() const { return m_item; }

    // Offers a key event for the plug-in's window (or one of its children) to the plug-in before
    // the window sees it, as 0x100 (down), 0x101 (up) or 0x102 (character) with the key code and
    // the modifiers; true when the plug-in answered 1 (handled).
    bool PreTranslate(const wxKeyEvent& event);

private:
    // Sees every event before its window does, for PreTranslate.
    class KeyFilter : public wxEventFilter {
    public:
        explicit KeyFilter(CPlugInView* view) : m_view(view) {}
        int FilterEvent(wxEvent& event) override;

    private:
        CPlugInView* m_view;
    };

    static int32_t Notify(void* host, uint32_t message);
    int32_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void Resize();

    CBrowserOptions* m_options;
    bool m_previewMode;
    bool m_resetPending = false;
    DirEntryRefCountPtr m_item;
    std::wstring m_path;
    wxWindow* m_view = nullptr;
    ID_PlugIn* m_plugIn = nullptr;
    int m_format = -1;
    KeyFilter m_keyFilter{this};
};
