/*
 * Turns a name template into a file name and settles what happens when a path is already taken.
 * Numbered candidates start at 2 and come from one AlternateNames object per search, which
 * remembers how far the base was shortened. A search either only looks whether a candidate exists,
 * or lets an attempt callback claim it, so that check and claim are one step. ResolveNameClash
 * applies the policy to a taken path and uses the looking form for keeping both files.
 */
#include "Import/AcquireNaming.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <cstddef>

#include "Data/ItemNames.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "NameTemplate.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr size_t kMaxPathLength = 259;
constexpr const wchar_t* kBuiltInAlternateFormat = L"%1 (%2)%3";

// lstat does not follow links, so a dangling link counts as a taken name, as it does for O_EXCL in
// TryCreateFile.
bool Exists(const std::wstring& path) {
    struct stat info;
    return lstat(win::WideToUtf8(path).c_str(), &info) == 0;
}

// The numbered candidates of one path, in order, each within the limits: past 259 characters the
// base is cut by what the candidate passes the path (the cut growing with the number's digits),
// and a name past NAME_MAX bytes loses characters at its end; a base stays cut for the later numbers.
class AlternateNames {
public:
    explicit AlternateNames(const std::wstring& path) : m_path(path), m_format(AlternateNameFormat()) {
        m_nameStart = path.rfind(L'/') == std::wstring::npos ? 0 : path.rfind(L'/') + 1;
        const size_t dot = path.rfind(L'.');
        // A dot in a folder name or at the start of the file name begins no extension:
        // "/a/.profile" becomes "/a/.profile (2)", while "/a/x.tar.gz" becomes "/a/x.tar (2).gz".
        const bool hasExtension = dot != std::wstring::npos && dot > m_nameStart;
        m_base = hasExtension ? path.substr(0, dot) : path;
        m_extension = hasExtension ? path.substr(dot) : std::wstring();
    }

    // The candidate of `number` (2 and on).
    std::wstring Candidate(int number) {
        std::wstring candidate = FormatAlternateName(m_format, m_base, number, m_extension);
        if (candidate.size() > kMaxPathLength) {
            // With the built-in format, a path of 258 characters ending in ".jpg" gives a
            // candidate of 262 for number 2: the cut is 4, the base shrinks from 254 to 250 and
            // the candidate is 258 again. Number 100 then gives 260, the cut grows to 6 and the
            // base to 248.
            m_cut += candidate.size() - m_path.size();
            const ptrdiff_t at = ptrdiff_t(m_path.size()) - ptrdiff_t(m_cut) - ptrdiff_t(m_extension.size());
            if (at > ptrdiff_t(m_nameStart) && size_t(at) < m_base.size()) m_base.resize(size_t(at));
            candidate = FormatAlternateName(m_format, m_base, number, m_extension);
        }
        // The limit counts UTF-8 bytes, not characters, so a short name in a non-Latin script can
        // pass it too. At least one character of the base name stays.
        while (win::WideToUtf8(std::wstring_view(candidate).substr(m_nameStart)).size() > NAME_MAX &&
               m_base.size() > m_nameStart + 1) {
            m_base.pop_back();
            candidate = FormatAlternateName(m_format, m_base, number, m_extension);
        }
        return candidate;
    }

private:
    const std::wstring m_path;
    const std::wstring m_format;
    size_t m_nameStart = 0;
    std::wstring m_base, m_extension;
    size_t m_cut = 0;
};

}  // namespace

std::wstring FormatAlternateName(const std::wstring& format, const std::wstring& base, int number,
                                 const std::wstring& extension) {
    std::wstring out;
    // One pass over the format only: a "%2" inside the base name is copied as it is and never
    // replaced. Any other use of "%" is kept literally.
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] == L'%' && at + 1 < format.size() && format[at + 1] >= L'1' && format[at + 1] <= L'3') {
            const wchar_t which = format[++at];
            out += which == L'1' ? base : which == L'2' ? std::to_wstring(number) : extension;
        } else {
            out += format[at];
        }
    }
    return out;
}

std::wstring AlternateNameFormat() {
    const std::wstring text = LoadResourceString(nullptr, kAlternateNameFormat);
    // A text without "%2" would give the same candidate for every number, and the search could not
    // move on.
    for (const wchar_t* insert : {L"%1", L"%2", L"%3"})
        if (text.find(insert) == std::wstring::npos) return kBuiltInAlternateFormat;
    return text;
}

// The path stays as it was when it is free. Nothing is created, so the name found is not reserved.
void MakeAlternateFileName(std::wstring& path) {
    if (!Exists(path)) return;
    AlternateNames names(path);
    for (int number = 2; number < INT_MAX; ++number) {
        std::wstring candidate = names.Candidate(number);
        if (!Exists(candidate)) {
            path = std::move(candidate);
            return;
        }
    }
}

// Only kExists leads to the next number; another failure ends the search at once, and path changes
// only when a numbered candidate was taken.
bool MakeAlternateFileName(std::wstring& path, const std::function<NameAttempt(const std::wstring&)>& attempt) {
    switch (attempt(path)) {
    case NameAttempt::kTaken: return true;
    case NameAttempt::kFailed: return false;
    case NameAttempt::kExists: break;
    }
    AlternateNames names(path);
    for (int number = 2; number < INT_MAX; ++number) {
        std::wstring candidate = names.Candidate(number);
        switch (attempt(candidate)) {
        case NameAttempt::kTaken: path = std::move(candidate); return true;
        case NameAttempt::kFailed: return false;
        case NameAttempt::kExists: break;
        }
    }
    return false;
}

// O_EXCL lets the system check and create in one step. On success an empty file stays behind to
// hold the name.
NameAttempt TryCreateFile(const std::wstring& path) {
    const int fd = open(win::WideToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        return NameAttempt::kTaken;
    }
    return errno == EEXIST ? NameAttempt::kExists : NameAttempt::kFailed;
}

NameAttempt TryMoveFile(const std::wstring& from, const std::wstring& path) {
    if (MoveFileNoReplace(from, path)) return NameAttempt::kTaken;
    // Read directly after the move, before another call can change the error.
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? NameAttempt::kExists : NameAttempt::kFailed;
}

// An answer is written back to policy, so later clashes with the same variable are not asked
// again. The flags cancel and skip are only ever set here, so the caller must clear them first.
int ResolveNameClash(int& policy, std::wstring& path, IAcquireClashQuestion* question, int& cancel, int& skip) {
    if (!Exists(path)) return 1;
    if (policy == kClashUndecided && question) {
        int choice = kClashKeepBoth;
        if (question->Ask(choice)) policy = choice;
    }
    switch (policy) {
    case kClashKeepBoth:
        MakeAlternateFileName(path);
        return 1;
    case kClashSkip:
        skip = 1;
        return 1;
    case kClashReplace: {
        // The user asked for the overwrite: the old file goes first.
        const std::string bytes = win::WideToUtf8(path);
        struct stat info;
        // Restricted to regular files because chmod follows a link and would change its target;
        // unlink removes the link itself.
        if (lstat(bytes.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & 0222))
            chmod(bytes.c_str(), (info.st_mode & 07777) | S_IWUSR);
        return unlink(bytes.c_str()) == 0 ? 1 : 0;
    }
    // Reached when the policy is still undecided, because there is no question to ask or it was
    // dismissed.
    default:
        cancel = 1;
        return 0;
    }
}

bool RenderAcquireName(const std::wstring& nameTemplate, std::wstring& out, const DirEntryRefCountPtr& item,
                       int counter, const OptionsPtr<CBrowserOptions>& options) {
    if (item.IsNull()) {
        out = LoadResourceStringOr(nullptr, kAcquireNoExampleText, L"No example can be shown without a picture.");
        return false;
    }
    const std::wstring& expanded = nametemplate::ExpandTokens(item, options, nameTemplate.c_str());
    nametemplate::FillName(expanded, nullptr, counter, {}, out);
    return true;
}

std::wstring AcquireBaseName(const std::wstring& nameTemplate, const DirEntryRefCountPtr& item, int counter,
                             const OptionsPtr<CBrowserOptions>& options) {
    std::wstring base;
    RenderAcquireName(nameTemplate, base, item, counter, options);
    // A template that renders to nothing or a single space falls back to the current date and
    // time.
    if (!base.empty() && base != L" ") return base;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    base = FormatDateTime(now, TRUE, TRUE);
    std::replace_if(base.begin(), base.end(), [](wchar_t c) { return !IsValidNameChar(c); }, L'-');
    return base;
}
