#pragma once
// The main of a benchmark program whose routines need the window platform:
// Qt's offscreen platform unless another is set, the program's title for its
// message boxes, then the benchmarks.
#include "platform/dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

inline int runQtBenchmarks(int argc, char** argv, const char* programTitle) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::Dialogs::setProgramTitle(programTitle);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
