#pragma once

// What the fuzz targets share: the input as Qt types, a process ready for the readers (an
// offscreen application, settings and files in a folder of the run), and message boxes that are
// answered instead of waiting for a click.

#include "core/TrappedError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

QByteArray bytes(const uint8_t *data, size_t size);

// The input as UTF-8 text cut at its NUL bytes into `count` parts; missing parts are empty, and
// the last part keeps any further NUL bytes.
QStringList textParts(const uint8_t *data, size_t size, int count);

// Once per process: an offscreen QApplication (fonts and pictures need one), per-user settings and
// KORVANE_HOME in a folder of the run. Then, for every input: any message box the input brings up
// is answered with OK without showing.
void prepare();

// The folder of the run, removed when the process ends.
QString runFolder();

// Writes the bytes to the file of that name in the run's folder and returns its path.
QString writeFile(const QString &name, const QByteArray &bytes);

// Runs one operation of a reader: the trapped errors it raises for bad input are its answer to
// that input; anything else (a crash, another exception) is a finding.
template<typename F>
void run(F &&operation)
{
    try {
        operation();
    } catch (const TrappedError &) {
    }
}

} // namespace fuzz
