// The edit manager's surroundings for its tests: a host that records its calls and keeps an
// image history of its own, a canvas, a filter host window with its timers, and dialogs whose
// filter is a small arithmetic on the pixels.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Edit/PagePresets.h"
#include "Edit/Subject.h"
#include "EditManager/EditMgr.h"
#include "ImageLib/DIBManager.h"
#include "ViewerTesting/PlainHostCallbacks.h"

// Records calls as short lines; its own undo history is a list of images.
class FakeEditHost : public PlainHostCallbacks {
public:
    std::vector<std::string> calls;
    std::vector<CDIBPtr> history;  // images committed through OnFilterApplied
    int undone = 0;                // steps of history undone
    int confirm = 0;               // ConfirmLeaveItem's answer (0 lets a commit go ahead)
    int progressAnswer = 1;
    int progressReports = 0;
    int selectedTool = -1;
    std::wstring lastCaption;

    // The picture the host's history is at: `original` before the first committed one.
    CDIBPtr CurrentPicture(const CDIBPtr& original) const {
        const size_t at = history.size() - size_t(undone);
        return at == 0 ? original : history[at - 1];
    }
    void Note(std::string line) { calls.push_back(std::move(line)); }

    int StepProgress(int, int) override { return ++progressReports, progressAnswer; }
    void BeginProgress(int modal, const wchar_t*) override { Note(modal ? "progress modal" : "progress"); }
    void EndProgress() override { Note("end progress"); }
    void OnFilterApplied(const CImagePtr& image, const CImagePtr&, const std::wstring& description, int) override {
        history.resize(history.size() - size_t(undone));
        undone = 0;
        history.push_back(image);
        lastCaption = description;
        Note("applied");
    }
    int OnFilterCancelled() override { return Note("cancelled"), 1; }
    int savable = -1;  // IsCurrentItemSavable's answer; -1: no current item
    int IsCurrentItemSavable(int* out) override {
        if (savable < 0) return 0;
        *out = savable;
        return 1;
    }
    int saveAnswer = 1;  // SaveImage's: 0 as after a cancelled or failed write
    // The develop data of the last save, and whether it came with any.
    std::optional<SaveDevelopData> saved;
    int savedDevelopFlag = -1;
    int SaveImage(int useDefaults, std::wstring, const SaveDevelopData* develop, int developFlag, int, int, int) override {
        saved = develop ? std::optional<SaveDevelopData>(*develop) : std::nullopt;
        savedDevelopFlag = developFlag;
        return Note(useDefaults ? "save" : "save as"), saveAnswer;
    }
    IViewTabNavigation* tabs = nullptr;
    IViewTabNavigation* GetViewTabNavigation() override { return tabs; }
    void OnDoneDevelopMode(DevelopDoneResult&) override { Note("done develop"); }
    int OnFilterClosed() override { return Note("closed"), 1; }
    void Undo() override {
        Note("host undo");
        if (undone < int(history.size())) ++undone;
    }
    void Redo() override {
        Note("host redo");
        if (undone > 0) --undone;
    }
    int GetUndoPosition() override { return int(history.size()) - undone; }
    int CanRedo() override { return undone > 0; }
    const wchar_t* GetUndoName() override { return L"Undo"; }
    const wchar_t* GetRedoName() override { return L"Redo"; }
    int ConfirmLeaveItem() override { return Note("confirm"), confirm; }
    int SelectEditTool(int tool, int) override { return selectedTool = tool, 0; }
    void RefreshEditTools() override { Note("refresh tools"); }
    void SwitchDevelopToEdit() override { Note("switch to edit"); }
    void Next() override { Note("next"); }
    void Previous() override { Note("previous"); }
    void GoTo(int index) override { Note("go to " + std::to_string(index)); }
};

class FakeCanvas : public IEditCanvas {
public:
    CDIBPtr image, preview;
    int num = 1, den = 1;
    RECT visible{};  // empty: the whole image
    int onScreen = 1;
    int outline = 0;
    int previews = 0;  // previews shown through ShowPreview
    struct Placement {
        int fullWidth = 0, fullHeight = 0, num = 0, den = 0;
        bool operator==(const Placement&) const = default;
    } placement;
    void ShowImage(const CDIBPtr& shown) override { image = shown; }
    CDIBPtr GetImage() override { return image; }
    void SetPreviewImage(const CDIBPtr& shown) override { preview = shown; }
    CDIBPtr GetPreviewImage() override { return preview; }
    void GetZoom(int* n, int* d) override { *n = num, *d = den; }
    RECT GetVisibleImageRect() override {
        return visible.right > visible.left ? visible : IEditCanvas::GetVisibleImageRect();
    }
    int IsViewVisible() override { return onScreen; }
    SIZE client{};  // none: the view has no window, no reduced geometry preview
    SIZE GetClientSize() override { return client; }
    void ShowPreview(const CDIBPtr& shown, int fullWidth, int fullHeight, int n, int d) override {
        preview = shown, placement = {fullWidth, fullHeight, n, d}, ++previews;
    }
    int IsOutlineShown() override { return outline; }
    void ShowOutline(int show) override { outline = show; }
    // The zoom controls beside the view, and what was asked of them.
    int zoomControls = 1;
    std::vector<std::string> zoomCalls;
    int AreZoomControlsEnabled() override { return zoomControls; }
    void EnableZoomControls(int enable) override {
        zoomControls = enable;
        zoomCalls.push_back("controls " + std::to_string(enable));
    }
    void FitWholeImage() override { zoomCalls.push_back("fit"); }
    // A tool is any subject; the grid the manager shows is remembered.
    std::unique_ptr<CSubject> tool;
    CFilterGrid* grid = nullptr;
    void* CreateTool(const ToolGuid&, IFilterCB*) override { return (tool = std::make_unique<CSubject>()).get(); }
    void* GetTool() override { return tool.get(); }
    void DeleteTool() override { tool.reset(); }
    void ShowFilterGrid(CFilterGrid* shown) override { grid = shown; }
    int scaledDrawing = 0;
    void SetScaledDrawing(int on) override { scaledDrawing = on; }
    std::optional<ToolInfo> toolInfo;
    void ShowToolInfo(const ToolInfo* info) override { toolInfo = info ? std::optional<ToolInfo>(*info) : std::nullopt; }
};

class FakePanel : public IEditPanelPages {
public:
    int page = -1;
    int pixelFormat = 0;
    void ShowPage(int shown) override { page = shown; }
    void SetPixelFormat(int code, int) override { pixelFormat = code; }
};

// Its timers are a set of pending ids; the test fires them.
class FakeFilterHostDialog : public IFilterHostDialog {
public:
    std::map<int, int> timers;  // id -> delay
    void SetTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void KillTimer(int id) override { timers.erase(id); }
    int apply = -1;  // the Apply button's last state, -1 before the first
    void EnableApply(int enable) override { apply = enable; }
};

// A dialog of any group: its filter adds `delta` to every byte (saturating), and it reports the
// flags and history it was made with. It counts its calls.
class FakeDialog : public IFilterBase {
public:
    FakeDialog(std::wstring className, int ownHistory) : className(std::move(className)), ownHistory(ownHistory) {}
    ~FakeDialog() override {
        if (destroyed) ++*destroyed;
    }
    int* destroyed = nullptr;  // counts this dialog's end where the test can still read it
    std::wstring className;
    int ownHistory = 0;
    int delta = 40;
    int changes = 1;
    int failRun = 0;
    uint32_t flags = 0, runFlags = 0;
    int runs = 0, refreshes = 0, closings = 0;
    std::function<void()> duringRun;  // runs inside Run, after the first progress report
    std::wstring settings = L"delta=40";  // the settings text the preview caches compare
    int qualityMode = 3;
    int wantsHistogram = 0;
    int runMs = 0;  // how long a run takes on the tests' clock
    // What the last run was given.
    SIZE lastSource{};
    RECT lastRect{};
    int lastNum = 0, lastDen = 0, lastQuality = -1;
    CDIBPtr lastResult;
    static inline int64_t clockTicks = 0;  // the tests' clock, in steady-clock ticks
    static int64_t Clock() { return clockTicks; }
    static void Advance(int ms) {
        using Period = std::chrono::steady_clock::period;
        clockTicks += int64_t(ms) * Period::den / Period::num / 1000;
    }

    void GetFilterInfo(FilterInfo* info, IFilterCB*) override { info->flags = flags, info->runFlags = runFlags; }
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT rect, int num, int den, PixelProgressFunc progress,
            void* context, int quality) override {
        ++runs;
        lastSource = source->GetSize(), lastRect = rect, lastNum = num, lastDen = den, lastQuality = quality;
        Advance(runMs);
        if (duringRun) duringRun();
        if (progress && !progress(context, 1, 2)) return 0;
        if (failRun) return 0;
        *result = Add(source, delta);
        lastResult = *result;
        return 1;
    }
    int StoreSettings(CPresetItem* item, int) override {
        item->data.assign(settings.begin(), settings.end());
        item->data.push_back(0);
        return 1;
    }
    int GetQualityMode() override { return qualityMode; }
    int managesApply = 0;
    int ManagesApplyButton() override { return managesApply; }
    int WantsHistogram() override { return wantsHistogram; }
    std::wstring GetCaption(int) override { return L"Fake"; }
    int HasChanges(int) override { return changes; }
    int HasOwnHistory() override { return ownHistory; }
    void Refresh() override { ++refreshes; }
    void OnClosing() override { ++closings; }

    static CDIBPtr Add(const CDIBPtr& source, int delta) {
        CDIBPtr out = GetDIBManager()->CopyDIB(source);
        uint8_t* bits = out->GetBits();
        for (uint64_t i = 0; i < out->GetImageSize(); ++i) bits[i] = uint8_t(std::clamp(int(bits[i]) + delta, 0, 255));
        return out;
    }
};

// A manager over the fakes, whose factory makes FakeDialogs (with or without their own history,
// set up by `prepare`) and remembers the last one and every class it was asked for.
// The manager with its messages over the picture and its clipboard copies noted.
class NotingEditMgr : public CEditMgr {
public:
    struct Message {
        std::wstring text;
        double seconds;
    };
    std::vector<Message> messages;
    int copies = 0;
    void ShowStatusMessage(const wchar_t* text, double seconds) override { messages.push_back({text ? text : L"", seconds}); }
    int CopyDevelopedImageToClipboard() override { return ++copies, 1; }
};

struct ManagerOverFakes {
    FakeEditHost host;
    FakeCanvas canvas;
    FakePanel panel;
    FakeFilterHostDialog filterHost;
    NotingEditMgr manager;
    FakeDialog* dialog = nullptr;
    int ownHistory = 0;
    std::function<void(FakeDialog&)> prepare;
    std::vector<std::wstring> made;

    ManagerOverFakes() {
        manager.Initialize(&canvas, &panel, &filterHost, &host, 0, nullptr);
        manager.SetDialogFactory([this](const FilterDialogRequest& request) {
            made.push_back(request.className);
            auto made = std::make_unique<FakeDialog>(request.className, ownHistory);
            if (prepare) prepare(*made);
            dialog = made.get();
            return std::unique_ptr<IFilterBase>(std::move(made));
        });
    }
};
