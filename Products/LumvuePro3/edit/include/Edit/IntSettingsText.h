// The settings text of a page whose values are all ints: one command of the command-list format
// with an "int" parameter per value, written in the given order and read back by name.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

std::wstring WriteIntSettings(const wchar_t* command, std::initializer_list<std::pair<const wchar_t*, int>> values);
// Each named value is read into its int, a missing one as 0; false, and nothing written, for a
// text that is no command.
bool ReadIntSettings(const std::wstring& text, std::initializer_list<std::pair<const wchar_t*, int*>> values);
// The same, but a value the text lacks keeps what its int held (pages whose texts leave some
// controls as they are).
bool ReadPresentIntSettings(const std::wstring& text, std::initializer_list<std::pair<const wchar_t*, int*>> values);
