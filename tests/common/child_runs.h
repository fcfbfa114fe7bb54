// The test program run again for one of its own tests, as ctest runs it: for tests of what a
// whole test program does when a test in it goes wrong (how soon it ends, what it says).
#pragma once

#include <windows.h>

#include <string>
#include <thread>

struct ChildRun {
    bool ended = false;  // within the time given; else it was ended with exit code 99
    DWORD exitCode = 0;
    DWORD tookMs = 0;
    std::string output;  // its standard output and error
};

// Runs this program with --gtest_filter=test (disabled tests included): tests meant only for
// such a run are DISABLED_ ones.
inline ChildRun RunThisProgramFor(const std::string& test, DWORD timeoutMs) {
    ChildRun run;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string command =
        std::string("\"") + path + "\" --gtest_also_run_disabled_tests --gtest_filter=" + test;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    const DWORD startMs = GetTickCount();
    const bool started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::thread reader([&] {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got)
            run.output.append(chunk, got);
    });
    if (started) {
        run.ended = WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
        run.tookMs = GetTickCount() - startMs;
        if (!run.ended) TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    reader.join();
    CloseHandle(readEnd);
    return run;
}
