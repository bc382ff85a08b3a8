#pragma once
// The main() of a benchmark program that needs the GUI application: Qt runs
// off-screen unless the environment asks otherwise, and sees only the
// program's own name.

#include <benchmark/benchmark.h>

#include <cstdlib>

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
