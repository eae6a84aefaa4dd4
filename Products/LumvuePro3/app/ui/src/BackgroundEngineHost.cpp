#include "LumvueAppUI/BackgroundEngineHost.h"

#include <atomic>

#include <wx/frame.h>

#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DataManager.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/UiThread.h"

namespace {
std::atomic<CBackgroundEngine*> g_engine{nullptr};
}

void* ApplicationBackgroundEngine() { return g_engine.load(); }

CBackgroundEngineHost::CBackgroundEngineHost(std::function<std::vector<wxFrame*>()> frames)
    : m_frames(std::move(frames)) {
    m_events.Bind(wxEVT_THREAD, &CBackgroundEngineHost::OnEngineMessage, this, WM_BGE_CHANGED);
}

CBackgroundEngineHost::~CBackgroundEngineHost() { Stop(); }

void CBackgroundEngineHost::Start(CDataManager* manager) {
    Stop();
    m_engine = std::make_unique<CBackgroundEngine>();
    m_face = std::make_unique<CBackgroundEngineStatusFace>(*m_engine, m_images);
    m_engine->AddListener(&m_listener);
    // Made hidden with the engine, so that its rows follow every task from the first; a click on
    // a status bar's pane 1001 shows it.
    m_status = new CBackgroundEngineDlg(*m_engine);
    m_engine->SetStatusWindow(m_status->Target(), [status = m_status] { status->ShowStatus(); });
    if (m_pauses > 0) m_engine->Pause();
    g_engine = m_engine.get();
    m_engine->LoadTasks(manager);
    AttachStatusBars();
}

void CBackgroundEngineHost::Stop() {
    if (!m_engine) return;
    g_engine = nullptr;
    for (wxFrame* frame : m_frames())
        if (auto* bar = dynamic_cast<CLumvueStatusBar*>(frame->GetStatusBar())) bar->SetBackgroundEngine(nullptr);
    m_engine->RemoveListener(&m_listener);
    // Nothing is posted to the window once the engine has let it go.
    m_engine->SetStatusWindow(nullptr, {});
    m_status->Destroy();
    m_status = nullptr;
    m_engine.reset();  // waits for its workers, saves what is unfinished
    // What the workers posted before they ended is no longer told to the frames.
    DropQueuedEvents(m_events);
    m_face.reset();
}

void CBackgroundEngineHost::AttachStatusBars() {
    if (!m_face) return;
    for (wxFrame* frame : m_frames())
        if (auto* bar = dynamic_cast<CLumvueStatusBar*>(frame->GetStatusBar())) bar->SetBackgroundEngine(m_face.get());
}

void CBackgroundEngineHost::SetPaused(bool paused) {
    m_pauses += paused ? 1 : -1;
    if (m_pauses < 0) m_pauses = 0;
    if (!m_engine) return;
    if (paused && m_pauses == 1) m_engine->Pause();
    if (!paused && m_pauses == 0) m_engine->Resume();
}

void CBackgroundEngineHost::OnEngineMessage(wxThreadEvent& event) {
    const BackgroundMessage message = BackgroundMessageOf(event);
    if (message.wParam != 0)
        test_events::Event("background task")
            .Add("id", int(message.wParam))
            .Add("status", int(message.lParam));
    for (wxFrame* frame : m_frames()) {
        CBackgroundEventTarget(frame).Post(message);
        // A frame without an answer of its own still shows the pane as it is now.
        if (wxStatusBar* bar = frame->GetStatusBar()) bar->Refresh(false);
    }
}
