/*
 * Keeps the list of photo editors, stores it in the registry and starts an editor with the chosen
 * pictures. Loading first finds the known editors through App Paths, then adds the user's own
 * entries, sets the multiple support flags and picks the default. Changes stay in memory and are
 * only noted as modified until Save writes the whole list in one transaction. A launch runs in
 * three steps: PlanEditorLaunch builds the arguments, WriteEditorListFile supplies the list file
 * if one is needed, and StartEditor starts the program.
 */
#include "Browser/PhotoEditors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>

#include <glib.h>

#include "Foundation/FileVersion.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/WidePath.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kMultipleSupportKey = L"\\MultipleSupport";

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

// Texts of up to 260 UTF-16 units with the terminator are read; the buffers also hold the first
// form's 4-byte characters.
constexpr DWORD kMaxTextBytes = 520;

// A stored text: UTF-16LE bytes, up to its first terminator. The list's first form stored the
// program's own 4-byte characters; such a value (its second 16-bit unit zero, which no text of two
// or more characters has in UTF-16) is read in that form, so that the next save keeps the entry.
std::wstring TextOf(const BYTE* data, DWORD size) {
    // "AB" in the first form is 41 00 00 00 42 00 00 00, with bytes 2 and 3 zero. In UTF-16 it is
    // 41 00 42 00 and a terminator, so byte 2 is set. A single UTF-16 character with its
    // terminator has 4 bytes and fails the size test.
    if (size >= 8 && size % 4 == 0 && (data[0] || data[1]) && !data[2] && !data[3]) {
        std::wstring text;
        for (DWORD at = 0; at + 4 <= size; at += 4) {
            const uint32_t c = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                               uint32_t(data[at + 3]) << 24;
            if (c == 0) break;
            // A number beyond the last Unicode character shows that the value is no text in this
            // form, so all of it is refused.
            if (c > 0x10FFFF) return {};
            text += wchar_t(c);
        }
        return text;
    }
    if (size > kMaxTextBytes) return {};  // longer than 260 characters: not read, as a short buffer
    std::wstring text = win::Utf16LEToWide(data, size);
    if (const size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return text;
}

// The key's values with their string data (at most 260 characters with the terminator), in the
// order they were written.
std::vector<std::pair<std::wstring, std::wstring>> ReadValues(const std::wstring& path) {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[261] = {};
        BYTE data[2 * kMaxTextBytes] = {};
        DWORD nameSize = 261, dataSize = sizeof(data), type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A value that cannot be read or is no string is skipped, and the enumeration goes on with
        // the next index.
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        values.emplace_back(name, TextOf(data, dataSize));
    }
    RegCloseKey(key);
    return values;
}

// Texts are stored as the registry keeps them, UTF-16LE with the terminator.
bool WriteString(HKEY key, const std::wstring& name, const std::wstring& text) {
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, true);
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// One path as a command line would carry it: quoted, followed by a blank.
size_t QuotedLength(const std::wstring& path) { return path.size() + 3; }

// Stays null until SetPhotoEditorIconLoader is called. SetPath asks for the icon at once, so
// entries loaded before that have none.
PhotoEditorIconLoader g_iconLoader = nullptr;

bool Contains(const std::wstring& text, const wchar_t* word) { return text.find(word) != std::wstring::npos; }

// The words are looked for in the whole path with case respected, so a folder name can match as
// well as the program's.
bool IsListFileKind(const std::wstring& path) { return Contains(path, L"Brushwell") || Contains(path, L"VykPhotoEditor"); }

// The error_code form does not throw on a path that cannot be examined; it counts as no program.
bool ProgramExists(const std::wstring& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(win::PathOfWide(path), error);
}

// The unnamed value of a key, when it is a string of at most 260 characters with its terminator.
std::wstring ReadDefaultString(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    BYTE data[2 * kMaxTextBytes] = {};
    DWORD size = sizeof(data), type = 0;
    const LONG result = RegQueryValueExW(key, L"", nullptr, &type, data, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_SZ ? TextOf(data, size) : std::wstring();
}

// The first three numbers of the program's product version; false without version data.
bool ReadProductVersion(const std::wstring& path, WORD& major, WORD& minor, WORD& build) {
    CFileVersionInfo info(path.c_str());
    WORD revision = 0;
    return info.GetProductVersion(&major, &minor, &build, &revision) == 0;
}

}  // namespace

void SetPhotoEditorIconLoader(PhotoEditorIconLoader loader) { g_iconLoader = loader; }

// Packs the version into one number for comparison: 3.0.2 gives 302. Zero stands for a program
// without version data.
int ReadEditorVersion(const std::wstring& path) {
    WORD major = 0, minor = 0, build = 0;
    return ReadProductVersion(path, major, minor, build) ? major * 100 + minor * 10 + build : 0;
}

// The path must be set before the loader runs, since the loader is given the member and not the
// moved-from argument.
void PhotoEditor::SetPath(std::wstring program) {
    path = std::move(program);
    icon = g_iconLoader ? g_iconLoader(path) : nullptr;
}

// The file name without its last extension is the fallback; a description in the version data
// replaces it.
std::wstring EditorProgramTitle(const std::wstring& path) {
    std::wstring title = win::WideOfPath(win::PathOfWide(path).filename());
    if (const size_t dot = title.rfind(L'.'); dot != std::wstring::npos) title.resize(dot);
    CFileVersionInfo info(path.c_str());
    // One element more than GetFileDescription is told of, so the text keeps a terminator.
    wchar_t description[261] = {};
    if (info.GetFileDescription(description, int(sizeof(wchar_t) * 260)) > 0)
        title.assign(description, wcsnlen(description, 260));
    return title.substr(0, PhotoEditor::kMaxText);
}

// The version is added for every program that has one, except a LumvuePhotoEditor above major
// version 4. The cut comes last, so a very long title can lose its version.
void PhotoEditor::ComputeDisplayName() {
    std::wstring title = EditorProgramTitle(path);
    WORD major = 0, minor = 0, build = 0;
    if (ReadProductVersion(path, major, minor, build) && (!Contains(path, L"LumvuePhotoEditor") || major <= 4))
        title += L" " + std::to_wstring(major) + L"." + std::to_wstring(minor);
    name = title.substr(0, kMaxText);
}

// Works from the remembered version where it can: above 302 is yes, 1 to 302 is no, and 0 means
// not read yet. With refresh the file is read again, and a program of the right kind is accepted
// whatever its version, which is how ChooseDefault uses it.
bool PhotoEditor::AcceptsFileList(bool refresh) {
    if (!refresh) {
        if (version > 302) return true;
        if (version > 0) return false;
    }
    if (!IsListFileKind(path)) return false;
    version = ReadEditorVersion(path);
    return refresh || version > 302;
}

// Reads nothing from the file: the version must have been filled in by AcceptsFileList, and while
// it is 0 the answer is no.
bool PhotoEditor::TakesFileList() const { return IsListFileKind(path) && version > 302; }

bool PhotoEditor::IsSuitePhotoEditor(bool version4) const {
    if (!Contains(path, L"LumvuePhotoEditor")) return false;
    if (!version4) return true;
    WORD major = 0, minor = 0, build = 0;
    return ReadProductVersion(path, major, minor, build) && major == 4;
}

void PhotoEditorList::Open(const std::wstring& key) {
    m_key = key;
    Load();
}

// Two entries are the same editor when their paths match without regard to case; the names play no
// part.
bool PhotoEditorList::Lists(const std::wstring& path) const {
    return std::ranges::any_of(m_entries, [&](const PhotoEditor& entry) { return SamePath(entry.path, path); });
}

void PhotoEditorList::DetectKnownEditors() {
    bool suiteEditorFound = false;  // "VykPhotoEditor3.exe" on disk: its older name is not looked for
    for (const wchar_t* executable : kKnownEditors) {
        const std::wstring name = executable;
        // This relies on VykPhotoEditor3.exe coming before Brushwell3.exe in kKnownEditors.
        if (name == L"Brushwell3.exe" && suiteEditorFound) continue;
        if (onProbe) onProbe(name);
        const std::wstring path = ReadDefaultString(HKEY_LOCAL_MACHINE, kAppPathsKey + name);
        if (!ProgramExists(path)) continue;
        // Set before the duplicate test, because the program's presence on disk counts, not
        // whether it was added just now.
        if (name == L"VykPhotoEditor3.exe") suiteEditorFound = true;
        if (Lists(path)) continue;
        PhotoEditor editor;
        editor.detected = true;
        editor.SetPath(path);
        editor.ComputeDisplayName();
        m_entries.push_back(std::move(editor));
    }
}

void PhotoEditorList::Load() {
    m_entries.clear();
    // Detection has to come first: a stored entry with the same path is then passed over, and the
    // editor keeps its detected mark, which protects it from Remove and Replace.
    DetectKnownEditors();
    bool dropped = false;  // a user's editor whose program has gone: the next Save takes it out
    if (!m_key.empty()) {
        for (const auto& [name, path] : ReadValues(m_key)) {
            // The unnamed value names the default; an editor found through App Paths stays detected.
            if (name.empty()) continue;
            if (!ProgramExists(path)) {
                dropped = true;
                continue;
            }
            if (Lists(path)) continue;
            PhotoEditor editor;
            editor.name = name;
            editor.SetPath(path);
            m_entries.push_back(std::move(editor));
        }
        // This key is matched by name alone, and it also covers detected editors, whose flag Save
        // stores although the entry itself is not stored.
        for (const auto& [name, path] : ReadValues(m_key + kMultipleSupportKey))
            for (PhotoEditor& entry : m_entries)
                if (entry.name == name) entry.multipleSupport = true;
    }
    ApplyAutomaticMultipleSupport();
    // Overwrites what ApplyAutomaticMultipleSupport may have set, so flags that were derived while
    // loading do not count as a change. ChooseDefault follows because it may save and clear the
    // mark.
    m_modified = dropped;
    ChooseDefault();
}

// The candidate is the first suite editor or list file program in the list. It is used only when
// the stored name matches no entry, and is then saved at once, which also writes the list without
// the entries Load dropped.
void PhotoEditorList::ChooseDefault() {
    int candidate = -1;
    for (int i = 0; i < GetCount() && candidate < 0; ++i)
        if (Contains(m_entries[size_t(i)].path, L"LumvuePhotoEditor") || m_entries[size_t(i)].AcceptsFileList(true))
            candidate = i;
    // The stored name decides; an index from before the list was read again would name another
    // entry, so without a match there is no default yet.
    m_defaultIndex = -1;
    const std::wstring stored = m_key.empty() ? std::wstring() : ReadDefaultString(HKEY_CURRENT_USER, m_key);
    for (int i = 0; i < GetCount() && !stored.empty(); ++i)
        if (SamePath(m_entries[size_t(i)].name, stored)) {
            m_defaultIndex = i;
            break;
        }
    if (m_defaultIndex == -1 && candidate >= 0) {
        m_defaultIndex = candidate;
        Save();
    }
}

void PhotoEditorList::Save() {
    ApplyAutomaticMultipleSupport();
    if (m_key.empty()) return;
    // One transaction: a crash, or a write that fails, between taking the old list out and
    // writing the new one in would lose the user's editors.
    registry::WriteBatch batch(HKEY_CURRENT_USER);
    // RegDeleteKeyW does not remove a key that still has subkeys, so the MultipleSupport key goes
    // first. The results are ignored because on a first save neither key exists.
    RegDeleteKeyW(HKEY_CURRENT_USER, (m_key + kMultipleSupportKey).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    HKEY key = nullptr, multiple = nullptr;
    bool failed = RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr) != ERROR_SUCCESS;
    if (!failed) {
        failed = RegCreateKeyExW(HKEY_CURRENT_USER, (m_key + kMultipleSupportKey).c_str(), 0, nullptr, 0, KEY_WRITE,
                                 nullptr, &multiple, nullptr) != ERROR_SUCCESS;
        for (const PhotoEditor& entry : m_entries) {
            // Detected editors are left out since each load finds them again. Their multiple
            // support flag has no other source and is written below.
            if (!entry.detected) failed |= !WriteString(key, entry.name, entry.path);
            if (entry.multipleSupport && multiple) failed |= !WriteString(multiple, entry.name, entry.path);
        }
        const PhotoEditor* chosen = DefaultEntry();
        // The default is stored by name in the unnamed value. Without a default an empty text is
        // written, which ChooseDefault reads as none stored.
        failed |= !WriteString(key, L"", chosen ? chosen->name : std::wstring());
    }
    if (multiple) RegCloseKey(multiple);
    if (key) RegCloseKey(key);
    // Failures are not reported: the stored list then stays as it was.
    if (failed) batch.Cancel();
    else if (batch.End() == ERROR_SUCCESS) m_modified = false;
}

// Returns false for a path that is already listed. The first entry of an empty list becomes the
// default; as with Remove and Replace, the caller has to call Save to keep the change.
bool PhotoEditorList::Add(PhotoEditor editor) {
    if (Lists(editor.path)) return false;
    m_entries.push_back(std::move(editor));
    if (m_entries.size() == 1) m_defaultIndex = 0;
    m_modified = true;
    return true;
}

// Refuses a bad index and a detected editor. If the default itself is removed, the last detected
// editor takes over, or none. If it stood behind the removed entry its index moves down, so a
// default of 3 becomes 2 when entry 1 goes.
bool PhotoEditorList::Remove(int index) {
    const PhotoEditor* entry = EntryAt(index);
    if (!entry || entry->detected) return false;
    m_entries.erase(m_entries.begin() + index);
    if (m_defaultIndex == index) {
        m_defaultIndex = -1;
        for (int i = 0; i < GetCount(); ++i)
            if (m_entries[size_t(i)].detected) m_defaultIndex = i;
    } else if (m_defaultIndex > index) {
        --m_defaultIndex;
    }
    m_modified = true;
    return true;
}

// The entry keeps its index, so the default stays where it was. Its own path is left out of the
// duplicate test, which allows changing only the name or the flag.
bool PhotoEditorList::Replace(int index, PhotoEditor editor) {
    const PhotoEditor* entry = EntryAt(index);
    if (!entry || entry->detected) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (i != index && SamePath(m_entries[size_t(i)].path, editor.path)) return false;
    m_entries[size_t(index)] = std::move(editor);
    m_modified = true;
    return true;
}

const PhotoEditor* PhotoEditorList::EntryAt(int index) const {
    return index >= 0 && index < GetCount() ? &m_entries[size_t(index)] : nullptr;
}

PhotoEditor* PhotoEditorList::EntryAt(int index) {
    return index >= 0 && index < GetCount() ? &m_entries[size_t(index)] : nullptr;
}

// Compares addresses, not contents: a copy of an entry is not found, and a pointer taken before
// Add or Remove may no longer be valid.
int PhotoEditorList::IndexOf(const PhotoEditor* entry) const {
    for (int i = 0; i < GetCount(); ++i)
        if (&m_entries[size_t(i)] == entry) return i;
    return -1;
}

void PhotoEditorList::SetMultipleSupport(int index, bool on) {
    if (PhotoEditor* entry = EntryAt(index); entry && entry->multipleSupport != on) {
        entry->multipleSupport = on;
        m_modified = true;
    }
}

// Only ever turns the flag on. It runs at each Load and Save, so an editor that qualifies has the
// flag again after the next Save even if SetMultipleSupport cleared it.
void PhotoEditorList::ApplyAutomaticMultipleSupport() {
    for (PhotoEditor& entry : m_entries)
        if (!entry.multipleSupport && (entry.AcceptsFileList() || entry.IsSuitePhotoEditor())) {
            entry.multipleSupport = true;
            m_modified = true;
        }
}

// Media items are held back only from an editor that takes a list file; other editors get each
// item marked as an image.
std::vector<int> EditorItems(const PhotoEditor& editor, const std::vector<EditorCandidate>& items) {
    std::vector<int> kept;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].image && !(items[i].media && editor.TakesFileList())) kept.push_back(i);
    return kept;
}

// The count is taken before EditorItems filters, so two items need multiple support even if only
// one of them would be passed on.
bool CanOpenInEditor(const PhotoEditor* editor, const std::vector<EditorCandidate>& items) {
    if (!editor || items.empty()) return false;
    if (items.size() > 1 && !editor->multipleSupport) return false;
    return !EditorItems(*editor, items).empty();
}

// The first nine entries get a digit as access key: index 8 gives "&9 " and index 9 plain "10 ".
// An ampersand in a name is doubled, as a menu would otherwise take it for an access key mark.
std::wstring EditorMenuText(int index, const std::wstring& name) {
    std::wstring text = index < 9 ? L"&" + std::to_wstring(index + 1) + L" " : std::to_wstring(index + 1) + L" ";
    for (wchar_t c : name) text += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    return text;
}

void FillEditorsMenu(std::vector<MenuItem>& popup, const PhotoEditorList& editors, int firstItemId, int lastItemId) {
    std::vector<MenuItem> entries;
    if (editors.GetCount() > 0) entries.push_back(MenuItem::Separator());
    // The id minus firstItemId is the editor's index in the list. Editors beyond lastItemId get no
    // menu item.
    for (int i = 0; i < editors.GetCount() && firstItemId + i <= lastItemId; ++i)
    {
        entries.push_back(MenuItem::Command(firstItemId + i, EditorMenuText(i, editors.EntryAt(i)->name)));
        entries.back().isDefault = i == editors.DefaultIndex();
        entries.back().iconFile = editors.EntryAt(i)->path;
    }
    const auto defaultEntry = std::ranges::find(popup, PhotoEditorList::kDefaultEditorCommand, &MenuItem::command);
    // The entries go right after the default editor command, or to the front if the menu has none.
    popup.insert(defaultEntry == popup.end() ? popup.begin() : defaultEntry + 1, entries.begin(), entries.end());
}

// The argv entries are what the program receives, one path each and without quotes. The
// parameterText holds the same paths quoted, as a command line would show them.
EditorLaunch PlanEditorLaunch(const PhotoEditor& editor, const std::vector<std::wstring>& paths) {
    EditorLaunch launch;
    const std::string program = win::WideToUtf8(editor.path);
    launch.argv.push_back(program);
    if (editor.IsCaptureOne() || paths.empty()) {
        launch.workingFolder = FolderOf(program);
        return launch;
    }
    const std::string first = win::WideToUtf8(paths.front());
    launch.workingFolder = FolderOf(first);
    // An editor without multiple support gets the first path only, however many were passed.
    if (!editor.multipleSupport) {
        launch.argv.push_back(first);
        launch.parameterText = L"\"" + paths.front() + L"\" ";
        return launch;
    }
    // The name of the list file is not known yet; WriteEditorListFile adds it as the argument
    // after /FileList, so nothing may be appended in between.
    if (editor.TakesFileList() && paths.size() >= 2) {
        launch.needsListFile = true;
        for (const std::wstring& path : paths) launch.listFileText += win::WideToUtf8(path) + "\r\n";
        launch.argv.push_back("/FileList");
        return launch;
    }
    // Counts the quoted text built so far. The loop ends at the first path that does not fit, so
    // later and shorter ones are left out too and the order has no gaps.
    size_t length = 0;
    for (const std::wstring& path : paths) {
        // The path, its quotes and its blank must leave the text below the cap.
        if (length + path.size() + 4 >= kEditorParameterLimit) break;
        length += QuotedLength(path);
        launch.argv.push_back(win::WideToUtf8(path));
        launch.parameterText += L"\"" + path + L"\" ";
    }
    return launch;
}

// Returns true without doing anything when no list file is needed, which also makes a second call
// harmless after a success. The file is not deleted then, because the editor has still to read it.
bool WriteEditorListFile(EditorLaunch& launch, const std::string& tempFolder) {
    if (!launch.needsListFile) return true;
    if (tempFolder.empty()) return false;
    std::string name = (std::filesystem::path(tempFolder) / "FCLXXXXXX").string();
    const int fd = ::mkstemp(name.data());  // made 0600, a name nobody else holds
    if (fd < 0) return false;
    const std::string& text = launch.listFileText;
    size_t written = 0;
    // write may take only part of the text, so the loop goes on from where it stopped. An error or
    // a zero ends it, and the size test below then finds the file incomplete.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    // close comes first in the test so that the descriptor is released even when the text was cut
    // short.
    const bool complete = ::close(fd) == 0 && written == text.size();
    if (!complete) {
        ::unlink(name.c_str());
        return false;
    }
    launch.argv.push_back(name);
    launch.needsListFile = false;
    return true;
}

// Returns as soon as the program has been started and does not wait for it to end. A launch whose
// list file has not been written is refused.
bool StartEditor(const EditorLaunch& launch) {
    if (launch.argv.empty() || launch.needsListFile) return false;
    std::vector<char*> argv;
    // The pointers refer to the strings in launch, which must stay unchanged until the call
    // returns. GLib expects the null entry that closes the array.
    for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    // With the default flags GLib does not search PATH, so the first argument has to be a full
    // path. Without a working folder the editor inherits the caller's.
    const gboolean started =
        g_spawn_async(launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str(), argv.data(), nullptr,
                      G_SPAWN_DEFAULT, nullptr, nullptr,
                      nullptr, &error);
    if (error) g_error_free(error);
    return started;
}
