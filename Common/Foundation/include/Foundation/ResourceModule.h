// A module's string table: the texts a program or plug-in loads by id from its
// language resource bundle. Functions that take a module load their texts here, and the
// controls their pictures, cursors, tool bars, menus and sounds (docs/resources.md).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Win/GlobalMemory.h"
#include "Win/WinTypes.h"

class ResourceModule {
public:
    ResourceModule() = default;
    virtual ~ResourceModule() = default;

    // False when the module has no string of that id.
    virtual bool LoadString(UINT id, std::wstring& text) const;

    void SetString(UINT id, std::wstring text);

    // Raw-data resources (files the program writes out as they are).
    virtual bool LoadData(UINT id, std::vector<uint8_t>& bytes) const;
    void SetData(UINT id, std::vector<uint8_t> bytes);

    // Dialog layout blocks, by template id.
    virtual bool LoadDialogLayout(UINT id, std::vector<uint8_t>& bytes) const;
    void SetDialogLayout(UINT id, std::vector<uint8_t> bytes);

    // Resources of the other kinds, as the bytes of their files; readers live with their users.
    enum class Kind { IconGroup, Bitmap, Cursor, ToolBar, Menu, Sound };
    virtual bool LoadResource(Kind kind, UINT id, std::vector<uint8_t>& bytes) const;
    void SetResource(Kind kind, UINT id, std::vector<uint8_t> bytes);

private:
    std::map<UINT, std::wstring> strings_;
    std::map<std::pair<Kind, UINT>, std::vector<uint8_t>> resources_;
    std::map<UINT, std::vector<uint8_t>> data_;
    std::map<UINT, std::vector<uint8_t>> layouts_;
};

// Loads string `id` of `module` (null: the program's default module) into a
// buffer of `size` characters, cut and terminated as the system's string loader
// does. Returns the characters copied, 0 when the string is missing.
int LoadResourceString(const ResourceModule* module, UINT id, wchar_t* buffer, int size);
// Empty when missing.
std::wstring LoadResourceString(const ResourceModule* module, UINT id);
// The string, or `fallback` where the bundle has none (or an empty one).
std::wstring LoadResourceStringOr(const ResourceModule* module, UINT id, const wchar_t* fallback);

// A copy of the dialog layout block `id` of `module` (null: the default module) in a new movable
// global-memory block that the caller locks, unlocks and frees; null when there is none.
HGLOBAL LoadDialogTemplate(const ResourceModule* module, UINT id);

// The folder and file extension of each resource kind in a bundle: `icons/<id>.ico`,
// `bitmaps/<id>.bmp`, `cursors/<id>.cur`, `toolbars/<id>.toolbar`, `menus/<id>.menu`,
// `sounds/<id>.wav`; raw data (LoadData) is `data/<id>.bin`.
const char* ResourceFolder(ResourceModule::Kind kind);
const char* ResourceExtension(ResourceModule::Kind kind);
// Reads every resource file of the bundle folder into `module`. Files with other names are
// skipped; a file that cannot be read, or is larger than the 16 MiB any resource may be, fails the
// load with `error` naming it, and `module` then holds nothing new.
bool LoadResourceFiles(const std::filesystem::path& folder, ResourceModule& module, std::wstring& error);

// The module used when a caller passes none (the program's own resource bundle).
void SetDefaultResourceModule(const ResourceModule* module);
const ResourceModule* GetDefaultResourceModule();
