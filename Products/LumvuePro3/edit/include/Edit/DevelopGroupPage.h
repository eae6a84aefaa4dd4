// What the develop group dialog asks of its develop page: the page's host, and the commands the
// edit manager reaches through the group while develop mode is open (undo text, copy, paste and
// reset of the develop settings). The develop page implements it; until a page is there the
// group answers that there is nothing to undo or paste.
#pragma once

#include <string>

class IFilterCB;

class IDevelopGroupPage {
public:
    virtual ~IDevelopGroupPage() = default;
    virtual void SetDevelopHost(IFilterCB* host) = 0;
    // The undo command's text ("Undo" and the last step's name); 1 when there is a step to undo.
    virtual int GetDevelopUndoText(std::wstring& text) = 0;
    // Lets the user choose settings and puts them on the clipboard.
    virtual void CopyDevelopSettings() = 0;
    // Applies the clipboard's develop settings as a new step; 1 when it held some.
    virtual int PasteDevelopSettings() = 0;
    // Applies the default develop settings as a new step.
    virtual void ResetDevelopSettings() = 0;
};
