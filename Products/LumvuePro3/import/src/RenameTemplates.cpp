/*
 * Keeps the set of named rename templates that a user edits and previews file names made from
 * them. A CRenameTemplateSet holds the working templates beside the built-in ones. Edits change
 * only the working map; Commit then has each changed built-in saved under a new name and puts the
 * built-in text back. Names are trimmed and checked by the same two functions wherever one is
 * added.
 */
#include "Import/RenameTemplates.h"

#include <algorithm>
#include <cwctype>

#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"
#include "Import/ImportFileName.h"
#include "ImportPathNames.h"

// For a name of blanks only, first is the end and last the beginning, so the comparison fails and
// the result is empty.
std::wstring TrimRenameTemplateName(const std::wstring& name) {
    const auto space = [](wchar_t c) { return std::iswspace(c) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), space);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), space).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

// Returns 0 for a usable name, otherwise the ID of the text that says why not. The comparison is
// exact, so names that differ only in case are both allowed.
unsigned CheckRenameTemplateName(const std::wstring& name, const std::vector<std::wstring>& used) {
    const std::wstring trimmed = TrimRenameTemplateName(name);
    if (trimmed.empty()) return kRenameTemplateEmptyNameText;
    if (std::find(used.begin(), used.end(), trimmed) != used.end()) return kRenameTemplateNameUsedText;
    return 0;
}

// The builder captures the pointer itself, so options must live as long as the returned function.
RenameTemplateBuilder ImportRenameTemplateBuilder(COptions* options) {
    return [options](const DirEntryRefCountPtr& item, const std::wstring& renameTemplate, int counter,
                     std::wstring& out) { return BuildImportFileName(item, options, renameTemplate.c_str(), counter, &out); };
}

bool PreviewRenameTemplate(const DirEntryRefCountPtr& sample, const TRenameTemplate& templ,
                           const RenameTemplateBuilder& builder, std::wstring& preview) {
    if (sample.IsNull()) return false;
    // The name the file has where it is, as the import reads it (a device item's own).
    const std::wstring fileName = importpath::NameOf(sample->GetPath(false));
    const size_t dot = importpath::ExtensionAt(fileName);
    std::wstring name;
    // Without a dot, substr(0, npos) takes the whole name. With one, "clip.mov" gives "clip" here
    // and the extension is put back below, as it is for a built name.
    if (templ.skipVideo && itemquery::HasMediaType(*sample.GetPointer())) name = fileName.substr(0, dot);
    else if (!builder || !builder(sample, templ.templ, 1, name)) return false;
    if (dot != std::wstring::npos) name += fileName.substr(dot);
    preview = std::move(name);
    return true;
}

CRenameTemplateSet::CRenameTemplateSet(RenameTemplateMap current, RenameTemplateMap builtIn)
    : m_templates(std::move(current)), m_builtIn(std::move(builtIn)) {}

std::vector<std::wstring> CRenameTemplateSet::GetNames() const {
    std::vector<std::wstring> names;
    names.reserve(m_templates.size());
    for (const auto& entry : m_templates) names.push_back(entry.first);
    return names;
}

const TRenameTemplate* CRenameTemplateSet::Find(const std::wstring& name) const {
    const auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : &it->second;
}

// A built-in entry with an empty template does not count, so Remove may delete its working copy.
bool CRenameTemplateSet::IsBuiltIn(const std::wstring& name) const {
    const auto it = m_builtIn.find(name);
    return it != m_builtIn.end() && !it->second.templ.empty();
}

bool CRenameTemplateSet::Update(const std::wstring& name, const std::wstring& text, bool skipVideo) {
    const auto it = m_templates.find(name);
    if (it == m_templates.end()) return false;
    it->second.templ = text;
    it->second.skipVideo = skipVideo ? 1 : 0;
    return true;
}

// The new template starts with no text; Update fills it in later.
bool CRenameTemplateSet::Add(const std::wstring& name) {
    if (CheckRenameTemplateName(name, GetNames()) != 0) return false;
    TRenameTemplate added;
    added.version = 1;
    added.name = TrimRenameTemplateName(name);
    added.skipVideo = 1;
    m_templates.emplace(added.name, added);
    return true;
}

bool CRenameTemplateSet::Remove(const std::wstring& name) {
    if (IsBuiltIn(name)) return false;
    return m_templates.erase(name) != 0;
}

std::vector<std::wstring> CRenameTemplateSet::ChangedBuiltIns() const {
    std::vector<std::wstring> changed;
    for (const auto& [name, builtIn] : m_builtIn) {
        const TRenameTemplate* working = Find(name);
        // An emptied built-in is not a change to save, since RestoreEmptiedBuiltIns refills it.
        if (working && !working->templ.empty() && working->templ != builtIn.templ) changed.push_back(name);
    }
    return changed;
}

bool CRenameTemplateSet::SaveBuiltInAs(const std::wstring& builtInName, const std::wstring& newName) {
    const auto builtIn = m_builtIn.find(builtInName);
    const auto working = m_templates.find(builtInName);
    if (builtIn == m_builtIn.end() || working == m_templates.end()) return false;
    if (CheckRenameTemplateName(newName, GetNames()) != 0) return false;
    // The edited template must be copied before the next lines overwrite it with the built-in one.
    // The check above ensures the new name is free, so emplace does insert.
    TRenameTemplate saved = working->second;
    saved.name = TrimRenameTemplateName(newName);
    working->second = builtIn->second;
    m_templates.emplace(saved.name, saved);
    return true;
}

void CRenameTemplateSet::RestoreEmptiedBuiltIns() {
    for (const auto& [name, builtIn] : m_builtIn) {
        const auto working = m_templates.find(name);
        if (working == m_templates.end()) m_templates.emplace(name, builtIn);
        else if (working->second.templ.empty()) working->second = builtIn;
    }
}

bool CRenameTemplateSet::Commit(const NameQuestion& ask, std::wstring& selected) {
    // On a copy, so that a cancel in the middle loses no change.
    CRenameTemplateSet next = *this;
    std::wstring chosen = selected;
    for (const std::wstring& builtInName : ChangedBuiltIns()) {
        std::wstring name = builtInName;
        // name starts as the built-in's own name, which is in use, so an answer that leaves it
        // unchanged is refused and Commit returns false.
        if (!ask || !ask(builtInName, next.GetNames(), name) || !next.SaveBuiltInAs(builtInName, name)) return false;
        // The selection follows the user's edited text to its new name.
        if (chosen == builtInName) chosen = TrimRenameTemplateName(name);
    }
    next.RestoreEmptiedBuiltIns();
    *this = std::move(next);
    selected = std::move(chosen);
    return true;
}
