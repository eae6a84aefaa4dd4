// The base of every option group: the values of one area of the program, held in
// memory and read from and written to the values of one registry key.
#pragma once

#include <string>

#include "Registry/Registry.h"

class COptionsTemplate {
public:
    COptionsTemplate(HKEY root, std::wstring keyPath) : m_root(root), m_keyPath(std::move(keyPath)) {}
    // Each group's own destructor saves it (all but the viewer group).
    virtual ~COptionsTemplate() = default;
    COptionsTemplate(const COptionsTemplate&) = delete;
    COptionsTemplate& operator=(const COptionsTemplate&) = delete;

    // Reads every value, each with its default when missing or unreadable.
    virtual void Load() = 0;
    // Writes every value back; write errors are not reported.
    virtual void Save() = 0;
    virtual HKEY GetRootKey() const { return m_root; }
    virtual std::wstring GetKeyPath() const { return m_keyPath; }
    // Sets the group's defaults in memory (the colour-management group also saves).
    virtual void SetDefaults() = 0;
    // A group read only to be looked at never writes back: its values, read once, would put
    // back over what another holder of the same key stored meanwhile.
    void KeepStoredValues() { m_writesBack = false; }
    bool WritesBack() const { return m_writesBack; }

protected:
    // What each group's destructor calls.
    void SaveOnClose() {
        if (m_writesBack) Save();
    }

    HKEY m_root;
    std::wstring m_keyPath;
    bool m_writesBack = true;
};
