/*
 * Wraps the reading, writing and comparing of develop settings XML for the commands. Reads report
 * failure through their result and treat empty text as a failure, while Write reports it with an
 * empty string.
 */
#include "Viewer/DevelopSettingsDocuments.h"

#include "Develop/DevelopSettingsDocument.h"

// Every read goes into a temporary first, so that a text that fails leaves the caller's record.
bool DevelopSettingsDocuments::ReadAll(const std::wstring& text, CDevelopParams& params) {
    CDevelopParams read;
    if (text.empty() || !ReadDevelopSettingsXmlAll(text.c_str(), read)) return false;
    params = read;
    return true;
}

bool DevelopSettingsDocuments::Read(const std::wstring& text, CDevelopParams& params, DevelopGroupSelection& groups) {
    CDevelopParams read;
    // The caller's groups are handed in as the starting selection, so the reader sees them and may
    // change its copy.
    DevelopGroupSelection held = groups;
    if (text.empty() || !ReadDevelopSettingsXml(text.c_str(), read, held)) return false;
    params = read;
    groups = held;
    return true;
}

void DevelopSettingsDocuments::CopyGroups(const CDevelopParams& from, CDevelopParams& to,
                                          const DevelopGroupSelection& groups) {
    CopyDevelopGroups(from, to, groups);
}

std::wstring DevelopSettingsDocuments::Write(const CDevelopParams& params, const DevelopGroupSelection& groups) {
    std::wstring text;
    // An empty selection is not written at all, and clearing after a failed write drops any
    // partial text.
    if (!groups.Any() || !WriteDevelopSettingsXml(params, groups, text)) text.clear();
    return text;
}

// Settings exist as soon as the record differs from a freshly constructed one.
bool DevelopSettingsDocuments::HasSettings(const CDevelopParams& params) { return !params.IsSame(CDevelopParams()); }

std::wstring DevelopSettingsDocuments::PresetName(const CDevelopParams&) { return {}; }
