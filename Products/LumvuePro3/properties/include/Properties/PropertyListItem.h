// The rows of the property list: a plain row and its kinds (header, date, check box, single
// lookup list, multi-line), and the collection that owns them. Rows draw on a canvas seam so
// that their layout and hit testing need no window; the list's window supplies the canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Properties/MultiValueOwner.h"
#include "Win/WinTypes.h"

// How a cell's text is laid out; every style cuts the text with "..." where it does not fit.
enum class PropertyTextStyle {
    kSingleLineBottom,  // one line at the cell's bottom
    kSingleLineTop,     // one line at the cell's top (a multi-line row's label)
    kWrapped,           // broken at words, from the top
    kSingleLineCentred, // one line, centred vertically (header labels)
};

class IPropertyTextMeasure {
public:
    virtual ~IPropertyTextMeasure() = default;
    // Width of `text` in the bold font or the normal GUI font.
    virtual int MeasureText(const std::wstring& text, bool bold) = 0;
};

class IPropertyCanvas : public IPropertyTextMeasure {
public:
    virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
    virtual void DrawText(const std::wstring& text, const RECT& rect, PropertyTextStyle style, bool bold,
                          COLORREF colour) = 0;
    // A rectangle outlined in `pen` and filled with `brush`, right and bottom exclusive.
    virtual void Rectangle(const RECT& rect, COLORREF pen, COLORREF brush) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, COLORREF colour) = 0;
    virtual void FocusRect(const RECT& rect) = 0;
};

// Hit codes of a point against a row.
enum PropertyHit { kHitHeader = 0, kHitLabel = 1, kHitValue = 2, kHitNone = 3 };
// How a row's value is edited.
enum PropertyEditKind { kEditText = 0, kEditDate = 1, kEditLookupList = 2, kEditCheckBox = 3 };

class CPropertyListItem : public CMultiValueOwner {
public:
    CPropertyListItem(CPropertyListItem* parent, int32_t fieldIndex, std::wstring label, std::wstring value,
                      bool editable, bool numeric, int groupID, int textLimit);
    ~CPropertyListItem() override = default;

    bool IsValueUnused(CDataManager* manager, int64_t itemID) override;
    // Draws the cells in `rect` (document coordinates) and stores them; false when hidden.
    virtual bool Draw(IPropertyCanvas& canvas, const RECT& rect, int labelWidth);
    virtual bool IsHeader() const { return false; }
    virtual bool IsCollapsed() const { return false; }
    virtual bool IsHidden() const { return m_parent && m_parent->IsCollapsed(); }
    virtual void ToggleCollapsed() {}
    // The point plus the scroll offset against the stored cells.
    virtual PropertyHit HitTest(int x, int y, int scrollOffset) const;
    virtual PropertyEditKind GetEditKind() const { return kEditText; }
    virtual std::wstring GetValueText() const { return m_value; }
    virtual void SetDate(SYSTEMTIME) {}
    virtual void GetDate(SYSTEMTIME&) const {}
    virtual int GetLineCount() const { return 1; }
    virtual void GetLookupItems(std::vector<CDBLookupListItemRec>&) const {}
    virtual void SetLookupItems(std::vector<CDBLookupListItemRec>) {}
    virtual bool IsMultiValue() const { return false; }

    // Stores the cells a draw into `rect` gives without drawing (rows outside the painted lines).
    virtual void Layout(const RECT& rect, int labelWidth);

    const std::wstring& GetLabel() const { return m_label; }
    void SetValueText(std::wstring value) { m_value = std::move(value); }
    bool IsEditable() const { return m_editable; }
    bool IsNumeric() const { return m_numeric; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool on) { m_selected = on; }
    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool on) { m_highlighted = on; }
    int GetGroupID() const { return m_groupID; }
    int GetTextLimit() const { return m_textLimit; }
    CPropertyListItem* GetParentHeader() const { return m_parent; }
    // The cells moved up by `scrollOffset` (client coordinates).
    RECT GetLabelRect(int scrollOffset = 0) const;
    RECT GetValueRect(int scrollOffset = 0) const;

protected:
    std::wstring m_label;
    std::wstring m_value;
    bool m_editable;
    bool m_numeric;
    CPropertyListItem* m_parent;
    RECT m_labelCell{};
    RECT m_valueCell{};
    bool m_selected = false;
    bool m_highlighted = false;
    int m_groupID;
    int m_textLimit;
};

class CPropertyListItemHeader : public CPropertyListItem {
public:
    CPropertyListItemHeader(std::wstring label, int groupID);

    bool Draw(IPropertyCanvas& canvas, const RECT& rect, int labelWidth) override;
    bool IsHeader() const override { return true; }
    bool IsCollapsed() const override { return m_collapsed; }
    bool IsHidden() const override { return false; }
    void ToggleCollapsed() override { m_collapsed = !m_collapsed; }
    PropertyHit HitTest(int x, int y, int scrollOffset) const override;
    void Layout(const RECT& rect, int labelWidth) override;

private:
    bool m_collapsed = false;
};

class CPropertyListItemMultiline : public CPropertyListItem {
public:
    CPropertyListItemMultiline(CPropertyListItem* parent, int groupID, int32_t fieldIndex, std::wstring label,
                               std::wstring value, bool editable, bool multiValue, int textLimit);
    int GetLineCount() const override { return 3; }
    bool IsMultiValue() const override { return m_multiValue; }

private:
    bool m_multiValue;
};

class CPropertyListItemDate : public CPropertyListItem {
public:
    CPropertyListItemDate(CPropertyListItem* parent, int groupID, int32_t fieldIndex, std::wstring label,
                          SYSTEMTIME date, bool editable);
    PropertyEditKind GetEditKind() const override { return kEditDate; }
    // The date and time in the user's patterns; empty for a date that is not valid (all zero).
    std::wstring GetValueText() const override;
    void SetDate(SYSTEMTIME date) override { m_date = date; }
    void GetDate(SYSTEMTIME& date) const override { date = m_date; }

private:
    SYSTEMTIME m_date;
};

class CPropertyListItemSingleLookupList : public CPropertyListItem {
public:
    CPropertyListItemSingleLookupList(CPropertyListItem* parent, int groupID, int32_t fieldIndex, std::wstring label,
                                      std::wstring value, bool editable);
    PropertyEditKind GetEditKind() const override { return kEditLookupList; }
    void GetLookupItems(std::vector<CDBLookupListItemRec>& items) const override { items = m_lookupItems; }
    void SetLookupItems(std::vector<CDBLookupListItemRec> items) override { m_lookupItems = std::move(items); }

private:
    std::vector<CDBLookupListItemRec> m_lookupItems;
};

class CPropertyListItemCheckBox : public CPropertyListItem {
public:
    CPropertyListItemCheckBox(CPropertyListItem* parent, int groupID, int32_t fieldIndex, std::wstring label,
                              std::wstring value, bool editable);
    PropertyEditKind GetEditKind() const override { return kEditCheckBox; }
};

// The rows in display order; owns every row added.
class CPropertyItemArray {
public:
    CPropertyItemArray() = default;
    CPropertyItemArray(const CPropertyItemArray&) = delete;
    CPropertyItemArray& operator=(const CPropertyItemArray&) = delete;

    int GetCount() const { return int(m_items.size()); }
    CPropertyListItem* GetItem(int index) const;
    void AddItem(CPropertyListItem* item) { m_items.emplace_back(item); }
    int IndexOf(const CPropertyListItem* item) const;
    void SelectOnly(int index);
    void Highlight(const CPropertyListItem* item);
    void DeleteAllItems() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CPropertyListItem>> m_items;
};
