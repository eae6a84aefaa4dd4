// The external photo editors the frame hands its selection to: the user's list of them (kept under
// the application key's "Editors"), and how one editor is started on a set of files. Editors are
// programs the user chose: starting them is the job, but their files travel as separate
// arguments, never through a shell, so that no file name is read as anything but a name.
#pragma once

#include <string>
#include <vector>

#include "Chrome/MenuModel.h"

struct PhotoEditor {
    std::wstring name;
    std::wstring path;  // the editor's program
    bool multipleSupport = false;  // it takes several files at once
    int version = 0;               // major * 100 + minor * 10 + build; 0 unknown

    // The editors that read a list file of their own ("/FileList <file>").
    bool AcceptsFileList() const;
    bool TakesFileList() const { return AcceptsFileList(); }
    bool IsSuitePhotoEditor() const { return path.find(L"LumvuePhotoEditor") != std::wstring::npos; }
    // A program started without files.
    bool IsCaptureOne() const { return path.find(L"Capture One") != std::wstring::npos; }
};

class PhotoEditorList {
public:
    // The user's list under `key` (a path below HKEY_CURRENT_USER).
    void Open(const std::wstring& key);
    // Reads the user's entries: one value per entry (its name, its path), the names of the
    // "\MultipleSupport" subkey, and the default entry's name in the unnamed value.
    void Load();
    // Writes the list back in that form; failures are not reported.
    void Save();
    // The list changed since it was read or written.
    bool IsModified() const { return m_modified; }
    // Refuses an entry of a path already listed; the first entry becomes the default.
    bool Add(PhotoEditor editor);
    // Takes an entry out; the default stays with its entry, or goes to the first when it was the
    // one removed.
    bool Remove(int index);
    // Replaces an entry by its edited form; refused when another entry has the new path.
    bool Replace(int index, PhotoEditor editor);
    int GetCount() const { return int(m_entries.size()); }
    const PhotoEditor* EntryAt(int index) const;
    // The entry of command 33000 + n; null outside the list.
    const PhotoEditor* EntryForCommand(int command) const { return EntryAt(command - kFirstEditorCommand); }
    const PhotoEditor* DefaultEntry() const { return EntryAt(m_defaultIndex); }
    int DefaultIndex() const { return m_defaultIndex; }
    void SetDefaultIndex(int index) {
        m_modified |= index != m_defaultIndex;
        m_defaultIndex = index;
    }

    static constexpr int kDefaultEditorCommand = 2138, kFirstEditorCommand = 33000, kLastEditorCommand = 33999;

private:
    // Editors of the suite and those that read list files take several files without being told.
    void ApplyAutomaticMultipleSupport();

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
// (the toolkit's ids end below the commands' 33000 + n).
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
