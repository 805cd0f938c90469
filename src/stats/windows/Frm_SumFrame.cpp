/*
 * Draws a picture of how a statistic is put together. SetSumConfig stores the statistic, the first
 * showEvent centres the dialog and calls DrawSumFrame, and closeEvent lets the statistic go.
 * DrawSumFrame turns the stored field, table and condition texts into display names through the
 * global catalogue objects, filling three labels over the painted corner and two trees below it.
 * Each lookup runs in a tolerantStep of its own, since the helpers throw when an object is
 * missing.
 */
#include "stats/windows/Frm_SumFrame.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "rights/RowLimits.h"
#include "ledger/TTables_cls.h"
#include "stats/AnalyzeData_Cls.h"
#include "core/TolerantStep.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>


using twipsplace::placed;

namespace {

// The drawing area: the corner of a cross table drawn with four lines.
class SumFramePicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(QPen(palette().color(QPalette::WindowText), 3));
        const struct
        {
            // Twips, like the label positions in the constructor; tw converts them at each paint.
            // The third line is the slanted one, from (1680, 300) to (2220, 900), where the fourth
            // starts, so moving that corner means changing both lines.
            int x1, y1, x2, y2;
        } lines[] = {{1680, 360, 4320, 360}, {1680, 300, 1680, 1980}, {1680, 300, 2220, 900}, {2220, 900, 4200, 900}};
        for (const auto &l : lines)
            painter.drawLine(tw(l.x1), tw(l.y1), tw(l.x2), tw(l.y2));
    }
};

QString sumFrameViewName(const QString &fieldText)
{
    if (!gSQLAnalyse)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TField> field = gSQLAnalyse->GetFieldByStr(fieldText);
    if (!field)
        throw TrappedError::objectNotSet();
    // A field the user's rights hide is not named to him.
    if (RowLimits::HidesField(field->FatherTable, field->Name_Str()))
        return QStringLiteral("（无权查看）");
    return field->cViewName_str();
}

QString sumFrameLedgerCaption(const QString &table)
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(table);
    if (!ledger)
        throw TrappedError::objectNotSet();
    return ledger->TableCaption();
}

} // namespace

Frm_SumFrame::Frm_SumFrame(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SumFrame"));
    setWindowTitle(QStringLiteral("统计结构图"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(6240), tw(4590));

    Pict = placed(new SumFramePicture(this), "Pict", 0, 0, 6195, 1995);
    Pict->setAutoFillBackground(true);
    Lab_Col = twipsLabel(Pict, "Lab_Col", QString(), QRect(1680, 120, 3015, 195));
    // The label is only 375 twips wide and ends at 1635, just left of the upright line at 1680, so
    // DrawSumFrame writes its text one character to a line.
    Lab_Row = twipsLabel(Pict, "Lab_Row", QString(), QRect(1260, 300, 375, 1635));
    Lab_Row->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Lab_in = twipsLabel(Pict, "Lab_in", QString(), QRect(2280, 960, 3075, 255));

    QStyle *style = QApplication::style();
    Frame1 = placed(new QGroupBox(QStringLiteral("1 查询台帐"), this), "Frame1", 0, 2040, 2895, 2055);
    TrTables = placed(new QTreeWidget(Frame1), "TrTables", 60, 240, 2775, 1755);
    Frame2 = placed(new QGroupBox(QStringLiteral("2 过滤记录"), this), "Frame2", 2940, 2040, 3255, 2055);
    TrWheres = placed(new QTreeWidget(Frame2), "TrWheres", 60, 240, 3135, 1755);
    for (QTreeWidget *tree : {TrTables, TrWheres}) {
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
    }
    // The icons are kept as dynamic properties on the trees; DrawSumFrame reads them back under
    // the same name "picture".
    TrTables->setProperty("picture", style->standardIcon(QStyle::SP_FileDialogDetailedView));
    TrWheres->setProperty("picture", style->standardIcon(QStyle::SP_FileDialogContentsView));

    QvBut_cancel = twipsplace::button(this, "QvBut_cancel", QStringLiteral(" 关 闭"), QRect(4620, 4140, 1455, 375));
    connect(QvBut_cancel, &QvButton::Click, this, &QWidget::close);
}

Frm_SumFrame::~Frm_SumFrame() = default;

void Frm_SumFrame::SetSumConfig(std::shared_ptr<AnalyzeData_Cls> statistic)
{
    // The statistic is shared with the caller, not copied; a null pointer makes DrawSumFrame
    // return with nothing filled in.
    m_statistic = std::move(statistic);
}

void Frm_SumFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // DrawSumFrame appends to the trees without clearing them, so a second run would double the
    // entries. The flag is not reset, so one dialog object keeps the first drawing it has made.
    if (m_drawn)
        return;
    m_drawn = true;
    centreOnOwner(this);
    DrawSumFrame();
}

void Frm_SumFrame::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        m_statistic.reset();
}

void Frm_SumFrame::DrawSumFrame()
{
    if (!m_statistic)
        return;
    const AnalyzeData_Cls &s = *m_statistic;
    const QString crlf = QStringLiteral("\r\n");
    tolerantStep([&] { Lab_Col->setText(QStringLiteral("栏目:") + sumFrameViewName(s.ToColName())); });
    // For a field shown as "部门" the label reads 分类, .., 部, 门, each on its own line. The heading is
    // added outside the step, so it does not depend on the name lookup.
    QString rowText = QStringLiteral("分类") + crlf + QStringLiteral("..") + crlf;
    tolerantStep([&] {
        for (const QChar c : sumFrameViewName(s.GroupColNames))
            rowText += c + crlf;
    });
    Lab_Row->setText(rowText);
    tolerantStep([&] { Lab_in->setText(QStringLiteral("统计:") + sumFrameViewName(s.SumCol)); });

    const QIcon ledgerPicture = TrTables->property("picture").value<QIcon>();
    const auto addLedger = [&](const QString &table) {
        tolerantStep([&] {
            auto *item = new QTreeWidgetItem(QStringList{sumFrameLedgerCaption(table)});
            item->setIcon(0, ledgerPicture);
            TrTables->addTopLevelItem(item);
        });
    };
    addLedger(s.MainTable);
    // An empty text is skipped because split would still give one empty name. With MainTable "A"
    // and ElseTable "a,B", the tree lists A and then B.
    if (!s.ElseTable.isEmpty()) {
        for (const QString &table : s.ElseTable.split(QLatin1Char(','))) {
            if (table.toUpper() != s.MainTable.toUpper())
                addLedger(table);
        }
    }

    const QIcon conditionPicture = TrWheres->property("picture").value<QIcon>();
    // The conditions of SqlWhere are listed before those of UserWhere, one tree line for each
    // comma-separated piece.
    for (const QString &condition : {s.SqlWhere, s.UserWhere}) {
        if (condition.trimmed().isEmpty())
            continue;
        for (const QString &piece : condition.split(QLatin1Char(','))) {
            tolerantStep([&] {
                if (!gSQLAnalyse)
                    throw TrappedError::objectNotSet();
                auto *item = new QTreeWidgetItem(QStringList{gSQLAnalyse->GetUIViewSql(piece, s.MainTable).trimmed()});
                item->setIcon(0, conditionPicture);
                TrWheres->addTopLevelItem(item);
            });
        }
    }
}
