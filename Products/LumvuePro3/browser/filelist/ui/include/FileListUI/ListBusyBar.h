// The running bar a file list shows while its controller works: 100 × 10 pixels, centred, 30
// pixels below the top of the rows (under the column header when it shows), stepped every 25 ms.
// It is made on its first showing and follows the list's width.
#pragma once

#include <functional>

#include <wx/timer.h>
#include <wx/window.h>

class CEZSnakeCtrl;

class CListBusyBar {
public:
    static constexpr int kTimerID = 690, kStepMs = 25;
    static constexpr int kWidth = 100, kHeight = 10, kBelowTop = 30;

    // `rowsTop` answers where the rows start in the list's client area.
    CListBusyBar(wxWindow* list, std::function<int()> rowsTop);
    ~CListBusyBar();

    void Show(bool show);
    bool IsShown() const;
    // Where the bar stands in the list's client area (empty before its first showing).
    wxRect Place() const;

private:
    class StepTimer : public wxTimer {
    public:
        explicit StepTimer(CListBusyBar& bar) : m_bar(bar) {}
        void Notify() override;

    private:
        CListBusyBar& m_bar;
    };

    void Centre();

    wxWindow* m_list;
    std::function<int()> m_rowsTop;
    CEZSnakeCtrl* m_bar = nullptr;
    StepTimer m_timer{*this};
};
