/*
 * Keeps a JSON record on disk of a batch of renames that goes in two halves, old name to temporary
 * name and then temporary name to new name, so that an interrupted batch can be finished or
 * undone. Begin chooses the file's path and holds it in path_, Write replaces the whole file with
 * the current phase and entries, and Remove deletes it; without a Begin first, Write returns false
 * and Remove does nothing. Recovery does not touch path_: FindLeftBehind lists candidate journals,
 * and Recover parses one through Read, looks on disk for each file and moves it towards the names
 * asked for.
 */
#include "BatchRename/RenameJournal.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>

#include "Shell/FileOperations.h"
#include "Shell/Folders.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Begin and FindLeftBehind share this prefix, and the process id must follow it directly because
// FindLeftBehind parses the number from that spot.
constexpr const char* kPrefix = "rename-journal-";
// 256 MiB. Read checks the file size against this before it loads the whole text into memory.
constexpr size_t kMaxJournalBytes = size_t(256) << 20;

// Appends text as a quoted UTF-8 JSON string. Only quotes, backslashes and bytes below 0x20 are
// escaped, so bytes of multi-byte characters pass through unchanged and JsonReader::String can
// copy them back one by one.
void AppendJson(std::string& out, const std::wstring& text) {
    out += '"';
    const std::string bytes = win::WideToUtf8(text);
    // Most names need no escaping, and one scan lets them be appended in a single step. The cast
    // matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative and
    // count as a control character.
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; })) {
        out += bytes;
        out += '"';
        return;
    }
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A reader of the journal's own JSON: objects, arrays, strings, numbers and literals, nested at
// most a few levels. Anything else fails the read.
class JsonReader {
public:
    // Keeps a reference and no copy, so the text must outlive the reader.
    explicit JsonReader(const std::string& text) : s_(text) {}

    bool Done() {
        Space();
        return at_ == s_.size();
    }
    // Consumes c if it comes next after white space. On a mismatch only the white space has been
    // passed, which lets callers use Expect(',') as a loop condition and then test for the closing
    // bracket.
    bool Expect(char c) {
        Space();
        if (at_ >= s_.size() || s_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool Peek(char c) {
        Space();
        return at_ < s_.size() && s_[at_] == c;
    }
    // Reads a quoted string and resolves its escapes into out. Returns false if the text ends
    // before the closing quote, so a truncated journal is refused. After a failure out may hold
    // the part read so far.
    bool String(std::string& out) {
        out.clear();
        if (!Expect('"')) return false;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                // All four digits must be there before the loop, which reads them without further
                // bounds checks. Each digit shifts the value by four bits: 001f goes 0, 0, 1, 31.
                if (at_ + 4 > s_.size()) return false;
                unsigned value = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = s_[at_++];
                    value <<= 4;
                    if (h >= '0' && h <= '9') value |= unsigned(h - '0');
                    else if (h >= 'a' && h <= 'f') value |= unsigned(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F') value |= unsigned(h - 'A' + 10);
                    else return false;
                }
                // The writer escapes control characters only.
                if (value >= 0x80) return false;
                // A value below 0x80 is a single UTF-8 byte, so no encoding step is needed.
                out += char(value);
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    // Skips a value of any kind.
    bool Skip(int depth = 0) {
        // Limits the recursion, so deeply nested input fails the read instead of using up the
        // stack. The outermost value has depth 0, and values down to depth 8 are accepted.
        if (depth > 8) return false;
        Space();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '"') {
            std::string ignored;
            return String(ignored);
        }
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++at_;
            // Empty objects and arrays end here, because the loop below demands at least one
            // value. That also makes a trailing comma an error.
            if (Expect(close)) return true;
            do {
                if (c == '{') {
                    std::string key;
                    if (!String(key) || !Expect(':')) return false;
                }
                if (!Skip(depth + 1)) return false;
            } while (Expect(','));
            return Expect(close);
        }
        const size_t start = at_;
        // Numbers and literals are passed over by their characters and not checked for meaning. At
        // least one such character is needed, or a stray comma or bracket would count as a value.
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '-' ||
                                   s_[at_] == '+' || s_[at_] == '.'))
            ++at_;
        return at_ > start;
    }

private:
    void Space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }
    const std::string& s_;
    size_t at_ = 0;
};

// Reads one entry object. Keys may come in any order, unknown ones are skipped, and for a repeated
// key the last value wins. All four known keys must be present.
bool ReadEntry(JsonReader& in, RenameJournalEntry& entry) {
    if (!in.Expect('{')) return false;
    bool folder = false, old = false, temporary = false, renamed = false;
    if (!in.Peek('}')) {
        do {
            std::string key, value;
            if (!in.String(key) || !in.Expect(':')) return false;
            // Each branch uses the comma operator to mark its key as seen and then yield the
            // address of the field to fill; an unknown key yields null.
            std::wstring* field = key == "folder"      ? (folder = true, &entry.folder)
                                  : key == "old"       ? (old = true, &entry.oldName)
                                  : key == "temporary" ? (temporary = true, &entry.temporaryName)
                                  : key == "new"       ? (renamed = true, &entry.newName)
                                                       : nullptr;
            if (!field) {
                if (!in.Skip()) return false;
                continue;
            }
            if (!in.String(value)) return false;
            *field = win::Utf8ToWide(value);
        } while (in.Expect(','));
    }
    if (!in.Expect('}') || !folder || !old || !temporary || !renamed) return false;
    // Names from the file stay names inside the folder it gives.
    for (const std::wstring* name : {&entry.oldName, &entry.temporaryName, &entry.newName})
        if (name->empty() || *name == L"." || *name == L".." || name->find(L'/') != std::wstring::npos) return false;
    // The folder must be absolute, so that recovery does not depend on the current directory of
    // the process running it.
    return !entry.folder.empty() && entry.folder[0] == L'/';
}

fs::path PathOf(const std::wstring& folder, const std::wstring& name) {
    return fs::path(win::WideToUtf8(folder)) / win::WideToUtf8(name);
}

// lstat looks at the entry itself, so a symbolic link counts as present even if its target is
// gone. Any lstat error counts as absent.
bool Exists(const std::wstring& folder, const std::wstring& name) {
    struct stat st {};
    return ::lstat(PathOf(folder, name).c_str(), &st) == 0;
}

bool Move(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    return shell::MoveNoReplace(PathOf(folder, from), PathOf(folder, to)) == 0;
}

}  // namespace

// Returns an empty path when there is no base folder, which Begin answers with false.
fs::path CRenameJournal::DefaultFolder() {
    std::error_code error;
    const fs::path base = shell::BaseFolderPath(shell::BaseFolder::State, error);
    return base.empty() ? fs::path() : base / "Lumvue";
}

// Only prepares the path; no journal file exists until the first Write.
bool CRenameJournal::Begin(const fs::path& folder) {
    path_.clear();
    if (folder.empty()) return false;
    std::error_code error;
    // The error is not looked at here, since the is_directory test at the end decides whether the
    // folder can be used.
    fs::create_directories(folder, error);
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Process id and microsecond time together keep journals of different processes and batches
    // apart, as in rename-journal-4120-55.json for process 4120.
    path_ = folder / (kPrefix + std::to_string(::getpid()) + "-" + std::to_string(now) + ".json");
    return fs::is_directory(folder, error);
}

// The phase names and keys written here must match those that Read and ReadEntry look for. Each
// call writes the complete list, so entries must hold the whole batch and not just what changed.
bool CRenameJournal::Write(Phase phase, const std::vector<RenameJournalEntry>& entries) {
    if (path_.empty()) return false;
    std::string out;
    out.reserve(64 + entries.size() * 160);
    out += "{\"version\":1,\"phase\":";
    out += phase == kToNew ? "\"new\"" : "\"temporary\"";
    out += ",\"entries\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenameJournalEntry& e = entries[i];
        out += i ? ",\n{\"folder\":" : "\n{\"folder\":";
        AppendJson(out, e.folder);
        out += ",\"old\":";
        AppendJson(out, e.oldName);
        out += ",\"temporary\":";
        AppendJson(out, e.temporaryName);
        out += ",\"new\":";
        AppendJson(out, e.newName);
        out += '}';
    }
    out += "]}\n";
    std::error_code error;
    return WriteFileAtomically(path_, out, error);
}

// path_ is cleared last because both calls before it need it. Afterwards Write fails until the
// next Begin.
void CRenameJournal::Remove() {
    if (path_.empty()) return;
    std::error_code error;
    fs::remove(path_, error);
    SyncFolder(path_.parent_path());
    path_.clear();
}

std::vector<fs::path> CRenameJournal::FindLeftBehind(const fs::path& folder) {
    std::vector<fs::path> left;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(folder, error)) {
        const std::string name = file.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || file.path().extension() != ".json" || !file.is_regular_file(error)) continue;
        // A journal of a process that still runs is that process's own.
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kPrefix), nullptr, 10);
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists
        // but may not be signalled. strtol stops at the dash after the id. Journals carrying this
        // process's own id are listed as well, so a caller with a batch under way will find that
        // one too.
        if (pid > 0 && pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        left.push_back(file.path());
    }
    // Directory order is unspecified; sorting by path makes the result repeatable. It is text
    // order, so id 1000 comes before id 999.
    std::sort(left.begin(), left.end());
    return left;
}

// Phase and entries are valid only if this returns true, since a failure can leave them partly
// filled. A file that cannot be opened gives empty text and fails at the first brace.
bool CRenameJournal::Read(const fs::path& path, Phase& phase, std::vector<RenameJournalEntry>& entries) {
    entries.clear();
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxJournalBytes) return false;
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    JsonReader in(text);
    bool phaseSeen = false, entriesSeen = false;
    if (!in.Expect('{')) return false;
    do {
        std::string key;
        if (!in.String(key) || !in.Expect(':')) return false;
        if (key == "phase") {
            std::string value;
            if (!in.String(value) || (value != "new" && value != "temporary")) return false;
            phase = value == "new" ? kToNew : kToTemporary;
            phaseSeen = true;
        } else if (key == "entries") {
            if (!in.Expect('[')) return false;
            if (!in.Peek(']')) {
                do {
                    RenameJournalEntry entry;
                    if (!ReadEntry(in, entry)) return false;
                    entries.push_back(std::move(entry));
                } while (in.Expect(','));
            }
            if (!in.Expect(']')) return false;
            entriesSeen = true;
        } else if (!in.Skip()) {
            return false;
        }
    } while (in.Expect(','));
    // Demanding the closing brace and then the end of the text refuses journals that are cut short
    // or have something after them.
    return in.Expect('}') && in.Done() && phaseSeen && entriesSeen;
}

// Returns false only if the journal cannot be read; true can still mean that some files missed
// their target, and those are appended to left.
bool CRenameJournal::Recover(const fs::path& path, bool toOldNames, std::vector<RenameLeftOver>& left) {
    Phase phase = kToTemporary;
    std::vector<RenameJournalEntry> entries;
    if (!Read(path, phase, entries)) return false;
    // Where each file is: its temporary name first (nothing else takes such a name), else the
    // name the half under way started from or went to, else the other one.
    enum Where { kOld, kTemporary, kNew, kNowhere };
    std::vector<Where> where(entries.size(), kNowhere);
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenameJournalEntry& e = entries[i];
        // The order matters when names are swapped. If a and b traded names and the phase is
        // kToNew, both names exist again, and looking for the old name first would take the other
        // file for this one.
        const Where first = phase == kToTemporary ? kOld : kNew, second = phase == kToTemporary ? kNew : kOld;
        const auto nameOf = [&](Where w) { return w == kOld ? e.oldName : e.newName; };
        if (Exists(e.folder, e.temporaryName)) where[i] = kTemporary;
        else if (Exists(e.folder, nameOf(first))) where[i] = first;
        else if (Exists(e.folder, nameOf(second))) where[i] = second;
    }
    const Where target = toOldNames ? kOld : kNew;
    // Every file not yet at its target goes to its temporary name first, so that names may be
    // swapped; then each goes on to its target, or back where it came from when that is taken.
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenameJournalEntry& e = entries[i];
        // Files already at the target stay put, and those at their temporary name need no first
        // step.
        if (where[i] == target || where[i] == kTemporary || where[i] == kNowhere) continue;
        // If this move fails, the file keeps its place, the next loop passes it by and it is
        // reported at the end.
        if (Move(e.folder, where[i] == kOld ? e.oldName : e.newName, e.temporaryName)) where[i] = kTemporary;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenameJournalEntry& e = entries[i];
        if (where[i] != kTemporary) continue;
        // A move that would replace an existing file fails, so the second attempt uses the entry's
        // other name. If that fails too, the file stays under its temporary name.
        if (Move(e.folder, e.temporaryName, toOldNames ? e.oldName : e.newName)) where[i] = target;
        else if (Move(e.folder, e.temporaryName, toOldNames ? e.newName : e.oldName)) where[i] = toOldNames ? kNew : kOld;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenameJournalEntry& e = entries[i];
        if (where[i] == target) continue;
        const std::wstring now = where[i] == kOld       ? e.oldName
                                 : where[i] == kNew     ? e.newName
                                 : where[i] == kTemporary ? e.temporaryName
                                                         : std::wstring();
        // Records the folder, the name wanted and the name the file has now, which is empty if
        // none of its three names was found.
        left.push_back({e.folder, toOldNames ? e.oldName : e.newName, now});
    }
    // The journal goes only when nothing is left over, so recovery can be tried again. The caller
    // must pass an empty list, because earlier contents would also keep the journal.
    if (left.empty()) {
        std::error_code error;
        fs::remove(path, error);
    }
    return true;
}
