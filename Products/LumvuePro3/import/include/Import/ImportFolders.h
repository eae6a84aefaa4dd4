// The import dialog's destination and backup folders made before an import starts, so that a
// folder that cannot be made is told while the dialog and its settings are still there.
#pragma once

#include <string>

class CImportSession;

// The messages naming the folder that could not be made.
inline constexpr unsigned kDestinationNotMadeText = 21441, kBackupNotMadeText = 21446;

// Makes `destination` and, when `backup` is not null, the backup folder, each with its missing
// parents, and only then gives both to the session. Answers 0, or the message of the first
// folder that could not be made; the session then keeps the folders it had.
unsigned MakeImportFolders(CImportSession& session, const std::wstring& destination, const std::wstring* backup);
