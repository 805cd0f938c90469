// The ledger wizard: the name step with its clone row, the columns step with its field rows and
// delete icons, the overview, the save with its result line, the button phases, the three modes,
// and the window layout. Saves run on both engines.

#include "ledger/windows/Frm_Setup.h"
#include "widgets/StartPages.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "db/Const_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "ledger/TTable_Cls.h"
#include "ledger/LedgerTableName.h"
#include "ledger/TTables_cls.h"
#include "ledger/windows/UCont_Setup.h"
#include "platform/ado/Connection.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "ledger/windows/SheetCellInput.h"
#include "support/WidgetEvents.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/SharedPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>

namespace {

using spread::CellType;

QString typeName(qint16 code)
{
    return gConst->GetDBtype_View(code);
}

QString captionTaken(const QString &caption)
{
    return "台帐名称[" + caption + "]已被其它台帐使用，请换一个名称。";
}

QString captionRepeated(const QString &caption)
{
    return "栏目名称[" + caption + "]重复，同一台帐中的栏目名称不能相同。";
}

struct Column
{
    QString name, caption;
    qint16 type;
    bool mustInput;
};

class WizardTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createLedgerDefinitionTables();
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        messages = std::make_unique<TestMessageHandler>(); // after the program's own is installed
        previousLog = SetCurrLogWriter(
            [this](const QString &text, qint32 type) { log << QString::number(type) + ":" + text; });
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        window.reset();
        SetStartPageLedgerJoiner(nullptr);
        MessageBoxService::clear();
        SetCurrLogWriter(previousLog);
        messages.reset();
        CatalogueTablesTest::TearDown();
    }

    // A stored ledger with an autonumber key ID and the given columns, in the catalogue as a start
    // of the program reads it.
    std::shared_ptr<TTable_Cls> addLedger(const QString &name, const QString &caption, const QList<Column> &columns)
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = name;
        table->setTableCaption(caption);
        table->TableType_int = 2;
        table->TableState_ = 5;
        table->Fields_().Add("ID", "序号", -6, 0, true, QString(), false, false, false, true, QString(), 5, QString(),
                             name);
        for (const Column &c : columns)
            table->Fields_().Add(c.name, c.caption, c.type, 0, false, QString(), false, true, false, c.mustInput,
                                 QString(), 5, QString(), name);
        EXPECT_TRUE(table->SaveFieldsToDB());
        gDBBase->UserTable->AddItem(table);
        EXPECT_TRUE(gDBBase->UserTable->RefrechByName(name)); // the fields as stored, state 1
        return table;
    }

    void openWizard(qint32 mode, const QVariant &key = QVariant())
    {
        if (!window)
            window = std::make_unique<Frm_Setup>();
        window->settSetUpMode(mode);
        if (key.isValid())
            window->DataKeySU = key;
        window->show();
    }

    spread::SheetModel &sheet() { return *window->fpSpt_Input->sheet(); }

    void next() { clickWidget(window->QvBut_next); }
    void previous() { clickWidget(window->QvBut_Pro); }
    void cancel() { clickWidget(window->QvBut_cancel); }
    // 取消 over what was typed: the question answered 否, the wizard closes without saving.
    void cancelDropping()
    {
        const qsizetype asked = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        cancel();
        EXPECT_EQ(MessageBoxService::requests().size(), asked + 1) << "no question on closing";
        EXPECT_FALSE(window->isVisible());
    }

    // Types into a cell as the user does: a click on it, the keys, Enter.
    void type(int col, int row, const QString &text) { sheetinput::typeInCell(window->fpSpt_Input, col, row, text); }

    // Chooses an item of a list cell.
    void choose(int col, int row, const QString &text)
    {
        sheetinput::chooseInCell(window->fpSpt_Input, col, row, text);
    }

    // Fills a field row of the columns step: caption, type, must-input.
    void fillRow(int row, const QString &caption, qint16 code = -2, bool mustInput = false)
    {
        type(1, row, caption);
        choose(2, row, typeName(code));
        sheetinput::tickCell(window->fpSpt_Input, 3, row, mustInput);
    }

    void clickCell(int col, int row) { sheetinput::clickCell(window->fpSpt_Input, col, row); }

    // Next, refused by the one warning it shows, which reads `prompt`.
    void nextRefusedWith(const QString &prompt)
    {
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        next();
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, prompt);
        EXPECT_EQ(MessageBoxService::requests().first().style, 48);
        MessageBoxService::clear();
    }

    bool hasPicture(int col, int row, const QPixmap &picture)
    {
        return sheet().cellType(col, row) == CellType::Picture
               && sheet().picture(col, row).cacheKey() == picture.cacheKey();
    }

    // The captions listed by the columns step, from row 5 down to the first empty one.
    QStringList listedCaptions()
    {
        QStringList captions;
        for (int row = 5; row <= sheet().maxRows() && !sheet().text(1, row).isEmpty(); ++row)
            captions << sheet().text(1, row);
        return captions;
    }

    // "name:caption:type:must:state" of each field of the wizard table.
    QStringList wizardFields()
    {
        QStringList fields;
        for (const auto &f : window->wizardTable()->Fields_())
            fields << QStringLiteral("%1:%2:%3:%4:%5")
                          .arg(f->Name_Str(), f->cViewName_str())
                          .arg(f->Type_int())
                          .arg(int(f->cMustInput_bol()))
                          .arg(f->Field_State());
        return fields;
    }

    // "caption/enabled" of cancel, previous and next.
    QString buttons()
    {
        QStringList all;
        for (const QvButton *b : {window->QvBut_cancel, window->QvBut_Pro, window->QvBut_next})
            all << b->Caption() + (b->Enabled() ? "+" : "-");
        return all.join(' ');
    }

    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        const ado::RecordsetPtr rs = open("SELECT * FROM " + table + " WHERE 1=0", ado::adLockReadOnly);
        for (int i = 0; i < rs->Fields().Count(); ++i)
            names << rs->Field(i).Name().toUpper();
        return names;
    }

    std::unique_ptr<Frm_Setup> window;
    std::unique_ptr<TestMessageHandler> messages;
    CurrLogWriter previousLog;
    QStringList log;
};

// Window behaviour, on the file database.
using WizardWindowTest = WizardTest;
// Saves, on both engines.
using WizardSaveTest = WizardTest;

TEST_P(WizardWindowTest, NameStepOffersTheCloneRowAtTheFirstDisplayOnly)
{
    addLedger("USE1", "客户", {{"MC", "名称", -2, false}});
    openWizard(1);
    EXPECT_EQ(window->windowTitle(), "增加台帐");
    EXPECT_EQ(window->size(), QSize(tw(9300), tw(6345)));
    EXPECT_LE((window->geometry().center() - window->screen()->availableGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(window->currentStep(), 1);
    EXPECT_EQ(buttons(), "取消+ 上一步+ 下一步+");
    const QStringList labels = {"台帐名称", "台帐栏目设定", "台帐结构总览", "完成"};
    ASSERT_EQ(window->Setup_info->Lab_Exp.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->Setup_info->Lab_Exp.at(i)->text(), labels.at(i));
    EXPECT_EQ(sheet().text(1, 6), "台帐名称:");
    EXPECT_EQ(sheet().cellType(2, 6), CellType::Edit);
    EXPECT_EQ(sheet().text(1, 7), "克隆");
    EXPECT_EQ(sheet().cellType(2, 7), CellType::ComboBox);
    EXPECT_EQ(sheet().comboList(2, 7), QStringList{"客户"});
    EXPECT_EQ(sheet().foreColor(1, 7), vb::colorFromVb(0x80));

    // An empty name: a balloon, nothing else; the clone chosen then is not read any more.
    choose(2, 7, "客户");
    next();
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips[0].text, "必须输入台帐名称 。");
    EXPECT_EQ(messages->tips[0].kind, 2);
    EXPECT_TRUE(messages->tips[0].title.isEmpty());
    EXPECT_EQ(window->currentStep(), 1);
    EXPECT_TRUE(window->wizardTable()->TableCaption().isEmpty());

    type(2, 6, "  员工  ");
    next();
    EXPECT_EQ(window->currentStep(), 2);
    EXPECT_EQ(window->wizardTable()->TableCaption(), "员工");
    EXPECT_EQ(window->wizardTable()->TableState_, 2);
    EXPECT_EQ(window->wizardTable()->TableType_int, 2);
    EXPECT_TRUE(window->wizardTable()->TableName_str.startsWith("USE"));
    // The key row alone, locked, with an empty field row under it.
    EXPECT_EQ(listedCaptions(), QStringList{"序号"});
    EXPECT_EQ(sheet().cellType(2, 5), CellType::StaticText);
    EXPECT_EQ(sheet().text(2, 5), typeName(-6));
    EXPECT_EQ(sheet().cellType(1, 6), CellType::Edit);
    EXPECT_EQ(sheet().cellType(2, 6), CellType::ComboBox);

    previous();
    EXPECT_EQ(window->currentStep(), 1);
    EXPECT_EQ(sheet().text(2, 6), "员工");
    EXPECT_TRUE(sheet().text(1, 7).isEmpty());
    EXPECT_NE(sheet().cellType(2, 7), CellType::ComboBox);

    // Closing forgets the ledger; the next opening offers the clone row again.
    cancelDropping();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->wizardTable(), nullptr);
    EXPECT_EQ(window->runCount(), 0);
    openWizard(1);
    EXPECT_EQ(window->runCount(), 1);
    EXPECT_EQ(sheet().text(1, 7), "克隆");
    EXPECT_TRUE(sheet().text(2, 6).isEmpty());
}

TEST_P(WizardWindowTest, CloningListsTheOtherLedgersColumnsUnderNewNames)
{
    const auto other = addLedger("USE1", "客户", {{"MC", "名称", -2, true}, {"JE", "金额", -1, false}});
    openWizard(1);
    type(2, 6, "新客户");
    choose(2, 7, "客户");
    next();
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "名称", "金额"}));
    EXPECT_EQ(sheet().text(2, 6), typeName(-2));
    EXPECT_EQ(sheet().value(3, 6).toInt(), 1);
    next();
    // New columns: named against the catalogue, which holds ID, MC and JE already.
    EXPECT_EQ(wizardFields(), (QStringList{"XH:序号:-6:1:2", "MC1:名称:-2:1:2", "JE1:金额:-1:0:2"}));
    QStringList names;
    for (const auto &f : other->Fields_())
        names << f->Name_Str() + ":" + QString::number(f->Field_State());
    EXPECT_EQ(names, (QStringList{"ID:1", "MC:1", "JE:1"}));
    EXPECT_EQ(gDBBase->UserTable->Item("USE1")->Fields_().Count(), 3);
}

TEST_P(WizardWindowTest, NewColumnsAreNamedByTheirCaptions)
{
    const struct
    {
        QStringList catalogued; // column names of another ledger
        QStringList captions;
        QStringList names;
    } cases[] = {
        {{}, {"姓名", "性别", "选民"}, {"XH", "XM", "XB", "XM1"}}, // one caption twice is refused
        {{}, {"MM1", "名目", "明目"}, {"XH", "MM1", "MM", "MM2"}},
        {{}, {"2024", "单价(元)"}, {"XH", "G2024", "DJHYH"}},
        {{"XM", "XM2"}, {"姓名"}, {"XH", "XM3"}},
        {{}, {"姓名", " ", "性别"}, {"XH", "XM"}}, // the list ends at an empty caption
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.captions.join(",").toStdString());
        exec("DELETE FROM TSysFields");
        for (const QString &column : c.catalogued)
            conn->ExecuteBound("INSERT INTO TSysFields (Tablename, SysFiledName) VALUES ('USE9', ?1)", {column});
        openWizard(1);
        type(2, 6, "人员");
        next();
        int row = 6;
        for (const QString &caption : c.captions)
            type(1, row++, caption);
        next();
        QStringList names;
        for (const auto &f : window->wizardTable()->Fields_())
            names << f->Name_Str();
        EXPECT_EQ(names, c.names);
        cancelDropping();
    }
}

TEST_P(WizardWindowTest, ButtonPhasesFollowTheSteps)
{
    openWizard(1);
    type(2, 6, "人员");
    const struct
    {
        const char *action;
        int step;
        const char *buttons;
    } steps[] = {
        {"next", 2, "取消+ 上一步+ 下一步+"}, {"next", 3, "取消+ 上一步+ 完成+"},
        {"previous", 2, "取消+ 上一步+ 下一步+"}, {"previous", 1, "取消+ 上一步- 下一步+"},
        {"next", 2, "取消+ 上一步+ 下一步+"}, {"next", 3, "取消+ 上一步+ 完成+"},
        {"next", 4, "关闭+ 上一步- 完成-"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.action) + " to " + std::to_string(s.step));
        QString(s.action) == "next" ? next() : previous();
        EXPECT_EQ(window->currentStep(), s.step);
        EXPECT_EQ(window->Setup_info->CurrSetp(), s.step);
        EXPECT_EQ(buttons(), QString::fromUtf8(s.buttons));
    }
    // The key row alone makes a ledger of one column.
    EXPECT_EQ(wizardFields(), QStringList{"XH:序号:-6:1:1"});
    EXPECT_EQ(columnsOf(window->wizardTable()->TableName_str), QStringList{"XH"});
}

TEST_P(WizardWindowTest, FieldRowsGrowAndOnlyFieldRowsAreDeleted)
{
    openWizard(1);
    type(2, 6, "人员");
    next();
    // Typing a caption into the last field row makes the row under it a field row.
    fillRow(6, "姓名");
    EXPECT_EQ(sheet().cellType(1, 7), CellType::Edit);
    EXPECT_TRUE(hasPicture(4, 7, gPicDelete()));
    // A click under the last filled row makes that row a field row, keeping what it holds.
    sheet().setCellType(1, 8, CellType::StaticText);
    sheet().setTag(1, 8, "KEEP");
    fillRow(7, "性别");
    sheet().setCellType(1, 8, CellType::StaticText);
    clickCell(1, 8);
    EXPECT_EQ(sheet().cellType(1, 8), CellType::Edit);
    EXPECT_EQ(sheet().tag(1, 8), "KEEP");
    fillRow(8, "年龄", 0);

    // The arrow over a delete icon, the grid's own pointer over other cells.
    QWidget *viewport = window->fpSpt_Input->viewport();
    const auto moveTo = [&](int col, int row) {
        sendMouse(viewport, QEvent::MouseMove, window->fpSpt_Input->cellRect(col, row).center() - viewport->pos(),
                  Qt::NoButton, Qt::NoButton);
    };
    moveTo(4, 6);
    EXPECT_TRUE(viewport->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    moveTo(2, 6);
    EXPECT_FALSE(viewport->testAttribute(Qt::WA_SetCursor));

    // The key row asks nothing; a field row asks, and goes only on Yes.
    clickCell(4, 5);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    MessageBoxService::queueAnswer(7);
    clickCell(4, 7);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests()[0].prompt, "是否删除该栏目？");
    EXPECT_EQ(MessageBoxService::requests()[0].style, 68);
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "姓名", "性别", "年龄"}));
    MessageBoxService::queueAnswer(6);
    clickCell(4, 7);
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "姓名", "年龄"}));
    next();
    EXPECT_EQ(wizardFields(), (QStringList{"XH:序号:-6:1:2", "XM:姓名:-2:0:2", "NL:年龄:0:0:2"}));
    // The overview lists the fields across.
    EXPECT_EQ(sheet().text(1, 4), "序号");
    EXPECT_EQ(sheet().text(2, 4), "姓名");
    EXPECT_EQ(sheet().text(3, 5), typeName(0));
    EXPECT_EQ(sheet().text(1, 6), "必需填写");
}

TEST_P(WizardWindowTest, ModeTwoPreselectsOnlyALedgerKeyAndKeepsIt)
{
    addLedger("USE1", "客户", {{"MC", "名称", -2, false}});
    addLedger("USE2", "订单", {{"DH", "单号", -2, false}});
    const struct
    {
        QVariant key; // invalid: the key of the opening before stays
        const char *shown;
    } cases[] = {
        {QString("USE2"), "订单"},
        {QVariant(), "订单"},
        {QString("Sel5"), ""},
        {QString("USE9"), ""}, // a ledger no longer catalogued
        {QString(""), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        openWizard(2, c.key);
        EXPECT_EQ(window->windowTitle(), "修改台帐");
        EXPECT_EQ(sheet().cellType(2, 6), CellType::ComboBox);
        EXPECT_EQ(sheet().comboList(2, 6), (QStringList{"客户", "订单"}));
        EXPECT_EQ(sheet().text(2, 6), QString::fromUtf8(c.shown));
        EXPECT_TRUE(sheet().text(1, 7).isEmpty());
        cancel();
    }
    openWizard(2, QString());
    next();
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips[0].text, "必须选择台帐名称 。");
    EXPECT_EQ(window->currentStep(), 1);
}

TEST_P(WizardWindowTest, ModeTwoMarksChangedFieldsByWhatChanged)
{
    addLedger("USE1", "客户",
              {{"A", "甲", -2, false}, {"B", "乙", -2, false}, {"C", "丙", -2, false}, {"D", "丁", -2, false},
               {"E", "戊", -2, false}});
    openWizard(2, QString("USE1"));
    next();
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "甲", "乙", "丙", "丁", "戊"}));
    EXPECT_EQ(sheet().tag(1, 6), "A");
    fillRow(6, "甲一");                 // caption
    fillRow(7, "乙", 0);                // type
    fillRow(8, "丙", 0, true);          // type and must-input
    fillRow(9, "丁一", -1, true);       // all three
    fillRow(11, "新");                  // a new column
    next();
    EXPECT_EQ(wizardFields(), (QStringList{"ID:序号:-6:1:1", "A:甲一:-2:0:12", "B:乙:0:0:6", "C:丙:0:1:18",
                                           "D:丁一:-1:1:18", "E:戊:-2:0:1", "X:新:-2:0:2"}));

    // Back to the name step and on: the ledger is not copied again.
    previous();
    previous();
    choose(2, 6, "客户");
    next();
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "甲一", "乙", "丙", "丁一", "戊", "新"}));
    // A new column deleted again is simply left out; a stored one is to be dropped, and no longer listed.
    MessageBoxService::queueAnswer(6);
    MessageBoxService::queueAnswer(6);
    clickCell(4, 11);
    clickCell(4, 10);
    // The name step's editor, closed by the clicks, left nothing in the type cell now under it.
    EXPECT_EQ(sheet().text(2, 6), typeName(-2));
    next();
    EXPECT_EQ(wizardFields(), (QStringList{"ID:序号:-6:1:1", "A:甲一:-2:0:12", "B:乙:0:0:6", "C:丙:0:1:18",
                                           "D:丁一:-1:1:18", "E:戊:-2:0:7"}));
    EXPECT_EQ(sheet().text(5, 4), "丁一");
    EXPECT_TRUE(sheet().text(6, 4).isEmpty());
    previous();
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "甲一", "乙", "丙", "丁一"}));
}

TEST_P(WizardWindowTest, DictionaryModeEndsWithTheFailureLine)
{
    openWizard(3);
    EXPECT_EQ(window->windowTitle(), "增加字典");
    QStringList labels;
    for (const QLabel *label : window->Setup_info->Lab_Exp)
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"字典名称", "字典栏目设定", "台帐结构总览", "完成"}));
    EXPECT_TRUE(sheet().text(1, 6).isEmpty() && sheet().text(2, 6).isEmpty());
    next();
    next();
    next();
    EXPECT_EQ(window->currentStep(), 3);
    EXPECT_TRUE(hasPicture(1, 1, gPicError()));
    EXPECT_TRUE(sheet().text(2, 1).startsWith("组建台帐[]失败！时间("));
    EXPECT_EQ(sheet().foreColor(2, 1), vb::colorFromVb(0xFF));
    EXPECT_EQ(buttons(), "取消+ 上一步+ 完成+");
}

TEST_P(WizardWindowTest, LayoutFollowsTheWindowSize)
{
    openWizard(1);
    type(2, 6, "人员");
    next();
    fillRow(6, "姓名");
    fillRow(7, "性别");
    // In twips: frame 10 right of the step bar, grid inside it, buttons a third of the panel each.
    const int frameWidth = 9300 - 1645 - 100;
    EXPECT_EQ(window->Setup_info->pos(), QPoint(0, 0));
    EXPECT_EQ(window->frm->geometry(), QRect(tw(1645), tw(10), tw(frameWidth), tw(6345 - 10 - 495 - 400)));
    EXPECT_EQ(window->fpSpt_Input->geometry().topLeft(), QPoint(tw(50), tw(250)));
    EXPECT_EQ(window->fpSpt_Input->width(), tw(frameWidth - 100));
    EXPECT_EQ(window->lab_result->text(), "最后一次更新: 未知");
    EXPECT_EQ(window->lab_result->y(), tw(250 + (6345 - 10 - 495 - 400 - 250 - 255 - 100) + 10));
    EXPECT_EQ(window->Pic_Opt->geometry(), QRect(tw(1685), tw(6345 - 495 - 350), tw(frameWidth), tw(495)));
    const int a = frameWidth / 3 - 100;
    EXPECT_EQ(window->QvBut_next->geometry().left(), tw(frameWidth - 50 - a));
    EXPECT_EQ(window->QvBut_Pro->geometry().left(), tw(frameWidth - 50 - a - (a + 50)));
    EXPECT_EQ(window->QvBut_cancel->width(), tw(a));

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_Setup.png")));
}

TEST_P(WizardSaveTest, ANewLedgerIsCreatedCataloguedAndJoined)
{
    std::shared_ptr<TTable_Cls> joined;
    SetStartPageLedgerJoiner([&joined](const std::shared_ptr<TTable_Cls> &table) { joined = table; });
    openWizard(1);
    type(2, 6, "人员");
    next();
    fillRow(6, "姓名", -2, true);
    fillRow(7, "生日", -5);
    next();
    next();
    const std::shared_ptr<TTable_Cls> table = window->wizardTable();
    const QString name = table->TableName_str;
    EXPECT_EQ(window->currentStep(), 4);
    EXPECT_EQ(window->Setup_info->CurrSetp(), 4);
    EXPECT_EQ(buttons(), "关闭+ 上一步- 完成-");
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_TRUE(sheet().text(2, 1).startsWith("组建台帐[人员]成功！时间(")) << sheet().text(2, 1).toStdString();
    EXPECT_EQ(sheet().foreColor(2, 1), vb::colorFromVb(0xFF0000));
    EXPECT_EQ(sheet().text(2, 5), "序号"); // the overview from row 3, column 2
    EXPECT_EQ(sheet().text(3, 5), "姓名");

    EXPECT_EQ(columnsOf(name), (QStringList{"XH", "XM", "SR"}));
    EXPECT_EQ(scalar("SELECT TableViewname FROM TSysTables WHERE Tablename='" + name + "'").toString(), "人员");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysFields WHERE Tablename='" + name + "'").toInt(), 3);
    EXPECT_EQ(scalar("SELECT SName FROM TSysDBSelect WHERE SType='9' AND SMainTable='" + name + "'").toString(),
              "人员");
    // The catalogue files the ledger as its stored rows describe it, as the next start reads it:
    // with its key, which the wizard's working copy lacks.
    const std::shared_ptr<TTable_Cls> filed = gDBBase->UserTable->Item(name);
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->TableCaption(), "人员");
    QStringList fields;
    for (const auto &field : filed->Fields_())
        fields << field->Name_Str() + ":" + field->cViewName_str() + ":" + QString::number(field->Type_int());
    EXPECT_EQ(fields, (QStringList{"XH:序号:-6", "XM:姓名:-2", "SR:生日:-5"}));
    ASSERT_TRUE(filed->TKeyField());
    EXPECT_EQ(filed->TKeyField()->Name_Str(), "XH");
    EXPECT_EQ(joined, filed);
    EXPECT_TRUE(log.contains("3:新建台帐【人员】"));

    cancel();
    EXPECT_EQ(window->wizardTable(), nullptr);
    EXPECT_EQ(gDBBase->UserTable->Item(name), filed); // the catalogue keeps it
}

TEST_P(WizardSaveTest, ARefusedSaveShowsTheRedLineAndFinishSavesAgain)
{
    openWizard(1);
    type(2, 6, "人员");
    next();
    fillRow(6, "姓名");
    next();
    const QString name = window->wizardTable()->TableName_str;
    exec("CREATE TABLE " + name + " (Other Integer)"); // the name is taken: the create fails
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    next();
    // The program's own words, not the engine's.
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "表名[" + name + "]已被其它表占用，台帐[人员]不能建立。");
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_EQ(window->currentStep(), 3);
    EXPECT_EQ(window->Setup_info->CurrSetp(), 3);
    EXPECT_TRUE(hasPicture(1, 1, gPicError()));
    EXPECT_TRUE(sheet().text(2, 1).startsWith("组建台帐[人员]失败！时间("));
    EXPECT_EQ(sheet().foreColor(2, 1), vb::colorFromVb(0xFF));
    EXPECT_EQ(buttons(), "取消+ 上一步+ 完成+");
    EXPECT_EQ(gDBBase->UserTable->Item(name), nullptr);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables").toInt(), 0);

    exec("DROP TABLE " + name);
    next();
    EXPECT_EQ(window->currentStep(), 4);
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_EQ(columnsOf(name), (QStringList{"XH", "XM"}));
}

// Closing over typed work (取消, Escape, the title bar's close box) asks first: 否 closes and makes
// nothing, 取消 keeps the step as it was, 是 goes on through the steps and saves, and a step that
// refuses keeps the window. Nothing typed, or all saved, the wizard closes unasked. Escape in an open
// list shuts the list only.
TEST_P(WizardSaveTest, ClosingOverTypedFieldsAsks)
{
    using M = MessageBoxService;
    enum How { CancelButton, EscapeKey, TitleBar };
    const struct
    {
        const char *what;
        How how;
        bool typed;
        const char *second; // the second column's caption
        QList<int> answers; // the close question's, then a refusal's
        bool closes;
        bool made; // the ledger 人员 is stored
    } cases[] = {
        {"nothing typed", CancelButton, false, "", {}, true, false},
        {"取消, 否", CancelButton, true, "电话", {M::IdNo}, true, false},
        {"Escape, 取消", EscapeKey, true, "电话", {M::IdCancel}, false, false},
        {"取消, 是 refused", CancelButton, true, "姓名", {M::IdYes, M::IdOk}, false, false},
        {"close box, 是", TitleBar, true, "电话", {M::IdYes}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openWizard(1);
        if (c.typed) {
            type(2, 6, "人员");
            next();
            type(1, 6, "姓名");
            type(1, 7, QString::fromUtf8(c.second));
            // The type list dropped down and shut with Escape: the wizard stays, unasked.
            const QModelIndex typeCell = sheetinput::cellIndex(window->fpSpt_Input, 2, 7);
            clickCell(2, 7);
            if (!window->fpSpt_Input->indexWidget(typeCell))
                doubleClickItem(window->fpSpt_Input, typeCell);
            auto *list = qobject_cast<QComboBox *>(window->fpSpt_Input->indexWidget(typeCell));
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(dropDownList(list));
            EXPECT_TRUE(window->isVisible());
        }
        M::clear();
        for (int answer : c.answers)
            M::queueAnswer(answer);
        if (c.how == CancelButton)
            cancel();
        else if (c.how == EscapeKey) {
            // The first Escape leaves the list cell, the second is the window's.
            pressKey(window->fpSpt_Input, Qt::Key_Escape);
            EXPECT_TRUE(M::requests().isEmpty());
            EXPECT_TRUE(window->isVisible());
            pressKey(window->fpSpt_Input, Qt::Key_Escape);
        }
        else
            closeFromTitleBar(window.get());

        const QList<M::Request> asked = M::requests();
        ASSERT_EQ(asked.size(), c.answers.size());
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first().prompt, "修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，"
                                            "返回继续修改请点击【取消】");
            EXPECT_EQ(asked.first().buttons(), 3);
        }
        if (asked.size() > 1) {
            EXPECT_EQ(asked.at(1).prompt, captionRepeated("姓名"));
        }
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables WHERE TableViewname = '人员'").toInt(), c.made ? 1 : 0);
        if (c.made) {
            const std::shared_ptr<TTable_Cls> filed = gDBBase->UserTable->GetTableByView("人员");
            ASSERT_TRUE(filed);
            EXPECT_EQ(columnsOf(filed->TableName_str), (QStringList{"XH", "XM", "DH"}));
        }
        if (!c.closes) {
            // The step as it was, for the designer to go on.
            EXPECT_EQ(window->currentStep(), 2);
            EXPECT_EQ(listedCaptions(), (QStringList{"序号", "姓名", QString::fromUtf8(c.second)}));
            cancelDropping();
        }
    }
    // Saved to the end, the wizard closes unasked.
    M::clear();
    openWizard(1);
    type(2, 6, "客户");
    next();
    type(1, 6, "名称");
    next();
    next();
    ASSERT_EQ(window->currentStep(), 4);
    cancel();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(M::requests().isEmpty());
}

// The result step: the line is read whole, the overview lists every column, and the ledger is in
// the lists of the next opening at once.
TEST_P(WizardSaveTest, TheResultShowsEverythingAndTheNewLedgerIsListedAtOnce)
{
    openWizard(1);
    type(2, 6, "人员");
    next();
    fillRow(6, "姓名");
    fillRow(7, "电话");
    fillRow(8, "金额", -1);
    next();
    next();
    ASSERT_EQ(window->currentStep(), 4);
    const QString name = window->wizardTable()->TableName_str;

    const QString line = sheet().text(2, 1);
    const spread::SheetRange span = sheet().spanAt(2, 1);
    int width = 0;
    for (int col = span.col; col <= span.lastCol(); ++col)
        width += spread::SheetModel::pixelsFromColWidth(sheet().colWidth(col));
    EXPECT_GE(width, QFontMetrics(sheet().font(2, 1)).horizontalAdvance(line)) << line.toStdString();
    EXPECT_LE(span.lastCol(), sheet().maxCols());

    QStringList overview;
    for (int col = 2; col <= sheet().maxCols(); ++col)
        overview << sheet().text(col, 5);
    while (!overview.isEmpty() && overview.last().isEmpty())
        overview.removeLast();
    EXPECT_EQ(overview, (QStringList{"序号", "姓名", "电话", "金额"}));

    cancel();
    EXPECT_TRUE(PublicFunction_Bas::GetTableCaptionList().split(',').contains("人员"));
    openWizard(2);
    EXPECT_TRUE(sheet().comboList(2, 6).contains("人员"));
    choose(2, 6, "人员");
    next();
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "姓名", "电话", "金额"}));
    cancelDropping();

    // After a restart, as the catalogue is read again.
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->SysTables = std::make_shared<TTables_cls>();
    gDBBase->GetSysAndUserTables();
    const std::shared_ptr<TTable_Cls> reloaded = gDBBase->UserTable->Item(name);
    ASSERT_TRUE(reloaded);
    QStringList captions;
    for (const auto &field : reloaded->Fields_())
        captions << field->cViewName_str();
    EXPECT_EQ(captions, (QStringList{"序号", "姓名", "电话", "金额"}));
}

// Captions longer than the catalogue keeps are refused in the program's words on both engines, and
// nothing is made.
TEST_P(WizardSaveTest, OverlongCaptionsAreRefusedInTheProgramsWords)
{
    const QString longText(kLedgerCaptionLimit + 1, QChar(0x4E2D));
    const struct
    {
        QString ledger, column, message;
    } cases[] = {
        {longText, "姓名", QStringLiteral("台帐名称不能超过255个字符。")},
        {"人员", longText, QStringLiteral("栏目名称[中中中中中中中中中中…]不能超过255个字符。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        window.reset();
        openWizard(1);
        type(2, 6, c.ledger);
        next();
        fillRow(6, c.column);
        next();
        const QString name = window->wizardTable()->TableName_str;
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        next();
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        EXPECT_EQ(MessageBoxService::requests().first().prompt, c.message);
        EXPECT_TRUE(messages->questions.isEmpty());
        EXPECT_TRUE(messages->errors.isEmpty());
        EXPECT_EQ(window->currentStep(), 3);
        EXPECT_TRUE(hasPicture(1, 1, gPicError()));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables").toInt(), 0);
        EXPECT_EQ(gDBBase->UserTable->Item(name), nullptr);
    }
}

// A new ledger's caption that another ledger has, as the catalogue compares captions, is refused
// at the name step and again at the save, before anything is made; on both engines.
TEST_P(WizardSaveTest, ACaptionAnotherLedgerHasIsRefusedBeforeAnythingIsMade)
{
    addLedger("USE1", "客户", {{"MC", "名称", -2, false}});
    addLedger("USE2", "Supplier", {{"GYS", "供应商", -2, false}});
    // A ledger another workstation has made since this one read the catalogue.
    exec("INSERT INTO TSysTables (Tablename, TableViewname, SysTableType) VALUES ('USE3', '仓库', 2)");
    const auto stored = [this] {
        return scalar("SELECT COUNT(*) FROM TSysTables").toString() + "/"
               + scalar("SELECT COUNT(*) FROM TSysFields").toString();
    };
    const QString before = stored();
    const struct
    {
        QString typed, named;
    } cases[] = {{"客户", "客户"}, {"  客户 ", "客户"}, {"SUPPLIER", "SUPPLIER"}, {"仓库", "仓库"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        window.reset();
        openWizard(1);
        type(2, 6, c.typed);
        nextRefusedWith(captionTaken(c.named));
        EXPECT_EQ(window->currentStep(), 1);
        EXPECT_TRUE(window->wizardTable()->TableCaption().isEmpty());
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(gDBBase->UserTable->Count(), 2);

    // Mended with the clone row still as chosen, the new ledger starts from the other's columns.
    window.reset();
    openWizard(1);
    type(2, 6, "客户");
    choose(2, 7, "客户");
    nextRefusedWith(captionTaken("客户"));
    type(2, 6, "客户二");
    next();
    ASSERT_EQ(window->currentStep(), 2);
    EXPECT_EQ(listedCaptions(), (QStringList{"序号", "名称"}));
    next();

    // Taken meanwhile on another workstation: the save refuses it as well.
    exec("INSERT INTO TSysTables (Tablename, TableViewname, SysTableType) VALUES ('USE4', '客户二', 2)");
    const QString name = window->wizardTable()->TableName_str;
    nextRefusedWith(captionTaken("客户二"));
    EXPECT_EQ(window->currentStep(), 3);
    EXPECT_TRUE(hasPicture(1, 1, gPicError()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables WHERE Tablename='" + name + "'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysFields WHERE Tablename='" + name + "'").toInt(), 0);
    EXPECT_FALSE(LedgerTableNameTaken(name));
    EXPECT_EQ(gDBBase->UserTable->Count(), 2);
}

// Two columns of one caption (blanks around and case aside, the key row's included) are refused
// when the columns step is left; mended, the ledger is made with both.
TEST_P(WizardSaveTest, TwoColumnsOfOneCaptionAreRefused)
{
    const struct
    {
        QStringList captions;
        QString repeated;
    } cases[] = {
        {{"金额", "单价", "金额"}, "金额"},
        {{"Amount", " amount "}, "Amount"},
        {{"序号"}, "序号"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.repeated.toStdString());
        window.reset();
        openWizard(1);
        type(2, 6, "人员");
        next();
        for (int i = 0; i < c.captions.size(); ++i)
            fillRow(6 + i, c.captions.at(i));
        nextRefusedWith(captionRepeated(c.repeated));
        EXPECT_EQ(window->currentStep(), 2);
        EXPECT_EQ(window->Setup_info->CurrSetp(), 2);
        EXPECT_EQ(sheet().text(1, 6), c.captions.first()); // what was typed stays to be mended
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysTables").toInt(), 0);
    }

    MessageBoxService::clear();
    type(1, 6, "编号");
    next();
    ASSERT_EQ(window->currentStep(), 3);
    next();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    const QString name = window->wizardTable()->TableName_str;
    QStringList captions;
    const ado::RecordsetPtr rs =
        open("SELECT SysFiledViewName FROM TSysFields WHERE Tablename='" + name + "' ORDER BY SysFieldID",
             ado::adLockReadOnly);
    for (; !rs->Eof(); rs->MoveNext())
        captions << rs->Field(0).Value().toString();
    EXPECT_EQ(captions, (QStringList{"序号", "编号"}));
}

class WizardModifyTest : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addLedger("USE1", "客户", {{"MC", "名称", -2, false}, {"DH", "电话", -2, false}, {"JE", "金额", -1, false}});
        exec("INSERT INTO USE1 (MC, DH, JE) VALUES ('甲', '123', 1.5)");
        openWizard(2, QString("USE1"));
        next();
        ASSERT_EQ(listedCaptions(), (QStringList{"序号", "名称", "电话", "金额"}));
    }

    QString row()
    {
        const ado::RecordsetPtr rs = open("SELECT * FROM USE1", ado::adLockReadOnly);
        QStringList values;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            values << rs->Field(i).Value().toString();
        return values.join('|');
    }

    QStringList catalogued()
    {
        QStringList rows;
        const ado::RecordsetPtr rs =
            open("SELECT SysFiledName, SysFiledViewName FROM TSysFields WHERE Tablename='USE1' ORDER BY SysFieldID",
                 ado::adLockReadOnly);
        for (; !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + ":" + rs->Field(1).Value().toString();
        return rows;
    }
};

TEST_P(WizardModifyTest, AConfirmedDeleteDropsTheColumnWithItsData)
{
    MessageBoxService::queueAnswer(6);
    clickCell(4, 7);
    next();
    next();
    EXPECT_TRUE(messages->errors.isEmpty());
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_EQ(columnsOf("USE1"), (QStringList{"ID", "MC", "JE"}));
    EXPECT_EQ(row(), "1|甲|1.5");
    EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:名称", "JE:金额"}));
    EXPECT_EQ(gDBBase->UserTable->Item("USE1")->Fields_().Count(), 3);
}

TEST_P(WizardModifyTest, AnEmptiedCaptionDropsNothingAndTheRowsBelowAreRead)
{
    type(1, 7, " ");
    fillRow(8, "总额", -1);
    next();
    EXPECT_EQ(sheet().text(4, 4), "总额");
    next();
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_EQ(columnsOf("USE1"), (QStringList{"ID", "MC", "DH", "JE"}));
    EXPECT_EQ(row(), "1|甲|123|1.5");
    EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:名称", "DH:电话", "JE:总额"}));
}

TEST_P(WizardModifyTest, AnUnchangedSaveTouchesNoColumn)
{
    log.clear();
    next();
    next();
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_TRUE(sheet().text(2, 1).startsWith("组建台帐[客户]成功！"));
    EXPECT_EQ(columnsOf("USE1"), (QStringList{"ID", "MC", "DH", "JE"}));
    EXPECT_EQ(row(), "1|甲|123|1.5");
    EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:名称", "DH:电话", "JE:金额"}));
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_P(WizardModifyTest, ChangedColumnsAreAlteredAndAddedOnes)
{
    fillRow(6, "客户名称");
    fillRow(7, "电话", -3, true);
    fillRow(9, "备注", -3);
    next();
    // The new column, changed after going back, is still added, as it now reads.
    previous();
    fillRow(9, "备忘", -2);
    next();
    next();
    EXPECT_TRUE(hasPicture(1, 1, gPicInfo()));
    EXPECT_EQ(columnsOf("USE1"), (QStringList{"ID", "MC", "DH", "JE", "BZ"}));
    EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:客户名称", "DH:电话", "JE:金额", "BZ:备忘"}));
    const auto stored = gDBBase->UserTable->Item("USE1");
    EXPECT_EQ(stored->Fields_().Item("DH")->Type_int(), -3);
    EXPECT_TRUE(stored->Fields_().Item("DH")->cMustInput_bol());
    EXPECT_EQ(stored->Fields_().Item("BZ")->Type_int(), -2);
    EXPECT_EQ(row(), "1|甲|123|1.5|");
}

// The modified ledger keeps its own caption; a column caption it would have twice is refused and
// nothing of the ledger changes; captions that trade places are no repeat.
TEST_P(WizardModifyTest, AColumnCaptionTheLedgerWouldHaveTwiceIsRefused)
{
    const struct
    {
        const char *what;
        QList<QPair<int, QString>> typed; // row, caption
        QString repeated;
    } cases[] = {
        {"a column renamed", {{7, " 金额"}}, "金额"},
        {"a new column", {{9, "名称"}}, "名称"},
        {"an emptied row keeps its caption", {{7, " "}, {9, "电话"}}, "电话"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!window->isVisible()) {
            openWizard(2, QString("USE1"));
            next();
        }
        for (const auto &[row, caption] : c.typed)
            fillRow(row, caption, row == 8 ? -1 : -2);
        nextRefusedWith(captionRepeated(c.repeated));
        EXPECT_EQ(window->currentStep(), 2);
        cancelDropping();
        EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:名称", "DH:电话", "JE:金额"}));
        EXPECT_EQ(columnsOf("USE1"), (QStringList{"ID", "MC", "DH", "JE"}));
        EXPECT_EQ(gDBBase->UserTable->Item("USE1")->Fields_().Item("DH")->cViewName_str(), "电话");
    }

    openWizard(2, QString("USE1"));
    next();
    MessageBoxService::clear();
    type(1, 6, "电话");
    type(1, 7, "名称");
    next();
    next();
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(sheet().text(2, 1).startsWith("组建台帐[客户]成功！"));
    EXPECT_EQ(catalogued(), (QStringList{"ID:序号", "MC:电话", "DH:名称", "JE:金额"}));
    EXPECT_EQ(row(), "1|甲|123|1.5");
}

KORVANE_INSTANTIATE_ON_SQLITE(WizardWindowTest);
KORVANE_INSTANTIATE_ON_ENGINES(WizardSaveTest);
KORVANE_INSTANTIATE_ON_ENGINES(WizardModifyTest);

} // namespace
