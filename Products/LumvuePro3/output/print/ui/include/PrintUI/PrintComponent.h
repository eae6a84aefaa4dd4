// The print component: the one object of the program through which every print command prints.
// Each entry point makes the print dialog on its own stack, sets its help paths, launch mode and
// print kind, calls one of its setups, runs it, empties its picture table, raises the request's
// owner window and lets the dialog go.
#pragma once

#include <functional>
#include <string>

#include "Foundation/Table.h"
#include "Print/PrintDialogRules.h"

class CDataManager;
class CDirRefTable;
class CPrintDlg;
class Image;

class CPrintComponent {
public:
    // `programFolder` holds the program and its help files.
    explicit CPrintComponent(std::wstring programFolder = {});

    // What every request of the program carries: its application key, its title (the messages'
    // caption) and its help file's name beside the program.
    void SetProgram(std::wstring appKeyPath, std::wstring title, std::wstring helpFile);
    // A request of the program over `owner`, its window.
    PrintRequest Request(void* owner) const;

    // The dialog over file items, each picture opened by the dialog. The dialog's answer, 0 when
    // it could not open.
    int PrintItems(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                   PrintLaunch launch);
    // Over file items with the caller's opened pictures at the items' positions.
    int PrintItemsAndImages(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                            const Table<Image, Image*>& images, PrintLaunch launch);
    // Over decoded pictures alone, the request's extra text naming their source.
    int PrintImages(const PrintRequest& request, const Table<Image, Image*>& images, PrintLaunch launch);
    // As PrintItems, first reading every picture's page information behind a progress window
    // (string 13391); 0, and no dialog, when the user cancels it.
    int PrintItemsReadingPages(const PrintRequest& request, CDataManager* dataManager, const CDirRefTable& items,
                               PrintLaunch launch);

    const std::wstring& ProgramFolder() const { return m_programFolder; }
    // Runs in place of the dialog's modal loop (tests and benchmarks); empty runs it.
    using ModalRunner = std::function<int(CPrintDlg&)>;
    void SetModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }

private:
    int Run(const PrintRequest& request, PrintLaunch launch, const std::function<int(CPrintDlg&)>& setup);

    std::wstring m_programFolder;
    std::wstring m_appKeyPath, m_title, m_helpFile;
    ModalRunner m_runModal;
};
