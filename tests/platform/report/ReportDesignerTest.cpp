// The report designer control offscreen: drops reported in twips from the detail band's origin, a
// box dragged by the mouse and kept by post and reload, Delete and the context menu, the property
// list, the page set-up seam, the data-source option and the view switch.

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportServices.h"

#include "support/WidgetEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QWheelEvent>
#include <QComboBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using report::BandKind;
using report::Designer;
using report::Report;

// Sets up a report whose detail band has one field box, and a visible designer on it. The designer
// edits a layout of its own: editedLayout shows that working copy, and the report changes only on
// post. Positions and sizes are in hundredths of a centimetre, so the box starts at left 100, top
// 0, and is 300 wide and 60 high.
class ReportDesignerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        report.setTitle(QStringLiteral("设计"));
        report.insertStandardParts();
        report.detail().AddField(QStringLiteral("金额[Amount]"), report::rftFloat);
        report::ReportBox &box = report.addFieldBox(QStringLiteral("金额[Amount]"), QString(), 1, 0, false);
        box.width = 300;
        box.height = 60;
        designer = std::make_unique<Designer>();
        designer->resize(900, 600);
        // Comes after the report is filled, so the working layout already has the box in it.
        designer->setReport(&report);
        designer->show();
    }
    // Destroys the designer while the report it points to still exists.
    void TearDown() override { designer.reset(); }

    // A scroll area gets its mouse, wheel and drop events through the viewport, so those are sent
    // here and positions are in its coordinates.
    QWidget *viewport() { return designer->bandEditor()->viewport(); }

    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
    {
        // The left button is given as the one that caused the event, while `buttons` holds those
        // still down. A release therefore passes NoButton.
        QMouseEvent event(type, QPointF(at), viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    // Searches the working layout, because the index of a band shifts when another is added before
    // it. Gives -1 when there is no detail band.
    int detailIndex() const
    {
        const auto &bands = designer->editedLayout().bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].kind == BandKind::Detail)
                return int(i);
        }
        return -1;
    }

    Report report;
    std::unique_ptr<Designer> designer;
};

TEST_F(ReportDesignerTest, DropsAreReportedInTwipsFromTheDetailBandsOrigin)
{
    QList<QPoint> over;
    QList<QPoint> dropped;
    QObject::connect(designer.get(), &Designer::dragOver, [&](QObject *, QPoint twips) { over << twips; });
    QObject::connect(designer.get(), &Designer::dragDrop, [&](QObject *, QPoint twips) { dropped << twips; });

    // The field box at 1 cm, 0 cm in the detail band: its top left is at the origin plus 1 cm.
    const QRect box = designer->bandEditor()->boxRect(detailIndex(), 0);
    const QPoint at = box.topLeft();
    QMimeData data;
    data.setText(QStringLiteral("Amount"));
    // The drop is preceded by an enter event, as in a real drag. Together they must give one
    // dragOver and one dragDrop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &drop);

    ASSERT_EQ(over.size(), 1);
    ASSERT_EQ(dropped.size(), 1);
    // Both signals carry the same point, expected near (1117, 820): the origin's 550 plus 567
    // twips for 1 cm across, and 820 plus nothing down.
    EXPECT_EQ(over.first(), dropped.first());
    // Turned into centimetres by the origin (550, 820) twips: within a pixel of (1, 0).
    EXPECT_NEAR((dropped.first().x() - 550) / 567.0, 1.0, 0.03);
    // 0.03 cm is about 17 twips, while a pixel at 96 to the inch is 15.
    EXPECT_NEAR((dropped.first().y() - 820) / 567.0, 0.0, 0.03);
}

TEST_F(ReportDesignerTest, ABoxDraggedOneCentimetreIsKeptByPostAndReload)
{
    const int detail = detailIndex();
    const QRect box = designer->bandEditor()->boxRect(detail, 0);
    // A press in the middle moves the box, while one on its lower right corner, used further down,
    // resizes it.
    const QPoint from = box.center();
    const QPoint to = from + QPoint(38, 0); // 1 cm is 37.8 pixels
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_EQ(designer->selectedBand(), detail);
    EXPECT_EQ(designer->selectedBox(), 0);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // 38 pixels are slightly more than 1 cm, yet the result is exactly 100 + 100, because dragging
    // snaps to steps of 0.1 cm.
    EXPECT_EQ(designer->selected()->left, 200);
    EXPECT_EQ(designer->selected()->top, 0);
    // Not in the report until posted.
    EXPECT_EQ(report.band(BandKind::Detail)->boxes[0].left, 100);
    designer->post();
    EXPECT_EQ(report.band(BandKind::Detail)->boxes[0].left, 200);

    // Resized by its lower right corner, in 0.1 cm steps, then dropped by reload.
    designer->select(detail, 0);
    // Fetched again, as the first rectangle is where the box stood before the move.
    const QRect moved = designer->bandEditor()->boxRect(detail, 0);
    mouse(QEvent::MouseButtonPress, moved.bottomRight(), Qt::LeftButton);
    mouse(QEvent::MouseMove, moved.bottomRight() + QPoint(19, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, moved.bottomRight() + QPoint(19, 0), Qt::NoButton);
    // 19 pixels are about 0.503 cm, which snaps to 0.5 cm: 300 + 50.
    EXPECT_EQ(designer->selected()->width, 350);
    // Reload takes the layout from the report again. The width that was not posted falls back to
    // 300, the posted left of 200 stays, and nothing is selected any more.
    designer->reload();
    EXPECT_EQ(designer->editedLayout().bands[size_t(detail)].boxes[0].width, 300);
    EXPECT_EQ(designer->editedLayout().bands[size_t(detail)].boxes[0].left, 200);
    EXPECT_EQ(designer->selected(), nullptr);
}

TEST_F(ReportDesignerTest, DeleteTheContextMenuAndThePropertyList)
{
    const int detail = detailIndex();
    const QRect box = designer->bandEditor()->boxRect(detail, 0);
    // The menu is built but not opened, so its actions can be found by object name and triggered
    // without an event loop. The unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(designer->bandEditor()->contextMenuAt(box.topLeft() + QPoint(100, 5)));
    for (int kind = 1; kind <= 9; ++kind) {
        EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("addBox%1").arg(kind)), nullptr) << kind;
    }
    // Only the bands the report lacks.
    EXPECT_NE(menu->findChild<QAction *>(QStringLiteral("addBand1")), nullptr);
    EXPECT_EQ(menu->findChild<QAction *>(QStringLiteral("addBand5")), nullptr);
    // The new box goes into the band the menu was asked for and becomes the selected one, which
    // the property list then shows.
    menu->findChild<QAction *>(QStringLiteral("addBox6"))->trigger();
    ASSERT_EQ(designer->editedLayout().bands[size_t(detail)].boxes.size(), 2u);
    EXPECT_EQ(designer->selected()->kind, report::bkSummary);

    // The property list edits the selected box in centimetres.
    QTreeWidget *properties = designer->propertyList();
    QTreeWidgetItem *left = nullptr;
    for (int i = 0; i < properties->topLevelItemCount(); ++i) {
        // Column 0 holds the caption and column 1 the value, so the row is found by its caption
        // instead of a fixed position.
        if (properties->topLevelItem(i)->text(0) == QStringLiteral("左(厘米)"))
            left = properties->topLevelItem(i);
    }
    ASSERT_NE(left, nullptr);
    left->setText(1, QStringLiteral("2.35"));
    // A typed value is kept to the hundredth, 2.35 cm as 235, and not rounded to the 0.1 cm steps
    // of dragging.
    EXPECT_EQ(designer->selected()->left, 235);

    designer->bandEditor()->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Keys go to the editor itself, not to its viewport. Delete removes the selected box, which is
    // the summary just added, and leaves the field box.
    QApplication::sendEvent(designer->bandEditor(), &del);
    EXPECT_EQ(designer->editedLayout().bands[size_t(detail)].boxes.size(), 1u);
    // With nothing selected after the deletion, the list has no rows.
    EXPECT_EQ(properties->topLevelItemCount(), 0);

    menu->findChild<QAction *>(QStringLiteral("addBand1"))->trigger();
    // The report header is put first although it was added last: a band's place follows from its
    // kind.
    EXPECT_EQ(designer->editedLayout().bands.front().kind, BandKind::ReportHeader);
}

TEST_F(ReportDesignerTest, AClickBesideTheBoxesSelectsTheBandAndItsGroupFieldIsTyped)
{
    designer->addBand(BandKind::GroupFooter);
    // The new band is searched for by kind, because it need not be the last one.
    int footer = -1;
    for (size_t i = 0; i < designer->editedLayout().bands.size(); ++i) {
        if (designer->editedLayout().bands[i].kind == BandKind::GroupFooter)
            footer = int(i);
    }
    ASSERT_GE(footer, 0);
    designer->addBox(footer, report::bkSummary, QPoint(0, 0));
    // Clears the selection, so that what the list shows next comes from the clicks.
    designer->select(-1, -1);
    QTreeWidget *properties = designer->propertyList();
    // Called anew for each edit, because the rows change with what is selected. Gives -1 when no
    // row has the caption.
    const auto rowOf = [properties](const QString &caption) {
        for (int i = 0; i < properties->topLevelItemCount(); ++i) {
            if (properties->topLevelItem(i)->text(0) == caption)
                return i;
        }
        return -1;
    };

    // The band's empty part, right of its box: the band's own properties.
    const QRect box = designer->bandEditor()->boxRect(footer, 0);
    // 60 pixels right of the box at half its height is still inside the band, but on no box.
    ASSERT_TRUE(clickAt(viewport(), QPoint(box.right() + 60, box.center().y())));
    EXPECT_EQ(designer->selected(), nullptr);
    ASSERT_GE(rowOf(QStringLiteral("分组字段")), 0);
    EXPECT_EQ(properties->topLevelItem(rowOf(QStringLiteral("区域")))->text(1), QStringLiteral("分组尾"));
    typeIntoCell(properties, rowOf(QStringLiteral("分组字段")), 1, QStringLiteral("地区"));
    typeIntoCell(properties, rowOf(QStringLiteral("高(厘米)")), 1, QStringLiteral("0.8"));

    // The summary box: its function and scope.
    ASSERT_TRUE(clickAt(viewport(), box.center()));
    ASSERT_NE(designer->selected(), nullptr);
    ASSERT_GE(rowOf(QStringLiteral("统计方式")), 0);
    typeIntoCell(properties, rowOf(QStringLiteral("统计方式")), 1, QStringLiteral("Count"));
    typeIntoCell(properties, rowOf(QStringLiteral("字段")), 1, QStringLiteral("金额[Amount]"));

    // The detail band has no group field to offer.
    const QRect detailBox = designer->bandEditor()->boxRect(detailIndex(), 0);
    ASSERT_TRUE(clickAt(viewport(), QPoint(detailBox.right() + 60, detailBox.center().y())));
    // The same click in the detail band offers a height but no group field, so the rows depend on
    // the kind of band.
    EXPECT_EQ(rowOf(QStringLiteral("分组字段")), -1);
    EXPECT_GE(rowOf(QStringLiteral("高(厘米)")), 0);

    // The typed values reach the report only now. The height of 0.8 cm is stored as 80.
    designer->post();
    const report::ReportBand *written = report.band(BandKind::GroupFooter);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->by, QStringLiteral("地区"));
    EXPECT_EQ(written->height, 80);
    ASSERT_EQ(written->boxes.size(), 1u);
    EXPECT_EQ(written->boxes[0].summary, QStringLiteral("Count"));
    EXPECT_EQ(written->boxes[0].field, QStringLiteral("金额[Amount]"));
}

TEST_F(ReportDesignerTest, ABoxInsertedLowInItsBandIsHeldWhollyByTheBand)
{
    // Where a person right-clicks in the detail band (0.6 cm high), a field box of 0.6 cm.
    const int detail = detailIndex();
    // Measured once, so all three clicks fall inside the band's original height even if it has
    // grown in between.
    const QRect body = designer->bandEditor()->bandRect(detail);
    ASSERT_EQ(designer->editedLayout().bands[size_t(detail)].height, 60);
    // Tries the top, the middle and the bottom of the band. A box 60 high inserted at the bottom
    // ends near 120, so a band of 60 has to grow to hold it.
    for (const int y : {body.top() + 1, body.center().y(), body.bottom()}) {
        SCOPED_TRACE(y);
        // Arranged before the click, because the click is what opens the menu.
        chooseInNextMenu(QStringLiteral("插入字段"));
        ASSERT_TRUE(clickAt(viewport(), QPoint(body.left() + 250, y), Qt::RightButton));
        const report::ReportBox *box = designer->selected();
        ASSERT_NE(box, nullptr);
        EXPECT_GE(designer->editedLayout().bands[size_t(detail)].height, box->top + box->height);
    }
    // The check in the loop could also be met by moving boxes up. This one demands that the band
    // itself became higher.
    EXPECT_GT(designer->editedLayout().bands[size_t(detail)].height, 60);
}

TEST_F(ReportDesignerTest, PageSetUpThroughItsSeam)
{
    int asked = 0;
    bool accept = false;
    // Replaces the page dialog with one that accepts or refuses on demand. The former one is kept
    // and put back at the end, because this one refers to local variables.
    const auto before = report::setPageSetupDialog([&](report::ReportPage &page, QWidget *) {
        ++asked;
        if (accept) {
            page.orientation = QStringLiteral("Landscape");
            page.left = 150;
        }
        return accept;
    });
    // Refusing makes the command return false and leaves the orientation alone.
    EXPECT_FALSE(designer->runCommand(12));
    EXPECT_EQ(designer->editedLayout().page.orientation, QStringLiteral("Portrait"));
    accept = true;
    // Command 7 does not ask for the page set-up, even though the dialog would now accept. The
    // count of 2 below comes from the two calls with 12.
    EXPECT_FALSE(designer->runCommand(7));
    EXPECT_TRUE(designer->runCommand(12));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(designer->editedLayout().page.left, 150);
    // Accepted settings change the working layout first. The report keeps Portrait until post.
    EXPECT_EQ(report.page().orientation, QStringLiteral("Portrait"));
    designer->post();
    EXPECT_EQ(report.page().orientation, QStringLiteral("Landscape"));
    report::setPageSetupDialog(before);
}

TEST_F(ReportDesignerTest, TheViewSwitchAndTheDataSourceOption)
{
    auto *stack = designer->findChild<QStackedWidget *>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), designer->bandEditor());
    designer->setViewMode(true);
    EXPECT_EQ(stack->currentWidget(), designer->previewViewer());
    EXPECT_EQ(designer->previewViewer()->pageView()->pageCount(), 1);
    EXPECT_TRUE(designer->previewViewer()->report()->title() == QStringLiteral("设计"));
    designer->setViewMode(false);
    EXPECT_EQ(stack->currentWidget(), designer->bandEditor());

    EXPECT_TRUE(designer->dataSourceEditor()->isVisible());
    // Another option number must leave the data-source editor visible. Only kDataSourceEditor
    // hides it.
    designer->setOption(1, false);
    EXPECT_TRUE(designer->dataSourceEditor()->isVisible());
    designer->setOption(Designer::kDataSourceEditor, false);
    EXPECT_FALSE(designer->dataSourceEditor()->isVisible());
}

TEST_F(ReportDesignerTest, Screenshot)
{
    designer->select(detailIndex(), 0);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Saving a picture does not create folders, so the path is made first. The test only checks
    // that the picture could be saved, not how it looks.
    QDir().mkpath(folder);
    EXPECT_TRUE(designer->grab().save(folder + QStringLiteral("/ReportDesigner.png")));
}

} // namespace

TEST_F(ReportDesignerTest, EveryBandIsReachedByTheWheelAndAnAddedBandIsShown)
{
    report::BandEditor *editor = designer->bandEditor();
    QWidget *area = editor->viewport();
    // Looks the band up on each call, since inserting a report header at the front moves the
    // others by one.
    const auto bandIndex = [&](BandKind kind) {
        const auto &bands = designer->editedLayout().bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].kind == kind)
                return int(i);
        }
        return -1;
    };
    // A band is in view with its caption above it.
    const auto inView = [&](BandKind kind) {
        // The rectangle is in viewport coordinates and changes with scrolling. The band has to
        // exist, as an index of -1 has no rectangle.
        const QRect body = editor->bandRect(bandIndex(kind));
        return body.top() - report::BandEditor::kCaptionPixels >= 0 && body.bottom() < area->height();
    };
    // A positive count scrolls towards the top and a negative one towards the bottom. Each notch
    // is one event of 120, the usual wheel step.
    const auto wheel = [&](int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPoint at = area->rect().center();
            QWheelEvent event(QPointF(at), QPointF(area->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &event);
        }
    };
    designer->resize(900, 200); // the page header, column heads, detail and footer do not fit at once
    // Lets the resize take effect, so that the scroll range matches the low window before
    // positions are checked.
    QCoreApplication::processEvents();
    ASSERT_GE(bandIndex(BandKind::PageHeader), 0);
    EXPECT_TRUE(inView(BandKind::PageHeader)) << "the report opens at its top";

    wheel(-10);
    EXPECT_TRUE(inView(BandKind::PageFooter));
    EXPECT_FALSE(inView(BandKind::PageHeader));
    wheel(10);
    EXPECT_TRUE(inView(BandKind::PageHeader));

    // A report header added from the menu of the page footer is shown where it went, above.
    wheel(-10);
    // Tells a menu entry that was not found apart from a band that was added but not scrolled into
    // view.
    bool chosen = false;
    // The open menu runs its own event loop and holds up the click, so the choice is queued
    // beforehand and made from inside that loop.
    QTimer::singleShot(0, [&] {
        chosen = chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("插入报表头"));
    });
    ASSERT_TRUE(clickAt(area, editor->bandRect(bandIndex(BandKind::PageFooter)).topLeft() + QPoint(10, 5),
                        Qt::RightButton));
    ASSERT_TRUE(chosen);
    ASSERT_EQ(designer->editedLayout().bands.front().kind, BandKind::ReportHeader);
    // The editor was scrolled to the bottom for the click, so it must have scrolled back up by
    // itself to show the new band.
    EXPECT_TRUE(inView(BandKind::ReportHeader));
}

TEST_F(ReportDesignerTest, ASummarysScopeIsChosenFromTheScopesTheReportKnows)
{
    const int detail = detailIndex();
    // Queued before the right click for the same reason as above: the click does not return while
    // the menu is open.
    QTimer::singleShot(0, [&] {
        chooseMenuItem(qobject_cast<QMenu *>(QApplication::activePopupWidget()), QStringLiteral("插入统计"));
    });
    ASSERT_TRUE(clickAt(designer->bandEditor()->viewport(),
                        designer->bandEditor()->bandRect(detail).topLeft() + QPoint(10, 5), Qt::RightButton));
    ASSERT_NE(designer->selected(), nullptr);
    ASSERT_EQ(designer->selected()->kind, report::bkSummary);
    // Found by its object name inside the property list, which offers it while the summary box is
    // selected.
    auto *scope = designer->propertyList()->findChild<QComboBox *>(QStringLiteral("scopeChoice"));
    ASSERT_NE(scope, nullptr) << "a list, not free text";
    const struct
    {
        int entry;
        const char *stored;
    } choices[] = {{2, "Report"}, {1, "Group"}, {0, ""}};
    // Going from entry 2 down to 0 makes each later step a real change. The last one has to empty
    // a scope that was set before, since entry 0 is stored as an empty string.
    for (const auto &c : choices) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(chooseComboIndex(scope, c.entry));
        EXPECT_EQ(designer->selected()->scope, QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(scope->count(), 3);
}
