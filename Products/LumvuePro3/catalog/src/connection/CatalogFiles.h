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

}  // namespace catalogfiles
