// What the classic operations' tests share: a shell command's output, work run in a child, a
// question answerer that gives one scripted answer and keeps the questions it was asked, and a
// colour profile to convert to.
#pragma once

#include <lcms2.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BatchClassic/BatchQuestions.h"

// A folder that goes with its holder.
struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// A new folder under the temporary folder, named after `prefix`, whose "in" folder holds
// `count` copies of one JPEG of `size` ("4000x3000", ImageMagick's plasma of `seed`, quality 90),
// named p0.jpg, p1.jpg and on.
inline std::filesystem::path MakeJpegs(const std::string& prefix, int count, int seed, const std::string& size);
// The same of 12 megapixels (4000 × 3000).
inline std::filesystem::path MakeTwelveMegapixelJpegs(const std::string& prefix, int count, int seed) {
    return MakeJpegs(prefix, count, seed, "4000x3000");
}

// The command's standard output and error.
inline std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// What `work` answers, run in a child process (whose changes of user or mounts stay its own).
inline std::string InChild(const std::function<std::string()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string answer = work();
        if (::write(fds[1], answer.data(), answer.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        answer += "child ended with status " + std::to_string(status);
    return answer;
}

struct Answers : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams& params, void*) override {
        asked.push_back(params.message);
        params.answer = answer;
    }
    bool AskOkCancel(const std::wstring&, void*) override { return true; }
    void ShowMessage(const std::wstring&, void*) override {}
    bool CreateFolder(const std::wstring&, void*) override { return false; }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    // A Yes/No question takes the four-answer box's answer, as an answerer without a box of its own does.
    QuestionAnswer answer = kAnswerNo;
    std::vector<std::wstring> asked;
};

// An RGB profile of gamma 2.2 with wide-gamut primaries and a D50 white, described as `description`.
// Saves `profile` as `file` with `description`, and closes it.
inline bool SaveProfileWithDescription(cmsHPROFILE profile, const std::filesystem::path& file, const char* description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    const bool saved = cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
    return saved;
}

inline bool MakeWideGamutProfile(const std::filesystem::path& file, const char* description) {
    const cmsCIExyY white = {0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1152, 0.8264, 1.0}, {0.1566, 0.0177, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    const bool saved = SaveProfileWithDescription(cmsCreateRGBProfile(&white, &primaries, curves), file, description);
    cmsFreeToneCurve(gamma);
    return saved;
}

// Little CMS's sRGB under another description.
inline bool MakeStandardProfile(const std::filesystem::path& file, const char* description) {
    return SaveProfileWithDescription(cmsCreate_sRGBProfile(), file, description);
}

inline std::filesystem::path MakeJpegs(const std::string& prefix, int count, int seed, const std::string& size) {
    std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) std::abort();
    const std::filesystem::path folder = t;
    std::filesystem::create_directories(folder / "in");
    Shell("/usr/bin/convert -size " + size + " plasma:fractal -seed " + std::to_string(seed) + " -quality 90 '" +
          (folder / "in/p0.jpg").string() + "'");
    for (int i = 1; i < count; ++i)
        std::filesystem::copy_file(folder / "in/p0.jpg", folder / "in" / ("p" + std::to_string(i) + ".jpg"));
    return folder;
}
