// An import as a task of the background engine (type 2, kind 0, no item): its worker "Import
// Thread" runs the importer over the session, passes the bytes done on as the task's progress and
// turns the engine's stop into the session's cancel at the next notice. Never saved with the
// engine's tasks. The compact progress window holds the session and brings itself back when the
// engine activates the task.
//
// Threads: Work and Update run on the worker; Pause, Resume, GetDetailText and Activate on the
// user-interface thread. The importer and the last imported name are under the task's lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "BatchBackground/BackgroundTask.h"
#include "Foundation/Observer.h"
#include "Import/ImportSession.h"

class CImporter;

// What the task asks of the progress window that hands it over.
class IImportProgressWindow {
public:
    virtual ~IImportProgressWindow() = default;
    virtual CImportSession* GetSession() = 0;
    // Shows the window again after a minimise (user-interface thread).
    virtual void Restore() = 0;
    // On the worker, when a stop before the start skipped the run: the session sends no end
    // notice then, and the window still has to end.
    virtual void OnRunSkipped() {}
};

class CImportBackgroundTask : public CBackgroundTask, public Observer, public IImportTask {
public:
    // The task's text before the first file: "%s" is the source path.
    static constexpr unsigned kTextId = 21544;

    CImportBackgroundTask(CBackgroundEngineBase* engine, IImportProgressWindow* dialog);
    ~CImportBackgroundTask() override;

    uint32_t StartThread() override;
    // Any item: one import runs at a time, so its type alone names it.
    bool MatchesItem(int type, const DirEntryRefCountPtr&) const override { return type == GetType(); }
    // The name of the last imported file, the task's text before the first.
    std::wstring GetDetailText() const override;
    bool Activate() override;
    bool HasItem() const override { return false; }
    bool IsPersistent() const override { return false; }
    bool SaveSettings(HKEY) override { return false; }
    bool LoadSettings(HKEY) override { return false; }

    // The importer's gate; a pause before the importer exists holds it from its first file on.
    void Pause() override;
    void Resume() override;

    int32_t Update(Observable* source, UpdateType* update) override;

    CImportSession* GetSession() const { return m_session; }
    IImportProgressWindow* GetDialog() const { return m_dialog.load(); }
    // A window that goes while the worker still runs leaves the session to the task, which
    // deletes it after the worker has let it go; the worker then tells no window.
    void AdoptSession(std::unique_ptr<CImportSession> session);

    // Bytes done of the total as a percentage; 0 while the total is 0.
    static int Percent(uint64_t done, uint64_t total);

protected:
    bool Work() override;

private:
    CImportSession* m_session;
    std::atomic<IImportProgressWindow*> m_dialog;
    std::unique_ptr<CImportSession> m_ownedSession;  // goes after the importer
    mutable std::mutex m_lock;
    std::unique_ptr<CImporter> m_importer;
    bool m_paused = false;
    std::wstring m_lastName;
};
