#pragma once

// The steps of a person's road with a report through the whole program: the report wizard filled in
// from the menu (its data from the query editor, its template drawn in the report designer with a
// group and its totals), the report window opened from the flow desktop, its preview and the print
// that goes to a PDF file on a machine with no printer, the layout editor that gives the report to
// the ledger's record window, and the change and the deletion of the report. Every step is input on
// the visible control.

#include "SalesLedger.h"
#include "support/FileDialogAnswers.h"

#include "controls/QvBalloon.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "controls/QvToolTip.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/PrintViewer.h"
#include "platform/report/ReportDesigner.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SqlSetup.h"
#include "reports/windows/Frm_DelReport.h"
#include "reports/windows/Frm_RManage.h"
#include "reports/windows/Frm_ReportAView.h"
#include "reports/windows/Frm_ReportDseG.h"
#include "reports/windows/Frm_ReportView.h"
#include "reports/windows/Frm_Report_Setup.h"
#include "shell/Frm_StartTwo.h"
#include "support/PdfReadBack.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace reportroad {

// A box the designer lays into a band: its kind (report::BoxKind), what it shows (a field's name,
// or a text), where (centimetres from the band's left) and how wide, its number format and, for a
// summary, its function.
struct Box
{
    int kind;
    QString binding;
    QString left;
    QString width;
    QString format = QString();
    QString summary = QString();
};

// Cents written with two decimals, as the report's "0.00" format shows them.
inline QString money(qint64 cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

} // namespace reportroad

class ReportRoadSteps : public SalesRoadTest
{
protected:
    using Box = reportroad::Box;

    // 系统设计工具 ▸ 报表工具 ▸ 增加报表: the name; 获得资源 with every field of the ledger; the template
    // drawn in the designer by `design`; no filter input; 完成.
    static void makeReport(MDIMain *main, const QString &name, const QString &ledger,
                           const std::function<void(Frm_ReportDseG *)> &design)
    {
        answerModalWhenShown<Frm_Report_Setup>([&](Frm_Report_Setup *wizard) {
            typeInto(wizard->Txt_SelName, name);
            clickWidget(wizard->QvBut_next);
            if (wizard->Page() != 2) {
                ADD_FAILURE() << "the name page was not passed";
                clickWidget(wizard->QvBut_cancel);
                return;
            }
            answerModalWhenShown<Frm_SqlSetup>([&](Frm_SqlSetup *editor) {
                chooseComboText(editor->ImgComb_Tables, ledger);
                clickWidget(editor->QvButAllRight);
                while (editor->isVisible() && !editor->QvBut_Find->isEnabled() && editor->QvBut_next->isEnabled())
                    clickWidget(editor->QvBut_next);
                clickWidget(editor->QvBut_Find);
                if (editor->isVisible()) {
                    ADD_FAILURE() << "the query editor stayed open";
                    clickWidget(editor->QvBut_cancel);
                }
            });
            clickWidget(wizard->QvBut_GetSQL);
            clickWidget(wizard->QvBut_next);
            if (wizard->Page() != 3) {
                ADD_FAILURE() << "the data page was not passed: " << balloonText(main).toStdString();
                clickWidget(wizard->QvBut_cancel);
                return;
            }
            answerModalWhenShown<Frm_ReportDseG>([&](Frm_ReportDseG *designer) {
                design(designer);
                clickTool(designer, QStringLiteral("SAVE"));
                pressKey(designer, Qt::Key_Escape);
            });
            clickWidget(wizard->QvBut_Dsg);
            clickWidget(wizard->QvBut_next);
            clickWidget(wizard->QvBut_Find);
            if (wizard->isVisible()) {
                ADD_FAILURE() << "the wizard stayed open: " << balloonText(main).toStdString();
                clickWidget(wizard->QvBut_cancel);
            }
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("增加报表")});
        QCoreApplication::processEvents();
    }

    // The designer's tool bar button of that caption, clicked.
    static void clickTool(Frm_ReportDseG *designer, const QString &caption)
    {
        for (QToolBar *bar : designer->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (action->text() == caption) {
                    clickWidget(bar->widgetForAction(action));
                    return;
                }
            }
        }
        ADD_FAILURE() << "no tool " << caption.toStdString();
    }

    // The check mark of the field nodes shown with these captions ("地区[F1]" is found by "地区"): each
    // becomes a field of the template's records.
    static void tickFields(Frm_ReportDseG *designer, const QStringList &captions)
    {
        QTreeWidget *tree = designer->TreeV;
        for (const QString &caption : captions) {
            bool found = false;
            for (QTreeWidgetItemIterator it(tree); *it && !found; ++it) {
                if ((*it)->parent() && (*it)->text(0).startsWith(caption + QLatin1Char('['))) {
                    clickItemCheck(tree, tree->indexFromItem(*it));
                    found = true;
                }
            }
            if (!found)
                ADD_FAILURE() << "no field node " << caption.toStdString();
        }
    }

    // The band of that kind in the designer's edited layout; -1 when there is none.
    static int bandIndex(report::Designer *designer, report::BandKind kind)
    {
        const auto &bands = designer->editedLayout().bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].kind == kind)
                return int(i);
        }
        return -1;
    }

    // Right-clicks the band (its empty right end) and chooses the item of the menu that comes up.
    static void chooseInBandMenu(report::Designer *designer, int band, const QString &item)
    {
        report::BandEditor *editor = designer->bandEditor();
        const QRect body = editor->bandRect(band);
        chooseInNextMenu(item);
        clickAt(editor->viewport(), QPoint(body.left() + 10, body.center().y()), Qt::RightButton);
        QCoreApplication::processEvents();
    }

    // 插入分组头 and 插入分组尾 from the detail band's menu, the header's group field typed in.
    static void addGroup(report::Designer *designer, const QString &field)
    {
        chooseInBandMenu(designer, bandIndex(designer, report::BandKind::Detail), QStringLiteral("插入分组头"));
        chooseInBandMenu(designer, bandIndex(designer, report::BandKind::Detail), QStringLiteral("插入分组尾"));
        const int header = bandIndex(designer, report::BandKind::GroupHeader);
        ASSERT_GE(header, 0) << "no group header was inserted";
        ASSERT_GE(bandIndex(designer, report::BandKind::GroupFooter), 0) << "no group footer was inserted";
        report::BandEditor *editor = designer->bandEditor();
        const QRect body = editor->bandRect(header);
        clickAt(editor->viewport(), QPoint(body.left() + 10, body.center().y()));
        typeProperty(designer, QStringLiteral("分组字段"), field);
    }

    // The property list's row of that caption, its value typed over.
    static void typeProperty(report::Designer *designer, const QString &caption, const QString &value)
    {
        QTreeWidget *list = designer->propertyList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(0) == caption) {
                typeIntoCell(list, i, 1, value);
                return;
            }
        }
        ADD_FAILURE() << "no property " << caption.toStdString();
    }

    // Each box inserted from the band's menu and set in the property list.
    static void addBoxes(report::Designer *designer, report::BandKind kind, const QList<Box> &boxes)
    {
        static const QStringList kinds{QStringLiteral("静态文本"), QStringLiteral("直线"), QStringLiteral("矩形"),
                                       QStringLiteral("字段"),     QStringLiteral("参数"), QStringLiteral("统计"),
                                       QStringLiteral("系统变量"), QStringLiteral("图片"), QStringLiteral("子报表")};
        for (const Box &box : boxes) {
            const int band = bandIndex(designer, kind);
            ASSERT_GE(band, 0);
            chooseInBandMenu(designer, band, QStringLiteral("插入") + kinds.at(box.kind - 1));
            ASSERT_TRUE(designer->selected()) << "no box was inserted";
            typeProperty(designer, box.kind == report::bkText ? QStringLiteral("文字") : QStringLiteral("字段"), box.binding);
            typeProperty(designer, QStringLiteral("左(厘米)"), box.left);
            typeProperty(designer, QStringLiteral("上(厘米)"), QStringLiteral("0"));
            typeProperty(designer, QStringLiteral("宽(厘米)"), box.width);
            if (!box.format.isEmpty())
                typeProperty(designer, QStringLiteral("格式"), box.format);
            if (!box.summary.isEmpty())
                typeProperty(designer, QStringLiteral("统计方式"), box.summary);
        }
    }

    // The text box of the band that reads `from`, clicked, and its 文字 typed over with `to`.
    static void relabel(report::Designer *designer, report::BandKind kind, const QString &from, const QString &to)
    {
        const int band = bandIndex(designer, kind);
        ASSERT_GE(band, 0);
        const auto &boxes = designer->editedLayout().bands[size_t(band)].boxes;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].kind == report::bkText && boxes[i].text == from) {
                clickAt(designer->bandEditor()->viewport(), designer->bandEditor()->boxRect(band, int(i)).center());
                ASSERT_EQ(designer->selectedBox(), int(i));
                typeProperty(designer, QStringLiteral("文字"), to);
                return;
            }
        }
        ADD_FAILURE() << "no text box " << from.toStdString();
    }

    // The flow desktop's tab clicked, then the icon of that caption: the report window in its tab.
    static Frm_ReportAView *openReport(MDIMain *main, const QString &caption)
    {
        Frm_StartTwo *desk = flowDesk(main);
        QTabBar *tabs = main->Workspace->findChild<QTabBar *>();
        if (!desk || !tabs) {
            ADD_FAILURE() << "no flow desktop";
            return nullptr;
        }
        for (int i = 0; i < tabs->count() && main->Workspace->ActiveChild() != desk; ++i) {
            if (tabs->tabText(i) == desk->windowTitle())
                clickAt(tabs, tabs->tabRect(i).center());
        }
        QCoreApplication::processEvents();
        desk->Form_Activate();
        for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
            if (desk->Pic_Sub[n]->isHidden() || desk->Lab_Exp[n]->text() != caption)
                continue;
            clickWidget(desk->Pic_Sub[n]);
            QCoreApplication::processEvents();
            auto *view = qobject_cast<Frm_ReportAView *>(main->Workspace->ActiveChild());
            if (!view)
                ADD_FAILURE() << "the icon of " << caption.toStdString() << " opened no report window";
            return view;
        }
        ADD_FAILURE() << "no icon for " << caption.toStdString() << " among " << icons(main).join(",").toStdString();
        return nullptr;
    }

    // Answers the file dialog that asks where the PDF goes: the path typed, Enter.
    static void answerPdfFile(const QString &path) { filedialogs::answerFileDialog(path); }

    // Answers the print dialog: this machine has no printer, so it prints to the file typed into its
    // file box.
    static void answerPrintToPdf(const QString &path) { filedialogs::answerPrintDialog(path); }

    // The lines of the PDF's text as laid out on its pages (pdftotext's layout), each line's words
    // joined by one space; empty when the tools are missing.
    static QStringList printedLines(const QString &pdf)
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                 QStringLiteral("-")});
        text.waitForFinished(-1);
        QStringList lines;
        for (const QString &line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (!words.isEmpty())
                lines << words.join(QLatin1Char(' '));
        }
        return lines;
    }

    // The ledger's row as the report prints it, "地区 产品 数量 金额 日期".
    static QString printedRow(const sales::Row &r)
    {
        return QStringList{r.region, r.product, QString::number(r.quantity), reportroad::money(r.cents),
                           r.day.toString(QStringLiteral("yyyy-MM-dd"))}
            .join(QLatin1Char(' '));
    }

    // Checks a printed sales report against the ledger's rows `rows` (their numbers), computed here:
    // every row is printed once, and each region's rows are followed by their footer "合计 数量 金额"
    // with the region's totals, before any row of another region.
    static void expectPrintedSales(const QString &pdf, const QList<int> &rows)
    {
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        QStringList shown;
        QMap<QString, QString> footers; // by region
        QStringList block;              // the regions of the rows since the last footer
        for (const QString &line : printedLines(pdf)) {
            const QStringList words = line.split(QLatin1Char(' '));
            if (words.size() == 5 && date.match(words.last()).hasMatch()) {
                shown << line;
                block << words.first();
            } else if (words.first() == QStringLiteral("合计")) {
                block.removeDuplicates();
                footers.insert(block.size() == 1 ? block.first() : QStringLiteral("<%1>").arg(block.join(',')),
                               words.mid(1).join(QLatin1Char(' ')));
                block.clear();
            }
        }
        QStringList expected;
        QMap<QString, QPair<int, qint64>> sums; // by region: pieces, cents
        for (const int i : rows) {
            const sales::Row r = sales::row(i);
            expected << printedRow(r);
            sums[r.region].first += r.quantity;
            sums[r.region].second += r.cents;
        }
        QMap<QString, QString> totals;
        for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
            totals.insert(sum.key(), QString::number(sum->first) + QLatin1Char(' ') + reportroad::money(sum->second));
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(footers, totals);
    }

    // 系统设计工具 ▸ 报表工具 ▸ 报表布局: the ledger chosen in the tree; the report for its list (shown
    // under `listName`) and for one record (under `recordName`, printed at once without the
    // preview), then 保存.
    static void attachReport(MDIMain *main, const QString &ledger, const QString &name, const QString &listName,
                             const QString &recordName)
    {
        answerModalWhenShown<Frm_RManage>([&](Frm_RManage *editor) {
            QTreeWidget *tree = editor->TreeV;
            QTreeWidgetItem *node = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !node; ++it) {
                if ((*it)->parent() && (*it)->parent()->text(0) == QStringLiteral("表单") && (*it)->text(0) == ledger)
                    node = *it;
            }
            if (!node) {
                ADD_FAILURE() << "no ledger " << ledger.toStdString() << " in the layout editor";
                pressKey(editor, Qt::Key_Escape);
                return;
            }
            clickItem(tree, tree->indexFromItem(node));
            chooseComboText(editor->ImgReports[0], name);
            typeInto(editor->Txt_MName, listName);
            chooseComboText(editor->ImgReports[1], name);
            typeInto(editor->Txt_SubName, recordName);
            clickWidget(editor->QvOpt_Q);
            QvButton *save = nullptr;
            for (QvButton *button : std::as_const(editor->QvBut_Scroll)) {
                if (button->isVisible() && button->toolTip() == QStringLiteral("保存"))
                    save = button;
            }
            if (save)
                clickWidget(save);
            else
                ADD_FAILURE() << "no 保存 on the strip";
            pressKey(editor, Qt::Key_Escape);
        });
        chooseFromMenuBar(main, {QStringLiteral("系统设计工具"), QStringLiteral("报表工具"), QStringLiteral("报表布局")});
        QCoreApplication::processEvents();
    }

    // The record window's icon button whose tip reads `tip`; null when none is shown.
    static QvButton *iconButton(Frm_Grid *window, const QString &tip)
    {
        for (QvButton *button : std::as_const(window->QvBut_Option)) {
            if (!button->isHidden() && button->toolTip() == tip)
                return button;
        }
        return nullptr;
    }

    // The print preview "打印预览" that comes up modally: its pages counted, its 打印 answered with a
    // PDF file (`pdf`, empty: no print), then closed.
    static void answerPreview(const QString &pdf, int *pages, QString *title = nullptr)
    {
        answerModalWhenShown<QDialog>([=](QDialog *preview) {
            auto *viewer = preview->findChild<report::PrintViewer *>();
            if (!viewer) {
                ADD_FAILURE() << "no pages in " << preview->objectName().toStdString();
                preview->reject();
                return;
            }
            *pages = viewer->pageView()->pageCount();
            if (title)
                *title = preview->windowTitle();
            if (!pdf.isEmpty()) {
                answerPrintToPdf(pdf);
                clickWidget(viewer->findChild<QToolButton *>(QStringLiteral("printButton")));
            }
            pressKey(preview, Qt::Key_Escape);
        });
    }

    // The text of the main window's balloon while one is waiting or up; empty when none is.
    static QString balloonText(MDIMain *main)
    {
        auto *tip = main->findChild<QvToolTip *>(QStringLiteral("QvTlip"));
        return tip && QvToolTip::balloon() ? tip->TipText() : QString();
    }

    // The template stored for the report: its file beside the database (SQLite), or its row's text
    // (a server database); empty when there is none.
    QString storedTemplate(int id)
    {
        if (GetParam() == Engine::Sqlite) {
            QFile file(homeFile(QStringLiteral("Reports/R%1.GrF").arg(id)));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
        return value(QStringLiteral("SELECT Sextend3 FROM TSysDBSelect WHERE Sel_XH = %1").arg(id)).toString();
    }

    // The ledger's field names by caption, as stored.
    QMap<QString, QString> fieldNamesOf(const QString &table)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> names = sales::fieldNames(*reader, table);
        reader->Close();
        return names;
    }

    // "名称|主表|模式" of each report row, and the template text stored for it.
    QStringList storedReports()
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT SName, SMainTable, Sextend2 FROM TSysDBSelect "
                                                    "WHERE SType = '12' ORDER BY Sel_XH");
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|"
                        + rs->Field(2).Value().toString();
        reader->Close();
        return rows;
    }
};
