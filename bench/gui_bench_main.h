#pragma once
// The main() of a benchmark program that needs the GUI application: Qt runs
// off-screen unless the environment asks otherwise, and sees only the
// program's own name.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/process_memory.h"
#include "framework/core/files.h"
#include "framework/gui/application.h"

inline int RunGuiBenchmarks(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    KorGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same, from a throwaway program folder (settings, icon cache) that is
// removed afterwards; folder receives its path, ending in a slash.
inline int RunGuiBenchmarksInThrowawayFolder(int argc, char** argv, std::string& folder) {
    char pattern[] = "/tmp/qp-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    folder = std::string(pattern) + "/";
    SetProgramDirectoryOverride(CWString::FromUtf8(folder));
    const int result = RunGuiBenchmarks(argc, argv);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return result;
}
