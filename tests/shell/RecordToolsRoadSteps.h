#pragma once

// The steps of the record window's tools on the sales ledger, as a person takes them: the dialogs
// the window opens, the column chooser and the colour dialog worked with the mouse, the save dialog
// answered by typing; and the views of what the grid shows and the database holds, in the form the
// test computes from the ledger's rule.

#include "ProgramRoad.h"
#include "RecordToolsClicks.h"
#include "support/FileDialogAnswers.h"
#include "QueryDesignerSteps.h"
#include "SalesLedger.h"

#include "platform/excel/WorkbookReader.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SelectSetup.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "records/dialogs/Frm_GroupSetting.h"
#include "records/dialogs/Frm_ReplaceWord.h"
#include "records/dialogs/Frm_SelValueColor.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "records/entry/Frm_EditRecord.h"
#include "platform/spread/SheetPageView.h"
#include "widgets/Frm_GridPrint.h"
#include "widgets/SharedPictures.h"

#include "controls/QvCheck.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

class RecordToolsRoadTest : public SalesRoadTest
{
protected:
    // "地区|产品|数量|金额|日期" of a computed row, the amount with two decimals.
    static QString rowText(const sales::Row &r)
    {
        return QStringList{r.region, r.product, QString::number(r.quantity), centsText(r.cents),
                           r.day.toString(QStringLiteral("yyyy-MM-dd"))}
            .join(QLatin1Char('|'));
    }

    static QString centsText(qint64 cents)
    {
        return QString::number(cents / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    }

    // Rows 0..count-1 that `wanted` takes (all without one), as rowText, sorted.
    static QStringList expectedRows(int count, const std::function<bool(const sales::Row &)> &wanted)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            if (!wanted || wanted(sales::row(i)))
                rows << rowText(sales::row(i));
        }
        rows.sort();
        return rows;
    }

    static QList<qint64> allCents(int count)
    {
        QList<qint64> cents;
        for (int i = 0; i < count; ++i)
            cents << sales::row(i).cents;
        return cents;
    }

    // The five values of the grid row under their captions (a hidden column gives "").
    static QStringList rowValues(Frm_Grid *window, int row)
    {
        QStringList values;
        for (const road::Column &column : sales::kColumns)
            values << (columnOf(window, column.caption) > 0 ? cellText(window, row, column.caption) : QString());
        return values;
    }

    // Values as the test writes them: an amount with two decimals, a date without its time.
    static QStringList normalised(QStringList values)
    {
        bool number = false;
        const double amount = values.value(3).toDouble(&number);
        if (number)
            values[3] = QString::number(amount, 'f', 2);
        if (values.size() > 4)
            values[4] = values[4].left(10);
        return values;
    }

    static QStringList shownRows(Frm_Grid *window)
    {
        QStringList rows;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row)
            rows << normalised(rowValues(window, row)).join(QLatin1Char('|'));
        rows.sort();
        return rows;
    }

    static QList<qint64> shownCents(Frm_Grid *window)
    {
        QList<qint64> cents;
        for (int row = 1; row <= window->fpSpd_Grid->sheet()->maxRows(); ++row)
            cents << qRound64(cellText(window, row, QStringLiteral("金额")).toDouble() * 100);
        return cents;
    }

    static QString editorValue(Frm_EditRecord *editor, const QString &field)
    {
        return recordtools::editorValue(editor, field);
    }

    // A double click on the row's 产品 cell (else its 金额 cell): the record editor comes up on that
    // row's record, with no message first, and is closed with its button.
    void expectEditorOnDoubleClick(Frm_Grid *window, int row, const QMap<QString, QString> &field)
    {
        const QStringList clicked = rowValues(window, row);
        QStringList edited;
        answerModalWhenShown<Frm_EditRecord>([&](Frm_EditRecord *editor) {
            for (const road::Column &column : sales::kColumns)
                edited << (columnOf(window, column.caption) > 0 ? editorValue(editor, field.value(column.caption)) : QString());
            shot(editor, QStringLiteral("RecordToolsRoad-editor"));
            clickWidget(editor->QvBut_close);
        }, 3000);
        MessageBoxService::clear();
        const int col = columnOf(window, QStringLiteral("产品")) > 0 ? columnOf(window, QStringLiteral("产品"))
                                                                      : columnOf(window, QStringLiteral("金额"));
        RecordWindowClicks::doubleClickGridCell(window, col, row);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(), QStringList());
        EXPECT_EQ(normalised(edited), normalised(clicked));
    }

    QMap<QString, QString> fieldNames(const QString &table)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> names = sales::fieldNames(*reader, table);
        reader->Close();
        return names;
    }

    int storedCount(const QString &table, const QString &field, const QString &text)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'").arg(table, field, text)).toInt();
    }

    // The ledger's rows under the condition, as rowText, sorted; read on the test's own connection.
    QStringList storedRows(const QString &table, const QMap<QString, QString> &field, const QString &where)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        QStringList columns;
        for (const road::Column &column : sales::kColumns)
            columns << field.value(column.caption);
        for (ado::RecordsetPtr rs = reader->Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                        .arg(columns.join(QLatin1Char(',')), table, where));
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = rs->Field(i).Value();
                if (i == 3)
                    values << QString::number(v.toDouble(), 'f', 2);
                else if (i == 4)
                    values << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
                else
                    values << v.toString();
            }
            rows << values.join(QLatin1Char('|'));
        }
        reader->Close();
        rows.sort();
        return rows;
    }

    template <typename Dialog>
    static Dialog *openDialog(MDIMain *main)
    {
        return recordtools::openDialog<Dialog>(main);
    }

    static QTreeWidgetItem *entryOf(QTreeWidget *tree, const QString &caption)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0) == caption || (*it)->text(0).startsWith(caption + QLatin1Char('(')))
                return *it;
        }
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return nullptr;
    }

    // 栏目设定: the column moved out of the shown columns (or back in, to their end), 应用, 关闭.
    static void chooseColumns(Frm_Grid *window, const QString &caption, bool show)
    {
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 54));
        Frm_ShowHidtField *chooser = window->fMain ? openDialog<Frm_ShowHidtField>(qobject_cast<MDIMain *>(window->fMain.data()))
                                                    : nullptr;
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("选择栏目"));
        QTreeWidget *from = show ? chooser->TrResource : chooser->TrView;
        QTreeWidgetItem *entry = entryOf(from, caption);
        ASSERT_TRUE(entry);
        clickItem(from, from->indexFromItem(entry));
        clickWidget(show ? chooser->QvButRight : chooser->QvButLeft);
        clickWidget(chooser->QvButApply);
        window->waitForCount();
        clickWidget(chooser->QvButClose);
        EXPECT_FALSE(chooser->isVisible());
    }

    // 设置颜色: the field chosen, the value's colour typed into the colour dialog, switched on, 确定.
    static void chooseColour(Frm_Grid *window, const QString &fieldCaption, const QString &value, const QColor &colour)
    {
        bool answered = false;
        answerModalWhenShown<Frm_SelValueColor>([&](Frm_SelValueColor *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("颜色显示"));
            chooseComboText(dialog->ImgBox_Fields, fieldCaption);
            const spread::SheetModel *values = dialog->fpSpd_D->sheet();
            int row = 0;
            for (int r = 1; r <= values->maxRows(); ++r) {
                if (values->text(1, r) == value)
                    row = r;
            }
            if (row == 0) {
                ADD_FAILURE() << "no value " << value.toStdString();
                clickWidget(dialog->QvBut_Colse);
                return;
            }
            answerModalWhenShown<QColorDialog>([colour](QColorDialog *picker) {
                QLineEdit *html = nullptr;
                for (QLineEdit *edit : picker->findChildren<QLineEdit *>()) {
                    if (edit->isVisible() && edit->text().startsWith(QLatin1Char('#')))
                        html = edit;
                }
                if (!html) {
                    ADD_FAILURE() << "the colour dialog shows no colour text";
                    picker->reject();
                    return;
                }
                typeInto(html, colour.name());
                pressKey(html, Qt::Key_Tab);
                auto *buttons = picker->findChild<QDialogButtonBox *>();
                clickWidget(buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr);
            });
            clickCell(dialog->fpSpd_D, 2, row);
            tickQvCheck(dialog->QvCh_OK);
            clickWidget(dialog->QvBut_Ok);
            answered = true;
        });
        ASSERT_TRUE(RecordWindowClicks::runCommand(window, 137));
        QCoreApplication::processEvents();
        EXPECT_TRUE(answered);
    }

    static QvButton *printButton(Frm_GridPrint *preview, const QString &caption)
    {
        for (QvButton *button : preview->QvBut_Option) {
            if (!button->isHidden() && button->Caption() == caption)
                return button;
        }
        ADD_FAILURE() << "no preview button " << caption.toStdString();
        return nullptr;
    }

    // The save dialog: the file's full name typed into its name box, Enter.
    static void saveAs(QFileDialog *dialog, const QString &path) { filedialogs::typeFileName(dialog, path); }

    // The workbook's headers, and its data rows in the sales columns' order as rowText, sorted.
    static QStringList workbookRows(const QString &path, QStringList *headers)
    {
        excel::WorkbookReader reader;
        excel::SheetData sheet;
        if (!reader.open(path) || !reader.readSheet(0, &sheet)) {
            ADD_FAILURE() << "no workbook " << path.toStdString();
            return {};
        }
        headers->clear();
        for (const QVariant &cell : sheet.rows.value(0))
            *headers << cell.toString();
        QStringList rows;
        for (int r = 1; r < sheet.rowCount(); ++r) {
            QStringList values;
            for (const road::Column &column : sales::kColumns) {
                const QVariant v = sheet.value(r, int(headers->indexOf(column.caption)));
                values << (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                               ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                               : v.toString());
            }
            rows << normalised(values).join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // The flow desktop's menu of that caption, clicked.
    static void chooseDeskMenu(MDIMain *main, const QString &caption)
    {
        auto *page = qobject_cast<Frm_StartTwo *>(main->StartWindow("Frm_StartTwo"));
        for (int i = 0; page && i < page->Pic_Button.size(); ++i) {
            if (!page->Pic_Button[i]->isHidden() && page->Lab_Button[i]->text() == caption) {
                clickWidget(page->Pic_Button[i]);
                return;
            }
        }
        ADD_FAILURE() << "no desktop menu " << caption.toStdString();
    }

    // A card of the grouped view: its group's value and count, and the cell of its mark.
    struct Card
    {
        QString value;
        int count = 0;
        int markCol = 0;
        int markRow = 0;
    };

    // The cards as the grid shows them: a label row of the grouping field with its value, the count
    // row "数量" below it, and the card's mark picture.
    static QList<Card> shownCards(Frm_Grid *window)
    {
        QList<Card> cards;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const qint64 mark = Main_bas::GroupMarkPicture().cacheKey();
        for (int row = 1; row <= sheet->maxRows(); ++row) {
            for (int col = 1; col <= sheet->maxCols(); ++col) {
                if (sheet->cellType(col, row) != spread::CellType::Picture || sheet->picture(col, row).cacheKey() != mark)
                    continue;
                Card card;
                card.markCol = col;
                card.markRow = row;
                // The value and the count stand above the mark, in the mark's column.
                card.count = sheet->text(col, row - 1).toInt();
                card.value = sheet->text(col, row - 2);
                cards << card;
            }
        }
        return cards;
    }
};
