// The record entry window's size and place as a person opens it with a double click on a row of the
// record window, for ledgers of several shapes: as high at the fifth opening as at the first, centred
// on its owner, no higher than its field editors, record arrows and buttons need, the arrows off every
// field editor, and, with more fields than the screen holds, within the screen with its tabs scrolling.

#include "RecordEntryTest.h"
#include "records/grid/RecordWindowClicks.h"

#include "controls/QvButton.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

// A ledger's shape: the fields after its name (名称), as (caption, type).
struct Shape
{
    const char *name;
    QList<std::pair<QString, qint16>> fields;
    bool tallerThanScreen;
};

// `count` fields, 日期 the last; the first `memos` of them memos (several lines, in taller rows).
QList<std::pair<QString, qint16>> manyFields(int count, int memos = 0)
{
    QList<std::pair<QString, qint16>> fields;
    for (int n = 1; n < count; ++n) {
        const qint16 type = n <= memos ? -3 : n % 3 == 0 ? -1 : -2;
        fields.append({QStringLiteral("栏目%1").arg(n), type});
    }
    fields.append({QStringLiteral("日期"), qint16(-5)});
    return fields;
}

// What a person sees of an opening, in the window's coordinates.
struct Seen
{
    QRect frame;        // the window with its frame, on the screen
    QRect owner;        // the window it stands over, with its frame
    int height = 0;     // the window without its frame
    QList<QRect> cells; // the field editors (the value cells)
    QRect arrows;       // the record arrows' panel
    QRect shownTabs;    // the part of the tabs the window shows
    QRect buttons;      // the close button
    bool scrolls = false;
};

class EntryWindowSizeTest : public RecordEntryTest
{
protected:
    // A ledger "S<n>" with its name and the fields, and three records.
    QString makeLedger(int n, const Shape &shape)
    {
        const QString table = QStringLiteral("S%1").arg(n);
        auto ledger = newKeyAndNameLedger(table, QString::fromUtf8(shape.name));
        int column = 0;
        for (const auto &[caption, type] : shape.fields)
            ledger->Fields_().Add(QStringLiteral("F%1").arg(++column), caption, type, 0, false, QString(), false, true,
                                  false, false, QString(), 5, QString(), table);
        EXPECT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
        for (const char *name : {"甲", "乙", "丙"})
            exec(QStringLiteral("INSERT INTO %1 (MC) VALUES ('%2')").arg(table, QString::fromUtf8(name)));
        return table;
    }

    static QRect inWindow(const QWidget *widget, const QRect &rect, const QWidget *window)
    {
        return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
    }

    static Seen look(Frm_EditRecord *window)
    {
        Seen seen;
        seen.frame = window->frameGeometry();
        seen.owner = window->parentWidget()->window()->frameGeometry();
        seen.height = window->height();
        Frm_EditGrid *editor = window->editor();
        for (const BoundCell &cell : editor->boundCells())
            seen.cells << inWindow(editor->fpSpd_Edit, editor->fpSpd_Edit->cellRect(cell.col, cell.row), window);
        seen.arrows = inWindow(editor->PicScroll, editor->PicScroll->rect(), window);
        QWidget *viewport = window->TabArea->viewport();
        seen.shownTabs = inWindow(viewport, viewport->rect(), window);
        seen.buttons = inWindow(window->QvBut_close, window->QvBut_close->rect(), window);
        seen.scrolls = window->TabArea->verticalScrollBar()->isVisible();
        return seen;
    }

    // The tabs scrolled to their end with clicks on the scroll bar's lower end.
    static void scrollToEnd(Frm_EditRecord *window)
    {
        QScrollBar *bar = window->TabArea->verticalScrollBar();
        for (int n = 0; n < 200 && bar->value() < bar->maximum(); ++n)
            ASSERT_TRUE(clickAt(bar, QPoint(bar->width() / 2, bar->height() - 3)));
        EXPECT_EQ(bar->value(), bar->maximum());
    }
};

TEST_P(EntryWindowSizeTest, TheWindowFitsItsFieldsAtEveryOpeningAndStaysOnTheScreen)
{
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Shape shapes[] = {
        {"一栏", {}, false},
        {"日期在左", {{QStringLiteral("数量"), -1}, {QStringLiteral("日期"), -5}}, false},
        {"日期在右", {{QStringLiteral("数量"), -1}, {QStringLiteral("备注"), -2}, {QStringLiteral("日期"), -5}}, false},
        {"备注多行", {{QStringLiteral("数量"), -1}, {QStringLiteral("备注"), -3}, {QStringLiteral("日期"), -5}}, false},
        {"二十栏", manyFields(19), false},
        {"多行五十八栏", manyFields(57, 19), true},
    };
    int n = 0;
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        Frm_Grid *grid = recordWindow(makeLedger(++n, shape));
        QList<Seen> openings;
        // Five openings on the rows in turn, the window closed between them; at the second the arrows go on
        // to the next record.
        for (int time = 0; time < 5; ++time) {
            openOnRow(grid, time % 3 + 1, [&](Frm_EditRecord *window) {
                openings << look(window);
                if (time == 1 && !openings.last().scrolls) {
                    ASSERT_TRUE(clickWidget(window->editor()->QvBut_Scroll.value(3)));
                    openings << look(window);
                }
            });
            if (HasFatalFailure())
                return;
        }
        ASSERT_EQ(openings.size(), shape.tallerThanScreen ? 5 : 6);
        const Seen &first = openings.first();
        EXPECT_EQ(openings.last().height, first.height) << "the window grew from the first opening to the fifth";

        for (int time = 0; time < openings.size(); ++time) {
            SCOPED_TRACE(time + 1);
            const Seen &seen = openings.at(time);
            ASSERT_EQ(seen.cells.size(), shape.fields.size() + 1);
            // Inside the screen, and centred on the record window that it stands over.
            EXPECT_TRUE(screen.contains(seen.frame)) << seen.frame.y() << "+" << seen.frame.height();
            if (seen.frame.height() <= seen.owner.height()) {
                EXPECT_LE(std::abs(seen.frame.center().x() - seen.owner.center().x()), 2);
                EXPECT_LE(std::abs(seen.frame.center().y() - seen.owner.center().y()), 2)
                    << "the window's top " << seen.frame.y() << " for the record window's " << seen.owner.y();
            }
            for (const QRect &cell : seen.cells)
                EXPECT_FALSE(cell.intersects(seen.arrows)) << "the record arrows cover a field editor";
            EXPECT_EQ(seen.scrolls, shape.tallerThanScreen);
            if (seen.scrolls)
                continue;
            // Every field editor and the arrows are shown whole, and below them the buttons with little room
            // to spare: no empty area.
            int bottom = seen.arrows.bottom();
            for (const QRect &cell : seen.cells) {
                EXPECT_TRUE(seen.shownTabs.contains(cell));
                bottom = std::max(bottom, cell.bottom());
            }
            EXPECT_TRUE(seen.shownTabs.contains(seen.arrows));
            EXPECT_GT(seen.buttons.top(), bottom);
            EXPECT_LE(seen.buttons.top() - bottom, 40) << "empty room above the buttons";
            EXPECT_LE(seen.height - seen.buttons.bottom(), 40) << "empty room below the buttons";
        }
    }
}

// The window opens at one place for its ledger and the size of the window it stands over: a person
// clicking where a field was at the last opening finds the field there again.
TEST_P(EntryWindowSizeTest, TheWindowOpensAtOnePlaceForItsLedgerAndItsOwnersSize)
{
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const Shape shape{"日期在右", {{QStringLiteral("数量"), -1}, {QStringLiteral("日期"), -5}}, false};
    Frm_Grid *grid = recordWindow(makeLedger(1, shape));
    for (const QRect &ownerPlace : {room.adjusted(20, 30, -20, -20), room.adjusted(4, 50, -2, -10)}) {
        SCOPED_TRACE(ownerPlace.height());
        grid->setGeometry(ownerPlace);
        QCoreApplication::processEvents();
        // The window with its frame, and the first field editor on the screen, at each opening.
        QList<std::pair<QRect, QPoint>> openings;
        QRect owner;
        for (int time = 0; time < 3; ++time) {
            openOnRow(grid, 1, [&](Frm_EditRecord *window) {
                const spread::SheetView *sheet = window->editor()->fpSpd_Edit;
                const BoundCell cell = window->editor()->boundCells().first();
                openings.append({window->frameGeometry(), sheet->mapToGlobal(sheet->cellRect(cell.col, cell.row).topLeft())});
                owner = window->parentWidget()->window()->frameGeometry();
            });
            if (HasFatalFailure())
                return;
        }
        ASSERT_EQ(openings.size(), 3);
        for (int time = 1; time < openings.size(); ++time) {
            EXPECT_EQ(openings.at(time).first, openings.first().first) << "opening " << time + 1;
            EXPECT_EQ(openings.at(time).second, openings.first().second) << "opening " << time + 1;
        }
        EXPECT_LE(std::abs(openings.first().first.center().x() - owner.center().x()), 2);
        EXPECT_LE(std::abs(openings.first().first.center().y() - owner.center().y()), 2);
    }
}

// With more fields than the screen holds, the window is as high as the screen allows and a person
// reaches the last field, the record arrows and the buttons by scrolling the tabs; going from field to
// field with Tab keeps the field typed in shown.
TEST_P(EntryWindowSizeTest, WithMoreFieldsThanTheScreenHoldsTheTabsScroll)
{
    WindowRegistry::Register("Frm_EditRecord", [](QWidget *parent) { return new Frm_EditRecord(parent); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const Shape tall{"多行五十八栏", manyFields(57, 19), true};
    Frm_Grid *grid = recordWindow(makeLedger(1, tall));
    openOnRow(grid, 2, [&](Frm_EditRecord *window) {
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        EXPECT_TRUE(whyUnreachable(window->QvBut_close, window->QvBut_close->rect().center()).isEmpty());
        Frm_EditGrid *editor = window->editor();
        spread::SheetView *sheet = editor->fpSpd_Edit;

        // Tab from the first field after the memos to the last: the field typed in is
        // in view.
        const auto firstCell = std::find_if(editor->boundCells().cbegin(), editor->boundCells().cend(),
                                            [](const BoundCell &cell) { return cell.fieldName == "F20"; });
        ASSERT_NE(firstCell, editor->boundCells().cend());
        ASSERT_TRUE(clickCell(sheet, firstCell->col, firstCell->row));
        QWidget *viewport = window->TabArea->viewport();
        const QRect shown(viewport->mapToGlobal(QPoint()), viewport->size());
        const BoundCell last = editor->boundCells().last();
        for (int n = 0; n < 400 && sheet->activeRow() < last.row; ++n) {
            const QRect cell = sheet->cellRect(sheet->activeCol(), sheet->activeRow());
            EXPECT_TRUE(shown.contains(QRect(sheet->mapToGlobal(cell.topLeft()), cell.size())))
                << "row " << sheet->activeRow() << " out of view";
            QWidget *typing = QApplication::focusWidget();
            ASSERT_TRUE(typing && (typing == sheet || sheet->isAncestorOf(typing)));
            pressKey(typing, Qt::Key_Tab);
        }
        EXPECT_EQ(sheet->activeRow(), last.row) << "Tab did not go through the fields";
        // Back at the top, as a person finds the window.
        QScrollBar *bar = window->TabArea->verticalScrollBar();
        for (int n = 0; n < 200 && bar->value() > 0; ++n)
            ASSERT_TRUE(clickAt(bar, QPoint(bar->width() / 2, 3)));

        // Scrolled to the end, the last field (日期) is reached, as are the record arrows.
        scrollToEnd(window);
        EXPECT_EQ(last.fieldName, QStringLiteral("F%1").arg(tall.fields.size()));
        ASSERT_TRUE(doubleClickCell(sheet, last.col, last.row)) << "the last field cannot be reached";
        ASSERT_EQ(editor->QvBut_Scroll.size(), 5);
        EXPECT_TRUE(clickWidget(editor->QvBut_Scroll.at(4))) << "the record arrows cannot be reached";
    });
}

KORVANE_INSTANTIATE_ON_ENGINES(EntryWindowSizeTest);

} // namespace
