// The items of a task pane: groups with a header and a body, text commands, owner-drawn strips and
// embedded windows. They hold what the layout and input rules need; pictures, callbacks and
// windows belong to the pane's window side and are reached through small interfaces.
#pragma once

#include "Win/WinTypes.h"

#include <memory>
#include <string>

class CTaskPane;

// Colours of one look: 11 ints in a fixed order.
struct TaskColorSet {
    enum Index {
        kReserved0, kSplitHeader, kHeader1, kHeader2, kBody, kItemText, kItemTextHot, kItemTextDisabled,
        kCaptionText, kCaptionTextHot, kReserved10, kCount
    };
    int values[kCount] = {};
    COLORREF operator[](Index i) const { return COLORREF(values[i]); }
};

// A picture an item owns (caption bitmap or button icon); the window side derives from it.
struct TaskPicture {
    virtual ~TaskPicture() = default;
    int width = 0;
    int height = 0;
};

// What an owner-drawn item knows of its drawer; the window side adds the drawing.
struct TaskDrawSource {
    virtual ~TaskDrawSource() = default;
    virtual int GetHeight() const = 0;
};

// An embedded window as the layout sees it; the window side moves and shows the real one.
struct TaskWindowSource {
    virtual ~TaskWindowSource() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
};

enum TaskType { kTaskButton = 0, kTaskGroup = 1, kTaskOwnerDraw = 2, kTaskWindow = 3 };

class CTaskObject {
public:
    static constexpr int kHot = 0x01;
    static constexpr int kFocused = 0x10;

    explicit CTaskObject(const CTaskPane& owner);
    virtual ~CTaskObject() = default;
    CTaskObject(const CTaskObject&) = delete;
    CTaskObject& operator=(const CTaskObject&) = delete;

    // Whether the value changed.
    virtual bool SetVisible(bool visible);
    virtual int GetType() const = 0;
    virtual bool HitTest(int x, int y) const;
    virtual bool CanFocus() const { return true; }

    bool IsHot() const { return state & kHot; }
    bool IsFocused() const { return state & kFocused; }

    bool enabled;
    bool visible;
    RECT layout{};  // where the last layout put the item
    RECT hit{};     // the area that answers hit tests
    int state = 0;
    int commandId = 0;
    const TaskColorSet* colors;
    std::unique_ptr<TaskPicture> image;
    bool noBody;
};

class CTaskGroup : public CTaskObject {
public:
    CTaskGroup(const CTaskPane& owner, bool special);
    int GetType() const override { return kTaskGroup; }
    // How far the header moves down for a caption bitmap taller than it.
    int HeaderShift(int headerHeight) const;

    bool collapsible = true;
    bool expanded = true;
    std::wstring caption;
    RECT header{};  // the header band of the last layout
};

class CTaskButton : public CTaskObject {
public:
    CTaskButton(const CTaskPane& owner, int command, std::wstring text, bool indent);
    int GetType() const override { return kTaskButton; }

    std::wstring caption;
    bool indent;
};

class CTaskOwnerDraw : public CTaskObject {
public:
    CTaskOwnerDraw(const CTaskPane& owner, TaskDrawSource* source);
    int GetType() const override { return kTaskOwnerDraw; }

    TaskDrawSource* source;  // not owned
};

class CTaskWindow : public CTaskObject {
public:
    CTaskWindow(const CTaskPane& owner, TaskWindowSource* window);
    int GetType() const override { return kTaskWindow; }

    TaskWindowSource* window;  // not owned
    bool shown = false;  // whether the last layout shows the window
};
