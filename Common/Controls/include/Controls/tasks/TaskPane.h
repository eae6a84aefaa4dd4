// The task pane without its window: the tree of groups and items, their layout over the whole
// content height, hit testing, the hot, pressed and focused items, the keyboard's focus moves and
// the vertical scroll state. The window (CTaskWnd) measures text, draws what the layout placed and
// moves embedded windows after each layout, never while painting.
#pragma once

#include "Controls/tasks/NAryTree.h"
#include "Controls/tasks/TaskObjects.h"

#include <functional>
#include <optional>

// Each channel (1 - t) * a + t * b, rounded and capped at 255.
COLORREF BlendTowards(COLORREF a, COLORREF b, double t);

// The system colours the pane's default looks derive from.
struct TaskSystemColors {
    COLORREF background, activeCaptionGradient, inactiveCaptionGradient, windowText, highlight, grayText;
};

// Text measurement of the window side.
class TaskMetrics {
public:
    virtual ~TaskMetrics() = default;
    // Width and height of a single line in the item font (bold: the caption font).
    virtual int TextWidth(const std::wstring& text, bool bold) const = 0;
    virtual int TextHeight(bool bold) const = 0;
    // The height of a text command (9/8 of a menu line).
    virtual int ButtonHeight() const = 0;
};

enum class TaskKey { Enter, Tab, ShiftTab, Up, Down };
enum class TaskScroll { LineUp, LineDown, PageUp, PageDown, Track };

class CTaskPane {
public:
    static constexpr int kNoItem = 0x0FFFFFFF;
    static constexpr int kLineStep = 50;

    explicit CTaskPane(const TaskSystemColors& system, int headerHeight);
    CTaskPane(const CTaskPane&) = delete;
    CTaskPane& operator=(const CTaskPane&) = delete;

    // --- building (ids name items; an unknown id or a wrong kind does nothing, answering 0/false)
    int AddGroup(const std::wstring& caption, bool special, std::unique_ptr<TaskPicture> bitmap = {}, int after = 0);
    int AddButton(int parent, int command, const std::wstring& caption, bool indent,
                  std::unique_ptr<TaskPicture> icon = {});
    int AddOwnerDraw(int parent, TaskDrawSource* source);
    int AddWindow(int parent, TaskWindowSource* window);
    bool Remove(int id);
    void RemoveAll();

    CTaskObject* GetObject(int id) const { return m_tree.GetObject(id); }
    template <class T>
    T* Get(int id, int type) const {
        CTaskObject* o = GetObject(id);
        return o && o->GetType() == type ? static_cast<T*>(o) : nullptr;
    }
    const NAryTree<CTaskObject>& Tree() const { return m_tree; }
    int GetFirstTopLevel() const { return m_tree.GetFirstChild(m_tree.GetRoot()); }
    int GetFirstChild(int id) const { return m_tree.GetFirstChild(id); }
    int GetNextSibling(int id) const { return m_tree.GetNextSibling(id); }
    int GetParent(int id) const { return m_tree.GetParent(id); }
    bool IsTopLevel(int id) const { return id && m_tree.GetParent(id) == m_tree.GetRoot(); }

    bool SetVisible(int id, bool visible, bool recursive);
    bool IsVisible(int id) const;
    bool SetEnabled(int id, bool enabled);
    bool IsEnabled(int id) const;
    void Expand(int id, bool expand);
    bool IsExpanded(int id) const;
    void SetCollapsible(int id, bool collapsible);
    bool IsCollapsible(int id) const;
    void SetGroupCaption(int id, const std::wstring& caption);
    std::wstring GetGroupCaption(int id) const;
    int GetCommandId(int id) const;
    // Asks `state` about every command link's command: true enables it, false disables it, no
    // answer leaves it as it is. True when a link changed.
    bool UpdateCommandStates(const std::function<std::optional<bool>(int command)>& state);

    // --- looks
    void SetColors(bool gradient, COLORREF background1, COLORREF background2, bool noBody,
                   const TaskColorSet& normal, const TaskColorSet& special);
    bool gradient = true;
    COLORREF background1 = 0, background2 = 0;
    bool noBody = false;
    TaskColorSet normal, special;
    int headerHeight;
    int cornerSize = 5;
    int spacing = 7;
    // The gap left and right of the groups; -1 takes `spacing`.
    int horizontalMargin = -1;
    bool defaultVisible = true, defaultEnabled = true;

    // --- layout and scrolling
    // Lays every item out for a client area; afterwards the scroll state is current.
    void Layout(const TaskMetrics& metrics, int clientWidth, int clientHeight);
    int TotalHeight() const { return m_total; }
    int ClientHeight() const { return m_clientHeight; }
    // The offset drawing and hit testing use: 0 while the content fits.
    int ScrollPosition() const { return m_total > m_clientHeight ? m_scroll : 0; }
    int ScrollRange() const { return m_total > 0 ? m_total - 1 : 0; }
    // Moves the view; answers the pixels scrolled (positive: content moves up).
    int Scroll(TaskScroll how, int trackPosition = 0);
    int Wheel(int delta) { return Scroll(delta > 0 ? TaskScroll::LineUp : TaskScroll::LineDown); }

    // --- input; each answers whether the window must repaint
    int HitTest(int x, int y) const;  // client coordinates; kNoItem when none
    bool MouseMove(int x, int y);
    // Answers whether the window takes the keyboard focus.
    bool ButtonDown(int x, int y);
    // The command to send when a text command ran.
    std::optional<int> ButtonUp();
    bool MouseLeave();
    void FocusGained();
    // The command to send when Enter ran a text command; `handled` tells whether to repaint.
    std::optional<int> Key(TaskKey key, bool& handled);
    // Runs an item: a collapsible group toggles, a text command answers its command.
    std::optional<int> Execute(int id);
    bool WantsHandCursor() const;

    int hotItem = kNoItem, pressedItem = kNoItem, focusedItem = kNoItem;

    // --- update lock
    int LockUpdate() { return m_lock++; }
    int UnlockUpdate() { return m_lock > 0 ? --m_lock : 0; }
    bool IsLocked() const { return m_lock != 0; }

private:
    int Insert(CTaskObject* object, int parent, int after);
    int ItemHeight(const TaskMetrics& metrics, const CTaskObject& o, int id) const;
    void LayoutGroup(const TaskMetrics& metrics, CTaskGroup& group, int id, RECT rect);
    void LayoutItem(const TaskMetrics& metrics, CTaskObject& o, RECT rect);
    void Hide(int id);
    bool CanTakeFocus(int id) const;
    bool EnterGroup(int group, bool first);
    int NextFocusable(int id, int step) const;
    void SetFocusTo(int id);
    void ClampScroll();

    NAryTree<CTaskObject> m_tree{true};
    int m_total = 0;
    int m_clientWidth = 0, m_clientHeight = 0;
    int m_scroll = 0;
    int m_lock = 0;
};
