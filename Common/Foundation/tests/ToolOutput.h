// The standard output of an outside tool that a test compares with (md5sum, openssl, base64).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Everything the command wrote, without its final line ends; "" when it cannot run.
inline std::string ToolOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[512];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
