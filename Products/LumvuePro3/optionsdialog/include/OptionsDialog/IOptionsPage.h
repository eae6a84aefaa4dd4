// An options page as the dialog's walks see it. The page windows (ui/) answer it; so do the
// recorded pages of the tests.
#pragma once

#include <string>

class IOptionsPage {
public:
    virtual ~IOptionsPage() = default;

    virtual int GetPageNumber() const = 0;
    // (not GetName: the page windows have the toolkit's window name beside it)
    virtual const std::wstring& GetPageName() const = 0;
    // 1 once the page wrote a changed value into an option group.
    virtual int GetModified() const = 0;
    // Pages whose window was never made hold nothing the user could have changed.
    virtual bool HasWindow() const = 0;

    // Writes each value that differs from the one loaded, under its group's lock.
    virtual void SaveOptions() = 0;
    // Puts members and controls to the factory values; writes nothing.
    virtual void RestoreDefaults() = 0;
    // Nonzero accepts leaving the page (or OK).
    virtual int CanLeave() = 0;
    // ORs the page's change bits into `flags`.
    virtual void AddChangeFlags(int* flags) = 0;
    // Controls to members (`save`) or members to controls; false when a control refuses.
    virtual bool UpdateData(bool save) = 0;
};
