// The designer's command bars and dispatcher: the bars' contents, the states the update pass shows
// for the active cell, what each command does to the changed mark, the only-format refusals, the
// error trap, the colour palette and the save.

#include "GridDesTest.h"

#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include <QMenu>
#include <QToolBar>

namespace {

// The designer with its real commands; only the sheet layout and the formula list are left out.
class GridDesCommandsWindow : public Frm_GridDes
{
public:
    using Frm_GridDes::Frm_GridDes;
    void InitSheetLayout(bool) override {}
    void InitFunctionList() override {}
};

class GridDesCommandsTest : public GridDesTest
{
protected:
    GridDesCommandsWindow *openCommands(bool onlyFormat = false)
    {
        m_commandWindows.push_back(std::make_unique<GridDesCommandsWindow>());
        GridDesCommandsWindow *d = m_commandWindows.back().get();
        QString key = formKey;
        d->InitGridSheet(key, 6, onlyFormat);
        d->InitCommandBars();
        return d;
    }

    void TearDown() override
    {
        m_commandWindows.clear();
        GridDesTest::TearDown();
    }

    // A bar as "id:caption" items, "|" before a group start and "*" after a combo box.
    static QString barShape(const QWidget *bar)
    {
        QStringList items;
        for (QAction *action : bar->actions()) {
            auto *control = qobject_cast<xtp::CommandControl *>(action);
            if (!control)
                continue;
            items << (control->BeginGroup() ? "|" : "") + QString::number(control->Id()) + ":" + control->Caption()
                         + (control->Type() == xtp::ControlComboBox ? "*" : "");
        }
        return items.join(' ');
    }

    std::vector<std::unique_ptr<GridDesCommandsWindow>> m_commandWindows;
};

} // namespace

TEST_P(GridDesCommandsTest, TheBarsHoldTheirControlsInOrder)
{
    GridDesCommandsWindow *d = openCommands();
    const struct
    {
        const char *name;
        bool popup;
        const char *shape;
    } bars[] = {
        {"ActionField", false,
         "7101:Open 1011:OpenEXCEL 7103:SAVE |7191:添加数据集 |7182:横线条 7183:竖线条 7184:实线\\虚线 |7170:选择框 "
         "7180:单选框 7171:图片框 7172:文字 7175:日期 7173:函数 7176:数字 7174:锁定"},
        {"Format", false,
         "7169:Font* 7168:Size* |7120:Bold 7121:Italic 7122:Underline |7123:Align Left 7124:Center 7125:Align Right "
         "7128:TOP 7129:Center 7130:Bottom 7310:Font Color 7132:背景色 7133:边框色 7144:合并 7143:取消合并 "
         "7136:上框 7138:左框 7139:右框 7137:下框 7135:外框 7134:无框 7142:所有框"},
        {"Popu", true,
         "76:复制 78:剪切 77:粘贴 94:设置章节 154:设置非保护区域 80:增加行 79:删除行 93:增加列 92:删除列 "
         "146:单元格函数 73:数据属性"},
        {"Popu2", true, "102:向上移动 149:按表格生成 52:删除"},
    };
    for (const auto &bar : bars) {
        SCOPED_TRACE(bar.name);
        QWidget *widget = bar.popup ? static_cast<QWidget *>(d->findChild<QMenu *>(bar.name))
                                    : static_cast<QWidget *>(d->findChild<QToolBar *>(bar.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(barShape(widget), QString::fromUtf8(bar.shape));
    }
    xtp::CommandControl *font = d->CommandBars->FindControl(7169);
    xtp::CommandControl *size = d->CommandBars->FindControl(7168);
    EXPECT_EQ(font->Width(), 140);
    EXPECT_EQ(font->ComboStyle(), xtp::ComboDropDownList);
    EXPECT_FALSE(font->Items().isEmpty());
    EXPECT_EQ(size->Width(), 60);
    EXPECT_EQ(size->Items(), (QStringList{"8", "9", "10", "11", "12", "13", "14", "15", "16"}));
}

TEST_P(GridDesCommandsTest, TheUpdatePassShowsTheActiveCellsState)
{
    GridDesCommandsWindow *d = openCommands();
    spread::SheetModel *sheet = d->fpSprCell->sheet();
    xtp::CommandControl *font = d->CommandBars->FindControl(7169);
    const QString listedFont = font->Items().first();
    const struct
    {
        const char *name;
        std::function<void(int col, int row)> prepare;
        QList<int> pressed;
        const char *size;
        QString font;
    } cases[] = {
        {"bold", [&](int c, int r) { QFont f(listedFont, 9); f.setBold(true); sheet->setFont(c, r, f); },
         {7120, 7172}, "9", listedFont},
        {"size 0", [&](int c, int r) { QFont f(listedFont); f.setPointSizeF(0.01); sheet->setFont(c, r, f); },
         {7172}, "10", listedFont},
        {"size 10.5", [&](int c, int r) { QFont f(listedFont); f.setPointSizeF(10.5); sheet->setFont(c, r, f); },
         {7172}, "10", listedFont},
        {"unlisted font", [&](int c, int r) { sheet->setFont(c, r, QFont("NoSuchFace", 12)); },
         {7172}, "12", listedFont},
        {"picture", [&](int c, int r) { sheet->setCellType(c, r, spread::CellType::Picture); }, {7171}, nullptr, {}},
        {"date", [&](int c, int r) { sheet->setCellType(c, r, spread::CellType::Date); }, {7175}, nullptr, {}},
        {"number", [&](int c, int r) { sheet->setCellType(c, r, spread::CellType::Number); }, {7176}, nullptr, {}},
        {"locked", [&](int c, int r) { sheet->setLocked(c, r, true); }, {7172, 7174}, nullptr, {}},
    };
    const QList<int> stateIds{7120, 7121, 7122, 7123, 7124, 7125, 7128, 7129, 7130, 7170, 7171, 7172,
                              7173, 7174, 7175, 7176, 7180};
    int row = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sheet->setLocked(5, row, false);
        c.prepare(5, row);
        d->fpSprCell->setActiveCell(5, row);
        font->SetText(listedFont);
        d->CommandBars->UpdateControls();
        for (int id : stateIds) {
            EXPECT_EQ(d->CommandBars->FindControl(id)->Checked(), c.pressed.contains(id)) << id;
        }
        if (c.size) {
            EXPECT_EQ(d->CommandBars->FindControl(7168)->Text(), c.size);
            EXPECT_EQ(font->Text(), c.font);
        }
        ++row;
    }
}

TEST_P(GridDesCommandsTest, CommandsMarkTheDesignAsTheyChangeIt)
{
    GridDesCommandsWindow *d = openCommands();
    messages->notices.clear();
    const struct
    {
        qint32 id;
        const char *value;
        bool block;
        qint32 changed;
    } cases[] = {
        {76, "", true, 0},       {78, "", true, 6},      {77, "", false, 6},    {94, "", false, 0},
        {154, "", false, 0},     {102, "", false, 0},    {73, "", false, 0},    {9999, "", false, 0},
        {7120, "False", false, 6}, {7123, "True", false, 6}, {7132, "红", true, 0}, {7132, "255", true, 6},
        {7310, "65280", true, 6}, {7133, "x", true, 0},  {7134, "", true, 6},   {7182, "", false, 6},
        {7169, "宋体", false, 6}, {7168, "12", false, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        d->setDesignChanged(0);
        d->fpSprCell->clearBlocks();
        d->TreeV->setCurrentItem(nullptr);
        if (c.block) {
            d->fpSprCell->selectBlock(spread::SheetRange(6, 6, 7, 7));
        }
        EXPECT_FALSE(d->ActionFunRun(c.id, QString::fromUtf8(c.value)));
        EXPECT_EQ(d->DesignChanged(), c.changed);
    }
    EXPECT_EQ(d->fpSprCell->sheet()->backColor(7, 7), QColor(255, 0, 0));
    EXPECT_EQ(d->fpSprCell->sheet()->foreColor(6, 6), QColor(0, 255, 0));
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(GridDesCommandsTest, AnAreaComesFromTheSelectedBlock)
{
    GridDesCommandsWindow *d = openCommands();
    const qint32 areas = d->EditGrid->Areas().Count();
    d->fpSprCell->selectBlock(spread::SheetRange(2, 7, 3, 9));
    EXPECT_FALSE(d->ActionFunRun(94, QString()));
    EXPECT_EQ(d->DesignChanged(), 6);
    ASSERT_EQ(d->EditGrid->Areas().Count(), areas + 1);
    const std::shared_ptr<UIGridArea> area = d->EditGrid->Areas().Item(areas + 1);
    EXPECT_EQ(QList<qint32>({area->StarRow_, area->StarCol_, area->EndRow_, area->EndCol_}),
              QList<qint32>({7, 2, 9, 3}));
}

TEST_P(GridDesCommandsTest, OnlyFormatRefusesOpeningAndNewDataSets)
{
    GridDesCommandsWindow *d = openCommands(true);
    messages->notices.clear();
    for (qint32 id : {1011, 7101, 7191}) {
        EXPECT_FALSE(d->ActionFunRun(id, QString()));
    }
    EXPECT_EQ(messages->noticeLines(),
              QStringList({"2|只是格式修改状态，不允许打开其他表单，如果需要修改请使用表单修改工具打开。",
                           "2|只是格式修改状态，不允许打开其他表单,如果需要修改请使用表单修改工具打开。",
                           "2|只是格式修改状态，不允许修改数据集合，如果需要修改请使用表单修改工具打开。"}));
    for (const auto &notice : messages->notices) {
        EXPECT_EQ(notice.title, "");
    }
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_EQ(d->CurrentDataSet(), nullptr);
}

TEST_P(GridDesCommandsTest, AnErrorStopsTheCommandAndLeavesTheMark)
{
    GridDesCommandsWindow *d = openCommands();
    messages->notices.clear();
    d->setDesignChanged(0);
    d->fpSprCell->selectBlock(spread::SheetRange(2, 2, 3, 3));
    EXPECT_FALSE(d->ActionFunRun(7168, QStringLiteral("大")));
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_TRUE(d->fpSprCell->selectedBlocks().isEmpty());
    // The user is told (not kept quiet).
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(GridDesCommandsTest, AColourButtonTogglesThePalette)
{
    GridDesCommandsWindow *d = openCommands();
    d->setDesignChanged(0);
    xtp::CommandControl *back = d->CommandBars->FindControl(7132);
    back->trigger();
    EXPECT_TRUE(d->PicColor->isVisibleTo(d));
    EXPECT_EQ(d->PicColor->property("Tag").toString(), "7132");
    d->CommandBars->FindControl(7310)->trigger();
    EXPECT_FALSE(d->PicColor->isVisibleTo(d));
    EXPECT_EQ(d->DesignChanged(), 0);
}

TEST_P(GridDesCommandsTest, TheSaveStoresTheDesignAndLogsIt)
{
    GridDesCommandsWindow *d = openCommands();
    d->setDesignChanged(6);
    // The check's findings are seen and the design saved all the same.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    EXPECT_TRUE(d->ActionFunRun(7103, QString()));
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_TRUE(messages->noticeLines().contains("2|表单已保存！"));
    EXPECT_TRUE(userLog().contains("保存表单设计【入库单】|修改数据")) << userLog().join('\n').toStdString();
}

TEST_P(GridDesCommandsTest, RowsAndColumnsMoveTheCellPropertiesWithThem)
{
    GridDesCommandsWindow *d = openCommands();
    spread::SheetModel *sheet = d->fpSprCell->sheet();
    const int rows = sheet->maxRows();
    const int cols = sheet->maxCols();
    const auto names = [d] {
        QStringList list;
        for (const std::shared_ptr<TFieldUIProper> &pro : *d->EditGrid->CellDBPros())
            list << pro->Name_;
        list.sort();
        return list;
    };
    const QStringList before = names();
    sheet->setText(1, 1, QStringLiteral("名称"));
    const struct
    {
        qint32 id;
        int rowsAfter;
        int colsAfter;
        const char *textAt; // where the text of the first cell stands afterwards
    } cases[] = {
        {80, rows + 1, cols, "R2C1"},
        {93, rows + 1, cols + 1, "R2C2"},
        {92, rows + 1, cols, "R2C1"},
        {79, rows, cols, "R1C1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        d->setDesignChanged(0);
        d->fpSprCell->setActiveCell(1, 1);
        EXPECT_FALSE(d->ActionFunRun(c.id, QString()));
        EXPECT_EQ(d->DesignChanged(), 6);
        EXPECT_EQ(sheet->maxRows(), c.rowsAfter);
        EXPECT_EQ(sheet->maxCols(), c.colsAfter);
        const QString at = QString::fromLatin1(c.textAt);
        EXPECT_EQ(sheet->text(at.mid(3).toInt(), at.mid(1, 1).toInt()), QStringLiteral("名称"));
        if (c.id == 80) {
            EXPECT_NE(names(), before);
        }
    }
    // Back where they started: the properties stand at their first cells again.
    EXPECT_EQ(names(), before);
}

TEST_P(GridDesCommandsTest, ASaveWhoseCheckFindsProblemsAsksFirst)
{
    // The stored form has a section bound to no data set: a finding of the design check.
    GridDesCommandsWindow *d = openCommands();
    d->setDesignChanged(6);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // no log
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // do not save
    EXPECT_FALSE(d->ActionFunRun(7103, QString()));
    EXPECT_EQ(d->DesignChanged(), 6);
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests()[1].prompt, QStringLiteral("存在设置问题，该问题可能会影响操作，是否保存？"));
    EXPECT_EQ(MessageBoxService::requests()[1].style, 68);
    EXPECT_FALSE(messages->noticeLines().contains("2|表单已保存！"));
    EXPECT_FALSE(userLog().contains("保存表单设计【入库单】|修改数据"));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesCommandsTest);
