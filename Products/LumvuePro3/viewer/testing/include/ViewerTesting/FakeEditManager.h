// An edit manager for the viewer frame's tests: it answers from a script and records the calls,
// so that the frame's mode transitions run and are tested without the editor.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Viewer/EditManager.h"

// Answers from its script and records the calls, by name, in order.
class FakeEditManager : public IEditManager {
public:
    // The answers the fake gives, set by the test before or between calls. One field is also
    // written by the fake itself: DevelopModeSetSourceDIB replaces source.
    struct Script {
        bool busy = false, refusesSource = false, sizedDecode = false, filterChanged = false, changedSettings = false,
             changedDevelopSettings = false, mayEnd = true, isDevelopPage = true;
        std::wstring developSettings = L"<develop/>";
        CImagePtr developed, source;
    };
    Script script;
    // One text per recorded call, some with an argument appended, such as "fit 2" or "open crop".
    // Tests compare these texts, so changing a wording breaks them.
    std::vector<std::string> calls;
    IHostAppCB* host = nullptr;
    CImagePtr working;
    int zoomPercent = 100;
    double scale = 1.0;  // develop mode's preview scale
    int refreshes = 0;
    std::wstring rawProfile;  // the last default RAW profile handed in

    void Prepare(IHostAppCB* h, bool) override { host = h, calls.push_back("prepare"); }
    // This call and HoldRedraw leave no entry, so an expected call list must not count on them.
    void SetDisplayFlags(int, int) override {}
    void HoldRedraw(bool) override {}
    bool OpenFilterGroup(const std::wstring& group, int, int, int) override {
        // Narrows the name character by character, which keeps it intact just for ASCII group
        // names.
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
        // On a page other than develop the caller's text stays untouched, so the result must be
        // checked before the text is used.
        if (!script.isDevelopPage) return false;
        text = script.developSettings;
        return true;
    }
    // Stored without an entry in calls; tests look at working instead.
    void SetWorkingImage(const CImagePtr& image) override { working = image; }
    // Drops the working image alone; the script's source and developed images stay available.
    void ClearImages() override { working.Release(), calls.push_back("clear images"); }
    void DevelopModeSetSourceDIB(const CImagePtr& image, bool reduced) override {
        // Overwrites the scripted source, so GetDevelopSource afterwards returns the image handed
        // in last.
        script.source = image;
        calls.push_back(reduced ? "source reduced" : "source");
    }
    void DevelopModeNewImageArrived() override { calls.push_back("new image"); }
    int DevelopModeSetRAWDecodeData(const void*, const float*, const std::wstring& profile) override {
        // The profile is kept even when the answer is 0; the two data pointers are neither read
        // nor stored.
        rawProfile = profile;
        calls.push_back("raw decode data");
        return script.isDevelopPage ? 1 : 0;
    }
    CImagePtr GetDevelopSource() override { return script.source; }
    CImagePtr GetDevelopedImage(const SIZE*, const SIZE*) override { return script.developed; }
    void KeepPendingImage(const CImagePtr&) override { calls.push_back("keep pending"); }
    void RearmSwitchTimer() override { calls.push_back("rearm"); }
    void SetEditViewZoom(double factor) override {
        // The percentage is rounded to a whole number while the recorded text keeps hundredths of
        // a percent: 0.3333 gives zoomPercent 33 and "zoom 3333".
        zoomPercent = int(factor * 100 + 0.5);
        calls.push_back("zoom " + std::to_string(std::lround(factor * 10000)));
    }
    int GetEditViewZoomPercent() override { return zoomPercent; }
    double GetEditViewScale() override { return scale; }
    void ApplyEditViewFit(int mode) override { calls.push_back("fit " + std::to_string(mode)); }
    void ApplyOpenFilter() override { calls.push_back("apply"); }
    void DropPreview() override { calls.push_back("drop preview"); }
    // Counted apart from calls, so that extra repaints do not disturb a comparison of the call
    // order.
    void Refresh() override { ++refreshes; }
    // The open group's own steps (a drawing tool's strokes): undone and redone one at a time.
    int ownUndoSteps = 0, ownRedoSteps = 0;
    bool HasOwnUndoStep() override { return ownUndoSteps > 0; }
    bool HasOwnRedoStep() override { return ownRedoSteps > 0; }
    // Moves one step from the undo count to the redo count, and RedoOwnStep moves it back, so
    // their sum is constant. Neither checks its count; HasOwnUndoStep or HasOwnRedoStep must have
    // answered true first.
    void UndoOwnStep() override { --ownUndoSteps, ++ownRedoSteps, calls.push_back("own undo"); }
    void RedoOwnStep() override { --ownRedoSteps, ++ownUndoSteps, calls.push_back("own redo"); }
};
