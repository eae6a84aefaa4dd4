// The base of every tool that works on the edit image view (crop, red-eye, colour and point
// pickers, text, watermark, perspective, selection, drag and the batch preview tools). The view
// offers each message to its tool first; a nonzero answer means the tool took it. A tool is a
// subject: the page that made it attaches as observer and hears the tool's events, whose codes
// each tool defines. The view owns no tool, and a tool draws only into the view's back buffer
// (Draw); to change what it shows it invalidates the view.
#pragma once

#include <cstdint>
#include <string>

#include "Edit/Subject.h"

class CEditDIBView;
class wxDC;
class wxWindow;

class CEditViewTool : public CSubject {
public:
    CEditViewTool() = default;
    // Neither notifies nor deletes the observers.
    ~CEditViewTool() override = default;

    virtual void SetView(CEditDIBView* /*view*/) {}
    // Mouse flags (1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle) and the client point.
    virtual int OnLButtonDown(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnLButtonUp(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnRButtonDown(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnRButtonUp(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnLButtonDblClk(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnRButtonDblClk(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnMouseMove(int /*flags*/, int /*x*/, int /*y*/) { return 0; }
    // The point in screen coordinates, as a wheel message carries it.
    virtual int OnMouseWheel(int /*flags*/, int /*delta*/, int /*x*/, int /*y*/) { return 0; }
    virtual int OnMouseLeave() { return 0; }
    // Nonzero: the tool painted the whole view (calling the view's DrawPreview first).
    virtual int OnPaint() { return 0; }
    // Nonzero: the tool set the cursor.
    virtual int OnSetCursor(wxWindow* /*window*/, int /*hitTest*/, int /*message*/) { return 0; }
    virtual void SetMode(int /*mode*/) {}
    virtual int OnKillFocus(wxWindow* /*newWindow*/) { return 0; }
    virtual void SetState(int /*state*/) {}
    // Nonzero: the tool keeps the mouse, so the view neither forwards presses and moves to the
    // host's drawing tool nor starts navigating on the second view.
    virtual int GetState() { return -1; }
    // The tool's overlay, into the view's back buffer.
    virtual void Draw(wxDC& /*dc*/) {}
    virtual void Reset() {}
    virtual void SetValue(int /*value*/) {}
    virtual int GetValue() { return 3; }
    // A tool's own setting, keyed by a small integer; the value passed by pointer.
    virtual void SetOption(int /*kind*/, void* /*value*/) {}

protected:
    uint32_t m_word = 0;
    std::wstring m_text;
};
