// The flow desktop's lines on one diagram line control covering a canvas frame of 7,395 x 6,015
// twips, over the canvas picture: 100 stored lines (the four kinds, widths 0 to 5, lengths 200 to
// 6,000 twips) drawn one after the other onto one surface, shape included; and one redraw of a
// selected block arrow as a handle drag does it (the surface cleared first).
//
//   build/bench/bench_drawgragh [--benchmark_repetitions=N]

#include "desktop/DrawGragh.h"
#include "OffscreenBenchMain.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kLines = 100;

QImage canvasPicture()
{
    QImage picture(520, 420, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 520, 420);
    gradient.setColorAt(0, QColor(0xE8, 0xF0, 0xFA));
    gradient.setColorAt(1, QColor(0xB8, 0xCC, 0xE4));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

struct StoredLine
{
    qint32 kind;
    qint32 width;
    float x1, y1, x2, y2;
};

// Spread over the frame, lengths from 200 to 6,000 twips in all directions.
StoredLine storedLine(int i)
{
    const qint32 kinds[] = {1, 2, 4, 5};
    const double length = 200.0 + (5800.0 * i) / (kLines - 1);
    const double angle = i * 0.7;
    const float x1 = float(300 + (i * 613) % 1200);
    const float y1 = float(300 + (i * 389) % 900);
    float x2 = float(x1 + length * std::cos(angle));
    float y2 = float(y1 + length * std::sin(angle));
    x2 = std::clamp(x2, 100.f, 7300.f);
    y2 = std::clamp(y2, 100.f, 5900.f);
    return {kinds[i % 4], qint32(i % 6), x1, y1, x2, y2};
}

void assign(DrawGragh &control, const StoredLine &line, const QImage *background, qint32 runState)
{
    control.setWriteGraghORNot(false);
    control.setStartX(line.x1);
    control.setStartY(line.y1);
    control.setEndX(line.x2);
    control.setEndY(line.y2);
    control.setLineColor(0x00C06000);
    control.setDrawGType(line.kind);
    control.setLineWidth(line.width);
    control.setBackColorHandle(background);
    control.setWriteGraghORNot(true);
    control.setRun_State(runState);
    control.setArrowHeadWid(50);
}

// A shown canvas with one control over its frame.
struct Canvas
{
    Canvas()
    {
        window.resize(520, 420);
        control = new DrawGragh(&window);
        control->setGeometry(3, 0, 493, 401);
        window.show();
        QApplication::processEvents();
    }
    const QImage picture = canvasPicture();
    QWidget window;
    DrawGragh *control = nullptr;
};

void BM_HundredStoredLines(benchmark::State &state)
{
    Canvas canvas;
    DrawGragh *control = canvas.control;
    const QImage &picture = canvas.picture;
    for (auto _ : state) {
        control->Cls_DG();
        for (int i = 0; i < kLines; ++i)
            assign(*control, storedLine(i), &picture, 0);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_HundredStoredLines)->Unit(benchmark::kMillisecond);

void BM_HandleDragRedraw(benchmark::State &state)
{
    Canvas canvas;
    DrawGragh *control = canvas.control;
    const QImage &picture = canvas.picture;
    assign(*control, {4, 3, 1000, 1000, 5000, 4000}, &picture, DrawGragh::kEditing);
    control->setLostFos(false);
    float endX = 5000;
    for (auto _ : state) {
        endX = endX >= 6000 ? 5000 : endX + 15;
        control->setEndX(endX); // a coordinate assignment redraws, as the drag's last one does
    }
}
BENCHMARK(BM_HandleDragRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
