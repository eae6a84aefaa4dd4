// The started program's test event log (docs/testing.md) as a window test reads it: the test
// waits for the line that tells what the user now sees, never for a fixed time.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramTesting/Commands.h"

class TestEventLog {
public:
    explicit TestEventLog(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& File() const { return file_; }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    // Later waits look only at what the program writes from now on.
    void Mark() { mark_ = Lines().size(); }
    // The first line after the mark of the event `name` that holds every one of `parts` (pieces of
    // its JSON text, such as "\"count\":2"), waiting up to `within`; empty when none came.
    std::string WaitFor(const std::string& name, const std::vector<std::string>& parts = {},
                        std::chrono::milliseconds within = testing_program::kHangBound) const {
        std::string found;
        testing_program::WaitUntil(
            [&] {
                const std::vector<std::string> lines = Lines();
                for (size_t i = mark_; i < lines.size() && found.empty(); ++i) {
                    bool all = lines[i].find("\"event\":\"" + name + "\"") != std::string::npos;
                    for (const std::string& part : parts) all = all && lines[i].find(part) != std::string::npos;
                    if (all) found = lines[i];
                }
                return !found.empty();
            },
            within, std::chrono::milliseconds(50));
        return found;
    }
    // The lines of the event `name` after the mark.
    std::vector<std::string> LinesOf(const std::string& name) const {
        std::vector<std::string> lines = Lines(), found;
        for (size_t i = mark_; i < lines.size(); ++i)
            if (lines[i].find("\"event\":\"" + name + "\"") != std::string::npos) found.push_back(lines[i]);
        return found;
    }
    // What the log holds after the mark, for a failure's message.
    std::string Since() const {
        const std::vector<std::string> lines = Lines();
        std::string text;
        for (size_t i = mark_; i < lines.size(); ++i) text += lines[i].substr(0, 400) + "\n";
        return text;
    }
    // The items of a "listing complete" line as Python's json module reads them, one
    // "name|date|rating" line each, a folder's name followed by "/" and no date.
    std::string ListedItems(const std::string& line) const {
        return EachListedItem(line, "i['name'] + ('/' if i['folder'] else '') + '|' + "
                                    "('' if i['folder'] else i['date']) + '|' + str(i['rating'])");
    }
    // The thumbnails' text lines of a "listing complete" line, one "name|lines" line per item.
    std::string ListedLines(const std::string& line) const {
        return EachListedItem(line, "i['name'] + '|' + i.get('lines', '')");
    }

    // Opens the menu of the frame `window` whose Alt key is `altKey` ("alt+i"), titled `title`
    // ("Image"), and waits until it is on screen: until then a loaded machine gives the keys meant
    // for the menu to the frame. False when it did not open.
    bool OpenMenu(const std::string& window, const std::string& altKey, const std::string& title) {
        Mark();
        testing_program::WaitUntilViewable(window);
        testing_program::Output("xdotool windowfocus --sync " + window + " key " + altKey);
        return !WaitFor("menu opened", {Titled(title)}).empty();
    }
    // That menu's entry of `itemKey` chosen, waiting until the menu has closed, which is once its
    // command has run (a command that opens a dialog keeps it open: use OpenMenu for those).
    bool ChooseFromMenu(const std::string& window, const std::string& altKey, const std::string& title,
                        const std::string& itemKey) {
        if (!OpenMenu(window, altKey, title)) return false;
        Mark();
        testing_program::Output("xdotool key " + itemKey);
        return !WaitFor("menu closed", {Titled(title)}).empty();
    }

private:
    // Prints Python's `expression` of each item `i` of a "listing complete" line, one line each.
    std::string EachListedItem(const std::string& line, const std::string& expression) const {
        const std::filesystem::path one = file_.parent_path() / "listing.json";
        std::ofstream(one) << line << "\n";
        return testing_program::Output(
            "/usr/bin/python3 -c \"import json, sys\n"
            "for i in json.load(open(sys.argv[1], encoding='utf-8'))['items']:\n"
            "    print(" + expression + ")\n\" '" + one.string() + "' 2>&1");
    }
    static std::string Titled(const std::string& title) { return "\"title\":\"" + title + "\""; }

    std::filesystem::path file_;
    size_t mark_ = 0;
};

// A whole-number field of an event's JSON line; `fallback` when it is missing.
inline int EventNumber(const std::string& line, const std::string& key, int fallback = -1) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? fallback : std::atoi(line.c_str() + at + key.size() + 3);
}
// A text field of an event's JSON line as written (its escapes kept); empty when it is missing.
inline std::string EventText(const std::string& line, const std::string& key) {
    const std::string start = "\"" + key + "\":\"";
    const size_t from = line.find(start);
    if (from == std::string::npos) return {};
    const size_t end = line.find('"', from + start.size());
    return end == std::string::npos ? std::string() : line.substr(from + start.size(), end - from - start.size());
}
