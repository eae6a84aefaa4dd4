// The modeless progress dialog of long operations run on the user-interface
// thread, and the progress sink that shows one. While shown, the dialog
// disables its parent; every report pumps pending events, which keeps the
// program painted and the Cancel button alive.
#pragma once

#include <cstdint>
#include <memory>

#include "Foundation/Progress.h"
#include "Win/WinTypes.h"

class ResourceModule;
class wxDialog;
class wxWindow;

// Control ids inside the dialog.
inline constexpr int IDC_PROGRESS_TEXT = 3004;
inline constexpr int IDC_PROGRESS_BAR = 3005;
inline constexpr int IDC_PROGRESS_SUBTEXT = 3006;

class ProgressWindow {
public:
    // The three flags choose the layout (3003, 3007, 3008, 3013, 3014, 3016):
    // layouts 3007, 3008, 3014 and 3016 carry the second text; the third flag
    // starts the bar smooth. With a show delay the dialog stays hidden, and the
    // parent enabled, until the delay has passed.
    ProgressWindow(const ResourceModule* instance, wxWindow* parent, UINT showDelayMs, intptr_t callerValue,
                   int first, int second, int third);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void SetTitle(const wchar_t* text);
    void SetTitleID(UINT id);
    void SetText(const wchar_t* text);
    void SetTextID(UINT id);
    void SetSubText(const wchar_t* text);
    void SetSubTextID(UINT id);
    void SetCancelText(const wchar_t* text);
    void ShowCancelButton(int show);
    void ShowProgressBar(int show);
    void SetSmooth(int smooth);

    // Shows `position` out of `range` (mapped into the sub-range when one is set).
    void SetProgress(int position, int range);
    // The bar's position, and its range when asked.
    int GetPosition(int* position, int* range);
    void SetSubRange(int start, int end, int barRange);
    void ClearSubRange();

    void Show();
    void Hide();
    // Handles every pending event; 1 to go on, 0 once cancelled.
    int PumpMessages();
    void Cancel();

    bool IsCancelled() const { return cancelled_ != 0; }
    UINT TemplateId() const { return templateId_; }
    intptr_t CallerValue() const { return callerValue_; }
    wxDialog* Dialog() const;
    // How often the bar was actually changed (a report that changes nothing costs nothing).
    int BarUpdates() const { return barUpdates_; }

private:
    class ProgressDialog;
    void OnCancelPressed();
    void OnDelayElapsed();

    int cancelled_ = 0;
    const ResourceModule* instance_;
    wxWindow* parent_;
    ProgressDialog* dialog_ = nullptr;
    UINT showDelay_;
    intptr_t callerValue_;
    int lastPosition_ = 0;
    int lastRange_ = 100;
    int subStart_ = 0;
    int subEnd_ = 0;
    int subBarRange_ = 0;
    UINT templateId_;
    int barUpdates_ = 0;
};

// Progress function over a window (the context): SetProgress, then PumpMessages.
int ProgressCallback(void* window, int position, int range);

// The progress sink of the main program: a ProgressWindow shown at once.
class CBasicProgress : public IProgress {
public:
    CBasicProgress(const ResourceModule* instance, wxWindow* parent);

    void Start(const wchar_t* title, int start, int end, int step, const wchar_t* text, int showCancel) override;
    int SetText(const wchar_t* text) override;
    int StepWithText(const wchar_t* text, int count) override;
    int Step(int count) override;
    int SetPos(int position) override;
    // How far from start to end the position stands, 0..1.
    double GetProgress() override;
    int IsCancelled() override;
    void Show() override;
    void Hide() override;
    int Finish() override;
    virtual ~CBasicProgress();

    ProgressWindow* Window() const { return window_.get(); }
    int Position() const { return position_; }

private:
    void ShowPosition();

    wxWindow* parent_;
    const ResourceModule* instance_;
    std::unique_ptr<ProgressWindow> window_;
    int start_ = 0;
    int end_ = 1;
    int step_ = 1;
    int position_ = 0;
};
