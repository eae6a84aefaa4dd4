// The set-metadata operation: chosen catalog, EXIF and IPTC values written into many files at
// once, each file with its own sequence number and its own field references. The field items
// hold the values (one per row of the field table), the value sets keep them between runs, and
// the run writes every file in place: each field through its item and a write context, the
// file's metadata once with all its changed fields. The wizard that shows it all lives on the
// window side and is handed to Run.
// User-interface thread only; questions go through IBatchQuestions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassic/SetMetadataFields.h"
#include "BatchClassic/SetMetadataItems.h"
#include "BatchClassic/SetMetadataStore.h"
#include "Options/BrowserOptions.h"
#include "Options/OptionsPtr.h"

class CCategoryTree;

// Texts of the operation.
constexpr uint32_t kTextSetMetadataCut = 4042;
constexpr uint32_t kTextSetMetadataAskReadOnly = 4123;
constexpr uint32_t kTextSetMetadataReadOnlyCaption = 4136;
constexpr uint32_t kTextSetMetadataCaption = 4207;
constexpr uint32_t kTextSetMetadataFailed = 4210;

class CBatchSetMetadata : public CBatchOperation {
public:
    using CItem = BatchSetMetadata::CItem;

    // The main page's field list, as the operation fills and reads it.
    class IFieldList {
    public:
        virtual ~IFieldList() = default;
        virtual void Append(const std::wstring& text, CItem* item) = 0;
        virtual int GetCount() const = 0;
        virtual CItem* GetItem(int index) const = 0;
        // -1: none.
        virtual int GetSelection() const = 0;
        virtual void Select(int index) = 0;
        // Makes the drop-down wide and tall enough for every entry.
        virtual void FitToEntries() = 0;
    };

    // Called with step 0 and the text of the file being written (empty between checks), and
    // with step 1 when a file is done; false stops the run.
    using ProgressFunction = bool (*)(void* data, const std::wstring& text, int step);
    // Shows the wizard over the operation; true when it ended with Finish.
    using Sheet = std::function<bool(CBatchSetMetadata&)>;

    enum ExecuteResult : int { kDone = 0, kRefused = 1, kCancelled = 2, kDoneWithLog = 4 };

    // `categoriesCreated` (the caller's, not owned) is set to 1 when the run made a category.
    CBatchSetMetadata(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                      CDirRefTable* removedItems, int* categoriesCreated, const std::wstring& helpFileName,
                      bool includeIptc);
    ~CBatchSetMetadata() override;

    // Loads "LastUsed", shows `sheet` and saves by how it ended: the values after Finish with
    // SaveAsDefault set, SaveAsDefault itself after every end.
    bool Run(const std::wstring& registryKeyPath, const std::wstring& defaultFolder, CDirRefTable* items,
             const Sheet& sheet);
    // Writes "Version" 1.0 when missing (else keeps it in StoredVersion), builds the items and
    // loads "LastUsed".
    void Initialize(const std::wstring& registryKeyPath);
    // The rows of the field table, each added at the front: the list holds the last row first.
    void BuildFieldItems();

    // ---- value sets and templates (the store's, over the items in list order) ----
    void LoadValueSet(const std::wstring& setName) { Store.LoadValueSet(setName); }
    void SaveValueSet(const std::wstring& setName, bool optionsOnly) { Store.SaveValueSet(setName, optionsOnly); }
    void LoadLastUsed() { Store.LoadLastUsed(); }
    void SaveState(bool optionsOnly, bool cancelled) { Store.SaveState(optionsOnly, cancelled); }
    int SaveTemplate(const std::wstring& name, bool overwrite) { return Store.SaveTemplate(name, overwrite); }
    int LoadTemplate(const std::wstring& name) { return Store.LoadTemplate(name); }
    int DeleteTemplate(const std::wstring& name) { return Store.DeleteTemplate(name); }
    bool TemplateExists(const std::wstring& name) const { return Store.TemplateExists(name); }
    void GetTemplateNames(std::vector<std::wstring>& names) const { Store.GetTemplateNames(names); }

    // ---- the main page ----
    void ExchangeItems(int tabID, BatchSetMetadata::IFieldExchange& exchange);
    void FillFieldList(IFieldList& list);
    void SelectFieldByControl(IFieldList& list, int controlID);
    CItem* FindItemByControl(int controlID) const;
    // The item's pop-up menu; false when no item owns the control.
    bool ShowFieldMenu(int controlID, BatchSetMetadata::IMenuHost& host);
    void ResetAll();
    // A cell of the preview: the file name in column 0, else what `field` writes into the row's
    // file (the same counter the run gives it).
    std::wstring GetPreviewText(int row, int column, CItem* field);

    // Whether every file's counter fits an int (StartAtNumbers + index).
    bool CountersFit() const;
    // The tree the categories are found in and made at (the frame's; not owned).
    void SetCategoryTree(CCategoryTree* tree) { m_categoryTree = tree; }

    // The run: see ExecuteResult.
    int Execute(void* parent, ProgressFunction progress, void* progressData);

    const std::vector<std::unique_ptr<CItem>>& GetFieldItems() const { return FieldItems; }

    // The options and the value sets; the options start defined once a set is loaded.
    BatchSetMetadataStore Store{L""};
    std::wstring RegistryKeyPath;
    // The field items, the last row of the table first.
    std::vector<std::unique_ptr<CItem>> FieldItems;
    std::wstring StoredVersion;
    int* CategoriesCreated;
    bool IncludeIptc;

private:
    OptionsPtr<CBrowserOptions> BrowserOptions() const;

    CCategoryTree* m_categoryTree = nullptr;
};
