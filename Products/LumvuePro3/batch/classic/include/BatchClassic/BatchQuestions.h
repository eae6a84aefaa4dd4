// What a classic batch operation asks the user, through a seam so that the core runs without
// windows: the four-answer question box, OK/Cancel questions, messages and the folder picker.
// The dialogs of batch/classic/ui answer it in the program; tests script it.
#pragma once

#include <cstdint>
#include <string>

// The answers of the four-answer question box.
enum QuestionAnswer : int32_t { kAnswerYes = 0, kAnswerYesToAll = 1, kAnswerNo = 2, kAnswerNoToAll = 3 };

// The record the question box works on. The texts keep the box's limits (256 and 80
// characters); the answer starts at No, so a box that ends another way skips.
struct QuestionBoxParams {
    static constexpr size_t kMessageLimit = 256;
    static constexpr size_t kCaptionLimit = 80;

    int32_t answer = kAnswerNo;
    std::wstring message;
    std::wstring caption;

    void SetTexts(const std::wstring& messageText, const std::wstring& captionText);
    void LoadTexts(uint32_t messageID, uint32_t captionID);
};

class IBatchQuestions {
public:
    virtual ~IBatchQuestions() = default;
    // The four-answer box; the answer goes to `params.answer`.
    virtual void ShowQuestionBox(QuestionBoxParams& params, void* owner) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool AskOkCancel(const std::wstring& text, void* owner) = 0;
    // A Yes/No question titled `caption`; true for Yes. An answerer without a box of its own asks
    // the four-answer box, where Yes to all is Yes too.
    virtual bool AskYesNo(const std::wstring& text, const std::wstring& caption, void* owner) {
        QuestionBoxParams params;
        params.SetTexts(text, caption);
        ShowQuestionBox(params, owner);
        return params.answer == kAnswerYes || params.answer == kAnswerYesToAll;
    }
    // A message with OK only.
    virtual void ShowMessage(const std::wstring& text, void* owner) = 0;
    // Creates `path` with its missing parents; on failure the user has been told why.
    virtual bool CreateFolder(const std::wstring& path, void* owner) = 0;
    // The folder picker at `path` titled `title`, with a new-folder button; true with the chosen
    // folder in `path`, false (path unchanged) on Cancel.
    virtual bool BrowseForFolder(const std::wstring& title, std::wstring& path, void* owner) = 0;
};
