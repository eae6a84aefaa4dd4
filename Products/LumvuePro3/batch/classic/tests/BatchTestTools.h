// What the classic operations' tests share: a shell command's output, and a question answerer
// that gives one scripted answer and keeps the questions it was asked.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "BatchClassic/BatchQuestions.h"

// The command's standard output and error.
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

struct Answers : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams& params, void*) override {
        asked.push_back(params.message);
        params.answer = answer;
    }
    bool AskOkCancel(const std::wstring&, void*) override { return true; }
    void ShowMessage(const std::wstring&, void*) override {}
    bool CreateFolder(const std::wstring&, void*) override { return false; }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    QuestionAnswer answer = kAnswerNo;
    std::vector<std::wstring> asked;
};
