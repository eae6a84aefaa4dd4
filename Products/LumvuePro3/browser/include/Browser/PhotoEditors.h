// The external photo editors the frame hands its selection to: the user's list of them (kept under
// the application key's "Editors"), and how one editor is started on a set of files. Editors are
// programs the user chose: starting them is the job, but their files travel as separate
// arguments, never through a shell, so that no file name is read as anything but a name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Chrome/MenuModel.h"

// The window side's picture of an editor's executable (its small icon). The core only keeps it;
// the user interface defines it and registers the loader that makes it, so that this library
// stays without a window system.
struct PhotoEditorIcon;
using PhotoEditorIconLoader = std::shared_ptr<PhotoEditorIcon> (*)(const std::wstring& path);
void SetPhotoEditorIconLoader(PhotoEditorIconLoader loader);

// The product version of an executable as major * 100 + minor * 10 + build; 0 when it carries
// none of our version data (every outside program on this platform).
int ReadEditorVersion(const std::wstring& path);
// The name a program gives its entry: its file title without the extension, or its
// "FileDescription" when it has one.
std::wstring EditorProgramTitle(const std::wstring& path);

struct PhotoEditor {
    // Names and paths are kept to what the registry form reads back (260 with the terminator).
    static constexpr size_t kMaxText = 259;

    PhotoEditor() = default;
    PhotoEditor(std::wstring name, std::wstring path, bool multipleSupport = false, int version = 0)
        : name(std::move(name)), path(std::move(path)), multipleSupport(multipleSupport), version(version) {}

    std::wstring name;
    std::wstring path;  // the editor's program
    bool multipleSupport = false;  // it takes several files at once
    int version = 0;               // major * 100 + minor * 10 + build; 0 unknown
    bool detected = false;         // found through the machine's App Paths: neither edited nor removed
    std::shared_ptr<PhotoEditorIcon> icon;  // the program's small icon; none without a window side

    // Takes the program and its icon.
    void SetPath(std::wstring program);
    // The file title without its extension, or the program's "FileDescription"; with its
    // product version as "name major.minor" unless it is the suite's editor of a major above 4.
    void ComputeDisplayName();
    // The editors that read a list file of their own ("/FileList <file>"): a "Brushwell" or
    // "VykPhotoEditor" program above 3.0.2. With `refresh` the version is read again and the kind
    // alone answers.
    bool AcceptsFileList(bool refresh = false);
    // The same on the version read before, for callers that only weigh an entry.
    bool TakesFileList() const;
    // The suite's own photo editor; with `version4`, only its major version 4.
    bool IsSuitePhotoEditor(bool version4 = false) const;
    // A program started without files.
    bool IsCaptureOne() const { return path.find(L"Capture One") != std::wstring::npos; }
};

class PhotoEditorList {
public:
    // The key the frames keep their list in, below HKEY_CURRENT_USER.
    static constexpr const wchar_t* kFrameKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\Editors";
    // Where a program registers itself below HKEY_LOCAL_MACHINE, by its executable's name.
    static constexpr const wchar_t* kAppPathsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    // The known editors of the maker, probed in this order.
    static constexpr const wchar_t* kKnownEditors[8] = {
        L"LumvuePhotoEditor2008.exe", L"LumvuePhotoEditor4.exe", L"VykPhotoEditor3.exe", L"Brushwell3.exe",
        L"Brushwell2.exe",            L"BrushwellLite2.exe",     L"Brushwell.exe",       L"BrushwellLite.exe"};

    // The list under `key` (a path below HKEY_CURRENT_USER), loaded.
    void Open(const std::wstring& key);
    // Rebuilds the list: the known editors registered under App Paths whose programs exist, then
    // the user's entries (one value per entry, its name and path) whose programs exist and are not
    // listed yet, the names of the "\MultipleSupport" subkey, the automatic multiple support and
    // the default (the stored name, else the first suite or list-file editor, saved at once).
    void Load();
    // Writes the user's entries, the multiple-support names and the default's name, all in one
    // transaction of the user hive; failures are not reported and leave the stored list as it was.
    void Save();
    // The list changed since it was read or written.
    bool IsModified() const { return m_modified; }
    // Refuses an entry of a path already listed (without case); the first entry becomes the default.
    bool Add(PhotoEditor editor);
    // Takes a user's entry out (a detected one is refused). The default stays with its entry; when
    // it is the one removed it goes to the last detected entry, or to none.
    bool Remove(int index);
    // Replaces an entry by its edited form; refused for a detected entry and when another entry
    // has the new path.
    bool Replace(int index, PhotoEditor editor);
    int GetCount() const { return int(m_entries.size()); }
    const PhotoEditor* EntryAt(int index) const;
    PhotoEditor* EntryAt(int index);
    // The entry of command 33000 + n; null outside the list.
    const PhotoEditor* EntryForCommand(int command) const { return EntryAt(command - kFirstEditorCommand); }
    int IndexOf(const PhotoEditor* entry) const;
    const PhotoEditor* DefaultEntry() const { return EntryAt(m_defaultIndex); }
    int DefaultIndex() const { return m_defaultIndex; }
    void SetDefaultIndex(int index) {
        m_modified |= index != m_defaultIndex;
        m_defaultIndex = index;
    }
    // Flips an entry's multiple support (the dialog's check column).
    void SetMultipleSupport(int index, bool on);

    // A seam for tests: told the executable name of every App Paths probe.
    std::function<void(const std::wstring& executable)> onProbe;

    static constexpr int kDefaultEditorCommand = 2138, kFirstEditorCommand = 33000, kLastEditorCommand = 33999;

private:
    // Editors of the suite and those that read list files take several files without being told.
    void ApplyAutomaticMultipleSupport();
    void DetectKnownEditors();
    void ChooseDefault();
    bool Lists(const std::wstring& path) const;

    std::vector<PhotoEditor> m_entries;
    int m_defaultIndex = -1;
    std::wstring m_key;
    bool m_modified = false;
};

// An item of the selection as the editor commands weigh it.
struct EditorCandidate {
    bool image = false;  // a picture a decoder reads
    bool media = false;  // a movie or a sound
};
// The items an editor gets (indices into `items`): the pictures, without movies and sounds for
// an editor that reads a list file.
std::vector<int> EditorItems(const PhotoEditor& editor, const std::vector<EditorCandidate>& items);
// The editor commands are offered for one item, or several to an editor that takes them, when
// at least one of them is for the editor.
bool CanOpenInEditor(const PhotoEditor* editor, const std::vector<EditorCandidate>& items);

// An editor's menu text: its name as it is (an '&' doubled), after its number (the first nine
// are keys).
std::wstring EditorMenuText(int index, const std::wstring& name);

// Puts the user's editors into an editors' pop-up: after its default editor (2138; its start
// without one), a separator and one item per editor, with the menu id `firstItemId` + its index
// (the toolkit's ids end below the commands' 33000 + n), the default editor's item bold and each
// with its program's icon.
void FillEditorsMenu(std::vector<MenuItem>& popup, const PhotoEditorList& editors, int firstItemId, int lastItemId);

// How one editor is started: its argument vector (the program first) and its working folder;
// `listFileText` is the text of the list file to make first (its name follows "/FileList").
struct EditorLaunch {
    std::vector<std::string> argv;
    std::string workingFolder;
    bool needsListFile = false;
    std::string listFileText;  // UTF-8, one path a line, each ending in CR LF
    // The files as one command line would carry them, each quoted and followed by a blank: what
    // the cap counts.
    std::wstring parameterText;
};
// The command line's cap: the joined paths (each followed by a blank) stay below 2048 with room
// for the quotes of the command line, at most 2046 characters.
inline constexpr size_t kEditorParameterLimit = 2048;
// The first case that applies: an editor started without files (its own folder), one file (its
// folder), a list file for two or more files, else the files as arguments up to the cap.
// `paths` are full paths, at least one.
EditorLaunch PlanEditorLaunch(const PhotoEditor& editor, const std::vector<std::wstring>& paths);
// Makes the list file in `tempFolder` (mode 0600, a name of its own) and names it in the launch's
// arguments; false when it cannot be written (nothing is started then). The file stays for the
// editor.
bool WriteEditorListFile(EditorLaunch& launch, const std::string& tempFolder);
// Starts the editor (no shell, no waiting); false when it could not be started.
bool StartEditor(const EditorLaunch& launch);
