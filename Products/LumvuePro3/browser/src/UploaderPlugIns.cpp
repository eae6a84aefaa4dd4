/*
 * Reads an XML list of plug-ins into records, sorts those records into installable and installed
 * ones, and picks the row to start on. Parsing leaves each record's installed version at its
 * default; it has to be filled in, for which InstalledPlugInVersion gives the value, before
 * SortUploaderPlugIns compares versions. The sorted lists hold indices into the record vector, so
 * that vector must keep its order for as long as they are used.
 */
#include "Browser/UploaderPlugIns.h"

#include <algorithm>
#include <cwchar>

#include "Foundation/FileVersion.h"
#include "Foundation/XMLParser.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Win/CaseFold.h"

namespace {

// A missing child and a child without text both give an empty string, so callers cannot tell them
// apart.
std::wstring ChildText(const CXMLNode& node, const wchar_t* name) {
    const CXMLNode* child = node.FindChild(name);
    const wchar_t* text = child ? child->GetText() : nullptr;
    return text ? text : L"";
}

std::set<std::wstring> ChildTexts(const CXMLNode& node, const wchar_t* name) {
    std::set<std::wstring> texts;
    // The names of the group's children are not checked, and texts that repeat collapse into one
    // entry of the set.
    if (const CXMLNode* group = node.FindChild(name))
        for (size_t i = 0; i < group->GetChildCount(); ++i)
            if (const wchar_t* text = group->GetChild(i)->GetText()) texts.insert(text);
    return texts;
}

UploaderPlugInInfo ReadRecord(const CXMLNode& node) {
    UploaderPlugInInfo info;
    info.fileName = ChildText(node, L"Name");
    info.displayName = ChildText(node, L"DisplayName");
    info.serviceTypes = ChildTexts(node, L"ServiceTypes");
    info.regions = ChildTexts(node, L"Regions");
    info.downloadLocation = ChildText(node, L"DownloadLocation");
    info.helpFileLocation = ChildText(node, L"HelpFileLocation");
    info.helpFileName = ChildText(node, L"HelpFileName");
    info.infoLocation = ChildText(node, L"InfoLocation");
    info.infoOnly = win::EqualsNoCase(ChildText(node, L"IsInfoOnly"), L"TRUE");
    const std::wstring version = ChildText(node, L"Version");
    // The exact text "100" is a marker and not a version, so it is caught before parsing. Other
    // text that does not parse, such as "2.1", leaves a default version.
    info.anyVersion = version == L"100";
    if (!info.anyVersion) info.available = ParsePlugInVersion(version).value_or(PlugInVersion{});
    return info;
}

}  // namespace

std::optional<PlugInVersion> ParsePlugInVersion(const std::wstring& text) {
    PlugInVersion version;
    if (std::swscanf(text.c_str(), L"%u.%u.%u", &version.major, &version.minor, &version.build) != 3) return std::nullopt;
    return version;
}

std::optional<std::vector<UploaderPlugInInfo>> ParseUploaderPlugInList(const std::wstring& xml) {
    CXMLParser parser;
    // nullopt means the text is no such list; a list without PlugIn elements gives an empty vector
    // instead.
    if (!parser.Parse(xml.c_str())) return std::nullopt;
    const CXMLNode* root = parser.GetRoot();
    // A declaration before the list is the root the parser reports: the list is its element.
    if (root && root->IsDeclaration()) root = root->FindChild(L"PlugIns");
    if (!root || std::wcscmp(root->GetName(), L"PlugIns") != 0) return std::nullopt;
    std::vector<UploaderPlugInInfo> records;
    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        const CXMLNode* child = root->GetChild(i);
        if (std::wcscmp(child->GetName(), L"PlugIn") == 0) records.push_back(ReadRecord(*child));
    }
    // This needs a second pass because a help file name is checked against the plug-in names of
    // all records, including those later in the list.
    for (UploaderPlugInInfo& record : records)
        record.helpFileRefused = !record.helpFileName.empty() && !IsSafeHelpFileName(record.helpFileName, records);
    return records;
}

PlugInVersion InstalledPlugInVersion(const CPlugInManager& manager, const std::wstring& fileName) {
    const PlugIn* plugIn = manager.FindCommandExtensionByFileName(fileName.c_str());
    // An unknown plug-in, one without a module handle and one whose version cannot be read all
    // give the same default version.
    if (!plugIn || !plugIn->GetModuleHandle()) return {};
    CFileVersionInfo info(plugIn->GetModuleHandle());
    WORD major = 0, minor = 0, build = 0, revision = 0;
    if (info.GetFileVersion(&major, &minor, &build, &revision) != 0) return {};
    return {major, minor, build};
}

UploaderLists SortUploaderPlugIns(const std::vector<UploaderPlugInInfo>& records) {
    UploaderLists lists;
    for (int i = 0; i < int(records.size()); ++i) {
        const UploaderPlugInInfo& r = records[i];
        // infoOnly is tested first, so such a record is installable even when it is installed. A
        // record that passes neither test is in neither list.
        if (r.infoOnly || (!r.IsInstalled() && (r.HasAvailableVersion() || r.anyVersion)))
            lists.installable.push_back(i);
        else if (r.IsUpToDate() || (r.IsInstalled() && r.HasAvailableVersion() && r.available != r.installed))
            lists.installed.push_back(i);
    }
    return lists;
}

// The row counts within the chosen list, not within the records. The default uploader is looked
// for among the installed ones only, with letter case counting; failing that, the first installed
// row is taken, then the first installable one.
std::optional<UploaderRow> InitialUploaderRow(const std::vector<UploaderPlugInInfo>& records,
                                              const UploaderLists& lists, const std::wstring& defaultUploader) {
    for (int row = 0; row < int(lists.installed.size()); ++row)
        if (records[lists.installed[row]].fileName == defaultUploader) return UploaderRow{true, row};
    if (!lists.installed.empty()) return UploaderRow{true, 0};
    if (!lists.installable.empty()) return UploaderRow{false, 0};
    return std::nullopt;
}

// Accepts a bare file name only: no separators, control characters, leading dot or "..". The flag
// then demands a match both ways: true requires the plug-in extension, false forbids it.
bool IsSafeDownloadName(const std::wstring& name, bool plugInFile) {
    if (name.empty() || name.front() == L'.' || name.find(L"..") != std::wstring::npos) return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F) return false;
    const size_t extension = std::wcslen(kPlugInFileExtension);
    const bool plugInName = name.size() > extension && win::EqualsNoCase(std::wstring_view(name).substr(name.size() - extension),
                                                                          kPlugInFileExtension);
    return plugInName == plugInFile;
}

// The name must also differ, ignoring case, from the file name of each record, so a help file
// cannot take the name of a listed plug-in.
bool IsSafeHelpFileName(const std::wstring& name, const std::vector<UploaderPlugInInfo>& records) {
    return IsSafeDownloadName(name, false) &&
           std::none_of(records.begin(), records.end(),
                        [&](const UploaderPlugInInfo& record) { return win::EqualsNoCase(record.fileName, name); });
}
