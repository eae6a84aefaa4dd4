// What the frames' status bars see of the application's background engine: its state, the
// running task's text for the tip, its pictures, and the status window on a click.
#pragma once

#include "BatchBackground/BackgroundEngine.h"
#include "BatchBackgroundUI/BackgroundEngineImages.h"
#include "ChromeUI/LumvueStatusBar.h"

class CBackgroundEngineStatusFace : public IBackgroundEngineStatus {
public:
    CBackgroundEngineStatusFace(CBackgroundEngine& engine, CBackgroundEngineImages& images)
        : m_engine(engine), m_images(images) {}

    int GetState() const override { return m_engine.GetState(); }
    bool HasRunningTaskOfType(int kindMask) const override { return m_engine.HasRunningTaskOfType(kindMask); }
    std::optional<std::wstring> GetCurrentTaskInfo(int kindMask) const override;
    std::vector<int> GetTaskIds(int kindMask) const override { return m_engine.GetTaskIds(kindMask); }
    void ActivateTask(int id) override { m_engine.ActivateTask(id); }
    void ShowStatus() override { m_engine.ShowStatusWindow(); }
    const wxImageList* GetStatusImageList(int which) override { return m_images.GetStatusImageList(which); }
    const wxImageList* GetPausedImageList() override { return m_images.GetPausedImageList(); }

private:
    CBackgroundEngine& m_engine;
    CBackgroundEngineImages& m_images;
};
