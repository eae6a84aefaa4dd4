// The four-answer question of the classic batch operations (Yes, Yes to all, No, No to all), and
// the base's other questions as the program asks them. The box ends only through its four
// buttons: Escape and the window manager's close are refused, so no answer is given by accident.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "BatchClassic/BatchQuestions.h"

class CQuestionBox : public wxDialog {
public:
    enum : int { kIcon = 4576, kMessage = 4577, kNo = 4578, kNoToAll = 4579, kYes = 4580, kYesToAll = 4581 };

    CQuestionBox(wxWindow* parent, QuestionBoxParams& params);

    // Called once the box is on the screen, inside its modal loop (tests answer it there).
    using ShownHook = std::function<void(CQuestionBox&)>;
    static ShownHook SetShownHook(ShownHook hook);

private:
    QuestionBoxParams& m_params;
};

// Shows the box over `owner` (a wxWindow, or null); the answer is in `params.answer`.
void ShowQuestionBox(QuestionBoxParams& params, void* owner);

// The base's questions through message boxes, the question box, the folder creation that tells
// its failure, and the folder picker.
class CBatchDialogQuestions : public IBatchQuestions {
public:
    void ShowQuestionBox(QuestionBoxParams& params, void* owner) override;
    bool AskOkCancel(const std::wstring& text, void* owner) override;
    bool AskYesNo(const std::wstring& text, const std::wstring& caption, void* owner) override;
    void ShowMessage(const std::wstring& text, void* owner) override;
    bool CreateFolder(const std::wstring& path, void* owner) override;
    bool BrowseForFolder(const std::wstring& title, std::wstring& path, void* owner) override;
};
