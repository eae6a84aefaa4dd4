// The upload plug-ins the maker's service offers: the list it sends, which of them are installed
// and up to date, and how the uploader manager's two lists are filled and first selected.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

class CPlugInManager;

struct PlugInVersion {
    unsigned major = 0, minor = 0, build = 0;
    bool IsZero() const { return major == 0 && minor == 0 && build == 0; }
    bool operator==(const PlugInVersion&) const = default;
};

struct UploaderPlugInInfo {
    std::wstring fileName;
    std::wstring displayName;
    std::set<std::wstring> serviceTypes;  // kept, not used by the manager
    std::set<std::wstring> regions;       // kept, not used by the manager
    std::wstring downloadLocation;
    std::wstring helpFileLocation;
    std::wstring helpFileName;
    std::wstring infoLocation;
    bool infoOnly = false;
    PlugInVersion installed;
    PlugInVersion available;  // 0.0.0 when the list's text does not give three numbers
    bool anyVersion = false;  // the list's version "100": any installed version will do
    // The help file name could be taken for a plug-in or lead out of the help folder: the record
    // is not installed.
    bool helpFileRefused = false;

    bool IsInstalled() const { return !installed.IsZero(); }
    bool IsUpToDate() const { return IsInstalled() && (anyVersion || installed == available); }
    bool HasAvailableVersion() const { return !available.IsZero(); }
};

// The records of a `PlugIns` list, one per `PlugIn` child in document order (other children are
// passed over); none when the text is no XML or its root is another element. Installed versions
// are left at 0.0.0. A record whose help file name is not a safe help file name (below) against
// the list's plug-in names is marked refused.
std::optional<std::vector<UploaderPlugInInfo>> ParseUploaderPlugInList(const std::wstring& xml);

// "%u.%u.%u": three numbers or none.
std::optional<PlugInVersion> ParsePlugInVersion(const std::wstring& text);

// The version of the loaded command extension of that file name (any case): the major and minor
// of its file version's high word pair and the build of its low pair; 0.0.0 when none is loaded
// or it has no version.
PlugInVersion InstalledPlugInVersion(const CPlugInManager& manager, const std::wstring& fileName);

// The record indexes of the two lists, in record order.
struct UploaderLists {
    std::vector<int> installable;
    std::vector<int> installed;
};
UploaderLists SortUploaderPlugIns(const std::vector<UploaderPlugInInfo>& records);

// The row first selected: the installed row whose file name is the default uploader (exactly),
// else the first installed row, else the first row of the other list; none when both are empty.
struct UploaderRow {
    bool installedList = false;
    int row = -1;
    bool operator==(const UploaderRow&) const = default;
};
std::optional<UploaderRow> InitialUploaderRow(const std::vector<UploaderPlugInInfo>& records,
                                              const UploaderLists& lists, const std::wstring& defaultUploader);

// The extension every plug-in file carries.
inline constexpr const wchar_t* kPlugInFileExtension = L".apl";

// Whether a name sent by the service may become a file name in our folders: one plain name, no
// separator, no "..", no leading dot, no control character; a plug-in's must end in ".apl" (any
// case). Anything else could write outside the download or plug-in folder.
// A file that is no plug-in must not end in ".apl" either: it could be taken for one.
bool IsSafeDownloadName(const std::wstring& name, bool plugInFile);

// Whether a help file name from the list may be installed: a safe download name that is no
// plug-in file and none of the list's plug-in names (any case).
bool IsSafeHelpFileName(const std::wstring& name, const std::vector<UploaderPlugInInfo>& records);
