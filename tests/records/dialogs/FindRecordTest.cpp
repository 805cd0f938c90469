// The find and filter dialog, used with the mouse and the keyboard: its loaded state, the operator
// lists, the conditions it applies in both modes and to whom, the word list, and the conditions run
// on a record window of both engines.

#include "DialogsTest.h"

#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "core/Twips.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_FindRecord.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// One row of the advanced frame: field key, operator item, value and the relation to the next row
// (empty: leave it as it is).
struct FindRow
{
    QString field;
    QString op;
    QString value;
    QString relation;
};

class FindRecordTest : public DialogsTest
{
protected:
    void TearDown() override
    {
        dialog.reset();
        DialogsTest::TearDown();
    }

    // A new dialog on the every-type table, opened as the record window opens it.
    Frm_FindRecord *open(int mode)
    {
        config = std::make_shared<FunForm_cls>();
        config->SelTable = everyTypeTable();
        dialog = std::make_unique<Frm_FindRecord>();
        dialog->setFarthForm(&opener);
        dialog->SetMode(mode, config, nullptr);
        dialog->show();
        return dialog.get();
    }

    // Fills the rows of the advanced frame as the user does: the field and the operator chosen from
    // their lists, the value typed, the relation to the next row chosen (which shows that row).
    static void setRows(Frm_FindRecord *d, const std::vector<FindRow> &rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            const FindRow &row = rows[i];
            if (!row.field.isEmpty())
                chooseKey(d->cbo_Field[i], row.field);
            if (!row.op.isEmpty())
                chooseComboText(d->cbo_Con[i], row.op);
            if (!row.field.isEmpty() || !row.value.isEmpty())
                typeInto(d->cbo_SearchValue[i], row.value);
            if (!row.relation.isEmpty() && i < 4)
                chooseComboText(d->cbo_Relation[i + 1], row.relation);
        }
    }

    // Types the word into the fuzzy box and clicks "查找/过滤".
    static void findWord(Frm_FindRecord *d, const QString &word)
    {
        typeInto(d->CombSelTxt, word);
        clickWidget(d->QvButFind);
    }

    QString dateLiteral(const QString &text) const
    {
        return GetParam() == Engine::Sqlite ? "#" + text + "#" : "'" + text + "'";
    }

    DialogOpenerStandIn opener;
    std::shared_ptr<FunForm_cls> config;
    std::unique_ptr<Frm_FindRecord> dialog;
};

const QString And = QStringLiteral("and(并且)");
const QString Or = QStringLiteral("or(或者)");
const QString Xor = QStringLiteral("xor(两者居一)");
const QString NoRow = QStringLiteral("添加 ");
const QString Eq = QStringLiteral(" = (等于)");
const QString Ne = QStringLiteral(" <> (不等于)");
const QString Ge = QStringLiteral(" >= (不小于)");
const QString Gt = QStringLiteral(" >  (大于)");
const QString Le = QStringLiteral(" <=  (不大于)");
const QString Like = QStringLiteral(" like (包含)");
const QString NotLike = QStringLiteral("not like(不包含)");

TEST_P(FindRecordTest, LoadsWithTheFirstRowAndTheFieldsOfItsTable)
{
    Frm_FindRecord *d = open(1);
    EXPECT_EQ(d->windowTitle(), "查找/过滤");
    EXPECT_EQ(d->Label1->text(), "模糊查找:");
    EXPECT_EQ(d->QvClear->toolTip(), "清除下拉内容");
    EXPECT_EQ(d->Fr2->title(), "高级条件设置");
    EXPECT_EQ(d->Label4->text(), "1.选择栏目名称：");
    EXPECT_EQ(d->Label5->text(), "2.选择条件：");
    EXPECT_EQ(d->Label6->text(), "3.输入值：");
    EXPECT_EQ(d->Label13->text(), "关系↑");
    EXPECT_EQ(d->QvButAdvanced->Caption(), "高级查找");
    EXPECT_EQ(d->QvButFind->Caption(), "查找/过滤");
    EXPECT_EQ(d->QvButClose->Caption(), "关闭");
    for (QComboBox *relation : d->cbo_Relation) {
        QStringList items;
        for (int i = 0; i < relation->count(); ++i)
            items << relation->itemText(i);
        EXPECT_EQ(items, (QStringList{And, Or, Xor, NoRow}));
    }
    // Row 0 and the relation box after it; the other rows hidden; box 0 never shown.
    EXPECT_TRUE(d->cbo_Relation_0->isHidden());
    EXPECT_EQ(d->cbo_Relation_0->currentText(), And);
    EXPECT_FALSE(d->cbo_Field_0->isHidden());
    EXPECT_FALSE(d->cbo_Relation_1->isHidden());
    EXPECT_EQ(d->cbo_Relation_1->currentText(), NoRow);
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(d->cbo_Field[i]->isHidden()) << i;
        EXPECT_TRUE(d->cbo_SearchValue[i]->isHidden()) << i;
    }
    // Every field with a caption, hidden ones too, in table order; nothing selected.
    QStringList captions;
    for (int i = 0; i < d->cbo_Field_4->count(); ++i)
        captions << d->cbo_Field_4->itemText(i);
    EXPECT_EQ(captions, (QStringList{"整数", "小数", "文字", "备注", "日期", "序号", "标记", "图片", "隐藏", "其它"}));
    EXPECT_EQ(d->cbo_Field_0->currentIndex(), -1);

    // Simple mode: the buttons 20 twips below the fuzzy line; advanced: below the frame.
    EXPECT_TRUE(d->Fr2->isHidden());
    EXPECT_EQ(d->Pic1->y(), d->Fr1->geometry().bottom() + 1 + tw(20));
    EXPECT_EQ(d->height(), d->Pic1->y() + d->Pic1->height() + tw(300));
    clickWidget(d->QvButAdvanced);
    EXPECT_FALSE(d->Fr2->isHidden());
    EXPECT_EQ(d->Pic1->y(), d->Fr2->geometry().bottom() + 1 + tw(20));
    EXPECT_EQ(d->height(), d->Pic1->y() + d->Pic1->height() + tw(300));

    // Opened again: the same fields, none twice.
    d->SetMode(2, config, nullptr);
    EXPECT_EQ(d->cbo_Field_2->count(), 10);
    EXPECT_FALSE(d->Fr2->isHidden());
    d->SetMode(7, config, nullptr);
    EXPECT_FALSE(d->Fr2->isHidden());
}

TEST_P(FindRecordTest, OffersTheOperatorsOfTheFieldType)
{
    const QStringList all{" = (等于)", " <> (不等于)", " < (小于)", " >= (不小于)", " >  (大于)", " <=  (不大于)",
                          " like (包含)", "not like(不包含)"};
    const QStringList ordered = all.mid(0, 6);
    const struct
    {
        QString field;
        QStringList items;
        QString message;
    } cases[] = {
        {"t", all, {}},       {"m", all, {}},
        {"a", ordered, {}},   {"b", ordered, {}},
        {"k", ordered, {}},   {"d", ordered, {}},
        {"f", all.mid(0, 2), {}},
        {"p", {}, "该字段不支持查询。"},
        {"x", {}, "未知类型：其它[type=9]"},
    };
    Frm_FindRecord *d = open(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        MessageBoxService::clear();
        if (!c.message.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        typeInto(d->cbo_SearchValue_0, "old");
        chooseKey(d->cbo_Field_0, c.field);
        QStringList items;
        for (int i = 0; i < d->cbo_Con_0->count(); ++i)
            items << d->cbo_Con_0->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(d->cbo_SearchValue_0->currentText(), "");
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].prompt, c.message);
            EXPECT_EQ(boxes[0].icon(), 48);
        }
    }
}

TEST_P(FindRecordTest, AdvancedRowsBuildTheirCondition)
{
    const QString rowTip = QStringLiteral("0|查询时输入错误|请在设置的第[%1]行输入查询条件与查询值");
    const struct
    {
        const char *name;
        std::vector<FindRow> rows;
        QString condition;
        QStringList balloons;
    } cases[] = {
        {"two rows joined by or", {{"a", Eq, "1", Or}, {"b", Eq, "2", {}}}, "T.[a] = 1  OR T.[b] = 2", {}},
        {"five rows, the last joined by box 4",
         {{"a", Eq, "1", And}, {"b", Ne, "2", Or}, {"t", Ge, "q", Xor}, {"m", Like, "y", And}, {"k", Le, "9", {}}},
         "T.[a] = 1 And T.[b] <> 2  OR T.[t] >= 'q' XOR T.[m] Like '%y%' ESCAPE '\\' And T.[k] <= 9",
         {}},
        {"like values match literally",
         {{"t", Like, "5%_'\\", And}, {"m", NotLike, "x", {}}},
         "T.[t] Like '%5\\%\\_''\\\\%' ESCAPE '\\' And NOT (T.[m] Like '%x%' ESCAPE '\\')",
         {}},
        {"a text value keeps its blanks and quotes", {{"t", Gt, " O'Brien ", {}}}, "T.[t] > ' O''Brien '", {}},
        {"a hidden field can be chosen", {{"h", Eq, "v", {}}}, "T.[h] = 'v'", {}},
        {"flag values", {{"f", Eq, "True", And}, {"f", Ne, "0", Or}, {"f", Eq, "-1", {}}},
         "T.[f] = True And T.[f] <> False  OR T.[f] = True", {}},
        {"any other flag text is a wrong row", {{"a", Eq, "1", And}, {"f", Eq, "yes", {}}}, "", {rowTip.arg(2)}},
        {"a row without operator", {{"a", {}, "1", {}}}, "", {rowTip.arg(1)}},
        {"a wrong second row applies nothing", {{"a", Eq, "1", Or}, {"b", Eq, "  ", {}}}, "", {rowTip.arg(2)}},
        {"a row without field is skipped", {{"a", Eq, "1", And}, {"", {}, {}, And}, {"b", Eq, "2", {}}},
         "T.[a] = 1 And T.[b] = 2", {}},
        {"a value that does not suit its field", {{"a", Eq, "abc", {}}}, "", {"0||[整数]应输入数字。"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_FindRecord *d = open(2);
        messages->tips.clear();
        setRows(d, c.rows);
        clickWidget(d->QvButFind);
        // A wrong row applies nothing.
        EXPECT_EQ(config->InputWhere, c.condition);
        EXPECT_EQ(opener.showDataCalls, c.condition.isEmpty() ? 0 : 1);
        opener.showDataCalls = 0;
        if (c.balloons.size() == 1 && c.balloons[0].startsWith("0||")) {
            ASSERT_EQ(messages->tips.size(), 1);
            EXPECT_TRUE(messages->tips[0].text.contains("整数"));
        } else {
            EXPECT_EQ(balloons(), c.balloons);
        }
    }
}

TEST_P(FindRecordTest, RowsBelowARelationThatEndsTheRowsAreNotRead)
{
    Frm_FindRecord *d = open(2);
    setRows(d, {{"a", Eq, "1", And}, {"b", Eq, "2", Or}, {"t", Eq, "x", {}}});
    // Row 1 is taken back: row 2 stays on screen but no longer counts.
    chooseComboText(d->cbo_Relation_1, NoRow);
    EXPECT_TRUE(d->cbo_Field_1->isHidden());
    EXPECT_TRUE(d->cbo_Relation_2->isHidden());
    EXPECT_FALSE(d->cbo_Field_2->isHidden());
    clickWidget(d->QvButFind);
    EXPECT_EQ(config->InputWhere, "T.[a] = 1");
}

TEST_P(FindRecordTest, TheFuzzyWordLooksInTheFieldsItSuits)
{
    const QString text = QStringLiteral(" OR T.[t] Like '%1' ESCAPE '\\' OR T.[m] Like '%1' ESCAPE '\\'");
    const struct
    {
        QString word;
        QString condition;
    } cases[] = {
        {"2006", "T.[a]=2006 OR T.[b]=2006" + text.arg("%2006%") + " OR T.[n] Like '%2006%' ESCAPE '\\'"},
        {" 2006-08-08 ", text.arg("%2006-08-08%").mid(4) + " OR T.[d]=" + dateLiteral("2006-08-08")
                             + " OR T.[n] Like '%2006-08-08%' ESCAPE '\\'"},
        {"abc", text.arg("%abc%").mid(4) + " OR T.[n] Like '%abc%' ESCAPE '\\'"},
        {"   ", ""},
    };
    Frm_FindRecord *d = open(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        config->InputWhere.clear();
        findWord(d, c.word);
        EXPECT_EQ(config->InputWhere, c.condition);
    }
}

TEST_P(FindRecordTest, AppliesToTheBoundObjectAndRefreshesTheOpener)
{
    Frm_FindRecord *d = open(1);
    config->InputWhere = "earlier";
    // A blank word changes nothing.
    findWord(d, "  ");
    EXPECT_EQ(config->InputWhere, "earlier");
    EXPECT_EQ(opener.showDataCalls, 0);
    EXPECT_EQ(d->CombSelTxt->count(), 0);

    findWord(d, "abc");
    EXPECT_TRUE(config->InputWhere.startsWith("T.[t] Like '%abc%'"));
    EXPECT_EQ(opener.showDataCalls, 1);
    EXPECT_EQ(FindWordHistory::Entries(*d->CombSelTxt), QStringList{"abc"});

    // Enter in the word box acts as the button, once.
    typeInto(d->CombSelTxt, "xyz");
    pressKey(d->CombSelTxt, Qt::Key_Return);
    EXPECT_EQ(opener.showDataCalls, 2);
    EXPECT_TRUE(config->InputWhere.startsWith("T.[t] Like '%xyz%'"));
    EXPECT_EQ(FindWordHistory::Entries(*d->CombSelTxt), (QStringList{"xyz", "abc"}));

    // The advanced frame shown: the word counts no more.
    clickWidget(d->QvButAdvanced);
    setRows(d, {{"a", Eq, "5", {}}});
    typeInto(d->CombSelTxt, "new");
    clickWidget(d->QvButFind);
    EXPECT_EQ(config->InputWhere, "T.[a] = 5");
    EXPECT_EQ(FindWordHistory::Entries(*d->CombSelTxt), (QStringList{"xyz", "abc"}));
    EXPECT_EQ(opener.showDataCalls, 3);
    // A wrong second row applies nothing: the earlier filter stays.
    setRows(d, {{"a", Eq, "6", And}, {"b", Eq, "", {}}});
    clickWidget(d->QvButFind);
    EXPECT_EQ(config->InputWhere, "T.[a] = 5");
    EXPECT_EQ(opener.showDataCalls, 3);

    // A table data set bound instead of a function object.
    auto data = std::make_shared<DB_TableData>();
    data->tTable()->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 1,
                                  QString(), "USE1");
    d->SetMode(1, nullptr, data);
    findWord(d, "q");
    EXPECT_EQ(data->InputWhere, "USE1.[MC] Like '%q%' ESCAPE '\\'");
    EXPECT_EQ(opener.showDataCalls, 4);
}

TEST_P(FindRecordTest, KeepsTheUsersRecentWords)
{
    user.SetPameStr("Select", "Order", "abc,b,c");
    Frm_FindRecord *d = open(1);
    EXPECT_EQ(FindWordHistory::Entries(*d->CombSelTxt), (QStringList{"abc", "b", "c"}));
    for (const char *word : {"ABC", "b", "c", "abc"})
        findWord(d, word);
    // Case counts; an entry is never moved.
    EXPECT_EQ(FindWordHistory::Entries(*d->CombSelTxt), (QStringList{"ABC", "abc", "b", "c"}));
    EXPECT_EQ(user.GetPameStr("Select", "Order"), "abc,b,c");
    QPointer<Frm_FindRecord> closed = dialog.release(); // "关闭" unloads it
    clickWidget(d->QvButClose);
    EXPECT_EQ(user.GetPameStr("Select", "Order"), "ABC,abc,b,c");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // A list longer than 220 characters is cut at the 220th, inside a word too.
    const QString longWord = QString(150, QChar(u'长'));
    user.SetPameStr("Select", "Order", longWord + "," + QString(100, QChar(u'短')));
    d = open(1);
    findWord(d, "new");
    dialog.reset();
    const QString stored = user.GetPameStr("Select", "Order");
    EXPECT_EQ(stored.size(), 220);
    EXPECT_EQ(stored, ("new," + longWord + "," + QString(100, QChar(u'短'))).left(220));

    // Clearing stores the empty list at once.
    d = open(1);
    clickWidget(d->QvClear);
    EXPECT_EQ(d->CombSelTxt->count(), 0);
    EXPECT_EQ(user.GetPameStr("Select", "Order"), "");
}

KORVANE_INSTANTIATE_ON_ENGINES(FindRecordTest);

// The dialog as the record window opens it, its conditions run on the ledger.
class FindRecordOnWindowTest : public DialogsTest
{
protected:
    // The record window on rows of these names (SL 1, 2, ...), with the dialog opened by its filter
    // command.
    Frm_FindRecord *openOn(const QStringList &names)
    {
        for (int i = 0; i < names.size(); ++i)
            conn->ExecuteBound("INSERT INTO USE1 (MC, SL) VALUES (?1, ?2)", {names[i], i + 1});
        window = openLedger();
        window->ActionaFunbyID(55, true);
        // The window's own dialog.
        return window->findChild<Frm_FindRecord *>();
    }

    QStringList shownNames() const
    {
        QStringList names;
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        if (!data)
            return {QStringLiteral("(nothing read)")};
        for (data->MoveFirst(); !data->Eof(); data->MoveNext())
            names << data->Field("MC").Value().toString();
        names.sort();
        return names;
    }

    Frm_Grid *window = nullptr;
};

TEST_P(FindRecordOnWindowTest, WordsWithQuotesAndWildcardsFindExactlyTheirRows)
{
    Frm_FindRecord *d = openOn({"O'Brien", "50%", "5_0", "500", "a_b", "ab"});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->FarthForm(), window);
    EXPECT_TRUE(d->Fr2->isHidden());
    const struct
    {
        QString word;
        QStringList names;
    } cases[] = {
        {"'", {"O'Brien"}},
        {"%", {"50%"}},
        {"_", {"5_0", "a_b"}},
        {"a_", {"a_b"}},
        // A number is also looked for in the number fields: row 5 has SL 5.
        {"5", {"50%", "500", "5_0", "a_b"}},
        {"O'B", {"O'Brien"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        typeInto(d->CombSelTxt, c.word);
        clickWidget(d->QvButFind);
        EXPECT_EQ(shownNames(), c.names);
    }
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(FindRecordOnWindowTest, AnXorOfTwoRowsGivesTheRowsOfExactlyOne)
{
    Frm_FindRecord *d = openOn({"O'Brien", "50%", "5_0", "500", "a_b", "ab"});
    ASSERT_TRUE(d);
    clickWidget(d->QvButAdvanced);
    auto row = [&](int i, const QString &key, const QString &op, const QString &value) {
        chooseKey(d->cbo_Field[i], key);
        chooseComboText(d->cbo_Con[i], op);
        typeInto(d->cbo_SearchValue[i], value);
    };
    row(0, "MC", Like, "5");
    chooseComboText(d->cbo_Relation_1, Xor);
    row(1, "SL", Gt, "3");
    clickWidget(d->QvButFind);
    EXPECT_EQ(window->FormConfig()->InputWhere, "USE1.[MC] Like '%5%' ESCAPE '\\' XOR USE1.[SL] > 3");
    // Names with a 5: rows 2, 3, 4; SL above 3: rows 4, 5, 6.
    EXPECT_EQ(shownNames(), (QStringList{"50%", "5_0", "a_b", "ab"}));
    screenshot(d, "Frm_FindRecord");

    // Not like, on the same rows.
    chooseComboText(d->cbo_Relation_1, NoRow);
    row(0, "MC", NotLike, "_");
    clickWidget(d->QvButFind);
    EXPECT_EQ(shownNames(), (QStringList{"50%", "500", "O'Brien", "ab"}));
}

// The whole path with the mouse and the keyboard: a word typed and Enter filters the grid; in the
// advanced frame two rows of field, operator and value, chosen and typed, filter it further; "关闭"
// closes the dialog.
TEST_P(FindRecordOnWindowTest, APersonFiltersTheGridByAWordThenByTwoRows)
{
    // SL 1 to 4 in this order.
    Frm_FindRecord *d = openOn({"梨", "苹果", "青苹果", "香蕉"});
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->isVisible());
    const int name = colOf(window, "MC");
    const auto gridNames = [&] {
        QStringList names;
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int row = 1; row <= sheet->maxRows(); ++row)
            if (!sheet->text(name, row).isEmpty())
                names << sheet->text(name, row);
        names.sort();
        return names;
    };

    typeInto(d->CombSelTxt, "苹果");
    pressKey(d->CombSelTxt, Qt::Key_Return);
    EXPECT_EQ(shownNames(), (QStringList{"苹果", "青苹果"}));
    EXPECT_EQ(gridNames(), (QStringList{"苹果", "青苹果"}));

    // 数量 > 1 and 名称 without 苹果: 香蕉 alone.
    clickWidget(d->QvButAdvanced);
    chooseComboText(d->cbo_Field_0, "数量");
    chooseComboText(d->cbo_Con_0, Gt);
    typeInto(d->cbo_SearchValue_0, "1");
    chooseComboText(d->cbo_Relation_1, And);
    chooseComboText(d->cbo_Field_1, "名称");
    chooseComboText(d->cbo_Con_1, NotLike);
    typeInto(d->cbo_SearchValue_1, "苹果");
    clickWidget(d->QvButFind);
    EXPECT_EQ(shownNames(), QStringList{"香蕉"});
    EXPECT_EQ(gridNames(), QStringList{"香蕉"});
    EXPECT_TRUE(messages->tips.isEmpty());

    const QPointer<Frm_FindRecord> closing(d);
    clickWidget(d->QvButClose);
    EXPECT_TRUE(closing.isNull() || !closing->isVisible());
}

// A ledger stored with a column whose name holds quotes, brackets, a semicolon, a comment mark,
// wildcards, a backslash and an emoji: its rows are found by a word and by an advanced row on it,
// and the name is never read as a statement separator.
TEST_P(FindRecordOnWindowTest, AColumnWithAnOddNameIsSearchedLikeAnyOther)
{
    const QString oddName = QStringLiteral("MCH\"[x];HHH_\\😀--");
    const QString caption = QStringLiteral("名称'\"[x];--%_\\😀");
    auto items = gDBBase->UserTable->Item("USE1");
    items->Fields_().Add(oddName, caption, -2, 0, false, QString(), false, true, false, false, QString(), 5,
                         QString(), "USE1");
    ASSERT_TRUE(items->SaveFieldsToDB());
    reloadCatalogues();
    const ado::RecordsetPtr columns = open("SELECT * FROM USE1 WHERE 1=0", ado::adLockReadOnly);
    QString stored;
    for (int i = 0; i < columns->Fields().Count(); ++i)
        if (columns->Field(i).Name().contains(u';'))
            stored = columns->Field(i).Name();
    ASSERT_EQ(stored.toLower(), oddName.toLower());
    Frm_FindRecord *d = openOn({"甲", "乙", "丙"});
    ASSERT_TRUE(d);
    for (const auto &e : messages->errors)
        ADD_FAILURE() << e.explanation.toStdString() << " / " << e.detail.toStdString();
    ASSERT_EQ(shownNames(), (QStringList{"丙", "乙", "甲"}));
    const auto setOdd = [&](const QString &name, const QString &value) {
        conn->ExecuteBound("UPDATE USE1 SET " + conn->dialect().quoteName(stored) + " = ?1 WHERE MC = ?2",
                           {value, name});
    };
    setOdd("甲", "x;y");
    setOdd("乙", "x]y");
    const struct
    {
        bool advanced;
        QString op;
        QString value;
        QStringList names;
    } cases[] = {
        {false, QString(), "x;y", {"甲"}},
        {false, QString(), "x]", {"乙"}},
        {true, Like, "x", {"乙", "甲"}},
        {true, Eq, "x]y", {"乙"}},
        {true, NotLike, ";", {"乙"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        if (!c.advanced) {
            typeInto(d->CombSelTxt, c.value);
        } else {
            if (d->Fr2->isHidden())
                clickWidget(d->QvButAdvanced);
            chooseComboText(d->cbo_Field_0, caption);
            chooseComboText(d->cbo_Con_0, c.op);
            typeInto(d->cbo_SearchValue_0, c.value);
        }
        clickWidget(d->QvButFind);
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(shownNames(), expected);
        for (const auto &tip : messages->tips)
            ADD_FAILURE() << tip.text.toStdString();
        EXPECT_EQ(prompts(), QStringList());
        messages->tips.clear();
        MessageBoxService::clear();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(FindRecordOnWindowTest);

} // namespace
