// The scanner wizard's multi-page file: the page files of a multi-page run, scanned into a folder
// of the user's own, are written in the list's order as the pages of one file. A page that cannot
// be read or written loses nothing: the saver is aborted (no multi-page file appears) and the page
// files go into the destination as separate files; they are deleted only once the file is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IAcquireClashQuestion;

// A new folder (mode 0700) made with mkdtemp inside the user's private temporary folder, for the
// pages of one run; empty when none can be made.
std::wstring MakeTwainScanFolder();

struct TwainAssembly {
    // 0, or the first failure: the saver's or the encoder's code, -4 a page not read.
    int code = 0;
    // The page that failed (from 0); -1 for none or for the closing.
    int failedPage = -1;
    // The multi-page file, or the separate files the pages became.
    std::wstring file;
    std::vector<std::wstring> separate;
};

// The multi-page file's path: `folder` (cut to 259 characters), `base` and the format's default
// extension in lower case. A file there is settled by the clash question (ResolveNameClash, asked
// as a run's first): keeping both takes a free numbered name, replacing deletes that file. 1 with
// `path` to write, or with `skip` set when the user chose not to write it; 0 when the question
// was cancelled, the file there did not go or the format has no extension.
int MakeTwainTarget(const std::wstring& folder, const std::wstring& base, uint32_t formatId,
                    IAcquireClashQuestion* question, std::wstring& path, int& skip);

// `pages` in order as one file of `formatId` with the encoder's `block` at `target`, which it takes
// only where no file is. On a failure each page file is moved, never over a file, to the path
// `separateName` gives for its index with the page file's own extension, or to the first free
// numbered name beside it; a page that cannot be moved stays where it is.
TwainAssembly AssembleTwainPages(const std::vector<std::wstring>& pages, uint32_t formatId, const void* block,
                                 const std::wstring& target, const std::function<std::wstring(int)>& separateName);
