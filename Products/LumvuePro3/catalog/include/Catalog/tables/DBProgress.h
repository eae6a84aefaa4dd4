// Progress of a long catalog operation, posted to the caller's result queue instead of
// shown: every change of text or position posts the text with code 0 and the percent,
// and the end of the object posts the final code with 100 %.
#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Progress.h"

class CQueryResultQueue;

class CDBProgress : public IProgress {
public:
    explicit CDBProgress(CQueryResultQueue* queue) : m_queue(queue) {}
    ~CDBProgress();
    CDBProgress(const CDBProgress&) = delete;
    CDBProgress& operator=(const CDBProgress&) = delete;

    void Start(const wchar_t* title, int lower, int upper, int step, const wchar_t* text, int flag) override;
    int SetText(const wchar_t* text) override;
    int StepWithText(const wchar_t* text, int count) override;
    int Step(int count) override;
    int SetPos(int position) override;
    double GetProgress() override { return GetPercent(); }
    int IsCancelled() override { return 0; }
    void Show() override {}
    void Hide() override {}
    int Finish() override { return SetPos(m_upper); }

    int SetPosition(int position) { return SetPos(position); }
    long double GetPercent() const;
    // The code that the end of the object posts (513 unless a caller reports a failure).
    void SetFinalCode(int code) { m_finalCode = code; }
    const std::wstring& GetText() const { return m_text; }

private:
    int Report();
    void Post(int32_t code, int32_t percent);

    CQueryResultQueue* m_queue;
    int32_t m_lower = 0;
    int32_t m_upper = 1;
    int32_t m_step = 1;
    [[maybe_unused]] int32_t m_flag = 1;  // kept as Start gives it
    int32_t m_position = 0;
    std::wstring m_text;
    int32_t m_finalCode = 513;
};
