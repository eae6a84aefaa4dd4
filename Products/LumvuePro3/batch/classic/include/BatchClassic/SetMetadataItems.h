// The field items of the set-metadata operation, without windows: one per field the operation can
// write. An item holds the value the user entered, computes what one file gets (the preview's
// cell) and writes it (the run), loads and saves itself in a value set, exchanges its value with
// its control on a tab of the main page, and builds and answers its pop-up menu. The controls and
// menus are reached through the small seams below, which the window side implements.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/SetMetadataStore.h"
#include "Data/MetadataValue.h"
#include "Data/Tree.h"

class CCategoryTree;
class CDataManager;
class CMultiValueOwner;
class MetadataField;
class MetadataWriteContext;
class RegistryKey;

namespace BatchSetMetadata {

// Texts of the items and their controls.
constexpr uint32_t kTextComboUnchanged = 4224;
constexpr uint32_t kTextComboClear = 4048;
constexpr uint32_t kTextFieldReference = 4219;

// Commands of the pop-up menus: the text menu (recent texts 4000 up, stored texts 4010 up, the
// lookup values 4430 up, insert fields, edit stored texts) and the field menu (own value, a source
// field 4030 up).
constexpr int kCommandEditStoredTexts = 32768;
constexpr int kCommandInsertFields = 32769;
constexpr int kCommandOwnValue = 32772;
constexpr int kFirstFieldCommand = 4030, kLastFieldCommand = 4429;
constexpr int kFirstLookupCommand = 4430, kLastLookupCommand = 4829;

// ---- the seams of the controls ----

// What every control of a field shows beside its value: the reference label, an edit that takes
// the control's place while the value is another field.
class IFieldControl {
public:
    virtual ~IFieldControl() = default;
    // Hides the control and shows "<4219> : <field name>" in the label (nothing without one).
    virtual void ShowFieldReference(const std::wstring& fieldName, bool focus) = 0;
    // The label's text while it is shown, else empty.
    virtual std::wstring GetReferenceText() const = 0;
};

class IFieldEdit : public IFieldControl {
public:
    virtual void ShowValue(const std::wstring& text, bool focus) = 0;
    virtual std::wstring GetText() const = 0;
    // The plain exchange: sets the text without showing or hiding anything.
    virtual void SetText(const std::wstring& text) = 0;
    // Replaces the selection (the caret when none), without undo.
    virtual void ReplaceSelection(const std::wstring& text) = 0;
};

class IFieldCombo : public IFieldControl {
public:
    virtual void ShowValue(int index, bool focus) = 0;
    // The selected entry (GetValue of the combo box, named apart from the toolkit's text).
    virtual int GetSelectedIndex() const = 0;
    virtual bool IsEmpty() const = 0;
    // Appends the entries and makes the drop-down tall enough for all of them.
    virtual void SetEntries(const std::vector<std::wstring>& texts) = 0;
};

class IFieldDate : public IFieldControl {
public:
    // `time`: a local wall-clock time in the shape of a FILETIME.
    virtual void ShowValue(uint64_t time, bool hasValue, bool focus) = 0;
    // False when the control shows no value; `time` is then left as it was.
    virtual bool GetValue(uint64_t& time) const = 0;
};

// The controls of one tab, found by id.
class IFieldControls {
public:
    virtual ~IFieldControls() = default;
    virtual IFieldEdit* FindEdit(int controlID) = 0;
    virtual IFieldCombo* FindCombo(int controlID) = 0;
    virtual IFieldDate* FindDate(int controlID) = 0;
};

// A tab's data exchange: saving reads the controls into the items, loading shows the items.
class IFieldExchange : public IFieldControls {
public:
    virtual bool IsSaving() const = 0;
};

// ---- pop-up menus ----

// One entry of a list of a pop-up menu.
struct MenuEntry {
    int command = 0;
    std::wstring text;
    int64_t id = 0;  // the lookup value's or the field's ID behind the command
};

// The text menu: its three lists (the lookup values only for multi-value items).
struct TextMenu {
    std::vector<MenuEntry> recent, stored, lookup;
    bool hasLookup = false;  // false: the lookup position and the separator after it are gone
};

// The field menu: the offered fields, one flat list, and whether "own value" is enabled.
struct FieldMenu {
    std::vector<MenuEntry> fields;
    bool ownValueEnabled = false;
};

// Commands map to the entries they were made for; a command no entry has gives null.
const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, int command);

// What the window side does for a menu: show it at the point it was given and answer the chosen
// command (0 for none), and open the dialogs the menus lead to.
class IMenuHost : public IFieldControls {
public:
    virtual int TrackTextMenu(const TextMenu& menu) = 0;
    virtual int TrackFieldMenu(const FieldMenu& menu) = 0;
    // The multiple-property picker; false when cancelled, else the picked (group, field) pairs.
    virtual bool PickFields(std::vector<int32_t>& groups, std::vector<int32_t>& fields) = 0;
    virtual void EditStoredTexts(ITextList& texts) = 0;
};

// The field IDs a choice item never offers as its source.
const std::vector<int32_t>& ComboMenuExclusions();
// Whether the field menu offers the field: not excluded, and of one of the kinds.
bool IsFieldOffered(const MetadataField& field, const std::vector<int32_t>& exclusions,
                    const std::vector<int32_t>& kinds);
// Appends the offered fields of `node` and of its children, texts "path : group : field", each a
// next command from 4030 (none past 4429).
void AddFieldMenuEntries(std::vector<MenuEntry>& entries, const CTree::Node* node,
                         const std::vector<int32_t>& exclusions, const std::vector<int32_t>& kinds,
                         const std::wstring& path);

// ---- choice fields ----

// The count of real choices of a choice field: rating 6, IPTC urgency 8, category 17, object
// cycle 3; -1 for any other field. Index N leaves the field as it is, N+1 clears it.
int ComboSpecialIndex(int32_t fieldID);
bool IsComboSpecialIndex(int index, int32_t fieldID);
// The combo box's texts: the lookup items, then "unchanged" and "clear"; false (none) when the
// catalog refused the list.
bool ComboEntries(int32_t fieldID, CDataManager* manager, std::vector<std::wstring>& texts);

// Splits at the separators, skips empty parts and those equal (with case) to one already taken,
// and joins them with ", ".
void NormalizeList(std::wstring& out, const std::wstring& text, const std::wstring& separators);

// The text of a number field read as the leading digits (after blanks and a sign, as _wtoi
// reads); 0 without digits, false when the number does not fit 32 bits.
bool ParseLeadingInteger(const std::wstring& text, int32_t& value);

// What Apply reports beside its answer: the value was cut to the maximum length, or it was not
// written because it is no valid value (the run's log line then in `invalidLine`).
struct ApplyNotes {
    int truncated = 0;
    std::wstring invalidLine;
};

// ---- the items ----

class CItem : public ISetMetadataValueItem {
public:
    CItem(int32_t group, int32_t fieldID, int tabID, int controlID, std::wstring settingName, CDataManager* manager);
    ~CItem() override = default;

    // Writes the item's value for the context's file; false when it could not be written.
    virtual bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) = 0;
    void Load(const RegistryKey& set) override = 0;
    void Save(RegistryKey& set) override = 0;
    virtual void Reset() = 0;
    // False when the tab is not the item's.
    virtual bool Exchange(int tabID, IFieldExchange& exchange) = 0;
    // What the preview's cell shows for the context's file.
    virtual void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) = 0;
    void SaveTextLists(RegistryKey&, RegistryKey&, bool) override {}
    virtual std::wstring GetDisplayName() const;
    virtual bool OwnsControl(int controlID) const { return controlID == m_controlID; }
    virtual bool ShowPopupMenu(IMenuHost&) { return false; }
    virtual int GetMaxLength() const { return -1; }

    int32_t GetGroup() const { return m_group; }
    int32_t GetFieldID() const { return m_fieldID; }
    int GetTabID() const { return m_tabID; }
    int GetControlID() const { return m_controlID; }
    const std::wstring& GetSettingName() const { return m_settingName; }
    const MetadataField* GetField() const;

protected:
    // The field menu over the fields of `kinds`: false when nothing was chosen, else the new
    // source field in `source` (-1: the item's own value).
    bool ChooseSourceField(IMenuHost& host, int32_t& source, const std::vector<int32_t>& kinds, bool comboExclusions);
    // The field's display name (empty for a slot without a field).
    std::wstring FieldName(int32_t fieldID) const;
    // The current value of another field of the context's file.
    static bool SourceValue(MetadataWriteContext& context, int32_t fieldID, MetadataValue& value);

    int32_t m_group;
    int32_t m_fieldID;
    int m_tabID;
    int m_controlID;
    std::wstring m_settingName;
    CDataManager* m_manager;
};

// Free text, with its recently used and stored texts.
class CStringItem : public CItem, public ITextList {
public:
    CStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey, int32_t group, int32_t fieldID,
                int tabID, int controlID, std::wstring settingName, std::wstring defaultValue, CDataManager* manager,
                int maxLength = -1);

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void Load(const RegistryKey& set) override;
    void Save(RegistryKey& set) override;
    void Reset() override { m_value = m_defaultValue; }
    bool Exchange(int tabID, IFieldExchange& exchange) override;
    void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) override;
    void SaveTextLists(RegistryKey& recentKey, RegistryKey& storedKey, bool cancelled) override;
    bool ShowPopupMenu(IMenuHost& host) override;
    int GetMaxLength() const override { return m_maxLength; }

    // The lists of the text menu, and the commands only some kinds answer.
    virtual bool FillRecentMenu(TextMenu& menu) const;
    virtual bool FillStoredMenu(TextMenu& menu) const;
    virtual void PrepareMenu(TextMenu& menu);
    virtual bool OnMenuCommand(int command, const TextMenu& menu, IFieldEdit& control);
    virtual void NormalizeList(std::wstring& out, const std::wstring& text, const std::wstring& separators) const;

    int GetMaxCount() const override { return m_lists.GetMaxCount(); }
    void CopyTexts(std::vector<std::wstring>& texts) const override { m_lists.CopyTexts(texts); }
    int AddText(const std::wstring& text) override { return m_lists.AddText(text); }
    void RemoveText(const std::wstring& text) override { m_lists.RemoveText(text); }

    const std::wstring& GetValue() const { return m_value; }
    void SetValue(std::wstring value) { m_value = std::move(value); }
    CTextLists& Lists() { return m_lists; }

protected:
    static bool IsUnchangedMark(const std::wstring& value);
    // The value after the sequence numbers, its stars and its tokens.
    std::wstring Expanded(MetadataWriteContext& context, const CSequenceHandler& sequence) const;

    int m_maxLength;
    std::wstring m_value;
    std::wstring m_defaultValue;
    CTextLists m_lists;
};

// An integer field entered as text, or taken from another field.
class CNumericStringItem : public CStringItem {
public:
    CNumericStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey, int32_t group, int32_t fieldID,
                       int tabID, int controlID, int referenceLabelID, std::wstring settingName,
                       std::wstring defaultValue, CDataManager* manager);

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void Load(const RegistryKey& set) override;
    void Save(RegistryKey& set) override;
    void Reset() override;
    bool Exchange(int tabID, IFieldExchange& exchange) override;
    void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) override;
    bool OwnsControl(int controlID) const override { return CItem::OwnsControl(controlID) || controlID == m_labelID; }
    bool ShowPopupMenu(IMenuHost& host) override;
    int GetMaxLength() const override { return -1; }

    int32_t GetSourceField() const { return m_sourceField; }
    void SetSourceField(int32_t field) { m_sourceField = field; }

private:
    // The own value, or the source field's reference.
    void Show(IFieldEdit& edit, bool focus) const;

    int m_labelID;
    int32_t m_sourceField = -1;
};

// A lookup-list field of several values.
class CMultiValueStringItem : public CStringItem {
public:
    CMultiValueStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey, int32_t group, int32_t fieldID,
                          int tabID, int controlID, std::wstring settingName, std::wstring defaultValue,
                          CDataManager* manager);

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) override;
    int GetMaxLength() const override { return -1; }
    void PrepareMenu(TextMenu& menu) override;
    bool OnMenuCommand(int command, const TextMenu& menu, IFieldEdit& control) override;
    void NormalizeList(std::wstring& out, const std::wstring& text, const std::wstring& separators) const override;
};

// The catalog's categories.
class CCategoryItem : public CMultiValueStringItem {
public:
    using CMultiValueStringItem::CMultiValueStringItem;

    // The tree categories are found in and made at (the run's; not owned).
    void SetCategoryTree(CCategoryTree* tree) { m_tree = tree; }

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void PrepareMenu(TextMenu& menu) override { CStringItem::PrepareMenu(menu); }
    bool OnMenuCommand(int, const TextMenu&, IFieldEdit&) override { return false; }

private:
    CCategoryTree* m_tree = nullptr;
};

// An item whose value may be another field of the file, shown by a reference label.
class CSourcedItem : public CItem {
public:
    CSourcedItem(int32_t group, int32_t fieldID, int tabID, int controlID, int referenceLabelID,
                 std::wstring settingName, CDataManager* manager)
        : CItem(group, fieldID, tabID, controlID, std::move(settingName), manager), m_labelID(referenceLabelID) {}

    bool OwnsControl(int controlID) const override { return CItem::OwnsControl(controlID) || controlID == m_labelID; }
    int32_t GetSourceField() const { return m_sourceField; }
    void SetSourceField(int32_t field) { m_sourceField = field; }

protected:
    int m_labelID;
    int32_t m_sourceField = -1;
};

// A date and time, or another date field of the file.
class CDateItem : public CSourcedItem {
public:
    CDateItem(int32_t group, int32_t fieldID, int tabID, int controlID, int referenceLabelID, std::wstring settingName,
              uint64_t defaultValue, CDataManager* manager);

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void Load(const RegistryKey& set) override;
    void Save(RegistryKey& set) override;
    void Reset() override;
    bool Exchange(int tabID, IFieldExchange& exchange) override;
    void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) override;
    bool ShowPopupMenu(IMenuHost& host) override;

    bool IsEnabled() const { return m_enabled != 0; }
    uint64_t GetValue() const { return m_value; }
    void SetValue(uint64_t value, bool enabled) { m_value = value, m_enabled = enabled; }

private:
    void Show(IFieldDate& date, bool focus) const;

    int m_enabled = 0;
    uint64_t m_value;
    uint64_t m_defaultValue;
    uint64_t m_shownValue = 0;
    std::wstring m_shownText;  // m_shownValue in the short date and time
};

// A field of a fixed list of choices, or the choice another field of the file makes.
class CComboItem : public CSourcedItem {
public:
    CComboItem(int32_t group, int32_t fieldID, int tabID, int controlID, int referenceLabelID, std::wstring settingName,
               int defaultIndex, CDataManager* manager);

    bool Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) override;
    void Load(const RegistryKey& set) override;
    void Save(RegistryKey& set) override;
    void Reset() override;
    bool Exchange(int tabID, IFieldExchange& exchange) override;
    void FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) override;
    bool ShowPopupMenu(IMenuHost& host) override;

    int GetSelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int index) { m_selected = index; }

    // What one file gets: nothing (unchanged), a clear, or the lookup item at `index` (for the
    // rating target the rating `index`); false when the target's list could not be read.
    struct Choice {
        enum Kind { Unchanged, Clear, Item } kind = Unchanged;
        int index = 0;
    };
    bool ResolveChoice(MetadataWriteContext& context, Choice& choice, std::vector<CDBLookupListItemRec>& items) const;

private:
    bool TargetItems(std::vector<CDBLookupListItemRec>& items) const;
    void Show(IFieldCombo& combo, bool focus) const;

    int m_selected;
    int m_defaultIndex;
};

}  // namespace BatchSetMetadata
