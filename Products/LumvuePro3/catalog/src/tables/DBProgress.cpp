/*
 * Turns step counts and text changes into a percentage and posts each report to a queue with code
 * 0. The destructor posts m_finalCode with 100, so the receiver sees an end even when the steps
 * stopped early. Without a queue nothing is posted.
 */
#include "Catalog/tables/DBProgress.h"

#include "Catalog/records/Queues.h"

CDBProgress::~CDBProgress() { Post(m_finalCode, 100); }

void CDBProgress::Start(const wchar_t* /*title*/, int lower, int upper, int step, const wchar_t* text, int flag) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_flag = flag;
    m_position = lower;
    SetText(text);
}

int CDBProgress::SetText(const wchar_t* text) {
    std::wstring_view next = text ? text : L"";
    // Setting the same text again posts nothing, unlike StepWithText, which reports on each call
    // because the position may have moved.
    if (next == m_text) return 1;
    m_text = next;
    return Report();
}

int CDBProgress::StepWithText(const wchar_t* text, int count) {
    m_text = text ? text : L"";
    m_position += count * m_step;
    return Report();
}

int CDBProgress::Step(int count) {
    m_position += count * m_step;
    return Report();
}

int CDBProgress::SetPos(int position) {
    m_position = position;
    return Report();
}

long double CDBProgress::GetPercent() const {
    // Equal bounds would divide by zero, so they count as 0 percent.
    if (m_upper == m_lower) return 0;
    return (long double)m_position * 100 / ((long double)m_upper - m_lower);
}

int CDBProgress::Report() {
    Post(0, int32_t(GetPercent()));
    return 1;
}

void CDBProgress::Post(int32_t code, int32_t percent) {
    if (!m_queue) return;
    CQueryPayload text;
    if (!m_text.empty()) text = CQueryPayload::Make<std::wstring>(m_text);
    m_queue->PostResult(std::move(text), code, percent);
}
