/*
 * Manages a tree of groups and items: it places them, finds the one under the mouse and moves the
 * focus by keyboard. Layout works out rectangles in unscrolled coordinates; HitTest and Scroll
 * rely on its latest results, so it has to run again after a change of contents, visibility or
 * expansion. Mouse methods share hotItem and pressedItem, and mouse and keys share focusedItem.
 * Both kinds of input end in Execute, which toggles a group or hands a command id back for the
 * caller to run.
 */
#include "Controls/tasks/TaskPane.h"

#include "Foundation/BitmapHelpers.h"

#include <algorithm>
#include <cmath>

// t runs from 0 for a to 1 for b, with rounding to the nearest value: 100 and 200 at 0.25 give
// 125. The limits on v catch a t outside that range.
COLORREF BlendTowards(COLORREF a, COLORREF b, double t) {
    auto mix = [t](BYTE x, BYTE y) {
        const double v = std::floor((1.0 - t) * x + t * y + 0.5);
        return BYTE(v > 255 ? 255 : v < 0 ? 0 : v);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

CTaskPane::CTaskPane(const TaskSystemColors& system, int header) : headerHeight(header) {
    const COLORREF bg = system.background;
    background1 = LightenColor(bg, 0.5);
    background2 = LightenColor(bg, 0.25);
    const COLORREF itemText = BlendTowards(system.windowText, system.highlight, 0.7);
    auto items = [&](TaskColorSet& set) {
        set.values[TaskColorSet::kItemText] = int(itemText);
        set.values[TaskColorSet::kItemTextHot] = int(system.highlight);
        set.values[TaskColorSet::kItemTextDisabled] = int(system.grayText);
        set.values[TaskColorSet::kCaptionTextHot] = int(system.highlight);
    };
    items(normal);
    normal.values[TaskColorSet::kSplitHeader] = 1;
    normal.values[TaskColorSet::kHeader1] = int(RGB(255, 255, 255));
    normal.values[TaskColorSet::kHeader2] = int(LightenColor(system.activeCaptionGradient, 0.25));
    normal.values[TaskColorSet::kBody] = int(LightenColor(bg, 0.75));
    normal.values[TaskColorSet::kCaptionText] = int(itemText);
    items(special);
    const COLORREF inactive = LightenColor(system.inactiveCaptionGradient, 0.25);
    special.values[TaskColorSet::kHeader1] = int(BlendTowards(inactive, bg, 0.5));
    special.values[TaskColorSet::kHeader2] = int(BlendTowards(inactive, bg, 0.75));
    special.values[TaskColorSet::kBody] = int(LightenColor(bg, 0.9));
    special.values[TaskColorSet::kCaptionText] = int(RGB(255, 255, 255));
    // The root node holds no object; AddGroup hangs the top level under it.
    m_tree.Insert(nullptr, 0, 0);
}

// --- building

int CTaskPane::Insert(CTaskObject* object, int parent, int after) {
    // Takes ownership of object: if the parent holds no object or the tree returns 0, object is
    // deleted and 0 returned.
    const int id = parent && m_tree.GetObject(parent) ? m_tree.Insert(object, parent, after) : 0;
    if (!id) delete object;
    return id;
}

int CTaskPane::AddGroup(const std::wstring& caption, bool isSpecial, std::unique_ptr<TaskPicture> bitmap, int after) {
    auto* group = new CTaskGroup(*this, isSpecial);
    group->caption = caption;
    group->image = std::move(bitmap);
    // Does not go through Insert, which would turn the root away for having no object.
    return m_tree.Insert(group, m_tree.GetRoot(), after);
}

int CTaskPane::AddButton(int parent, int command, const std::wstring& caption, bool indent,
                         std::unique_ptr<TaskPicture> icon) {
    // An icon forces the indent, since it occupies those 20 pixels in LayoutItem. The pointer is
    // tested here before the next line moves it away.
    auto* button = new CTaskButton(*this, command, caption, indent || icon);
    button->image = std::move(icon);
    return Insert(button, parent, 0);
}

int CTaskPane::AddOwnerDraw(int parent, TaskDrawSource* source) {
    return Insert(new CTaskOwnerDraw(*this, source), parent, 0);
}

int CTaskPane::AddWindow(int parent, TaskWindowSource* window) {
    return Insert(new CTaskWindow(*this, window), parent, 0);
}

bool CTaskPane::Remove(int id) {
    if (!m_tree.GetObject(id) || !m_tree.Remove(id)) return false;
    // Ids are never reused, but the state must not name what is gone.
    for (int* item : {&hotItem, &pressedItem, &focusedItem})
        if (!m_tree.GetObject(*item)) *item = kNoItem;
    return true;
}

// Asks for the first top-level item anew each time, because a removed id has no sibling to go on
// from.
void CTaskPane::RemoveAll() {
    while (const int id = GetFirstTopLevel()) Remove(id);
}

bool CTaskPane::SetVisible(int id, bool value, bool recursive) {
    CTaskObject* o = GetObject(id);
    if (!o) return false;
    bool changed = false;
    if (recursive && o->GetType() == kTaskGroup)
        for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c)) changed |= SetVisible(c, value, true);
    // The call stands first so that a change among the children cannot short-circuit it.
    return o->SetVisible(value) || changed;
}

bool CTaskPane::IsVisible(int id) const {
    const CTaskObject* o = GetObject(id);
    return o && o->visible;
}

bool CTaskPane::SetEnabled(int id, bool value) {
    CTaskObject* o = GetObject(id);
    if (!o || o->enabled == value) return false;
    o->enabled = value;
    return true;
}

bool CTaskPane::IsEnabled(int id) const {
    const CTaskObject* o = GetObject(id);
    return o && o->enabled;
}

void CTaskPane::Expand(int id, bool expand) {
    auto* group = Get<CTaskGroup>(id, kTaskGroup);
    if (!group) return;
    group->expanded = expand;
    // Overwrites the flag of each direct child, so one that was hidden singly shows again after
    // the next expand if defaultVisible is set.
    for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c))
        m_tree.GetObject(c)->SetVisible(expand && defaultVisible);
}

bool CTaskPane::IsExpanded(int id) const {
    const auto* group = Get<CTaskGroup>(id, kTaskGroup);
    return group && group->expanded;
}

void CTaskPane::SetCollapsible(int id, bool collapsible) {
    if (auto* group = Get<CTaskGroup>(id, kTaskGroup)) group->collapsible = collapsible;
}

bool CTaskPane::IsCollapsible(int id) const {
    const auto* group = Get<CTaskGroup>(id, kTaskGroup);
    return group && group->collapsible;
}

void CTaskPane::SetGroupCaption(int id, const std::wstring& caption) {
    if (auto* group = Get<CTaskGroup>(id, kTaskGroup)) group->caption = caption;
}

std::wstring CTaskPane::GetGroupCaption(int id) const {
    const auto* group = Get<CTaskGroup>(id, kTaskGroup);
    return group ? group->caption : std::wstring();
}

int CTaskPane::GetCommandId(int id) const {
    const CTaskObject* o = GetObject(id);
    return o ? o->commandId : 0;
}

// Covers only buttons directly inside top-level groups. A command of 0 is skipped, and an empty
// answer from state leaves the button as it is.
bool CTaskPane::UpdateCommandStates(const std::function<std::optional<bool>(int command)>& state) {
    bool changed = false;
    for (int group = GetFirstTopLevel(); group; group = GetNextSibling(group))
        for (int id = GetFirstChild(group); id; id = GetNextSibling(id)) {
            auto* link = Get<CTaskButton>(id, kTaskButton);
            if (!link || !link->commandId) continue;
            if (const std::optional<bool> enabled = state(link->commandId)) changed |= SetEnabled(id, *enabled);
        }
    return changed;
}

void CTaskPane::SetColors(bool isGradient, COLORREF bg1, COLORREF bg2, bool withoutBody, const TaskColorSet& normalSet,
                          const TaskColorSet& specialSet) {
    gradient = isGradient;
    background1 = bg1;
    background2 = bg2;
    noBody = withoutBody;
    // Assigned into the existing members because objects hold pointers to them. noBody was copied
    // into each object when it was built, so a new value reaches only later ones.
    normal = normalSet;
    special = specialSet;
}

// --- layout

int CTaskPane::ItemHeight(const TaskMetrics& metrics, const CTaskObject& o, int id) const {
    switch (o.GetType()) {
    case kTaskButton: return metrics.ButtonHeight();
    case kTaskOwnerDraw: {
        const auto* source = static_cast<const CTaskOwnerDraw&>(o).source;
        return source ? source->GetHeight() : 0;
    }
    case kTaskWindow: {
        const auto* window = static_cast<const CTaskWindow&>(o).window;
        return window ? window->ClientHeight() : 0;
    }
    default: break;
    }
    const auto& group = static_cast<const CTaskGroup&>(o);
    int height = headerHeight + group.HeaderShift(headerHeight);
    if (group.expanded) {
        // One row below the last child: a header of 24 and two children of 18 make 61.
        height += 1;
        for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c)) {
            const CTaskObject* child = m_tree.GetObject(c);
            if (child->visible) height += ItemHeight(metrics, *child, c);
        }
    }
    return height;
}

void CTaskPane::Layout(const TaskMetrics& metrics, int clientWidth, int clientHeight) {
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    // One spacing lies above the first item and one follows each item: spacing 10 with heights 61
    // and 30 puts the tops at 10 and 81 and makes the total 121.
    m_total = spacing;
    // A negative margin asks for the same distance as between items.
    const int side = horizontalMargin >= 0 ? horizontalMargin : spacing;
    int y = 0;
    for (int id = GetFirstTopLevel(); id; id = m_tree.GetNextSibling(id)) {
        CTaskObject& o = *m_tree.GetObject(id);
        if (!o.visible) {
            Hide(id);
            continue;
        }
        const int height = ItemHeight(metrics, o, id);
        const RECT rect{side, spacing + y, clientWidth - side, spacing + y + height};
        y += height + spacing;
        if (o.GetType() == kTaskGroup)
            LayoutGroup(metrics, static_cast<CTaskGroup&>(o), id, rect);
        else
            LayoutItem(metrics, o, rect);
    }
    m_total += y;
    // The content may have shrunk, which would leave the old scroll position past the end.
    ClampScroll();
}

void CTaskPane::LayoutGroup(const TaskMetrics& metrics, CTaskGroup& group, int id, RECT rect) {
    const int shift = group.HeaderShift(headerHeight);
    group.layout = rect;
    group.header = {rect.left, rect.top + shift, rect.right, rect.top + shift + headerHeight};
    group.hit = {group.header.left + cornerSize, group.header.top, group.header.right - cornerSize, group.header.bottom};
    int y = headerHeight + shift;
    for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c)) {
        CTaskObject& child = *m_tree.GetObject(c);
        // SetVisible can mark a child visible inside a collapsed group, so both conditions are
        // tested.
        if (!child.visible || !group.expanded) {
            Hide(c);
            continue;
        }
        const int height = ItemHeight(metrics, child, c);
        const RECT childRect{rect.left + 1, rect.top + y, rect.right - 1, rect.top + y + height};
        y += height;
        if (child.GetType() == kTaskGroup)
            LayoutGroup(metrics, static_cast<CTaskGroup&>(child), c, childRect);
        else
            LayoutItem(metrics, child, childRect);
    }
}

void CTaskPane::LayoutItem(const TaskMetrics& metrics, CTaskObject& o, RECT rect) {
    o.layout = rect;
    o.hit = rect;
    if (o.GetType() == kTaskWindow) static_cast<CTaskWindow&>(o).shown = true;
    if (o.GetType() != kTaskButton) return;
    const auto& button = static_cast<CTaskButton&>(o);
    RECT area{rect.left + 7 + (button.indent ? 20 : 0), rect.top, rect.right - 7, rect.bottom};
    // The inner max keeps the upper bound at 0 or more: a narrow pane can make the area's width
    // negative, and std::clamp is undefined for crossed bounds.
    const int width = std::clamp(metrics.TextWidth(button.caption, false), 0, std::max(0, int(area.right - area.left)));
    const int height = std::min(metrics.TextHeight(false), int(area.bottom - area.top));
    const int top = area.top + (area.bottom - area.top - height) / 2;
    // Only the caption and icon react, not the whole row: a row from 10 to 210 with indent and a
    // 90-pixel caption is hit from 37 to 127, or from 17 with an icon.
    o.hit = {area.left - (button.image ? 20 : 0), top, area.left + width, top + height};
}

// Leaves the visible flags alone, so a later layout can show the items again.
void CTaskPane::Hide(int id) {
    // A hidden group's items are hidden with it, down to embedded windows.
    CTaskObject& o = *m_tree.GetObject(id);
    if (o.GetType() == kTaskWindow) static_cast<CTaskWindow&>(o).shown = false;
    for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c)) Hide(c);
}

// Content 500 high in a client height of 300 can scroll to 200; content that fits stays at 0.
void CTaskPane::ClampScroll() { m_scroll = std::clamp(m_scroll, 0, std::max(0, m_total - m_clientHeight)); }

// Returns the distance moved after clamping, which is 0 for a step beyond either end.
int CTaskPane::Scroll(TaskScroll how, int trackPosition) {
    const int before = ScrollPosition();
    switch (how) {
    case TaskScroll::LineUp: m_scroll -= kLineStep; break;
    case TaskScroll::LineDown: m_scroll += kLineStep; break;
    case TaskScroll::PageUp: m_scroll -= m_clientHeight; break;
    case TaskScroll::PageDown: m_scroll += m_clientHeight; break;
    case TaskScroll::Track: m_scroll = trackPosition; break;
    }
    ClampScroll();
    return ScrollPosition() - before;
}

// --- input

int CTaskPane::HitTest(int x, int y) const {
    // Turns client coordinates into those of the layout, which ignores scrolling.
    y += ScrollPosition();
    for (int id = GetFirstTopLevel(); id; id = m_tree.GetNextSibling(id)) {
        const CTaskObject& o = *m_tree.GetObject(id);
        if (!o.visible) continue;
        if (o.HitTest(x, y)) return id;
        // The search goes two levels deep: top-level items and their direct children. The expanded
        // test matters because children of a collapsed group keep the rectangles of an earlier
        // layout.
        if (o.GetType() == kTaskGroup && static_cast<const CTaskGroup&>(o).expanded)
            for (int c = m_tree.GetFirstChild(id); c; c = m_tree.GetNextSibling(c))
                if (m_tree.GetObject(c)->HitTest(x, y)) return c;
    }
    return kNoItem;
}

bool CTaskPane::MouseMove(int x, int y) {
    const int hit = HitTest(x, y);
    // True is returned only when the hot item changes, so moves within one item need no repaint.
    if (hit == hotItem) return false;
    if (CTaskObject* old = GetObject(hotItem)) old->state &= ~CTaskObject::kHot;
    hotItem = hit;
    if (CTaskObject* hot = GetObject(hotItem)) hot->state |= CTaskObject::kHot;
    return true;
}

bool CTaskPane::ButtonDown(int x, int y) {
    MouseMove(x, y);  // a click without a move first still finds its item
    pressedItem = hotItem;
    if (!IsEnabled(pressedItem)) return false;
    SetFocusTo(hotItem);
    return true;
}

std::optional<int> CTaskPane::ButtonUp() {
    const int pressed = pressedItem;
    pressedItem = kNoItem;
    // Fires only if the pointer is still on the pressed item, judged by hotItem from the latest
    // MouseMove. If neither names an item, Execute finds no object and returns nothing.
    return pressed == hotItem ? Execute(pressed) : std::nullopt;
}

bool CTaskPane::MouseLeave() {
    // Leaving takes the focus away along with the hot state, while pressedItem is kept.
    for (int* item : {&hotItem, &focusedItem}) {
        if (CTaskObject* o = GetObject(*item)) o->state &= ~(CTaskObject::kHot | CTaskObject::kFocused);
        *item = kNoItem;
    }
    return true;
}

void CTaskPane::FocusGained() {
    if (focusedItem == kNoItem && GetFirstTopLevel()) focusedItem = GetFirstTopLevel();
}

// Only a button yields a command id. An empty result can also mean that a group was toggled, after
// which a new layout is due.
std::optional<int> CTaskPane::Execute(int id) {
    CTaskObject* o = GetObject(id);
    if (!o || !o->enabled || !o->visible) return std::nullopt;
    if (o->GetType() == kTaskButton) return o->commandId;
    if (o->GetType() == kTaskGroup && static_cast<CTaskGroup*>(o)->collapsible)
        Expand(id, !static_cast<CTaskGroup*>(o)->expanded);
    return std::nullopt;
}

bool CTaskPane::WantsHandCursor() const {
    const CTaskObject* o = GetObject(hotItem);
    if (!o) return false;
    return o->GetType() == kTaskButton || (o->GetType() == kTaskGroup && static_cast<const CTaskGroup*>(o)->collapsible);
}

// --- keyboard

bool CTaskPane::CanTakeFocus(int id) const {
    const CTaskObject* o = GetObject(id);
    return o && o->visible && o->enabled && o->CanFocus();
}

int CTaskPane::NextFocusable(int id, int step) const {
    // Starts beyond id itself and does not wrap; 0 means nothing focusable is left in that
    // direction.
    for (int s = step > 0 ? m_tree.GetNextSibling(id) : m_tree.GetPrevSibling(id); s;
         s = step > 0 ? m_tree.GetNextSibling(s) : m_tree.GetPrevSibling(s))
        if (CanTakeFocus(s)) return s;
    return 0;
}

bool CTaskPane::EnterGroup(int group, bool first) {
    // IsExpanded is false for anything but a group, so a top-level button is turned down here and
    // the focus stays put.
    if (!IsVisible(group) || !IsEnabled(group) || !IsExpanded(group)) return false;
    const int edge = first ? m_tree.GetFirstChild(group) : m_tree.GetLastChild(group);
    const int target = CanTakeFocus(edge) ? edge : NextFocusable(edge, first ? 1 : -1);
    if (!target) return false;
    SetFocusTo(target);
    return true;
}

void CTaskPane::SetFocusTo(int id) {
    // The old flag has to go before focusedItem is overwritten, since that is where the old item
    // is remembered.
    if (CTaskObject* old = GetObject(focusedItem)) old->state &= ~CTaskObject::kFocused;
    focusedItem = id;
    if (CTaskObject* o = GetObject(focusedItem)) o->state |= CTaskObject::kFocused;
}

std::optional<int> CTaskPane::Key(TaskKey key, bool& handled) {
    const int focused = focusedItem;
    // Tells that some item has the focus, not that the key had an effect.
    handled = GetObject(focused) != nullptr;
    if (!handled) return std::nullopt;
    const bool topLevel = IsTopLevel(focused);
    const int group = topLevel ? focused : m_tree.GetParent(focused);
    // Starts from the group even when a child has the focus, so Tab on a child leaves the group
    // instead of walking through it.
    auto focusNextTop = [&](bool wrap) {
        if (const int next = NextFocusable(group, 1)) SetFocusTo(next);
        else if (wrap) SetFocusTo(GetFirstTopLevel());
    };
    switch (key) {
    case TaskKey::Enter: return Execute(focused);
    case TaskKey::Tab:
        if (!topLevel || !EnterGroup(focused, true)) focusNextTop(true);
        break;
    case TaskKey::ShiftTab:
        if (topLevel) {
            if (const int prev = NextFocusable(focused, -1)) SetFocusTo(prev);
            // Goes on into the previous group's last focusable item. With no previous item
            // focusedItem is unchanged, so the same group is entered from its end.
            EnterGroup(focusedItem, false);
        } else {
            SetFocusTo(group);
        }
        break;
    case TaskKey::Down:
        // From the top level Down only goes inside, so a collapsed or empty group keeps the focus.
        // After the last focusable child it moves to the next top-level item, without wrapping to
        // the first.
        if (topLevel) EnterGroup(focused, true);
        else if (const int next = NextFocusable(focused, 1)) SetFocusTo(next);
        else focusNextTop(false);
        break;
    case TaskKey::Up:
        if (topLevel) {
            if (const int prev = NextFocusable(focused, -1)) {
                SetFocusTo(prev);
                EnterGroup(prev, false);
            }
        } else if (const int prev = NextFocusable(focused, -1)) {
            SetFocusTo(prev);
        } else {
            // From the first focusable child Up returns to the group itself.
            SetFocusTo(group);
        }
        break;
    }
    return std::nullopt;
}
