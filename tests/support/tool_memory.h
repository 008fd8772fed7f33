// One run of lumiroka-render (the one LUMIROKA_RENDER names) measured from
// outside: its peak resident memory.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lumiroka::test {

// Runs the tool with `args` to its end; gives its peak resident memory in
// kilobytes, or -1 when it could not run or failed. Its stdout goes to
// /dev/null, and its stderr as well unless `showStderr`.
inline long RenderToolPeakKilobytes(const std::vector<std::string>& args, bool showStderr) {
    const char* tool = std::getenv("LUMIROKA_RENDER");
    std::vector<char*> argv{const_cast<char*>(tool)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Under AddressSanitizer freed memory waits in a quarantine of up to
    // 256 MB before reuse, which would look like growth; a small one keeps
    // the figure the program's own.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + ":quarantine_size_mb=4";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        if (!showStderr) ::dup2(null, 2);
        ::execv(tool, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

}  // namespace lumiroka::test
