// Exclusive hold of a table's data file for a repair: the lock that the table engine's
// openers share (byte 0x100000000 of the .dbf), taken for writing. While it is held no
// other opener gets the table, and it cannot be taken while any other opener has it.
#pragma once

#include <string>

class CTableFileHold {
public:
    CTableFileHold() = default;
    ~CTableFileHold() { Release(); }
    CTableFileHold(const CTableFileHold&) = delete;
    CTableFileHold& operator=(const CTableFileHold&) = delete;

    // False (errno set) when the file cannot be opened for writing or another opener holds it.
    bool Acquire(const std::string& path);
    void Release();
    bool Holds(const std::string& path) const { return m_fd >= 0 && path == m_path; }
    int GetFd() const { return m_fd; }

    // The damaged files are copied once per hold.
    bool copied = false;

private:
    int m_fd = -1;
    std::string m_path;
};
