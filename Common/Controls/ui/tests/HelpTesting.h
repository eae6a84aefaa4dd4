// Help in window tests: a help book whose pages carry given context ids, and the page that the
// help window shows after a window asked for help.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/toplevel.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

// Writes a book (a zip archive of a project, its contents and one page per id) whose page for
// context id N is "topicN.htm". Context ids are "ID" parameters of the contents entries.
inline void WriteHelpBook(const std::filesystem::path& book, const std::vector<unsigned>& ids) {
    wxFFileOutputStream file(book.string());
    wxZipOutputStream zip(file);
    auto put = [&zip](const std::string& name, const std::string& text) {
        zip.PutNextEntry(name);
        zip.Write(text.data(), text.size());
    };
    std::string files, contents = "<html><body><ul>";
    for (unsigned id : ids) {
        const std::string page = "topic" + std::to_string(id) + ".htm", title = "Topic " + std::to_string(id);
        files += page + "\n";
        contents += "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" + title +
                    "\"><param name=\"Local\" value=\"" + page + "\"><param name=\"ID\" value=\"" +
                    std::to_string(id) + "\"></object>";
        put(page, "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>");
    }
    put("book.hhp", "[OPTIONS]\nContents file=book.hhc\nTitle=Test book\n\n[FILES]\n" + files);
    put("book.hhc", contents + "</ul></body></html>");
}

// The page that a help window shows, by its name in the book ("topic11510.htm"); empty while no
// help window is open.
inline wxString OpenedHelpPage() {
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(top))
            if (wxHtmlHelpWindow* help = frame->GetHelpWindow(); help && help->GetHtmlWindow())
                return help->GetHtmlWindow()->GetOpenedPage().AfterLast(':').AfterLast('/');
    return {};
}
