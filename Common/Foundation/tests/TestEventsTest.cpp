// The test event log as a reader outside the program sees it: Python's json module parses every
// line, whatever the texts hold and however many threads write at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/TestEvents.h"

namespace TestEventsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

}  // namespace

// The log is opened once per process, at the first event: this binary's only test of it names the
// file before anything asks.
TEST(TestEvents, EveryLineIsOneJsonObjectWithItsFieldsInOrder) {
    const fs::path log = fs::temp_directory_path() / ("test-events-" + std::to_string(::getpid()) + ".jsonl");
    fs::remove(log);
    ::setenv("LUMVUE_TEST_EVENTS", log.c_str(), 1);
    ASSERT_TRUE(test_events::Enabled());

    const auto before = std::chrono::steady_clock::now().time_since_epoch();
    // Texts that JSON must escape, and names as they come from the file system.
    const std::vector<std::string> names = {"plain.jpg", "it's \"quoted\" $HOME.jpg", "back\\slash", "tab\there\nline",
                                            "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.jpg", ""};
    {
        test_events::List items;
        for (size_t i = 0; i < names.size(); ++i)
            items.Next().Add("name", names[i]).Add("folder", i == 0).Add("rating", int(i));
        test_events::Event("listing complete").Add("folder", "/p").Add("count", int(names.size())).Add("items", items);
    }
    test_events::Event("empty list").Add("items", test_events::List());
    // Eight threads of 200 lines each: no line is cut or mixed with another. The time stamp is the
    // monotonic clock a test reads too.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                test_events::Event("busy").Add("thread", t).Add("line", i).Add("text", std::string(300, char('a' + t)));
        });
    for (std::thread& thread : threads) thread.join();

    const std::string script =
        "import json, sys\n"
        "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')\n"
        "assert lines[-1] == '', 'the log ends with a newline'\n"
        "events = [json.loads(l) for l in lines[:-1]]\n"
        "first = events[0]\n"
        "print(list(first.keys()))\n"
        "print(first['event'], first['folder'], first['count'])\n"
        "for item in first['items']: print(repr(item['name']), item['folder'], item['rating'])\n"
        "print(events[1]['items'])\n"
        "busy = [e for e in events if e['event'] == 'busy']\n"
        "print(len(busy), all(e['text'] == chr(97 + e['thread']) * 300 for e in busy))\n"
        "print(first['t'] >= int(sys.argv[2]))\n";
    const std::string parsed = Output("/usr/bin/python3 -c \"" + script + "\" '" + log.string() + "' " +
                                      std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(before).count()) +
                                      " 2>&1");
    EXPECT_EQ(parsed,
              "['t', 'event', 'folder', 'count', 'items']\n"
              "listing complete /p 6\n"
              "'plain.jpg' True 0\n"
              "'it\\'s \"quoted\" $HOME.jpg' False 1\n"
              "'back\\\\slash' False 2\n"
              "'tab\\there\\nline' False 3\n"
              "'été 日本.jpg' False 4\n"
              "'' False 5\n"
              "[]\n"
              "1600 True\n"
              "True\n");
    ::unsetenv("LUMVUE_TEST_EVENTS");
    fs::remove(log);
}

}  // namespace
}  // namespace TestEventsTest_cpp
