// The rules of the import's rename-templates editor without its window: the working copy of the
// templates that the editor changes until OK, the check of a new template's name, the preview of
// the name a template gives a sample file, and which built-in templates OK must save under a new
// name. Built-in templates are never changed or removed: a change to one is kept under another
// name, and the built-in name gets its own text back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Options/AcquireOptions.h"

class COptions;

// Refusals of a new template's name: 21507 an empty name, 21506 a name already used.
inline constexpr unsigned kRenameTemplateEmptyNameText = 21507, kRenameTemplateNameUsedText = 21506;

// 0 when `name`, trimmed, may name a new template; else the refusal's string id. Names are
// identities: only an exact match with one of `used` refuses.
unsigned CheckRenameTemplateName(const std::wstring& name, const std::vector<std::wstring>& used);
// The name without the white space around it.
std::wstring TrimRenameTemplateName(const std::wstring& name);

// The import's renamer of one file: 1 with `out` the new name without extension, 0 (out as it
// was) when it cannot name the file.
using RenameTemplateBuilder =
    std::function<int(const DirEntryRefCountPtr& item, const std::wstring& renameTemplate, int counter, std::wstring& out)>;
// The renamer the import applies (BuildImportFileName over the options).
RenameTemplateBuilder ImportRenameTemplateBuilder(COptions* options);

// The sample's new name under `templ`, its extension appended: a sound or a film keeps its own
// name when the template skips them, else the renamer names it with the counter 1. False, and
// `preview` as it was, without a sample or when the renamer fails. The file is never touched.
bool PreviewRenameTemplate(const DirEntryRefCountPtr& sample, const TRenameTemplate& templ,
                           const RenameTemplateBuilder& builder, std::wstring& preview);

class CRenameTemplateSet {
public:
    // `current` becomes the working copy; `builtIn` is kept to tell and restore the built-in ones.
    CRenameTemplateSet(RenameTemplateMap current, RenameTemplateMap builtIn);

    const RenameTemplateMap& GetTemplates() const { return m_templates; }
    std::vector<std::wstring> GetNames() const;
    const TRenameTemplate* Find(const std::wstring& name) const;
    // A built-in template of that name with a text: it cannot be deleted.
    bool IsBuiltIn(const std::wstring& name) const;

    // The editor's text and switch for the template; false when there is none of that name.
    bool Update(const std::wstring& name, const std::wstring& text, bool skipVideo);
    // A new template (version 1, empty, skipping sounds and films) under the trimmed name;
    // false, nothing added, when CheckRenameTemplateName refuses the name.
    bool Add(const std::wstring& name);
    // False, nothing removed, for a built-in or an unknown name.
    bool Remove(const std::wstring& name);

    // The built-in templates whose working text differs from the built-in one and is not empty,
    // in name order: OK asks a new name for each.
    std::vector<std::wstring> ChangedBuiltIns() const;
    // The built-in `builtInName`'s working template kept under `newName` (trimmed; refused as Add
    // refuses) and the built-in one restored. False, nothing changed, on a refusal.
    bool SaveBuiltInAs(const std::wstring& builtInName, const std::wstring& newName);
    // An emptied built-in template gets its text back (OK keeps built-ins as they are).
    void RestoreEmptiedBuiltIns();

    // Asks the new name of a changed built-in template, the built-in name proposed and `used`
    // the names taken; false when the user cancels.
    using NameQuestion =
        std::function<bool(const std::wstring& builtInName, const std::vector<std::wstring>& used, std::wstring& name)>;
    // OK's pass: every changed built-in saved under the name `ask` gives, emptied ones restored,
    // `selected` following its template to the new name. False when a question is cancelled or
    // its name refused: the set and `selected` stay as they were, the changes kept.
    bool Commit(const NameQuestion& ask, std::wstring& selected);

private:
    RenameTemplateMap m_templates;
    RenameTemplateMap m_builtIn;
};
