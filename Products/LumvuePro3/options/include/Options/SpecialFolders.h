// The special places of the namespace, filled once at start-up and then only read:
// desktop, computer, network, documents, pictures, the user's profile, the public
// folder and the common documents (none here). Each has an item-id list, the name
// the address bar shows and its parsing name (its path; a URI for the virtual items).
#pragma once

#include <string>

#include "Options/Pidl.h"

class ShellFolder;

// Fills the table from the desktop's folders; 0 (S_OK).
int InitSpecialFolders();

// Copy the entry's two names and, when `pidl` is given, its list.
void GetDesktopFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetComputerFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetNetworkFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetMyDocumentsFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetMyPicturesFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetUserProfileFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetPublicFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);
void GetCommonDocumentsFolder(std::wstring& addressBarName, std::wstring& parsingName, CPidl* pidl);

// Compares `name` without case with the address-bar names in the order documents,
// desktop, computer, network, pictures, profile, public, common documents; the first
// match copies its parsing name into `buffer` (260 characters) and its list into `pidl`.
bool FindSpecialFolderByName(const std::wstring& name, wchar_t* buffer, CPidl* pidl);
bool GetSpecialFolderParsingName(const std::wstring& name, std::wstring& parsingName, CPidl* pidl);
// The display name of `pidl` below `folder` with `flags`, when there is one.
void GetParsingNameOf(DWORD flags, const CPidl& pidl, ShellFolder* folder, std::wstring& name);

// The list of the pictures folder (falling back to documents, then home); true on success.
bool GetMyPicturesIDList(LPITEMIDLIST* list);
