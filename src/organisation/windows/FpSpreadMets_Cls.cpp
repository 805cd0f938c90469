/*
 * Draws, erases, renames and looks up chart boxes on a borrowed sheet, using cell tags as the only
 * record of where a box stands. A box's top-left cell carries the bare node key and its other
 * cells the key with a comma suffix, so a search for the key lands on the box's left column.
 * setOrSpread must have bound a sheet first, otherwise the drawing and search routines raise
 * TrappedError.
 */
#include "organisation/windows/FpSpreadMets_Cls.h"

#include "base/Messages.h"
#include "core/TrappedError.h"
#include "platform/spread/SheetModel.h"

using spread::SheetRange;

spread::SheetModel *FpSpreadMets_Cls::sheet() const
{
    if (!m_sheet)
        throw TrappedError::objectNotSet();
    return m_sheet;
}

// The sheet is not owned. Null unbinds it, and later drawing then raises in sheet().
void FpSpreadMets_Cls::setOrSpread(spread::SheetModel *sheet)
{
    m_sheet = sheet;
    if (m_sheet)
        m_sheet->setColLimit(spread::SheetModel::kWideColLimit);
}

int FpSpreadMets_Cls::FindColByKey(int row, const QString &key)
{
    spread::SheetModel *s = sheet();
    CurRow = row;
    const int count = s->maxCols();
    if (SearchByIndex && !key.isEmpty()) {
        const int found = s->findTag(row, key);
        // Leaves the cursor where the scan below would: on the match, or on the last column when
        // there is none.
        if (found != 0)
            CurCol = found;
        else if (count > 0)
            CurCol = count;
        return found;
    }
    for (int c = 1; c <= count; ++c) {
        CurCol = c;
        if (s->tag(c, row) == key)
            return c;
    }
    return 0;
}

void FpSpreadMets_Cls::AddPane(int &col, int row, const QString &caption, const QString &key,
                               const QPixmap &picture, const QPixmap &markerPicture, const QColor &backColor,
                               const QString &mark)
{
    spread::SheetModel *s = sheet();
    // An empty key names no box: the empty tags around the boxes would match it.
    if (col == 0 && !key.isEmpty())
        col = FindColByKey(row, key);
    // Returning before beginUpdate keeps the begin and end calls paired.
    if (col <= 0)
        return;
    const int c = col;
    s->beginUpdate();
    s->setColWidth(c, 5);
    s->setColWidth(c + 1, 2);
    s->setColWidth(c + 2, 2);
    s->setColWidth(c + 3, 2);
    s->setColWidth(c + 4, 7);

    // The caption covers four columns by two rows, the picture one by two, and the marker two by
    // one just below the box.
    s->addSpan(c + 1, row, 4, 2);
    s->addSpan(c, row, 1, 2);
    s->addSpan(c + 2, row + 2, 2, 1);

    s->setCellType(c, row, spread::CellType::Picture);
    s->setPictureFlags(SheetRange(c, row), spread::PictureCenter);
    if (!picture.isNull())
        s->setPicture(SheetRange(c, row), picture);

    s->setBackColor(c + 1, row, backColor);
    s->setCellType(c + 1, row, spread::CellType::Edit);
    s->setHAlign(c + 1, row, spread::HAlign::Center);
    s->setVAlign(c + 1, row, spread::VAlign::Center);
    s->setEditMultiLine(SheetRange(c + 1, row), true);
    s->setText(c + 1, row, caption);

    // Without a mark or a marker picture, the cells below the box keep their tags and pictures.
    if (!mark.isEmpty() && !markerPicture.isNull()) {
        s->setCellType(c + 2, row + 2, spread::CellType::Picture);
        s->setPictureFlags(SheetRange(c + 2, row + 2), spread::PictureCenter);
        s->setPicture(SheetRange(c + 2, row + 2), markerPicture);
        s->setTag(c + 2, row + 2, key + QLatin1Char(',') + mark);
        s->setTag(c + 3, row + 2, key + QStringLiteral(",1,") + mark);
    }

    s->setOutline(SheetRange(c, row, c + 4, row + 1), spread::BorderStyle::Solid, QColor(Qt::black));

    // For key D1 at column 7, row 3, cell (7, 3) gets "D1", (8, 3) gets "D1,0,1" and (11, 4) gets
    // "D1,1,4". The suffix is row offset, then column offset.
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const QString tag = (i == 0 && j == 0)
                                    ? key
                                    : key + QLatin1Char(',') + QString::number(i) + QLatin1Char(',') + QString::number(j);
            s->setTag(c + j, row + i, tag);
        }
    }
    CurCol = c + 4;
    CurRow = row + 1;
    s->endUpdate();
}

void FpSpreadMets_Cls::DelPane(int &col, int row, const QColor &backColor, const QString &key)
{
    spread::SheetModel *s = sheet();
    // An empty key names no box: the empty tags around the boxes would match it.
    if (col == 0 && !key.isEmpty())
        col = FindColByKey(row, key);
    if (col <= 0)
        return;
    const int c = col;
    s->beginUpdate();
    s->setBackColor(c + 1, row, backColor);
    s->setCellType(c + 1, row, spread::CellType::Edit);
    s->setHAlign(c + 1, row, spread::HAlign::Center);
    s->setVAlign(c + 1, row, spread::VAlign::Center);
    s->setEditMultiLine(SheetRange(c + 1, row), true);
    s->setText(c + 1, row, QString());

    // From here on FindColByKey no longer finds the node on this row.
    s->setTag(SheetRange(c, row, c + 4, row + 1), QString());
    s->setPicture(SheetRange(c, row), QPixmap());
    s->setPicture(SheetRange(c + 2, row + 2), QPixmap());
    s->setTag(c + 2, row + 2, QString());
    s->setTag(c + 3, row + 2, QString());

    // Drawn in the background colour, the outline covers the black one from AddPane.
    s->setOutline(SheetRange(c, row, c + 4, row + 1), spread::BorderStyle::Solid, backColor);

    // Each span is removed by the top-left cell it was added with.
    s->removeSpan(c + 2, row + 2);
    s->removeSpan(c + 1, row);
    s->removeSpan(c, row);
    CurCol = c;
    CurRow = row;
    s->endUpdate();
}

bool FpSpreadMets_Cls::ChangePaneName(int row, const QString &key, const QString &name)
{
    try {
        const int c = FindColByKey(row, key);
        if (c == 0)
            return false;
        // The key sits on the picture cell; the caption is one column to the right.
        sheet()->setText(c + 1, row, name);
        CurCol = c + 1;
        return true;
    } catch (const TrappedError &error) {
        PublicFunction_Bas::LogError(error, QStringLiteral("ChangePaneName"), 1);
        return false;
    }
}
