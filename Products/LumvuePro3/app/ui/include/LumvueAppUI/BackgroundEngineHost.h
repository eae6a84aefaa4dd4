// The application's one background engine around the catalog's data manager: made with it (the
// tasks saved for that catalog restored), gone before it (the unfinished tasks saved), shown on
// every frame's status bar and told to the frames as message 33168 on every change. The data
// layer's hook 11 answers it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>

#include "BatchBackground/BackgroundEngine.h"
#include "BatchBackgroundUI/BackgroundEngineDlg.h"
#include "BatchBackgroundUI/BackgroundEngineEvents.h"
#include "BatchBackgroundUI/BackgroundEngineImages.h"
#include "BatchBackgroundUI/BackgroundEngineStatusFace.h"

class CDataManager;
class wxFrame;

class CBackgroundEngineHost {
public:
    // `frames` lists the frames to tell (on the user-interface thread).
    explicit CBackgroundEngineHost(std::function<std::vector<wxFrame*>()> frames);
    ~CBackgroundEngineHost();
    CBackgroundEngineHost(const CBackgroundEngineHost&) = delete;
    CBackgroundEngineHost& operator=(const CBackgroundEngineHost&) = delete;

    // A new engine for the catalog of `manager`; the engine before it goes first.
    void Start(CDataManager* manager);
    // Waits for the running tasks, saves the unfinished ones and lets the engine go.
    void Stop();
    CBackgroundEngine* Engine() const { return m_engine.get(); }
    // The engine's status window (hidden until asked for), null without an engine.
    CBackgroundEngineDlg* StatusWindow() const { return m_status; }
    // Gives every frame's status bar the engine's face (a frame made later calls it again).
    void AttachStatusBars();
    // The viewers' edit and develop modes rest the engine; nested requests count.
    void SetPaused(bool paused);

private:
    void OnEngineMessage(wxThreadEvent& event);

    std::function<std::vector<wxFrame*>()> m_frames;
    wxEvtHandler m_events;  // where the engine's workers post; forwarded to the frames from here
    CBackgroundEventTarget m_listener{&m_events};
    CBackgroundEngineImages m_images;
    std::unique_ptr<CBackgroundEngine> m_engine;
    std::unique_ptr<CBackgroundEngineStatusFace> m_face;
    CBackgroundEngineDlg* m_status = nullptr;  // a top-level window: destroyed, not deleted
    int m_pauses = 0;
};

// Hook 11 of the data layer: the running engine, or null.
void* ApplicationBackgroundEngine();
