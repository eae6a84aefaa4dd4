#include "Browser/PhotoEditors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>

#include <glib.h>

#include "Registry/Registry.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kMultipleSupportKey = L"\\MultipleSupport";

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

// The key's values with their string data, in the order they were written.
std::vector<std::pair<std::wstring, std::wstring>> ReadValues(const std::wstring& path) {
    std::vector<std::pair<std::wstring, std::wstring>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[261] = {};
        wchar_t data[261] = {};
        DWORD nameSize = 261, dataSize = sizeof(data), type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                          &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        values.emplace_back(name, std::wstring(data, wcsnlen(data, dataSize / sizeof(wchar_t))));
    }
    RegCloseKey(key);
    return values;
}

void WriteString(HKEY key, const std::wstring& name, const std::wstring& text) {
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// One path as a command line would carry it: quoted, followed by a blank.
size_t QuotedLength(const std::wstring& path) { return path.size() + 3; }

}  // namespace

bool PhotoEditor::AcceptsFileList() const {
    const bool kind = path.find(L"Brushwell") != std::wstring::npos || path.find(L"VykPhotoEditor") != std::wstring::npos;
    return kind && version > 302;
}

void PhotoEditorList::Open(const std::wstring& key) {
    m_key = key;
    Load();
}

void PhotoEditorList::Load() {
    m_entries.clear();
    if (m_key.empty()) return;
    std::wstring defaultName;
    for (const auto& [name, path] : ReadValues(m_key)) {
        if (name.empty()) {
            defaultName = path;
            continue;
        }
        std::error_code error;
        if (!std::filesystem::is_regular_file(win::WideToUtf8(path), error)) continue;
        m_entries.push_back(PhotoEditor{name, path});
    }
    for (const auto& [name, path] : ReadValues(m_key + kMultipleSupportKey))
        for (PhotoEditor& entry : m_entries)
            if (entry.name == name) entry.multipleSupport = true;
    ApplyAutomaticMultipleSupport();
    m_modified = false;
    m_defaultIndex = -1;
    for (int i = 0; i < GetCount() && !defaultName.empty(); ++i)
        if (SamePath(m_entries[i].name, defaultName)) {
            m_defaultIndex = i;
            break;
        }
}

void PhotoEditorList::Save() {
    if (m_key.empty()) return;
    ApplyAutomaticMultipleSupport();
    RegDeleteKeyW(HKEY_CURRENT_USER, (m_key + kMultipleSupportKey).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, m_key.c_str());
    HKEY key = nullptr, multiple = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegCreateKeyExW(HKEY_CURRENT_USER, (m_key + kMultipleSupportKey).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                    &multiple, nullptr);
    for (const PhotoEditor& entry : m_entries) {
        WriteString(key, entry.name, entry.path);
        if (entry.multipleSupport && multiple) WriteString(multiple, entry.name, entry.path);
    }
    const PhotoEditor* chosen = DefaultEntry();
    WriteString(key, L"", chosen ? chosen->name : std::wstring());
    if (multiple) RegCloseKey(multiple);
    RegCloseKey(key);
    m_modified = false;
}

bool PhotoEditorList::Add(PhotoEditor editor) {
    for (const PhotoEditor& entry : m_entries)
        if (SamePath(entry.path, editor.path)) return false;
    m_entries.push_back(std::move(editor));
    if (m_entries.size() == 1) m_defaultIndex = 0;
    m_modified = true;
    return true;
}

bool PhotoEditorList::Remove(int index) {
    if (!EntryAt(index)) return false;
    m_entries.erase(m_entries.begin() + index);
    if (m_defaultIndex == index)
        m_defaultIndex = m_entries.empty() ? -1 : 0;
    else if (m_defaultIndex > index)
        --m_defaultIndex;
    m_modified = true;
    return true;
}

bool PhotoEditorList::Replace(int index, PhotoEditor editor) {
    if (!EntryAt(index)) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (i != index && SamePath(m_entries[size_t(i)].path, editor.path)) return false;
    m_entries[size_t(index)] = std::move(editor);
    m_modified = true;
    return true;
}

const PhotoEditor* PhotoEditorList::EntryAt(int index) const {
    return index >= 0 && index < GetCount() ? &m_entries[index] : nullptr;
}

void PhotoEditorList::ApplyAutomaticMultipleSupport() {
    for (PhotoEditor& entry : m_entries)
        if (!entry.multipleSupport && (entry.AcceptsFileList() || entry.IsSuitePhotoEditor())) {
            entry.multipleSupport = true;
            m_modified = true;
        }
}

std::vector<int> EditorItems(const PhotoEditor& editor, const std::vector<EditorCandidate>& items) {
    std::vector<int> kept;
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].image && !(items[i].media && editor.TakesFileList())) kept.push_back(i);
    return kept;
}

bool CanOpenInEditor(const PhotoEditor* editor, const std::vector<EditorCandidate>& items) {
    if (!editor || items.empty()) return false;
    if (items.size() > 1 && !editor->multipleSupport) return false;
    return !EditorItems(*editor, items).empty();
}

std::wstring EditorMenuText(int index, const std::wstring& name) {
    std::wstring text = index < 9 ? L"&" + std::to_wstring(index + 1) + L" " : std::to_wstring(index + 1) + L" ";
    for (wchar_t c : name) text += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    return text;
}

void FillEditorsMenu(std::vector<MenuItem>& popup, const PhotoEditorList& editors, int firstItemId, int lastItemId) {
    std::vector<MenuItem> entries;
    if (editors.GetCount() > 0) entries.push_back(MenuItem::Separator());
    for (int i = 0; i < editors.GetCount() && firstItemId + i <= lastItemId; ++i)
        entries.push_back(MenuItem::Command(firstItemId + i, EditorMenuText(i, editors.EntryAt(i)->name)));
    const auto defaultEntry = std::ranges::find(popup, PhotoEditorList::kDefaultEditorCommand, &MenuItem::command);
    popup.insert(defaultEntry == popup.end() ? popup.begin() : defaultEntry + 1, entries.begin(), entries.end());
}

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
    if (!editor.multipleSupport) {
        launch.argv.push_back(first);
        launch.parameterText = L"\"" + paths.front() + L"\" ";
        return launch;
    }
    if (editor.TakesFileList() && paths.size() >= 2) {
        launch.needsListFile = true;
        for (const std::wstring& path : paths) launch.listFileText += win::WideToUtf8(path) + "\r\n";
        launch.argv.push_back("/FileList");
        return launch;
    }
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

bool WriteEditorListFile(EditorLaunch& launch, const std::string& tempFolder) {
    if (!launch.needsListFile) return true;
    if (tempFolder.empty()) return false;
    std::string name = (std::filesystem::path(tempFolder) / "FCLXXXXXX").string();
    const int fd = ::mkstemp(name.data());  // made 0600, a name nobody else holds
    if (fd < 0) return false;
    const std::string& text = launch.listFileText;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    const bool complete = ::close(fd) == 0 && written == text.size();
    if (!complete) {
        ::unlink(name.c_str());
        return false;
    }
    launch.argv.push_back(name);
    launch.needsListFile = false;
    return true;
}

bool StartEditor(const EditorLaunch& launch) {
    if (launch.argv.empty() || launch.needsListFile) return false;
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    GError* error = nullptr;
    const gboolean started =
        g_spawn_async(launch.workingFolder.empty() ? nullptr : launch.workingFolder.c_str(), argv.data(), nullptr,
                      G_SPAWN_DEFAULT, nullptr, nullptr,
                      nullptr, &error);
    if (error) g_error_free(error);
    return started;
}
