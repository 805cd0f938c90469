#pragma once

// The main of a benchmark without windows: the build's definition file unless KORVANE_HOME names
// one, the benchmarks that registerBenchmarks adds (none when empty); `release` (the database the
// benchmarks kept) runs before the application goes.

#include "BuildPaths.h"

#include "platform/runtime/ProcessSetup.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int runCoreBenchmarks(int argc, char **argv, const std::function<void()> &registerBenchmarks = {},
                             const std::function<void()> &release = {})
{
    platform::prepareProcess();
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KORVANE_HOME"))
        qputenv("KORVANE_HOME", buildResourcesDir().toLocal8Bit()); // the definition file of the build
    benchmark::Initialize(&argc, argv);
    if (registerBenchmarks)
        registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    return 0;
}
