// What the viewer frame asks of the edit manager that runs edit and develop mode in its window.
// The edit manager implements it; FakeEditManager answers from a script so that the frame's mode
// transitions run and are tested without the editor.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "ImageOps/ImagePtr.h"

class IHostAppCB;

class IEditManager {
public:
    virtual ~IEditManager() = default;

    // Setting up for a session: the host part, whether edit mode runs to its end (not one-shot),
    // its two display flags, the redraw hold.
    virtual void Prepare(IHostAppCB* host, bool runsToEnd) = 0;
    virtual void SetDisplayFlags(int first, int second) = 0;
    virtual void HoldRedraw(bool hold) = 0;
    // Opens a filter group ("DEVELOP") at `page`.
    virtual bool OpenFilterGroup(const std::wstring& group, int page, int flag, int force) = 0;
    // Closes the open filter, committing it or not; develop mode then reports its result.
    virtual void CloseOpenFilter(int commit, int flag) = 0;

    // Queries.
    virtual bool IsBusy() = 0;
    virtual bool RefusesNewSource() = 0;
    virtual bool WantsSizedDevelopDecode() = 0;
    virtual bool OpenFilterChangedSettings() = 0;
    virtual bool HasChangedSettings() = 0;
    virtual bool HasChangedDevelopSettings() = 0;
    virtual bool MayEndEditMode() = 0;
    // The develop page's settings text; false when the open filter is not the develop page.
    virtual bool GetDevelopSettingsText(std::wstring& text) = 0;

    // Images.
    virtual void SetWorkingImage(const CImagePtr& image) = 0;
    virtual void ClearImages() = 0;
    virtual void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) = 0;
    virtual void DevelopModeNewImageArrived() = 0;
    virtual CImagePtr GetDevelopSource() = 0;
    virtual CImagePtr GetDevelopedImage(int width, int height) = 0;
    // Keeps a decoded image while busy and hands it in later.
    virtual void KeepPendingImage(const CImagePtr& image) = 0;
    virtual void RearmSwitchTimer() = 0;

    // The edit view's zoom, which its tab manager keeps: a factor (in ten-thousandths) to show,
    // the percentage shown and the scale of develop mode's reduced preview, and a fit mode
    // (1 width, 2 height, 3 whole; 0 and 4 leave the zoom) that the edit view applies itself.
    virtual void SetEditViewZoom(double factor) = 0;
    virtual int GetEditViewZoomPercent() = 0;
    virtual double GetEditViewScale() = 0;
    virtual void ApplyEditViewFit(int mode) = 0;

    // Commands.
    virtual void ApplyOpenFilter() = 0;
    virtual void DropPreview() = 0;
    virtual void Refresh() = 0;
};

// Answers from its script and records the calls, by name, in order.
class FakeEditManager : public IEditManager {
public:
    struct Script {
        bool busy = false, refusesSource = false, sizedDecode = false, filterChanged = false, changedSettings = false,
             changedDevelopSettings = false, mayEnd = true, isDevelopPage = true;
        std::wstring developSettings = L"<develop/>";
        CImagePtr developed, source;
    };
    Script script;
    std::vector<std::string> calls;
    IHostAppCB* host = nullptr;
    CImagePtr working;
    int zoomPercent = 100;
    double scale = 1.0;  // develop mode's preview scale
    int refreshes = 0;

    void Prepare(IHostAppCB* h, bool) override { host = h, calls.push_back("prepare"); }
    void SetDisplayFlags(int, int) override {}
    void HoldRedraw(bool) override {}
    bool OpenFilterGroup(const std::wstring& group, int, int, int) override {
        calls.push_back("open " + std::string(group.begin(), group.end()));
        return true;
    }
    void CloseOpenFilter(int commit, int) override { calls.push_back(commit ? "close commit" : "close"); }
    bool IsBusy() override { return script.busy; }
    bool RefusesNewSource() override { return script.refusesSource; }
    bool WantsSizedDevelopDecode() override { return script.sizedDecode; }
    bool OpenFilterChangedSettings() override { return script.filterChanged; }
    bool HasChangedSettings() override { return script.changedSettings; }
    bool HasChangedDevelopSettings() override { return script.changedDevelopSettings; }
    bool MayEndEditMode() override { return script.mayEnd; }
    bool GetDevelopSettingsText(std::wstring& text) override {
        if (!script.isDevelopPage) return false;
        text = script.developSettings;
        return true;
    }
    void SetWorkingImage(const CImagePtr& image) override { working = image; }
    void ClearImages() override { working.Release(), calls.push_back("clear images"); }
    void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) override {
        script.source = image;
        calls.push_back(reduced ? "source reduced" : "source");
    }
    void DevelopModeNewImageArrived() override { calls.push_back("new image"); }
    CImagePtr GetDevelopSource() override { return script.source; }
    CImagePtr GetDevelopedImage(int, int) override { return script.developed; }
    void KeepPendingImage(const CImagePtr&) override { calls.push_back("keep pending"); }
    void RearmSwitchTimer() override { calls.push_back("rearm"); }
    void SetEditViewZoom(double factor) override {
        zoomPercent = int(factor * 100 + 0.5);
        calls.push_back("zoom " + std::to_string(std::lround(factor * 10000)));
    }
    int GetEditViewZoomPercent() override { return zoomPercent; }
    double GetEditViewScale() override { return scale; }
    void ApplyEditViewFit(int mode) override { calls.push_back("fit " + std::to_string(mode)); }
    void ApplyOpenFilter() override { calls.push_back("apply"); }
    void DropPreview() override { calls.push_back("drop preview"); }
    void Refresh() override { ++refreshes; }
};
