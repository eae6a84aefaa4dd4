// The steps of a disc import in the started program: a disc content file of one picture made for
// it, and the "Import Disc Files" chooser answered with that file.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include "Data/DiscContent.h"
#include "ProgramTesting/ProgramHarness.h"

// A disc content file at `file` naming the disc `name` (`id`) with one 640 × 480 picture.
inline bool MakeDiscContentFile(const std::filesystem::path& file, const wchar_t* id, const wchar_t* name,
                                std::error_code& error) {
    CDiscContent record;
    record.Header().kind = kDiscKindGeneric;
    record.SetDiscID(id);
    record.SetName(name);
    PictItem picture;
    picture.path = L"D:\\DCIM\\x.jpg";
    picture.block.width = 640;
    picture.block.height = 480;
    record.AddPictItem(std::move(picture));
    record.SetDiscContentPath(file);
    return record.SaveDiscContent(error);
}

// Answers the chooser `dialog` with `file` and waits until every window of that title has gone:
// the progress window and, since the pictures have no stored thumbnail, a word at the end share
// the chooser's title; the word is taken with Return. `find` answers the program's window of
// that title now. True when they all went.
inline bool AnswerImportDiscFiles(const std::string& dialog, const std::filesystem::path& file,
                                  const std::function<std::string()>& find) {
    using namespace std::chrono_literals;
    if (!testing_program::AnswerFileChooser(dialog, file)) return false;
    std::string open = find();
    for (int i = 0; i < 100 && !open.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        open = find();
        if (!open.empty() && i % 10 == 9) testing_program::Output("xdotool windowfocus --sync " + open + " key Return");
    }
    return open.empty();
}
