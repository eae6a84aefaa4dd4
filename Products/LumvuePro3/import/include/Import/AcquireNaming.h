// What the acquire flows (the scanner session and its pages, the card's naming options) name the
// files they bring in with: the naming template's evaluator, the free numbered name beside a file
// that exists, and how a clash with such a file is settled. A template holds metadata tokens
// ("<Group:Field>") and runs of "#" for the counter; everything else is literal.
#pragma once

#include <functional>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Options/OptionsPtr.h"

class CBrowserOptions;

// String 692: what an example shows without a sample file.
inline constexpr unsigned kAcquireNoExampleText = 692;

// The name of `item` by the template for the counter: tokens expanded (dates in the browser's
// custom formats when they are switched on, the three options read under their lock), characters a
// long file name refuses as "-", the text cut to 259 characters, then each run of "#" the counter in
// as many digits (more when it has more), a "#" of the metadata as well. The name stays within 259
// characters and NAME_MAX bytes of UTF-8, and is never "." or "..". Without an item `out` is the
// explanation 692 and the answer false.
bool RenderAcquireName(const std::wstring& nameTemplate, std::wstring& out, const DirEntryRefCountPtr& item,
                       int counter, const OptionsPtr<CBrowserOptions>& options);
// The base name a scanned file takes: RenderAcquireName's, or, when that names nothing (empty or
// one blank), the local date and time with the characters a long file name refuses as "-".
std::wstring AcquireBaseName(const std::wstring& nameTemplate, const DirEntryRefCountPtr& item, int counter,
                             const OptionsPtr<CBrowserOptions>& options);

// String 695: the free numbered name, a message format of %1 the base, %2 the number and %3 the
// extension with its dot.
inline constexpr unsigned kAlternateNameFormat = 695;
// The bundle's text of string 695, or "%1 (%2)%3" when it lacks one of the three inserts.
std::wstring AlternateNameFormat();
// The format with %1 (the base), %2 (the number) and %3 (the extension) put in; any other "%"
// stays as it is.
std::wstring FormatAlternateName(const std::wstring& format, const std::wstring& base, int number,
                                 const std::wstring& extension);

// What an attempt to take a name found.
enum class NameAttempt { kTaken, kExists, kFailed };

// The first free numbered variant of the path of a file that exists ("photo.jpg" with
// "photo (2).jpg" there gives "photo (3).jpg"), from 2 on; nothing changes when the path is free.
// A candidate past 259 characters, or whose name passes NAME_MAX bytes, has its base shortened,
// and the base stays shortened for the later numbers. The name is only a proposal: another
// program may take it before the caller writes, so writers use the form below.
void MakeAlternateFileName(std::wstring& path);
// The same where the test is the caller's own taking of the name (an exclusive creation, a move
// that never replaces): the path itself first, then the numbered variants, until `attempt` takes
// one (true, `path` that name) or fails otherwise than by an existing file (false, `path` as it was).
bool MakeAlternateFileName(std::wstring& path, const std::function<NameAttempt(const std::wstring&)>& attempt);
// An attempt that creates the file empty and exclusively, for the caller to write into.
NameAttempt TryCreateFile(const std::wstring& path);
// An attempt that moves `from` to the path, never over a file.
NameAttempt TryMoveFile(const std::wstring& from, const std::wstring& path);

// Choices of the clash question, and the policy of a run that has not asked yet.
inline constexpr int kClashKeepBoth = 0, kClashSkip = 1, kClashReplace = 2, kClashUndecided = -1;

// The clash question (the duplicate-name dialog): true with the choice when accepted.
class IAcquireClashQuestion {
public:
    virtual ~IAcquireClashQuestion() = default;
    virtual bool Ask(int& choice) = 0;
};

// Settles a clash of `path` with a file that exists, by the run's `policy`; the question is asked
// only while the policy is undecided, and its accepted choice becomes the policy. Keeping both
// gives `path` a free numbered name; skipping sets `skip`; replacing deletes the existing file
// (its read-only bits cleared first) and answers whether it went, without cancelling; anything
// else, a cancelled question among them, sets `cancel`. Non-zero: go on with `path`.
int ResolveNameClash(int& policy, std::wstring& path, IAcquireClashQuestion* question, int& cancel, int& skip);
