// A designer's and a clerk's road with a designed input form, through the whole program on both
// engines: the sales ledger made with the wizard; a form designed on it from the menu (a data set
// chosen in the query editor, captions typed, fields bound to cells, a section for the detail rows)
// and saved under a name; opened again from 修改表单 as it was saved; opened for entry from a
// button of the ledger's record window, a record entered with the keyboard and saved, an unsaved
// change asked about on closing; the form printed to a PDF file that is read back. Every step is a
// person's input on the visible control.

#include "FormRoadSteps.h"

#include "support/PdfReadBack.h"

#include "script/Commands_cls.h"

#include <QTemporaryDir>

namespace {

using formroad::Cell;

const QString kLedger = QStringLiteral("销售");
const QString kForm = QStringLiteral("销售单");

// A title, the captions over the columns, and the fields bound under them in the section's row.
const QList<Cell> kCaptions = {{1, 1, QStringLiteral("销售登记")}, {2, 1, QStringLiteral("地区")},
                               {2, 2, QStringLiteral("产品")},     {2, 3, QStringLiteral("数量")},
                               {2, 4, QStringLiteral("金额")},     {2, 5, QStringLiteral("日期")}};
const QList<Cell> kFields = {{3, 1, QStringLiteral("地区")},
                             {3, 2, QStringLiteral("产品")},
                             {3, 3, QStringLiteral("数量")},
                             {3, 4, QStringLiteral("金额")},
                             {3, 5, QStringLiteral("日期")}};
const QRect kSection(QPoint(1, 3), QPoint(5, 3)); // columns 1-5 of row 3

class FormRoadTest : public FormRoadSteps
{
protected:
    void SetUp() override
    {
        // Each case is a fresh program, as a new process gives: the button positions an earlier
        // case's program read stay behind when it ends.
        gCommandPositions.reset();
        FormRoadSteps::SetUp();
    }

    // The ledger's rows as "地区|产品|数量|金额|日期", in key order, on a connection of the test.
    QStringList storedSales(const QString &table)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        const QMap<QString, QString> f = sales::fieldNames(*reader, table);
        const QString sql = QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY XH")
                                .arg(f.value(QStringLiteral("地区")), f.value(QStringLiteral("产品")),
                                     f.value(QStringLiteral("数量")), f.value(QStringLiteral("金额")),
                                     f.value(QStringLiteral("日期")), table);
        for (ado::RecordsetPtr rs = reader->Execute(sql); !rs->Eof(); rs->MoveNext()) {
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|"
                        + QString::number(rs->Field(2).Value().toDouble()) + "|"
                        + QString::number(rs->Field(3).Value().toDouble()) + "|"
                        + rs->Field(4).Value().toDate().toString(QStringLiteral("yyyy-MM-dd"));
        }
        reader->Close();
        return rows;
    }

    // The row of the rule, as storedSales gives it.
    static QString salesRow(const sales::Row &r)
    {
        return r.region + "|" + r.product + "|" + QString::number(r.quantity) + "|"
               + QString::number(double(r.cents) / 100) + "|" + r.day.toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The stored form's rows: "name|type" of its TSysUIMode row, and its cell properties as
    // "row,col=column name" (the field's column after the data set's key), sorted.
    QString storedForm(QString *id = nullptr)
    {
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        QString found;
        for (ado::RecordsetPtr rs = reader->Execute("SELECT UIM_XH, UIM_Name, UIM_Type, UIM_Tag FROM TSysUIMode");
             !rs->Eof(); rs->MoveNext()) {
            found += rs->Field(1).Value().toString() + "|" + rs->Field(2).Value().toString() + ";";
            if (id)
                *id = rs->Field(3).Value().toString();
        }
        reader->Close();
        return found;
    }

    QStringList storedBindings(const QString &father)
    {
        QStringList rows;
        auto reader = ado::Connection::create();
        reader->Open(databaseText());
        for (ado::RecordsetPtr rs = reader->Execute("SELECT FproRow, FproCol, FproFieldName FROM TSysFieldProList "
                                                    "WHERE FproFaTher = '" + father + "'");
             !rs->Eof(); rs->MoveNext()) {
            const QString field = rs->Field(2).Value().toString();
            rows << rs->Field(0).Value().toString() + "," + rs->Field(1).Value().toString() + "="
                        + field.mid(field.indexOf(QLatin1Char('.')) + 1);
        }
        reader->Close();
        rows.sort();
        return rows;
    }
};

TEST_P(FormRoadTest, AFormIsDesignedSavedReopenedAndUsedForEntryAndPrint)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    QString table;
    MDIMain *main = startWithSales(kLedger, 3, &table);
    ASSERT_TRUE(main);
    auto reader = ado::Connection::create();
    reader->Open(databaseText());
    const QMap<QString, QString> f = sales::fieldNames(*reader, table);
    reader->Close();

    // The design, from the menu.
    QStringList shownFields;
    MessageBoxService::clear();
    designForm(main, {kLedger, kCaptions, kFields, kSection, kForm}, &shownFields);
    EXPECT_EQ(shownFields, QStringList({QStringLiteral("序号(销售)"), QStringLiteral("地区(销售)"),
                                        QStringLiteral("产品(销售)"), QStringLiteral("数量(销售)"),
                                        QStringLiteral("金额(销售)"), QStringLiteral("日期(销售)")}));
    EXPECT_EQ(prompts(), QStringList()) << prompts().join(" / ").toStdString();
    QString father;
    EXPECT_EQ(storedForm(&father), kForm + "|1;");
    QStringList bindings;
    for (const Cell &field : kFields)
        bindings << QStringLiteral("%1,%2=%3").arg(field.row).arg(field.col).arg(f.value(field.text));
    bindings.sort();
    EXPECT_EQ(storedBindings(father), bindings);

    // 修改表单 shows it as saved: the captions, the bound cells, the section and the bindings.
    bool reopened = false;
    reopenForm(main, kForm, [&](Frm_GridDes *d) {
        reopened = true;
        EXPECT_EQ(d->windowTitle(), kForm + QStringLiteral("--表单格式设计"));
        const spread::SheetModel *sheet = d->fpSprCell->sheet();
        for (const Cell &caption : kCaptions)
            EXPECT_EQ(sheet->text(caption.col, caption.row), caption.text) << caption.row << "," << caption.col;
        QStringList bound;
        for (const Cell &field : kFields) {
            EXPECT_EQ(sheet->text(field.col, field.row), "[#" + field.text + "]") << field.row << "," << field.col;
            bound << QStringLiteral("R%1-C%2[%3]").arg(field.row).arg(field.col).arg(field.text);
        }
        EXPECT_EQ(formroad::childTexts(d->TreeV, QStringLiteral("RootSectionPro")),
                  QStringList{QStringLiteral("位置R3C1-R3C5")});
        QStringList listed = formroad::childTexts(d->TreeV, QStringLiteral("RootFieldPro"));
        listed.sort();
        EXPECT_EQ(listed, bound);
        const QStringList sets = formroad::childTexts(d->TreeV, QStringLiteral("RootDBList"));
        ASSERT_EQ(sets.size(), 1);
        // The section still works on the data set, now under the key it was stored with.
        QTreeWidgetItem *section = formroad::itemWithText(d->TreeV, QStringLiteral("位置R3C1-R3C5"));
        ASSERT_TRUE(section);
        clickItem(d->TreeV, d->TreeV->indexFromItem(section));
        QTreeWidgetItem *works = formroad::itemWithText(d->PrperGd->tree(), QStringLiteral("操作数据"));
        ASSERT_TRUE(works);
        EXPECT_EQ(works->text(1), sets.first());
    });
    EXPECT_TRUE(reopened);

    // Entry: a button of the ledger's record window whose command shows the form.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    makeCommandButtons([window] { RecordWindowClicks::clickBarButton(window, QStringLiteral("管理按钮")); },
                       {{QStringLiteral("销售单录入"), QStringLiteral("显示表单"), kForm}});
    ASSERT_TRUE(RecordWindowClicks::barButton(window, QStringLiteral("销售单录入")));
    // The button's command leaves its condition as the editor offered it: no condition, so the
    // form opens on the window's own records, without a word.
    const QStringList before = storedSales(table);
    ASSERT_EQ(before.size(), 3);
    const sales::Row typed{QStringLiteral("华南"), QStringLiteral("垫圈"), 7, 12345, QDate(2026, 5, 6)};
    const QString unsaved = QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");
    QTemporaryDir pdfDir;
    ASSERT_TRUE(pdfDir.isValid());
    const QString pdf = pdfDir.filePath(QStringLiteral("销售单.pdf"));
    MessageBoxService::clear();
    bool entered = false;
    QStringList openingPrompts;
    QStringList entryPrompts;
    answerModalWhenShown<Frm_GridDataEdit>([&](Frm_GridDataEdit *form) {
        entered = true;
        openingPrompts = prompts();
        ASSERT_TRUE(QTest::qWaitFor([form] { return form->OpenCount() > 0; }, 5000));
        EXPECT_EQ(form->fpSpdGrid->sheet()->text(1, 3), sales::row(0).region);
        MessageBoxService::clear();
        // The form's own buttons: 新增 (显示增加) and 保存.
        makeCommandButtons([form] { clickButton(userButton(form, QStringLiteral("管理按钮"))); },
                           {{QStringLiteral("新增"), QStringLiteral("显示增加"), QString()},
                            {QStringLiteral("保存"), QStringLiteral("保存"), QString()}});
        // A new record typed in with the keyboard and saved.
        clickButton(userButton(form, QStringLiteral("新增")));
        EXPECT_EQ(form->fpSpdGrid->sheet()->text(1, 3), QString());
        typeFormCell(form, 3, 1, typed.region);
        typeFormCell(form, 3, 2, typed.product);
        typeFormCell(form, 3, 3, QString::number(typed.quantity));
        typeFormCell(form, 3, 4, QStringLiteral("123.45"));
        typeFormCell(form, 3, 5, typed.day.toString(QStringLiteral("yyyy-MM-dd")));
        clickButton(userButton(form, QStringLiteral("保存")));
        EXPECT_EQ(storedSales(table), before + QStringList{salesRow(typed)});
        shot(form, QStringLiteral("FormRoad-entered"));

        // Printed to a PDF file from the print preview of 打印.
        answerModalWhenShown<Frm_GridPrint>([&](Frm_GridPrint *preview) {
            answerPdfFile(pdf);
            clickButton(previewButton(preview, QStringLiteral("打印")));
            clickButton(previewButton(preview, QStringLiteral("关闭")));
            if (preview->isVisible())
                preview->reject(); // the test has failed already
        });
        clickButton(outputButton(form, QStringLiteral("打印")));

        // A change left unsaved when the window is closed: 取消 stays with it, 否 drops it.
        clickButton(userButton(form, QStringLiteral("新增")));
        typeFormCell(form, 3, 1, QStringLiteral("西北"));
        entryPrompts = prompts();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
        closeWithEscape(form);
        EXPECT_EQ(prompts(), QStringList{unsaved});
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->fpSpdGrid->sheet()->text(1, 3), QStringLiteral("西北"));
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        closeWithEscape(form);
        EXPECT_EQ(prompts(), QStringList{unsaved});
        EXPECT_FALSE(form->isVisible());
        if (form->isVisible())
            form->reject(); // the test has failed already
    }, 30000);
    RecordWindowClicks::clickBarButton(window, QStringLiteral("销售单录入"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(entered);
    EXPECT_EQ(openingPrompts, QStringList()) << openingPrompts.join(" / ").toStdString();
    EXPECT_EQ(storedSales(table), before + QStringList{salesRow(typed)});
    EXPECT_EQ(entryPrompts, QStringList()) << entryPrompts.join(" / ").toStdString();

    // The PDF holds the form's captions and the values entered.
    const std::optional<PdfReadBack> back = readPdf(pdf);
    ASSERT_TRUE(back) << "no PDF reading tools";
    EXPECT_GT(back->pages, 0);
    const QString text = back->pageTexts.join(QLatin1Char('\n'));
    for (const QString &value : {QStringLiteral("销售登记"), QStringLiteral("金额"), typed.region, typed.product,
                                 QStringLiteral("123.45"), QStringLiteral("2026-05-06")})
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << " not in: " << text.toStdString();
}

KORVANE_INSTANTIATE_ON_ENGINES(FormRoadTest);

} // namespace
