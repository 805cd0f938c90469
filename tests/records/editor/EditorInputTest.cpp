// The record editors' input checks and the writing of the checked values into the record set, and the
// defaults of new lower-sheet records with the sources they are taken from.

#include "RecordEditorTest.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "platform/msgbox/MessageBoxService.h"

#include <QComboBox>
#include <QDate>

// Types texts into the cells of the record editors, lets an editor check them and pass them to its
// record set, then compares cell texts, cell notes, record set state and stored rows. One JZ row
// is inserted for each test, so a query without WHERE reads that row until a test adds another.
// The plain tests call WriteInputToTable themselves and then save() before looking into the
// database. The two derived fixtures take other routes: one works the query editor's buttons and
// its question on closing, the other stores default settings and has an editor resolve them. Here
// openEditor(5) starts a new record and openEditor(6) shows the existing one.
class EditorInputTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // RQ and TP are left out; tests that need a date in the row put it there themselves.
        exec("INSERT INTO JZ (MC, ZS, SL, BZ) VALUES ('甲', 3, 2.5, '备注一')");
    }

    static void type(SheetRecordEditor *editor, const QString &field, const QString &text)
    {
        typeField(editor, field, text);
    }
    static QString shown(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        return sheetOf(editor).text(col, row);
    }
    static QString note(SheetRecordEditor *editor, const QString &field)
    {
        const auto [col, row] = cellOf(editor, field);
        return sheetOf(editor).note(col, row);
    }
    // Ends the edit of the current record and saves the function object's rows.
    static void save(const std::shared_ptr<FunForm_cls> &config)
    {
        // Update comes first because the typed values still sit in the pending edit of the current
        // record; SaveAll then has a finished row to store.
        config->DataSet->Update();
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(config->SaveAll());
    }
};

// Pins down, field by field, what the cell shows after the check and which note it gets. Eight
// digits are first rewritten with hyphens and then judged, so "20061332" is refused but stays on
// show as "2006-13-32", while seven or nine digits are left as typed.
TEST_P(EditorInputTest, EachCellIsCheckedAgainstItsField)
{
    const QString date = QStringLiteral("栏目[日期]输入的应该为日期格式,如[2006-08-08]");
    // The MC rows mark the length limit: 254 characters pass and 255 are refused, so the number in
    // the note is itself already too long. Blanks alone count as empty. BZ takes 300 characters
    // and ZS may stay empty, so neither rule holds for all fields.
    const struct
    {
        const char *field;
        QString typed;
        QString shown; // the cell's text after the check
        QString note;  // empty: the cell passes
    } cases[] = {
        {"RQ", "20060808", "2006-08-08", {}},
        {"RQ", "20061332", "2006-13-32", date},
        {"RQ", "2006-8-8", "2006-8-8", {}},
        {"RQ", "2006080", "2006080", date},
        {"RQ", "200608081", "200608081", date},
        {"RQ", "八月", "八月", date},
        {"ZS", "12a", "12", {}}, // a number cell takes no letter, nor a second point
        {"ZS", "1 2", "12", {}},
        {"ZS", "-12", "-12", {}},
        {"SL", "+3.25", "+3.25", {}},
        {"SL", "3.2.5", "3.25", {}},
        // Every written form of a number the grid takes, never cut; a whole number beyond the
        // integer column's range is told so.
        {"SL", "1e20", "1e20", {}},
        {"SL", "123456789012345678901", "123456789012345678901", {}},
        {"ZS", "9999999999", "9999999999", QStringLiteral("栏目[整数]的值[9999999999]超出整数范围")},
        {"ZS", "", "", {}},
        {"MC", QString(254, QChar(u'字')), QString(254, QChar(u'字')), {}},
        {"MC", QString(255, QChar(u'字')), QString(255, QChar(u'字')),
         QStringLiteral("栏目[名称]输入的文字超过预计长度[255],请减少文字再尝试[保存]")},
        {"MC", "", "", QStringLiteral("栏目[名称]输入不能为空,必须输入字符。")},
        {"MC", "   ", "   ", QStringLiteral("栏目[名称]输入不能为空,必须输入字符。")},
        {"BZ", QString(300, QChar(u'x')), QString(300, QChar(u'x')), {}},
    };
    for (const auto &c : cases) {
        // Cut to 12 characters so that the 255 and 300 character texts do not flood a failure
        // report.
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.field, c.typed.left(12)).toStdString());
        // A fresh editor for each row keeps the note and text of one case from reaching the next.
        Frm_EditGrid *editor = openEditor(6);
        type(editor, c.field, c.typed);
        // The return value and the note must agree: true exactly when the case expects no note.
        EXPECT_EQ(editor->WriteInputToTable(), c.note.isEmpty());
        EXPECT_EQ(shown(editor, c.field), c.shown);
        EXPECT_EQ(note(editor, c.field), c.note);
        closeEditor(editor);
    }
}

// MC is never typed, so a new record fails on two cells at once. Both notes must appear, which
// means the check does not stop at the first failure.
TEST_P(EditorInputTest, EveryFailingCellGetsItsNoteAndNothingIsAdded)
{
    // The test keeps the config it hands to the editor, so that it can look at the same record set
    // afterwards.
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(5, config);
    type(editor, "RQ", "八月");
    EXPECT_FALSE(editor->WriteInputToTable());
    EXPECT_EQ(note(editor, "MC"), QStringLiteral("栏目[名称]输入不能为空,必须输入字符。"));
    EXPECT_EQ(note(editor, "RQ"), QStringLiteral("栏目[日期]输入的应该为日期格式,如[2006-08-08]"));
    // No edit was begun: the cells are checked before a record is added, so a refusal leaves no
    // half-made row behind.
    EXPECT_EQ(config->DataSet->EditMode(), ado::adEditNone);
    EXPECT_EQ(config->DataSet->RecordCount(), 1);
}

// Each call to WriteInputToTable judges the cells afresh. Of two failing cells one is mended
// first: its note goes and the other stays, and only when both are right does the call return
// true.
TEST_P(EditorInputTest, ACorrectedCellNoLongerShowsItsNote)
{
    Frm_EditGrid *editor = openEditor(6);
    type(editor, "RQ", "八月");
    type(editor, "MC", "");
    ASSERT_FALSE(editor->WriteInputToTable());
    ASSERT_FALSE(note(editor, "RQ").isEmpty());
    type(editor, "RQ", "2006-08-08");
    EXPECT_FALSE(editor->WriteInputToTable());
    EXPECT_EQ(note(editor, "RQ"), QString());
    EXPECT_FALSE(note(editor, "MC").isEmpty()) << "a cell still failing keeps its note";
    type(editor, "MC", "乙");
    EXPECT_TRUE(editor->WriteInputToTable());
    EXPECT_EQ(note(editor, "MC"), QString());
}

// Values are compared with the record before writing. Typing 乙 and then 甲 again leaves no
// difference, so the record set does not even enter edit mode.
TEST_P(EditorInputTest, AChangedRecordGetsOnlyItsChangedValues)
{
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(6, config);
    type(editor, "MC", "乙");
    type(editor, "MC", "甲");
    ASSERT_TRUE(editor->WriteInputToTable());
    EXPECT_EQ(config->DataSet->EditMode(), ado::adEditNone) << "a value typed back is not written";

    type(editor, "ZS", "");
    type(editor, "BZ", "");
    type(editor, "RQ", "20060808");
    type(editor, "SL", "4.5");
    ASSERT_TRUE(editor->WriteInputToTable());
    save(config);
    // An emptied number cell is stored as Null, an emptied text cell as an empty string.
    EXPECT_TRUE(scalar("SELECT ZS FROM JZ").isNull());
    EXPECT_EQ(scalar("SELECT BZ FROM JZ"), QVariant(QString()));
    // Only the start is compared, as the text of the date may go on with a time.
    EXPECT_TRUE(vb::CStr(scalar("SELECT RQ FROM JZ")).startsWith("2006-08-08"));
    EXPECT_EQ(scalar("SELECT SL FROM JZ").toDouble(), 4.5);
    EXPECT_EQ(scalar("SELECT MC FROM JZ"), QVariant("甲"));
}

TEST_P(EditorInputTest, ANewRecordGetsItsTypedValuesOnly)
{
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(5, config);
    type(editor, "MC", "新");
    type(editor, "SL", "1.5");
    ASSERT_TRUE(editor->WriteInputToTable());
    const ado::RecordsetPtr records = config->DataSet;
    EXPECT_EQ(records->EditMode(), ado::adEditAdd);
    // Looked at before saving, so the 7 is already in the pending record and is not first filled
    // in by the database.
    EXPECT_EQ(vb::CStr(records->Field("ZS").Value()), "7") << "an empty optional cell keeps the field's default";
    save(config);
    // The seeded row is still there, so the new one has to be picked by its name.
    EXPECT_EQ(scalar("SELECT SL FROM JZ WHERE MC = '新'").toDouble(), 1.5);
    EXPECT_EQ(scalar("SELECT ZS FROM JZ WHERE MC = '新'").toInt(), 7);
}

// A pending entry for TP ends up in the Tag of that field in the editor's table: the word "Null"
// becomes "NULL", a path is kept as it is, and without an entry the tag is empty.
TEST_P(EditorInputTest, TheBinaryFieldsAreTaggedWithTheChosenFiles)
{
    const struct
    {
        QString pending;
        QString tag;
    } cases[] = {
        {"Null", "NULL"},
        {"/home/a/图.png", "/home/a/图.png"},
        {{}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pending.toStdString());
        Frm_EditGrid *editor = openEditor(6);
        // The empty case adds no entry at all, which is not the same as adding an empty path.
        if (!c.pending.isEmpty())
            editor->addPendingFile("TP", c.pending);
        ASSERT_TRUE(editor->WriteInputToTable());
        EXPECT_EQ(editor->shownTable()->Fields_().Item("TP")->Tag, c.tag);
        closeEditor(editor);
    }
}

TEST_P(EditorInputTest, AValueTheRecordSetRefusesIsReported)
{
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(6, config);
    type(editor, "MC", "乙");
    // Closing the record set under the editor makes the write fail although the typed value itself
    // passes the check.
    config->DataSet->Close();
    EXPECT_FALSE(editor->WriteInputToTable());
    // The sum accepts either kind of message, but only one in total.
    EXPECT_EQ(messages->questions.size() + messages->errors.size(), 1);
}

TEST_P(EditorInputTest, TheCellColoursAreReset)
{
    Frm_EditGrid *editor = openEditor(6);
    const auto [col, row] = cellOf(editor, "MC");
    // One cell gets a colour other than white first, so that the reset has something to undo.
    sheetOf(editor).setBackColor(col, row, QColor(QRgb(0xD0FFFF)));
    editor->InitCellCOlor();
    for (const BoundCell &cell : editor->boundCells())
        EXPECT_EQ(sheetOf(editor).backColor(cell.col, cell.row), QColor(Qt::white)) << cell.fieldName.toStdString();
}

// With JZ emptied the query has no current record to write to. The editor must add a row itself,
// and the typed name must land in that row.
TEST_P(EditorInputTest, TheQueryEditorStartsTheFirstRowOfAnEmptyQuery)
{
    exec("DELETE FROM JZ");
    // The number 43 given here is the key that SetViewInput uses below to find the query.
    gReminds->AddItem(RemindSub_Cls::make(43, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(), QString(),
                                          QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit editor;
    editor.SetViewInput("43", QString(), 0, "Sel43", "JZ", QString(), QVariant());
    type(&editor, "MC", "头一个");
    ASSERT_TRUE(editor.WriteInputToTable());
    const ado::RecordsetPtr rows = editor.dataTable()->DataSource;
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Field("MC").Value(), QVariant("头一个"));
}

// --- what a person types, saved through the query editor's own buttons ------------------------------------

class EditorTypedInputTest : public EditorInputTest
{
protected:
    void SetUp() override
    {
        EditorInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Earlier rights are dropped first, so that the one added next decides what the buttons
        // allow.
        user.CU_UserRights.reset();
        user.AddSelfRightByControlKey("JZ", 8); // the save and add buttons enabled
        gReminds->AddItem(RemindSub_Cls::make(46, "记账查询", QString(), "JZ.MC, JZ.RQ, JZ.SL", "admin", QDateTime(),
                                              QString(), QString(), QString(), 0, "JZ", QString(), true, QString()));
        // Tests here count the message box requests exactly, so those from the setup must not be
        // included.
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        // The editors go before the base fixture is torn down. Left to the destructor of m_queries
        // they would outlive TearDown.
        m_queries.clear();
        EditorInputTest::TearDown();
    }

    // The query editor on the ledger's rows, shown on its first record.
    Frm_DBEdit *openQuery()
    {
        // The fixture owns the editor and the caller gets a plain pointer. It stays valid as the
        // vector grows, since only the unique_ptrs move, and a closed editor can still be asked
        // whether it is visible.
        m_queries.push_back(std::make_unique<Frm_DBEdit>());
        Frm_DBEdit *editor = m_queries.back().get();
        editor->SetViewInput("46", QString(), 0, "Sel46", "JZ", QString(), QVariant());
        showEditor(editor);
        return editor;
    }

    // Clicks the record bar's button of that caption.
    static void clickBar(Frm_DBEdit *editor, const QString &caption)
    {
        for (QvButton *button : editor->QvBut_Option) {
            // Hidden buttons are passed over, so a click reaches only what a person could see. A
            // missing caption is reported as a failure but does not stop the test.
            if (button->isVisible() && button->Caption() == caption) {
                clickWidget(button);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // The stored date as year, month, day and time, read from the database's own text of it.
    QString storedDate(const QString &where)
    {
        const QVariant value = scalar("SELECT RQ FROM JZ WHERE " + where);
        if (value.isNull())
            return QStringLiteral("Null");
        // Engines may hand back a real date-time or a text. Both are brought to one form:
        // "2026-01-15" gains " 00:00:00", and a longer text such as "2026-01-15T13:45:00.000"
        // loses its T and is cut to 19 characters.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString("yyyy-MM-dd HH:mm:ss");
        QString text = value.toString().replace('T', ' ');
        return text.size() == 10 ? text + " 00:00:00" : text.left(19);
    }

    // The tips shown so far, in order, so that one comparison checks both their number and their
    // wording.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

private:
    std::vector<std::unique_ptr<Frm_DBEdit>> m_queries;
};

// Each spelling goes through the cell, the save button and the database, and is compared as
// stored. A spelling without a time must come back as midnight, and an emptied cell as Null.
TEST_P(EditorTypedInputTest, EveryCommonWayOfWritingADateStoresThatDateAndNoneStoresNone)
{
    const auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, mi, s)).toString("yyyy-MM-dd HH:mm:ss");
    };
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {"2026-01-15", at(2026, 1, 15)},
        {"2026/1/15", at(2026, 1, 15)},
        {"2026.01.15", at(2026, 1, 15)},
        {"2026.1.5", at(2026, 1, 5)},
        {"20260115", at(2026, 1, 15)},
        {"2026年1月15日", at(2026, 1, 15)},
        {"2026-01-15 13:45", at(2026, 1, 15, 13, 45)},
        {"2026.12.31 08:30:15", at(2026, 12, 31, 8, 30, 15)},
        {"", "Null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // An unrelated date is put back before each case, so a save that did nothing shows up,
        // also for the empty cell that has to clear it.
        exec("UPDATE JZ SET RQ = '2001-02-03'");
        messages->tips.clear();
        Frm_DBEdit *editor = openQuery();
        type(editor, "RQ", c.typed);
        clickBar(editor, "保存");
        EXPECT_EQ(storedDate("MC = '甲'"), c.stored);
        EXPECT_EQ(tipTexts(), QStringList());
        editor->close();
    }

    // A new row whose empty date cell is only tabbed through stores no date.
    Frm_DBEdit *editor = openQuery();
    clickBar(editor, "增加");
    type(editor, "MC", "新的");
    const auto [col, row] = cellOf(editor, "RQ");
    // The cell is really opened for editing and then left with Tab, since merely passing through
    // an open date cell could leave a date in it.
    ASSERT_TRUE(doubleClickCell(editor->fpSpd_Edit, col, row));
    QWidget *cell = QApplication::focusWidget();
    // The focused widget must lie inside the grid, otherwise the Tab would go somewhere else and
    // the test would prove nothing.
    ASSERT_TRUE(cell && editor->fpSpd_Edit->isAncestorOf(cell));
    pressKey(cell, Qt::Key_Tab);
    clickBar(editor, "保存");
    // The count shows that the row was stored, which the "Null" below would not tell on its own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM JZ WHERE MC = '新的'").toInt(), 1);
    EXPECT_EQ(storedDate("MC = '新的'"), "Null");
    EXPECT_EQ(tipTexts(), QStringList());
    editor->close();
}

// A save is all or nothing: the good change to MC is held back because another cell is refused.
// Clearing the bad cell and saving again stores MC, so the first change was not lost either.
TEST_P(EditorTypedInputTest, ARefusedValueIsToldAndNothingIsStoredOrLost)
{
    const QString date = QStringLiteral("栏目[日期]输入的应该为日期格式,如[2006-08-08]");
    const QString number = QStringLiteral("栏目[数量]必须输入数字格式:[0-9],如 1234");
    // "-" and "." are made of characters that a number cell lets in, so only the check on saving
    // can refuse them. "13:45" is a time without a date and is refused too.
    const struct
    {
        const char *field;
        QString typed;
        QString told;
    } cases[] = {
        {"RQ", "2026-02-30", date},
        {"RQ", "八月十五", date},
        {"RQ", "13:45", date},
        {"SL", "-", number},
        {"SL", ".", number},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each round ends with 改了 stored, so all three columns are set back before the next.
        exec("UPDATE JZ SET MC = '甲', RQ = '2001-02-03', SL = 2.5");
        messages->tips.clear();
        Frm_DBEdit *editor = openQuery();
        type(editor, "MC", "改了");
        type(editor, c.field, c.typed);
        clickBar(editor, "保存");
        // Exactly one tip: a refusal is told once and not repeated for the record as a whole.
        EXPECT_EQ(tipTexts(), QStringList({c.told}));
        EXPECT_EQ(scalar("SELECT MC FROM JZ").toString(), "甲") << "nothing of the record is stored";
        EXPECT_EQ(storedDate("MC = '甲'"), "2001-02-03 00:00:00");
        EXPECT_EQ(scalar("SELECT SL FROM JZ").toDouble(), 2.5);
        const auto [col, row] = cellOf(editor, c.field);
        EXPECT_EQ(sheetOf(editor).text(col, row), c.typed) << "the typed text stays for the person to mend";
        EXPECT_EQ(sheetOf(editor).note(col, row), c.told);
        // Mended, it is stored.
        type(editor, c.field, "");
        clickBar(editor, "保存");
        EXPECT_EQ(scalar("SELECT MC FROM JZ").toString(), "改了");
        editor->close();
    }
}

// Covers the three answers to the question on closing, and the case where nothing was changed and
// none is asked. An added row counts as unsaved even when nothing was typed into it.
TEST_P(EditorTypedInputTest, ClosingWithUnsavedInputAsks)
{
    const struct
    {
        const char *name;
        bool addRow;     // a row added to the list first
        QString typed;   // into the name cell; empty: nothing typed
        bool leaveOpen;  // the cell left without Enter, still being edited
        int answer;      // 0: no question expected
        QStringList stored;
        bool closed;
    } cases[] = {
        {"nothing typed", false, "", false, 0, {"甲"}, true},
        {"save", false, "乙", false, MessageBoxService::IdYes, {"乙"}, true},
        {"save what the open cell holds", false, "丙", true, MessageBoxService::IdYes, {"丙"}, true},
        {"drop", false, "乙", false, MessageBoxService::IdNo, {"甲"}, true},
        {"stay", false, "乙", false, MessageBoxService::IdCancel, {"甲"}, false},
        {"save an added row", true, "丁", false, MessageBoxService::IdYes, {"甲", "丁"}, true},
        {"drop an added row", true, "", false, MessageBoxService::IdNo, {"甲"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM JZ");
        exec("INSERT INTO JZ (MC) VALUES ('甲')");
        // Clears the requests of the previous case, as they are counted from zero below.
        MessageBoxService::clear();
        Frm_DBEdit *editor = openQuery();
        if (c.addRow)
            clickBar(editor, "增加");
        if (!c.typed.isEmpty()) {
            if (c.leaveOpen) {
                const auto [col, row] = cellOf(editor, "MC");
                ASSERT_TRUE(doubleClickCell(editor->fpSpd_Edit, col, row));
                QWidget *cell = QApplication::focusWidget();
                ASSERT_TRUE(cell && editor->fpSpd_Edit->isAncestorOf(cell));
                // Ctrl+A selects the old text, so the typed 丙 replaces 甲 instead of being added to
                // it. The cell is then left open: closing has to take over its text before it
                // saves.
                pressKey(cell, Qt::Key_A, Qt::ControlModifier);
                typeKeys(cell, c.typed);
            } else {
                type(editor, "MC", c.typed);
            }
        }
        // The answer has to be waiting before close(), because the question is asked during that
        // call.
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        editor->close();
        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        ASSERT_EQ(asked.size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(asked.at(0).prompt, "修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");
            EXPECT_EQ(asked.at(0).buttons(), 3) << "是, 否 and 取消";
            EXPECT_EQ(asked.at(0).icon(), 32);
        }
        QStringList stored;
        // A fixed order lets the rows be compared as a list, with 甲 ahead of the added 丁.
        for (ado::RecordsetPtr rs = open("SELECT MC FROM JZ ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            stored << rs->Field(0).Value().toString();
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(editor->isVisible(), !c.closed);
        // After 取消 the editor is still open with its change, so it is closed a second time with 否,
        // which must let it go.
        if (!c.closed) {
            const auto [col, row] = cellOf(editor, "MC");
            EXPECT_EQ(sheetOf(editor).text(col, row), c.typed) << "the typed value stays";
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
            editor->close();
            EXPECT_FALSE(editor->isVisible());
        }
    }
}

// Answering 是 runs the same check as the save button. When that refuses the date, closing is
// called off, the tip is shown and the stored name stays as it was.
TEST_P(EditorTypedInputTest, SavingOnClosingARefusedValueStaysOpen)
{
    Frm_DBEdit *editor = openQuery();
    type(editor, "MC", "乙");
    type(editor, "RQ", "八月");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    editor->close();
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(tipTexts(), QStringList({"栏目[日期]输入的应该为日期格式,如[2006-08-08]"}));
    EXPECT_EQ(scalar("SELECT MC FROM JZ").toString(), "甲");
    // Mended and saved by the button, it closes without a question.
    type(editor, "RQ", "2026.3.1");
    clickBar(editor, "保存");
    EXPECT_EQ(scalar("SELECT MC FROM JZ").toString(), "乙");
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    // Still the one request from the first attempt: after a successful save there is nothing left
    // to ask about.
    EXPECT_EQ(MessageBoxService::requests().size(), 1);
}

// --- the ledger as the catalogue holds it now -------------------------------------------------------------

TEST_P(EditorInputTest, TheChecksReadTheLedgerAsTheCatalogueHoldsItNow)
{
    Frm_EditGrid *editor = openEditor(6);
    // The designer changes the ledger while the record is open.
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item("JZ");
    ledger->Fields_().Item("RQ")->setcViewName_str("记账日期");
    ledger->Fields_().Item("BZ")->setcMustInput_bol(true);
    type(editor, "RQ", "八月");
    type(editor, "BZ", "");
    EXPECT_FALSE(editor->WriteInputToTable());
    EXPECT_EQ(note(editor, "RQ"), "栏目[记账日期]输入的应该为日期格式,如[2006-08-08]");
    EXPECT_EQ(note(editor, "BZ"), "栏目[备注]输入不能为空,必须输入字符。");
}

// --- defaults of new records --------------------------------------------------------------------------------

class EditorDefaultsTest : public EditorInputTest
{
protected:
    // An embedded editor on JZ with 明细 chosen below it.
    Frm_EditGrid *openWithDetails()
    {
        // The relation is set up before the editor opens, and 明细 is then looked up by its text in
        // the combo instead of by a fixed position.
        relateEntries();
        Frm_EditGrid *editor = openEditor(6);
        const int index = editor->ComSubTable->findText("明细");
        showEditor(editor);
        chooseComboIndex(editor->ComSubTable, index);
        return editor;
    }
    // A setting's key is the function's own key followed by the ledger and the related table; with
    // 仓库 chosen the ending is JZCK instead.
    static QString ownKey(SheetRecordEditor *editor) { return editor->funConfig()->KeyStr + "JZMX"; }
    static void store(const QString &key, const QString &pairs) { ASSERT_TRUE(DefuleValue_Cls().WriteSetting(key, pairs, {})); }
};

// A source is read by its prefix. After 输入..... the rest is taken literally, blanks included;
// after 系统..... a known placeholder is replaced and other text is kept; without a prefix it names
// a field. A binary field such as TP gives its own name and is marked as an object, and an unknown
// field gives an empty value.
TEST_P(EditorDefaultsTest, EverySourceGivesItsValue)
{
    Frm_EditGrid *editor = openWithDetails();
    // Typed but not saved, so the sheet and the stored record differ and the "mc" case shows which
    // of them is read.
    type(editor, "MC", "改过未存");
    const struct
    {
        QString source;
        QString value;
        bool object;
    } cases[] = {
        {"输入.....已审核", "已审核", false},
        {"输入..... 两边空 ", " 两边空 ", false},
        {"系统.....[当天]", QDate::currentDate().toString("yyyy-MM-dd"), false},
        {"系统.....不是占位", "不是占位", false},
        {"mc", "改过未存", false}, // the sheet before the stored record, in any letter case
        {"TP", "TP", true},
        {"无此栏", "", false},
    };
    QStringList pairs;
    // Builds one setting of the form "T0=...;T1=...", so that each case can be found again by its
    // number.
    for (int i = 0; i < int(std::size(cases)); ++i)
        pairs << QStringLiteral("T%1=%2").arg(i).arg(cases[i].source);
    store(ownKey(editor), pairs.join(';'));
    // InitSubDefule loads the setting and creates the pairs; GetDefuleValue then fills in their
    // values, so the order matters.
    editor->InitSubDefule();
    ASSERT_TRUE(editor->newRecordDefaults());
    editor->GetDefuleValue();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].source.toStdString());
        const std::shared_ptr<Correspond_Cls> pair = editor->newRecordDefaults()->ValuesEt->Item(QStringLiteral("T%1").arg(i));
        EXPECT_EQ(pair->Value, cases[i].value);
        EXPECT_EQ(pair->vISObject, cases[i].object);
    }
    // The TP pair is what leaves a file still to be carried over to the new record.
    EXPECT_TRUE(editor->subFilesPending());
}

TEST_P(EditorDefaultsTest, TheQueryEditorReadsOtherFieldsFromTheCallersRecord)
{
    // Gives the RQ case a Null to read, which must come out as an empty text.
    exec("UPDATE JZ SET RQ = NULL");
    gReminds->AddItem(RemindSub_Cls::make(44, "记账查询", QString(), "JZ.MC", "admin", QDateTime(), QString(),
                                          QString(), QString(), 0, "JZ", QString(), true, QString()));
    Frm_DBEdit editor;
    // The query shows only MC. The ledger's config goes along as the last argument, and SL and RQ
    // are taken from its record.
    editor.SetViewInput("44", QString(), 0, "Sel44", "JZ", QString(), QVariant::fromValue(ledgerConfig()));
    type(&editor, "MC", "查询里改的");
    const struct
    {
        QString source;
        QString value;
    } cases[] = {{"MC", "查询里改的"}, {"SL", "2.5"}, {"RQ", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(editor.resolveValueSource(c.source), c.value) << c.source.toStdString();

    // For a query the key is made of "Sel44", the table JZ and the query's number.
    store("Sel44JZ44", "MC=输入.....查询的");
    editor.InitSubDefule();
    EXPECT_EQ(editor.newRecordDefaults()->DefuleStr, "MC=输入.....查询的");
}

// Follows one editor through changes of the stored settings. A setting is read when the key
// changes or nothing was found before, an exact key is preferred to one with the same ending, and
// a value once found is kept while the key stays the same.
TEST_P(EditorDefaultsTest, TheSettingIsReadOnceAndSearchedByItsEndingWhenMissing)
{
    Frm_EditGrid *editor = openWithDetails();
    const QString key = ownKey(editor);
    editor->InitSubDefule();
    EXPECT_EQ(editor->newRecordDefaults()->DefuleStr, QString());

    // Another function's setting for the same tables serves while this one has none.
    store("别的功能JZMX", "MC=输入.....别处的");
    editor->InitSubDefule();
    EXPECT_EQ(editor->newRecordDefaults()->DefuleStr, "MC=输入.....别处的");
    // The borrowed setting keeps this function's own key, not the key it was found under.
    EXPECT_EQ(editor->newRecordDefaults()->KeyStr, key);

    // Both stored settings now differ from the loaded one, so reading either of them again would
    // be noticed.
    store(key, "MC=输入.....一");
    store("别的功能JZMX", "MC=输入.....改了");
    editor->InitSubDefule();
    EXPECT_EQ(editor->newRecordDefaults()->DefuleStr, "MC=输入.....别处的") << "the same key is not read again";

    // Another related table is another key.
    const int parent = editor->ComSubTable->findText("仓库");
    showEditor(editor);
    chooseComboIndex(editor->ComSubTable, parent);
    editor->InitSubDefule();
    EXPECT_EQ(editor->newRecordDefaults()->KeyStr, editor->funConfig()->KeyStr + "JZCK");
    EXPECT_EQ(editor->newRecordDefaults()->DefuleStr, QString());
    showEditor(editor);
    // Going to 仓库 and back changes the key twice, so 明细 is read anew. Its own setting now exists
    // and wins over the other function's.
    chooseComboIndex(editor->ComSubTable, editor->ComSubTable->findText("明细"));
    editor->InitSubDefule();
    EXPECT_EQ(editor->newRecordDefaults()->DefuleStr, "MC=输入.....一");
}

// Parameterized tests run only for a fixture that is instantiated by name, so each derived fixture
// needs its own line; the tests of EditorInputTest are not run again for them.
KORVANE_INSTANTIATE_ON_ENGINES(EditorInputTest);
KORVANE_INSTANTIATE_ON_ENGINES(EditorDefaultsTest);
KORVANE_INSTANTIATE_ON_ENGINES(EditorTypedInputTest);
