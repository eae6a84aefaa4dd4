// 7-Zip as the outside reader of the archives the tests make.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The output of a shell command (standard error too) and its exit status.
inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int rc = ::pclose(pipe);
        if (status) *status = WEXITSTATUS(rc);
    }
    return out;
}

// 7-Zip's members of an archive: path and whether it is a folder, an AES-256 file, or neither.
struct SevenZipMember {
    std::string path;
    bool folder = false, aes = false;
};
inline std::vector<SevenZipMember> SevenZipMembers(const std::filesystem::path& archive, const std::string& password) {
    std::vector<SevenZipMember> members;
    const std::string listing = Shell("7z l -slt -p'" + password + "' '" + archive.string() + "'");
    const size_t start = listing.find("----------");
    std::istringstream lines(start == std::string::npos ? std::string() : listing.substr(start));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Path = ")) members.push_back({line.substr(7)});
        else if (!members.empty() && line == "Folder = +") members.back().folder = true;
        else if (!members.empty() && line.starts_with("Method = ") && line.find("AES-256") != std::string::npos)
            members.back().aes = true;
    }
    return members;
}

