#pragma once

#include "controls/QvForm_global.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

// The skin bitmaps of the library, addressed by numeric identifier. A skin index i (0..23, the
// values of QvFormControl::MnuStyle) picks one bitmap of each series: identifier = series base + i.
// The pictures are drawn by the library itself the first time they are asked for (deterministic,
// one look per skin index) and cached; only the identifiers below exist:
//   1-30, 32, 100    menu-bar background tiles (identifier = menu style, 100 for menu style 0)
//   1100 + i         caption skin, 640 x 50 (1104: 640 x 49)
//   1200 + i         frame skin, seven 10 x 10 cells side by side
//   3000 + i         progress-bar fill
//   4000 + i         button face, five 18 x 21 cells side by side
//   5000 + i         slider thumb, vertical orientation
//   5100 + i         slider thumb, horizontal orientation
//   30000 - 30007    toolbox images, 16 x 15
// Everything runs on the GUI thread.
class QVFORM_EXPORT QvSkin
{
public:
    enum class Series {
        MenuBackground = 0,
        Caption = 1100,
        Frame = 1200,
        PressBarFill = 3000,
        ButtonFace = 4000,
        SliderThumbVertical = 5000,
        SliderThumbHorizontal = 5100,
        Toolbox = 30000,
    };

    // The identifier of `index` in `series` (no check that it exists).
    static int identifier(Series series, int index);

    static bool contains(int id);
    // The size of bitmap `id`; an invalid size when it does not exist.
    static QSize size(int id);

    // Bitmap `id` (RGB32); a null image when it does not exist.
    static QImage bitmap(int id);
    static QImage bitmap(Series series, int index) { return bitmap(identifier(series, index)); }

    // Bitmap `id`, or QvResourceNotFound when it does not exist: for callers that must fail the way
    // a missing resource fails.
    static QImage require(int id);
};

// A bitmap identifier that the library does not hold. number() is the run-time error number
// callers report for a missing resource (326).
class QVFORM_EXPORT QvResourceNotFound : public std::runtime_error
{
public:
    explicit QvResourceNotFound(int id);
    int id() const { return m_id; }
    static constexpr int number() { return 326; }

private:
    int m_id;
};
