// Whole-folder steps of the catalog's maintenance (restore, merge, copies): each leaves
// either folder complete at its path, across a crash too.
#pragma once

#include <filesystem>
#include <system_error>

namespace catalogfiles {

// Exchanges two folders of one file system in a single step; 0 or the errno.
int ExchangeFolders(const std::filesystem::path& a, const std::filesystem::path& b);
// Copies a folder with its contents, every file and folder made durable.
bool CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// Moves every file of the staging folder into the target (replacing a file of the same
// name whole), each made durable first, and removes the staging folder; 0 or the errno.
int MoveStagedFiles(const std::filesystem::path& staging, const std::filesystem::path& target);

// The staging folder of a merge beside the catalog, for mkdtemp: ".<catalog>.merge-XXXXXX",
// named after the catalog so that the next open knows what is its own.
std::string MergeStagingTemplate(const std::filesystem::path& catalog);
// A restore records its staged folder beside the catalog (".<catalog>.restore": the
// staged folder, its inode, and where it is moved from, empty for a copy, whose folder is
// made first) before it stages anything, and removes the record when it is done either way.
bool WriteRestoreRecord(const std::filesystem::path& catalog, const std::filesystem::path& staged,
                        const std::filesystem::path& movedFrom);
void RemoveRestoreRecord(const std::filesystem::path& catalog);
// Run by an open that writes: a merge copy left by a crash is removed; a restore whose
// folders had been exchanged is finished (the old catalog, now staged, removed), one whose
// folders had not is undone (the staged folder moved back, or the copy removed).
void SettleLeftovers(const std::filesystem::path& catalog);

}  // namespace catalogfiles
