#include "Import/ImportBackgroundTask.h"

#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Import/Importer.h"

namespace {

std::wstring TaskText(const CImportSession* session) {
    std::wstring text = LoadResourceStringOr(nullptr, CImportBackgroundTask::kTextId, L"Importing from %s");
    const std::wstring source = session ? session->GetSourcePath() : std::wstring();
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, source);
    return text;
}

}  // namespace

CImportBackgroundTask::CImportBackgroundTask(CBackgroundEngineBase* engine, IImportProgressWindow* dialog)
    : CBackgroundTask(engine, DirEntryRefCountPtr(), kImportTaskType, 0),
      m_session(dialog ? dialog->GetSession() : nullptr),
      m_dialog(dialog) {
    SetText(TaskText(m_session));
}

CImportBackgroundTask::~CImportBackgroundTask() = default;

uint32_t CImportBackgroundTask::StartThread() { return CreateWorker(L"Import Thread"); }

int CImportBackgroundTask::Percent(uint64_t done, uint64_t total) {
    // The session keeps done at most total, so the product fits for any real byte count.
    return total == 0 ? 0 : int(done * 100 / total);
}

std::wstring CImportBackgroundTask::GetDetailText() const {
    std::lock_guard guard(m_lock);
    return m_lastName.empty() ? GetText() : m_lastName;
}

bool CImportBackgroundTask::Activate() {
    IImportProgressWindow* dialog = m_dialog.load();
    if (!dialog) return false;
    dialog->Restore();
    return true;
}

void CImportBackgroundTask::AdoptSession(std::unique_ptr<CImportSession> session) {
    // Under the lock: a worker telling the window of a skipped run finishes first.
    std::lock_guard guard(m_lock);
    m_dialog.store(nullptr);
    m_ownedSession = std::move(session);
}

void CImportBackgroundTask::Pause() {
    std::lock_guard guard(m_lock);
    if (m_paused) return;
    m_paused = true;
    if (m_importer) m_importer->Pause();
}

void CImportBackgroundTask::Resume() {
    std::lock_guard guard(m_lock);
    if (!m_paused) return;
    m_paused = false;
    if (m_importer) m_importer->Resume();
}

bool CImportBackgroundTask::Work() {
    // A stop before the start skips the run: the session then sends no end notice.
    if (!m_session || IsQuitRequested()) {
        std::lock_guard guard(m_lock);
        if (IImportProgressWindow* dialog = m_dialog.load()) dialog->OnRunSkipped();
        return true;
    }
    m_session->AddObserver(this);
    CImporter* importer = nullptr;
    {
        std::lock_guard guard(m_lock);
        m_importer = std::make_unique<CImporter>(m_session);
        if (m_paused) m_importer->Pause();
        importer = m_importer.get();
    }
    importer->Run();
    m_session->RemoveObserver(this);
    return true;
}

int32_t CImportBackgroundTask::Update(Observable* source, UpdateType* update) {
    if (source != m_session || !update) return 0;
    if (update->kind == kImportUpdateProgress) {
        const auto* progress = static_cast<const ImportProgressUT*>(update);
        ReportProgress(Percent(progress->done, progress->total));
    }
    // The imported items are the worker's until the end: read here, kept for the status text.
    if (const DirEntryRefCountPtr last = m_session->GetLastImportedItem()) {
        std::wstring name = last->GetDisplayName();
        std::lock_guard guard(m_lock);
        m_lastName = std::move(name);
    }
    if (IsQuitRequested()) m_session->Cancel();
    // A program test holds the import after a file, to see its windows while it runs.
    if (update->kind == kImportUpdateCurrentItem)
        test_events::HoldWhileAsked("import", [](void* task) {
            return static_cast<CImportBackgroundTask*>(task)->IsQuitRequested();
        }, this);
    return 0;
}
