// The steps of a disc import in the started program: a disc content file of one picture made for
// it, and the "Import Disc Files" chooser answered with that file.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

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

// Answers the chooser `dialog` with `file`, then the word the import ends with (its pictures have
// no stored thumbnail), once `events` tells that it is up: it shares the chooser's title with the
// progress window, which has gone by then, and is taken with Return. `find` answers the
// program's window of that title now. True once the word came and no window of that title is left.
inline bool AnswerImportDiscFiles(const std::string& dialog, const std::filesystem::path& file, TestEventLog& events,
                                  const std::function<std::string()>& find) {
    events.Mark();
    if (!testing_program::AnswerFileChooser(dialog, file)) return false;
    if (events.WaitFor("message shown", {"\"caption\":\"Import Disc Files\""}).empty()) return false;
    const std::string word = find();
    return !word.empty() && testing_program::AnswerQuestion(word) &&
           testing_program::WaitUntil([&] { return find().empty(); }, testing_program::kHangBound);
}
