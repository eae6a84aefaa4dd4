// What the histogram panes, the comparison frame, the levels and curve dialogs, develop mode and
// the batch preview know of a histogram display.
#pragma once

#include "Controls/tone/HistogramPlot.h"

#include <wx/event.h>
#include <wx/window.h>

#include <atomic>
#include <cstdint>

// A use count for objects handed to several owners; it starts at one, for the creator.
class CRefCountBase {
public:
    virtual ~CRefCountBase() = default;
    int32_t AddRef() { return ++m_uses; }
    // The count left; the object is not deleted here (a window goes through its own Destroy).
    int32_t Release() { return --m_uses; }
    int32_t GetRefCount() const { return m_uses; }

private:
    std::atomic<int32_t> m_uses{1};
};

class IHistogramView : public CRefCountBase {
public:
    virtual bool Destroy() = 0;
    virtual int SetImage(CDIBPtr image) = 0;
    virtual int SetImages(CDIBPtr first, CDIBPtr second) = 0;
    virtual void EnableSelection(int enable) = 0;
    virtual int GetSelectionStart() = 0;
    virtual int GetSelectionEnd() = 0;
    virtual void SetBarHeight(int height) = 0;
    virtual void SetCompareMode(int mode) = 0;
    // Consumes left-button presses and releases; true when consumed.
    virtual bool PreTranslateMessage(wxMouseEvent& event) = 0;
    virtual void SetDisplay(int barMode, int red, int green, int blue, int luminance, const HistogramLevels* levels,
                            int last) = 0;
    virtual CHistogramSet* GetHistogramSet() = 0;
    virtual void SetMarkerFlag(int flag) = 0;
    virtual void ShowFrame(int show) = 0;
    virtual wxWindow* GetWindowHandle() = 0;
};
