// A record window's button that shows the designed form related to the current record: the form
// whose keyword matches the record's field value opens on the record, a value no form carries says
// so, and several matching forms are offered in the chooser.

#include "FormEntryTest.h"

#include "records/RecordsWindows.h"
#include "records/grid/RecordWindowButtons.h"
#include "records/grid/RecordWindowClicks.h"

#include "forms/Frm_Temp.h"
#include "platform/xtp/TabWorkspace.h"
#include "query/FunForm_cls.h"
#include "records/grid/Frm_Grid.h"
#include "script/Commands_cls.h"
#include "support/ModalAnswer.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The button as the command editor writes it: 显示关联表单 with the record's 名称 as the keyword,
// and the condition that the form's 名称 is the record's.
const QString kShowFormLine = QStringLiteral(
    "0#KAct_\\view:执行#KAID_KeyVyrShowSelectKey_\\view:显示关联表单#KKeyVyrShowUISelKey_\\view: 关联关键字 = "
    "#KV_Field_USE1.MC\\view:名称#KWhere_\\view:当#KR_Field_USE1.MC\\view:名称#KS_=\\view: = (等于)#KV_Field_USE1.MC"
    "\\view:名称#KVirADD_\\view:.增加.-R-");

class FormKeywordRoadTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_TSysVMField());
        storeForm();
        exec("INSERT INTO USE1 (MC, JE) VALUES ('甲', 10)");
        exec("INSERT INTO USE1 (MC, JE) VALUES ('乙', 20)");
        exec("INSERT INTO USE1 (MC, JE) VALUES ('丙', 30)");
        exec("INSERT INTO USE1 (MC, JE) VALUES (NULL, 40)");
        formentry::RegisterWindows();
        records::RegisterWindows();
    }

    void TearDown() override
    {
        m_grids.clear();
        gCommandPositions.reset();
        FormEntryTest::TearDown();
    }

    // The keywords of the stored form, and a second form "出库单" carrying its own, read into the
    // form list as the program reads it.
    void storeKeywords(const QString &first, const QString &second)
    {
        conn->ExecuteBound(QStringLiteral("UPDATE TSysUIMode SET UISeceltKey = ?1 WHERE UIM_Tag = 'GE1'"), {first});
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Tag, UISeceltKey) "
                                          "VALUES ('出库单', 1, 'GE2', ?1)"),
                           {second});
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
    }

    // The record window of 物品 with its button "关联表单", shown with its bars.
    Frm_Grid *openRecords()
    {
        auto *window = new Frm_Grid;
        m_grids.emplace_back(window);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->LetsfKey(QStringLiteral("台帐,USE1"));
        window->IniConfigByTable(QStringLiteral("USE1"), false);
        QEvent activated(xtp::TabWorkspace::ChildActivatedEvent());
        QCoreApplication::sendEvent(window, &activated);
        window->waitForCount();
        const QString position = window->FormConfig()->KeyStr + QStringLiteral("G");
        conn->ExecuteBound(QStringLiteral("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody, OrdVer, OrdEvel, "
                                          "CmdType) VALUES (?1, ?1, '关联表单', ?2, '0', 0, 14)"),
                           {position, kShowFormLine});
        RecordWindowClicks::showWithStoredButtons(window);
        return window;
    }

    // The grid cell (column, row) of the record whose 名称 is the text.
    static QPoint cellOf(Frm_Grid *window, const QString &name)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet->maxCols(); ++col) {
            if (sheet->colDataField(col).compare(QStringLiteral("MC"), Qt::CaseInsensitive) != 0)
                continue;
            for (int row = 1; row <= sheet->maxRows(); ++row) {
                if (sheet->text(col, row) == name)
                    return {col, row};
            }
        }
        ADD_FAILURE() << "no record " << name.toStdString();
        return {1, 1};
    }

    // Clicks the record's row, then the button; answers what the form entry window showed: its
    // title and the 名称 cell of its main record, "no form" when none came up.
    QString pressButtonOn(Frm_Grid *window, const QString &name)
    {
        const QPoint cell = cellOf(window, name);
        EXPECT_TRUE(RecordWindowClicks::clickGridCell(window, cell.x(), cell.y()));
        auto shown = std::make_shared<QString>(QStringLiteral("no form"));
        auto *poll = new QTimer;
        poll->setInterval(10);
        auto turns = std::make_shared<std::pair<int, int>>(0, 0); // turns shown, turns filled
        QObject::connect(poll, &QTimer::timeout, poll, [poll, shown, turns] {
            auto *form = qobject_cast<Frm_GridDataEdit *>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            // The form reads its records once it is active, and lets the window's events run at
            // the end of its filling: it is closed at a later turn, once its opening is over.
            if (!form->fpSpdGrid->sheet()->text(1, 1).isEmpty())
                turns->second += 1;
            if (++turns->first < 50 && turns->second < 2)
                return;
            poll->stop();
            *shown = form->Lab_Tit->text() + QLatin1Char(':') + form->fpSpdGrid->sheet()->text(1, 1)
                     + QLatin1Char('|') + form->OpenWhere();
            RecordWindowButtons::closeFromTitleBar(form);
        });
        poll->start();
        EXPECT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("关联表单")));
        QCoreApplication::processEvents();
        delete poll;
        return *shown;
    }

    std::vector<std::unique_ptr<Frm_Grid>> m_grids;
};

TEST_P(FormKeywordRoadTest, TheButtonOpensTheFormWhoseKeywordMatchesTheRecord)
{
    storeKeywords(QStringLiteral("甲,丙"), QStringLiteral("丙*"));
    Frm_Grid *window = openRecords();
    const QString opening = QStringLiteral("2|正在打开【入库单】表单,请稍后。。。。");

    // The record 乙 carries no form's keyword: the notice, no form.
    EXPECT_EQ(pressButtonOn(window, QStringLiteral("乙")), "no form");
    EXPECT_EQ(messages->noticeLines(), QStringList{"2|没有找到匹配的表单文件，请检查关联关键字！"});

    // The record 甲: its form opens on the record itself.
    messages->notices.clear();
    EXPECT_EQ(pressButtonOn(window, QStringLiteral("甲")), "入库单:甲|   (USE1.[MC] = '甲') ");
    EXPECT_EQ(messages->noticeLines(), QStringList{opening});

    // The record 丙 carries the keywords of both forms: the chooser offers them, 入库单 is taken.
    messages->notices.clear();
    answerModalWhenShown<Frm_Temp>([](Frm_Temp *chooser) {
        ASSERT_EQ(chooser->TVShowVar->topLevelItemCount(), 2);
        EXPECT_EQ(chooser->TVShowVar->topLevelItem(1)->text(0), "出库单");
        clickItem(chooser->TVShowVar, chooser->TVShowVar->model()->index(0, 0));
        clickWidget(chooser->PushButOK);
    });
    EXPECT_EQ(pressButtonOn(window, QStringLiteral("丙")), "入库单:丙|   (USE1.[MC] = '丙') ");
    EXPECT_EQ(messages->noticeLines(), QStringList{opening});

    // A record without a 名称 has no keyword to look for.
    messages->notices.clear();
    EXPECT_EQ(pressButtonOn(window, QString()), "no form");
    EXPECT_EQ(messages->noticeLines(), QStringList{"2|没有找到匹配的表单文件，请检查关联关键字！"});
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // Nothing went wrong on the way: no error was put to the person.
    for (const auto &question : messages->questions)
        ADD_FAILURE() << question.prompt.toStdString();
    window->hide();
}

KORVANE_INSTANTIATE_ON_ENGINES(FormKeywordRoadTest);

} // namespace
