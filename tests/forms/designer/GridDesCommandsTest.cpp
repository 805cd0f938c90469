// The designer's command bars and dispatcher: the bars' contents, the states the update pass shows
// for the active cell, what each command does to the changed mark, the only-format refusals, the
// error trap, the colour palette and the save.

#include "GridDesSqlSetupStandIn.h"
#include "GridDesTest.h"

#include "platform/msgbox/MessageBoxService.h"
#include "platform/spread/SheetModel.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"

#include "forms/Frm_UISetKey.h"
#include "platform/spread/SheetFile.h"
#include "records/grid/InputBoxAnswer.h"
#include "support/ModalAnswer.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "widgets/CommonDialogs.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

// The designer with its real commands; only the sheet layout and the formula list are left out.
class GridDesCommandsWindow : public Frm_GridDes
{
public:
    using Frm_GridDes::Frm_GridDes;
    using Frm_GridDes::SetCellField;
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
        // The opening loads the window, which builds the bars.
        d->InitGridSheet(key, 6, onlyFormat);
        d->resize(1600, 900);
        d->show();
        return d;
    }

    // The designer on a new form; its GUID comes back through the key.
    GridDesCommandsWindow *openNewCommands(QString *guid)
    {
        m_commandWindows.push_back(std::make_unique<GridDesCommandsWindow>());
        GridDesCommandsWindow *d = m_commandWindows.back().get();
        d->InitGridSheet(*guid, 5, false);
        d->resize(1600, 900);
        d->show();
        return d;
    }

    // Two data sets as the query editor leaves them, not stored yet (RN1 on 物品, RN2 on 客户), each
    // with its rule and tree node, and a bound cell each (R2-C2 and R3-C2).
    void addNewDataSets(GridDesCommandsWindow *d)
    {
        const char *names[] = {"物品数据", "客户数据"};
        int i = 0;
        for (const char *table : {"USE1", "USE2"}) {
            auto sel = RemindSub_Cls::make(0, QString::fromUtf8(names[i]), QString(),
                                           QString(table) + ".MC, " + table + ".JE", "admin",
                                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QString(),
                                           QString(table) + ".MC", QString(), qint16(i + 1), table, QString(), false,
                                           QString());
            sel->RemindID = QStringLiteral("N%1").arg(++i);
            sel->State_ = 5;
            d->DataSets()->AddSelect(sel);
            auto rule = std::make_shared<DBRaleNode>();
            rule->setDBSelKey(sel->RemindKey());
            rule->ReadDBINStar = i == 1;
            d->EditGrid->DbRale().AddItem(rule);
            d->TreeNodes().Add(d->TreeNodes().Find("RootDBList"), KeyedTree::Place::LastChild, sel->RemindKey(),
                               sel->RemindName, "#KSel_", QIcon());
        }
        d->SetCellField(2, 2, "RN1.MC");
        d->SetCellField(3, 2, "RN2.JE");
        d->fpSprCell->sheet()->setText(2, 2, QStringLiteral("[#名称]"));
    }

    // Keywords typed into the keyword window when it opens on the form: box 0, then a second box by
    // 增加; saved.
    static void giveKeywords(const QString &form, const QString &first, const QString &second)
    {
        answerModalWhenShown<Frm_UISetKey>([form, first, second](Frm_UISetKey *keywords) {
            EXPECT_EQ(keywords->windowTitle(), "表单关键字设置");
            QTreeWidgetItem *chosen = keywords->TVUIList->currentItem();
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->text(0), form);
            typeInto(keywords->FlatEditUiSetKey.at(0), first);
            clickWidget(keywords->PushButAddText);
            typeInto(keywords->FlatEditUiSetKey.at(1), second);
            clickWidget(keywords->PushButSave);
            pressKey(keywords, Qt::Key_Escape);
        });
    }

    // What the database holds of the form of the GUID: its data sets ("name@key"), its row's name and
    // its cell properties ("name=field"), each in a stable order.
    QStringList storedDesign(const QString &guid)
    {
        QStringList lines;
        const auto rows = [&](const char *sql) {
            QStringList found;
            for (ado::RecordsetPtr rs = conn->ExecuteBound(QString::fromUtf8(sql), {guid}); !rs->Eof(); rs->MoveNext())
                found << rs->Field(0).Value().toString();
            return found.join(' ');
        };
        lines << "sets: " + rows("SELECT VTC_ViewName || '@R' || VTC_XH FROM TSysVDBSelect WHERE VTC_Tag = ?1 "
                                 "ORDER BY VTC_XH");
        lines << "form: " + rows("SELECT UIM_Name FROM TSysUIMode WHERE UIM_Tag = ?1");
        lines << "cells: " + rows("SELECT FproName || '=' || FproFieldName FROM TSysFieldProList "
                                  "WHERE FproFaTher = ?1 ORDER BY FproName");
        return lines;
    }

    // What the window holds of its form: number and state, data sets, rules, cell properties, the
    // tree and how often the form list holds the form.
    static QStringList heldDesign(GridDesCommandsWindow *d)
    {
        QStringList lines;
        lines << QStringLiteral("form %1 state %2").arg(d->EditGrid->ID_()).arg(d->EditGrid->State_);
        QStringList sets;
        for (const std::shared_ptr<RemindSub_Cls> &sel : d->DataSets()->DBSelectS_())
            sets << QStringLiteral("%1:%2:%3").arg(sel->RemindKey(), sel->FatherKey).arg(sel->State_);
        lines << "sets " + sets.join(' ');
        QStringList rules;
        for (const std::shared_ptr<DBRaleNode> &rule : d->EditGrid->DbRale())
            rules << rule->DBSelKey();
        lines << "rules " + rules.join(' ');
        QStringList cells;
        for (const std::shared_ptr<TFieldUIProper> &cell : *d->EditGrid->CellDBPros())
            cells << QStringLiteral("%1=%2:%3:%4").arg(cell->Name_, cell->FieldName_).arg(cell->State_).arg(cell->Key_);
        lines << "cells " + cells.join(' ');
        lines << "tree " + shape(d->TreeV);
        int listed = 0;
        for (const std::shared_ptr<UIGrid_Cls> &form : *gUIGrids)
            listed += form == d->EditGrid ? 1 : 0;
        lines << QStringLiteral("listed %1").arg(listed);
        return lines;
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
         "7101:Open 1011:OpenEXCEL 7103:SAVE |7191:添加数据集 7192:表单关键字 |7182:横线条 7183:竖线条 7184:实线\\虚线 |7170:选择框 "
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
        {"formula", [&](int c, int r) { sheet->setFormula(c, r, QStringLiteral("=1+2")); }, {7172, 7173}, nullptr, {}},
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
    cellMenuCommand(d, 2, 7, QStringLiteral("设置章节"), false); // the block stays selected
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
    for (qint32 id : {1011, 7101, 7191})
        clickCommand(d, id);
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
    clickCommand(d, 7132);
    EXPECT_TRUE(d->PicColor->isVisibleTo(d));
    EXPECT_EQ(d->PicColor->property("Tag").toString(), "7132");
    clickCommand(d, 7310);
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
    clickCommand(d, 7103);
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
        const char *caption; // of the cell menu's entry
        int rowsAfter;
        int colsAfter;
        const char *textAt; // where the text of the first cell stands afterwards
    } cases[] = {
        {80, "增加行", rows + 1, cols, "R2C1"},
        {93, "增加列", rows + 1, cols + 1, "R2C2"},
        {92, "删除列", rows + 1, cols, "R2C1"},
        {79, "删除行", rows, cols, "R1C1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        d->setDesignChanged(0);
        cellMenuCommand(d, 1, 1, QString::fromUtf8(c.caption));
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

TEST_P(GridDesCommandsTest, TheKeywordButtonOpensTheKeywordWindowOnTheSavedForm)
{
    const auto storedKeys = [this](const QString &guid) {
        return scalar("SELECT UISeceltKey FROM TSysUIMode WHERE UIM_Tag = '" + guid + "'").toString();
    };
    const auto matched = [](const QString &key) {
        QStringList names;
        for (const auto &form : *gUIGrids->GetUIGridsBySelKey(key))
            names << form->Name_();
        return names;
    };

    // A new form is not stored yet: it has no row to keep keywords in.
    QString guid;
    GridDesCommandsWindow *d = openNewCommands(&guid);
    clickCommand(d, 7192);
    EXPECT_EQ(messages->noticeLines(), QStringList{"2|表单还没有保存，请先保存表单，再设置表单关键字。"});
    EXPECT_EQ(qobject_cast<Frm_UISetKey *>(QApplication::activeModalWidget()), nullptr);
    EXPECT_EQ(d->findChild<Frm_UISetKey *>(), nullptr);

    // Saved, it has: the window opens on it, and its keywords match at once.
    d->setDesignChanged(6);
    answerInputBox(QStringLiteral("新单据"));
    clickCommand(d, 7103);
    giveKeywords(QStringLiteral("新单据"), QStringLiteral("甲"), QStringLiteral("乙*"));
    clickCommand(d, 7192);
    EXPECT_EQ(storedKeys(guid), "甲,乙*");
    EXPECT_EQ(matched(QStringLiteral("乙3")), QStringList{"新单据"});
    EXPECT_EQ(d->DesignChanged(), 0);
    d->hide();

    // A stored form: the window opens on it, not on the first form of the list; a later save of
    // the design keeps the keywords.
    GridDesCommandsWindow *stored = openCommands();
    giveKeywords(QStringLiteral("入库单"), QStringLiteral("丙"), QStringLiteral("丁"));
    clickCommand(stored, 7192);
    EXPECT_EQ(storedKeys(QStringLiteral("GD1")), "丙,丁");
    EXPECT_EQ(storedKeys(guid), "甲,乙*");
    stored->setDesignChanged(6);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickCommand(stored, 7103);
    EXPECT_EQ(stored->DesignChanged(), 0);
    EXPECT_EQ(storedKeys(QStringLiteral("GD1")), "丙,丁");
    EXPECT_EQ(matched(QStringLiteral("丁")), QStringList{"入库单"});
    stored->hide();
}

// The program reads its form list when a window first needs it: a form designed and saved before
// that takes its keywords right after the save, as any stored form does.
TEST_P(GridDesCommandsTest, AFormSavedBeforeTheFormListWasReadTakesKeywordsAtOnce)
{
    gUIGrids.reset();
    QString guid;
    GridDesCommandsWindow *d = openNewCommands(&guid);
    d->setDesignChanged(6);
    answerInputBox(QStringLiteral("新单据"));
    clickCommand(d, 7103);
    giveKeywords(QStringLiteral("新单据"), QStringLiteral("甲"), QStringLiteral("乙"));
    clickCommand(d, 7192);
    EXPECT_EQ(messages->noticeLines(), QStringList{"2|表单已保存！"});
    EXPECT_EQ(scalar("SELECT UISeceltKey FROM TSysUIMode WHERE UIM_Tag = '" + guid + "'").toString(), "甲,乙");
    ASSERT_TRUE(gUIGrids);
    EXPECT_TRUE(gUIGrids->HasItemByID(d->EditGrid->ID_str()));
    EXPECT_TRUE(gUIGrids->HasItemByID(formKey));
    d->hide();
}

TEST_P(GridDesCommandsTest, RowsAndColumnsMoveTheSectionsAndUnlockedAreasWithThem)
{
    // The stored form: the section R3C1-R5C4, the unlocked area R1C2-R1C2.
    GridDesCommandsWindow *d = openCommands();
    const auto areas = [d] {
        QStringList list;
        for (const std::shared_ptr<UIGridArea> &area : d->EditGrid->Areas())
            list << "S" + area->GetViewName1();
        for (const std::shared_ptr<UIGridArea> &area : d->EditGrid->unlockAreas())
            list << "U" + area->GetViewName1();
        return list.join(' ');
    };
    const auto branches = [d] {
        QStringList list;
        for (const char *root : {"RootSectionPro", "RootUnlockPro"}) {
            QTreeWidgetItem *branch = nodeOf(d, QString::fromLatin1(root));
            for (int i = 0; branch && i < branch->childCount(); ++i)
                list << branch->child(i)->text(0);
        }
        return list.join(' ');
    };
    const struct
    {
        const char *caption; // of the cell menu's entry
        int col;             // the cell right-clicked
        int row;
        const char *after;
    } steps[] = {
        {"增加行", 1, 1, "SR4C1-R6C4 UR2C2-R2C2"}, // above both: both move down
        {"增加行", 1, 5, "SR4C1-R7C4 UR2C2-R2C2"}, // inside the section: it grows
        {"删除行", 1, 4, "SR4C1-R6C4 UR2C2-R2C2"}, // its first row: it shrinks
        {"增加列", 1, 1, "SR4C2-R6C5 UR2C3-R2C3"}, // left of both: both move right
        {"删除列", 5, 1, "SR4C2-R6C4 UR2C3-R2C3"}, // its last column: it narrows
        {"删除列", 1, 1, "SR4C1-R6C3 UR2C2-R2C2"}, // left of both: both move left
        {"删除行", 1, 2, "SR3C1-R5C3"},            // the unlocked area's only row: it goes
        {"删除行", 1, 9, "SR3C1-R5C3"},            // below both: nothing moves
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.caption) + " at R" + std::to_string(step.row) + "C" + std::to_string(step.col));
        cellMenuCommand(d, step.col, step.row, QString::fromUtf8(step.caption));
        EXPECT_EQ(areas(), QString::fromLatin1(step.after));
        // The tree lists them where they now stand.
        QStringList shown;
        for (const QString &area : QString::fromLatin1(step.after).split(' '))
            shown << QStringLiteral("位置") + area.mid(1);
        EXPECT_EQ(branches(), shown.join(' '));
    }

    // Saved, they come back from the database where they were moved to.
    d->setDesignChanged(6);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickCommand(d, 7103);
    EXPECT_EQ(d->DesignChanged(), 0);
    UIGrid_Cls back;
    back.ReLoadByGridID(formId);
    QStringList stored;
    for (const std::shared_ptr<UIGridArea> &area : back.Areas())
        stored << "S" + area->GetViewName1();
    for (const std::shared_ptr<UIGridArea> &area : back.unlockAreas())
        stored << "U" + area->GetViewName1();
    EXPECT_EQ(stored, QStringList{"SR3C1-R5C3"});
    d->hide();
}

TEST_P(GridDesCommandsTest, RowsAndColumnsMoveTheSelectionBoxCellOfASection)
{
    // The stored section R3C1-R5C4, its selection box given at R4C3.
    GridDesCommandsWindow *d = openCommands();
    d->EditGrid->Areas().Item(1)->EditUpdateAction_ = QStringLiteral("R4C3");
    const auto section = [](UIGrid_Cls &form) {
        const std::shared_ptr<UIGridArea> area = form.Areas().Item(1);
        return area->GetViewName1() + " box " + area->EditUpdateAction_;
    };
    const auto saveAndReadBack = [&] {
        d->setDesignChanged(6);
        MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        clickCommand(d, 7103);
        EXPECT_EQ(d->DesignChanged(), 0);
        UIGrid_Cls back;
        back.ReLoadByGridID(formId);
        return section(back);
    };
    const struct
    {
        const char *caption; // of the cell menu's entry
        int col;             // the cell right-clicked
        int row;
        const char *after;
    } steps[] = {
        {"增加行", 1, 1, "R4C1-R6C4 box R5C3"}, // above: the box moves down with the section
        {"增加列", 1, 1, "R4C2-R6C5 box R5C4"}, // left of it: it moves right
        {"删除行", 1, 2, "R3C2-R5C5 box R4C4"}, // above: back up
        {"删除列", 5, 1, "R3C2-R5C4 box R4C4"}, // right of it: it stays
        {"删除列", 1, 1, "R3C1-R5C3 box R4C3"}, // left of it: back left
        {"增加行", 1, 4, "R3C1-R6C3 box R5C3"}, // at its row: the row goes in above it
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.caption) + " at R" + std::to_string(step.row) + "C" + std::to_string(step.col));
        cellMenuCommand(d, step.col, step.row, QString::fromUtf8(step.caption));
        EXPECT_EQ(section(*d->EditGrid), QString::fromLatin1(step.after));
    }
    EXPECT_EQ(saveAndReadBack(), "R3C1-R6C3 box R5C3");

    // Its own row deleted: the section keeps its other rows and has no box cell any more.
    cellMenuCommand(d, 1, 5, QStringLiteral("删除行"));
    EXPECT_EQ(section(*d->EditGrid), "R3C1-R5C3 box ");
    EXPECT_EQ(saveAndReadBack(), "R3C1-R5C3 box ");
    d->hide();
}

TEST_P(GridDesCommandsTest, ASaveWhoseCheckFindsProblemsAsksFirst)
{
    // The stored form has a section bound to no data set: a finding of the design check.
    GridDesCommandsWindow *d = openCommands();
    d->setDesignChanged(6);
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // no log
    MessageBoxService::queueAnswer(MessageBoxService::IdNo); // do not save
    clickCommand(d, 7103);
    EXPECT_EQ(d->DesignChanged(), 6);
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests()[1].prompt, QStringLiteral("存在设置问题，该问题可能会影响操作，是否保存？"));
    EXPECT_EQ(MessageBoxService::requests()[1].style, 68);
    EXPECT_FALSE(messages->noticeLines().contains("2|表单已保存！"));
    EXPECT_FALSE(userLog().contains("保存表单设计【入库单】|修改数据"));
}

TEST_P(GridDesCommandsTest, ANewFormIsStoredWholeAndOnceAcrossTwoSaves)
{
    QString guid;
    GridDesCommandsWindow *d = openNewCommands(&guid);
    addNewDataSets(d);
    d->setDesignChanged(6);
    answerInputBox(QStringLiteral("新单据"));
    clickCommand(d, 7103);
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_EQ(d->EditGrid->Name_(), "新单据");
    const QStringList stored = storedDesign(guid);
    ASSERT_EQ(stored.size(), 3);
    // The data sets' stored keys, which the cells, the rules and the tree now use.
    const QStringList sets = stored[0].mid(6).split(' ');
    ASSERT_EQ(sets.size(), 2) << stored.join('\n').toStdString();
    const QString key1 = sets[0].section('@', 1);
    const QString key2 = sets[1].section('@', 1);
    EXPECT_EQ(stored, QStringList({"sets: 物品数据@" + key1 + " 客户数据@" + key2, "form: 新单据",
                                   "cells: R2-C2=" + key1 + ".MC R3-C2=" + key2 + ".JE"}));
    EXPECT_TRUE(d->DataSets()->DBSelectS_().Exists(key1));
    EXPECT_TRUE(d->EditGrid->DbRale().Exists(key2));
    EXPECT_NE(nodeOf(d, key1), nullptr);
    EXPECT_EQ(nodeOf(d, "RN1"), nullptr);
    EXPECT_TRUE(userLog().contains("保存表单设计【新单据】|修改数据")) << userLog().join('\n').toStdString();
    EXPECT_TRUE(messages->noticeLines().contains("2|表单已保存！"));

    // The second save writes the same again: no row twice, the form listed once.
    d->setDesignChanged(6);
    clickCommand(d, 7103);
    EXPECT_EQ(storedDesign(guid), stored);
    EXPECT_EQ(heldDesign(d).last(), "listed 1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUIMode").toInt(), 2);
}

TEST_P(GridDesCommandsTest, ANewFormOfCaptionsOnlyIsStoredAndReopensAsSaved)
{
    // No bound cell: the save reads the form's (empty) cell properties from the database first,
    // and that read must not leave the save's connection closed.
    QString guid;
    GridDesCommandsWindow *d = openNewCommands(&guid);
    typeIntoCell(d->fpSprCell, 1, 2, QStringLiteral("入库日期"));
    ASSERT_EQ(d->fpSprCell->sheet()->text(3, 2), QStringLiteral("入库日期"));
    answerInputBox(QStringLiteral("标题单"));
    clickCommand(d, 7103);
    EXPECT_TRUE(messages->noticeLines().contains("2|表单已保存！")) << messages->noticeLines().join('\n').toStdString();
    for (const auto &question : messages->questions)
        ADD_FAILURE() << question.prompt.toStdString();
    EXPECT_EQ(d->DesignChanged(), 0);
    EXPECT_EQ(storedDesign(guid), QStringList({"sets: ", "form: 标题单", "cells: "}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysErrlog").toInt(), 0); // nothing went to the error log

    // Opened again from what the database holds, the form shows its caption where it was typed.
    gUIGrids = std::make_shared<UIGrids_Cls>();
    gUIGrids->ReadALL();
    m_commandWindows.push_back(std::make_unique<GridDesCommandsWindow>());
    GridDesCommandsWindow *again = m_commandWindows.back().get();
    QString key;
    for (const std::shared_ptr<UIGrid_Cls> &form : *gUIGrids)
        if (form->FatherKey_ == guid)
            key = form->ID_str();
    again->InitGridSheet(key, 6, false);
    again->show();
    EXPECT_EQ(again->EditGrid->Name_(), "标题单");
    EXPECT_EQ(again->EditGrid->FatherKey_, guid);
    EXPECT_EQ(again->fpSprCell->sheet()->text(3, 2), QStringLiteral("入库日期"));
    again->hide();
    d->hide();
}

TEST_P(GridDesCommandsTest, ASaveThatFailsStoresNothingAndCanBeMadeAgain)
{
    // Whichever of the three tables refuses its rows, the save leaves nothing and memory as it was.
    // The data sets' writer reports nothing of its own; the two others tell the user.
    const struct
    {
        const char *table;
        const char *column;
        bool told;
    } cases[] = {
        {"TSysVDBSelect", "VTC_Tag", false},
        {"TSysUIMode", "UIM_Tag", true},
        {"TSysFieldProList", "FproFaTher", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        QString guid;
        GridDesCommandsWindow *d = openNewCommands(&guid);
        d->EditGrid->setName_(QStringLiteral("新单据"));
        addNewDataSets(d);
        d->setDesignChanged(6);
        const QStringList held = heldDesign(d);
        const QStringList nothing{"sets: ", "form: ", "cells: "};
        const qsizetype logged = userLog().count("保存表单设计【新单据】|修改数据");
        refuseInserts(c.table, c.column, guid);
        messages->notices.clear();
        messages->questions.clear();
        MessageBoxService::clear();

        clickCommand(d, 7103);
        EXPECT_EQ(storedDesign(guid), nothing);
        EXPECT_EQ(heldDesign(d), held);
        EXPECT_EQ(d->DesignChanged(), 6);
        EXPECT_FALSE(messages->noticeLines().contains("2|表单已保存！"));
        EXPECT_EQ(!messages->questions.isEmpty() || !MessageBoxService::requests().isEmpty(), c.told);
        EXPECT_EQ(userLog().count("保存表单设计【新单据】|修改数据"), logged);

        // Once the database takes the rows, the retry stores the whole form.
        dropRefusal(c.table);
        clickCommand(d, 7103);
        const QStringList stored = storedDesign(guid);
        EXPECT_EQ(stored[1], "form: 新单据");
        EXPECT_EQ(stored[0].count('@'), 2);
        EXPECT_EQ(stored[2].count('='), 2);
        EXPECT_EQ(heldDesign(d).last(), "listed 1");
        EXPECT_EQ(d->DesignChanged(), 0);
    }
}

TEST_P(GridDesCommandsTest, ANewDataSetGoesThroughTheOneQueryEditor)
{
    registerGridDesSqlSetupStandIn();
    GridDesSqlSetupStandIn::openings.clear();
    const int madeBefore = GridDesSqlSetupStandIn::made;
    GridDesCommandsWindow *d = openCommands();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d->setDesignChanged(0);
        const std::shared_ptr<RemindSub_Cls> before = d->CurrentDataSet();
        clickCommand(d, 7191);
        // Cancelled in the editor, the design counts as changed all the same.
        EXPECT_EQ(d->DesignChanged(), 6);
        ASSERT_EQ(GridDesSqlSetupStandIn::openings.size(), size_t(round + 1));
        const GridDesSqlSetupStandIn::Opening &opening = GridDesSqlSetupStandIn::openings.back();
        EXPECT_EQ(opening.opener, d);
        EXPECT_TRUE(opening.shownModally);
        ASSERT_NE(opening.query, nullptr);
        EXPECT_EQ(opening.query->State_, 5);
        EXPECT_EQ(opening.query, d->CurrentDataSet());
        EXPECT_NE(opening.query, before);
    }
    // Made once for the program, at most (an earlier case may have made it) and kept.
    EXPECT_LE(GridDesSqlSetupStandIn::made - madeBefore, 1);
    EXPECT_EQ(GridDesSqlSetupStandIn::openings[0].editor, GridDesSqlSetupStandIn::openings[1].editor);
    EXPECT_EQ(d->DataSets()->DBSelectS_().Count(), 2);
}

TEST_P(GridDesCommandsTest, OpeningASheetFileReplacesTheSheetAndNothingElse)
{
    GridDesCommandsWindow *d = openCommands();
    spread::SheetModel *sheet = d->fpSprCell->sheet();
    QTemporaryDir dir;
    spread::SheetView source;
    source.sheet()->setMaxRows(12);
    source.sheet()->setMaxCols(6);
    source.sheet()->setText(3, 2, QStringLiteral("来自文件"));
    const QString good = dir.filePath("good.cll");
    ASSERT_TRUE(spread::SheetFile::save(*source.sheet(), good));
    const QString bad = dir.filePath("bad.cll");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"something else\"}");
    }
    QString chosen;
    QStringList filters;
    const CommonDialogs::OpenFileChooser previous =
        CommonDialogs::setOpenFileChooser([&](const CommonDialogs::OpenFileRequest &request) {
            filters = request.filters;
            return CommonDialogs::FileChoice{chosen, 1};
        });
    const auto cellNames = [d] {
        QStringList names;
        for (const std::shared_ptr<TFieldUIProper> &pro : *d->EditGrid->CellDBPros())
            names << pro->Name_ + "=" + pro->FieldName_;
        return names;
    };
    const QStringList cellsBefore = cellNames();
    const qint32 areas = d->EditGrid->Areas().Count();
    const int rowsBefore = sheet->maxRows();
    const struct
    {
        const char *name;
        QString file;
        qint32 changed;
        const char *textAt32;
        int rows;
        bool told;
    } cases[] = {
        {"cancelled", QString(), 0, "", rowsBefore, false},
        {"not a sheet", bad, 0, "", rowsBefore, true},
        {"sheet file", good, 6, "来自文件", 12, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.file;
        d->setDesignChanged(0);
        messages->questions.clear();
        clickCommand(d, 7101);
        EXPECT_EQ(filters, QStringList{"表格式文件(*.cll)"});
        EXPECT_EQ(d->DesignChanged(), c.changed);
        EXPECT_EQ(sheet->text(3, 2), QString::fromUtf8(c.textAt32));
        EXPECT_EQ(sheet->maxRows(), c.rows);
        ASSERT_EQ(messages->questions.size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_TRUE(messages->questions[0].prompt.endsWith("无法打开文件“" + bad + "”：它不是表格式文件，或已经损坏。"))
                << messages->questions[0].prompt.toStdString();
        }
        EXPECT_EQ(cellNames(), cellsBefore);
        EXPECT_EQ(d->EditGrid->Areas().Count(), areas);
    }
    CommonDialogs::setOpenFileChooser(previous);
}

TEST_P(GridDesCommandsTest, MovingTheActiveCellRefreshesTheBars)
{
    GridDesCommandsWindow *d = openCommands();
    spread::SheetModel *sheet = d->fpSprCell->sheet();
    QFont bold(d->CommandBars->FindControl(7169)->Items().first(), 14);
    bold.setBold(true);
    sheet->setFont(3, 5, bold);
    sheet->setFont(3, 6, QFont(bold.family(), 11));
    xtp::CommandControl *boldButton = d->CommandBars->FindControl(7120);
    xtp::CommandControl *size = d->CommandBars->FindControl(7168);
    d->fpSprCell->setActiveCell(3, 4);
    QCoreApplication::processEvents();
    // The user moves down onto the bold cell, then on to the plain one.
    const struct
    {
        bool bold;
        const char *size;
    } steps[] = {{true, "14"}, {false, "11"}};
    for (const auto &step : steps) {
        pressKey(d->fpSprCell, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(boldButton->Checked(), step.bold);
        EXPECT_EQ(size->Text(), step.size);
    }
}

TEST_P(GridDesCommandsTest, Screenshot)
{
    GridDesCommandsWindow *d = openCommands();
    spread::SheetModel *sheet = d->fpSprCell->sheet();
    const QStringList fonts = d->CommandBars->FindControl(7169)->Items();
    const QStringList sans = fonts.filter(QStringLiteral("Sans"));
    QFont bold(sans.isEmpty() ? fonts.first() : sans.first(), 14);
    bold.setBold(true);
    sheet->setText(2, 3, QStringLiteral("入库单"));
    sheet->setFont(2, 3, bold);
    d->show();
    d->fpSprCell->setActiveCell(2, 3);
    d->CommandBars->UpdateControls();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->CommandBars->FindControl(7120)->Checked());
    EXPECT_EQ(d->CommandBars->FindControl(7168)->Text(), "14");
    EXPECT_TRUE(saveScreenshot(d, QStringLiteral("Frm_GridDes_Commands")));
    d->hide();
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDesCommandsTest);
