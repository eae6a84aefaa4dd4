// A program's language resource bundle: Resources/<language id>/[<program>/]strings.txt beside the
// program, with the artwork of the same folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/ResourceModule.h"

inline constexpr unsigned kDefaultLanguage = 1033;

// Reads a string table ("<id>\t<text>" a line, see docs/startup.md) into `module`. On a bad line
// returns false with `error` naming the file and the line; `module` then holds nothing new.
bool LoadStringTable(std::string_view text, const std::string& fileName, ResourceModule& module, std::wstring& error);
bool LoadStringTableFile(const std::filesystem::path& file, ResourceModule& module, std::wstring& error);

// The language id for `programPath`: HKLM "SOFTWARE\Vyk Systems\ResourceLangID", the DWORD value
// named by that path; kDefaultLanguage when missing.
unsigned ReadResourceLanguage(const std::wstring& programPath);

// Loads the bundle of `language` from `resourcesFolder`, falling back to 1033 (with `log` told
// why). `program` names the program's own subfolder of each language (empty: the language folder
// itself, LumvuePro3's). Null when even 1033 cannot be loaded; `error` says why.
struct BundleResult {
    std::unique_ptr<ResourceModule> module;
    unsigned language = kDefaultLanguage;
};
BundleResult LoadResourceBundle(const std::filesystem::path& resourcesFolder, unsigned language,
                                void (*log)(const std::wstring& line), std::wstring& error,
                                const std::filesystem::path& program = {});
