// The question a batch run asks when an output file is there already and its output option says
// to ask: write the output under a new numbered name, replace the file, or skip the picture, and
// whether that answer holds for every later file that exists. `CBatchOutputPrompt` asks it for
// the engine's workers on the user-interface thread, one question at a time (the output writer
// serialises them).
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

#include "BatchEngine/BatchOutputWriter.h"
#include "FoundationUI/UiThread.h"

class wxCheckBox;

class COutputFileExistMessageBox : public wxDialog {
public:
    enum : int { kNewNameButton = 4695, kReplaceButton = 4696, kApplyToAll = 4697, kMessage = 4698, kIcon = 4700 };
    // What ShowModal returns for the replace button; the new-name button gives wxID_OK and Skip
    // wxID_CANCEL.
    static constexpr int kReplaceAnswer = 0;

    // `title` is the output file's name; the window's close box is off, so only the buttons end it.
    COutputFileExistMessageBox(wxWindow* parent, const std::wstring& title);
    // Non-zero when the box "for every file" was ticked.
    int GetApplyToAll() const;

    // Called once the question is on the screen, inside its modal loop (tests answer it there);
    // empty: nothing. The old hook.
    using ShownHook = std::function<void(COutputFileExistMessageBox&)>;
    static ShownHook SetShownHook(ShownHook hook);

private:
    wxCheckBox* m_applyToAll = nullptr;
};

class CBatchOutputPrompt : public IBatchPrompt {
public:
    // Questions are shown over `parent`; a released `release` (the run stops) answers "skip" at
    // once, also to a worker waiting for its question.
    CBatchOutputPrompt(wxWindow* parent, UiWaitRelease& release) : m_parent(parent), m_release(release) {}
    int AskOutputExists(const std::wstring& title, bool& stopAsking) override;

private:
    wxWindow* m_parent;
    UiWaitRelease& m_release;
};
