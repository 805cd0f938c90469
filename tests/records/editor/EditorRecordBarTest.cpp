// The record editors' bars: the record bar's buttons by the user's rights and the relation in use,
// refresh, save (one transaction with the edited row; a refused row and why), add and delete in both
// editors, the values of new records; the scroll bar's moves at both ends, with one record, dropping
// chosen files and telling the host; the lower sheet's show/hide button.

#include "RecordEditorTest.h"

#include "base/Globals.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DefuleValue_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "rights/CUser_cls.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QScopeGuard>

namespace {

// The record entry window as the embedded editor sees it.
class RecordBarHostStandIn : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE enters both methods in the meta-object, so code that holds the host only as a
    // QWidget can call them by name. Their names and parameter types are therefore part of what
    // the tests check.
    Q_INVOKABLE void SetHeight(int twips) { heights << twips; }
    Q_INVOKABLE void ResetBEMove() { ++moves; }
    // Heights in twips in the order reported; a test clears the list before a click and reads the
    // last entry as the final height.
    QList<int> heights;
    // Counts up for the host's whole life, so a test that makes several moves compares it with the
    // value read before the click.
    int moves = 0;
};

// The dialog of new records' values: notes what it was given and closes at once.
class NewValuesStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // The arguments come as QVariants holding shared pointers. QVariant::value() gives an empty
    // pointer when the held type is another one, so a wrongly wrapped table shows up as an empty
    // name in tables and not as a crash.
    Q_INVOKABLE void InsertObject(const QVariant &setting, const QVariant &mainTable, const QVariant &subTable,
                                  const QString &subKey, bool fullName)
    {
        given = setting.value<std::shared_ptr<DefuleValue_Cls>>();
        const auto main = mainTable.value<std::shared_ptr<TTable_Cls>>();
        const auto sub = subTable.value<std::shared_ptr<TTable_Cls>>();
        tables = QStringList({main ? main->TableName_str : QString(), sub ? sub->TableName_str : QString()});
        key = subKey;
        full = fullName;
    }
    // Returns without starting an event loop, so the click that opened the dialog comes straight
    // back to the test. A real modal loop would wait for input that no one gives.
    int exec() override
    {
        shownModal = true;
        return QDialog::Rejected;
    }

    // The notes are static because the dialog is created behind the button click and the test has
    // no pointer to it. This shared pointer keeps the settings object alive past the editor, so
    // the test that uses it resets it at its end.
    static inline std::shared_ptr<DefuleValue_Cls> given;
    static inline QStringList tables;
    // key and full start at values the test does not expect (an empty key and false are expected),
    // so a call that never came cannot pass for a correct one.
    static inline QString key = QStringLiteral("unset");
    static inline bool full = true;
    static inline bool shownModal = false;
};

} // namespace

// Each test opens an editor through openQuery() or openWithDetails(), works it with real mouse and
// key events, and then compares three things: the cells shown, the record set in memory and,
// through stored(), the rows in the database. The difference between the last two is what is still
// pending.
class EditorRecordBarTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        // A skip or a fatal failure in the base SetUp() leaves only that function. Without this
        // check the inserts below would run on tables that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        // storedNames() sorts by ID_XH, so the expected lists in the tests follow this order of
        // insertion: 甲, 乙, 丙.
        for (const char *name : {"甲", "乙", "丙"})
            exec(QStringLiteral("INSERT INTO JZ (MC, ZS) VALUES ('%1', 1)").arg(name));
        // The key is read back and not taken to be 1. Both details belong to 甲; 乙 and 丙 have none,
        // which the test of the embedded editor's moves relies on.
        const QString key = scalar("SELECT ID_XH FROM JZ WHERE MC = '甲'").toString();
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('明细一', %1)").arg(key));
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('明细二', %1)").arg(key));
        relateEntries();
        // The query's number 45 is the one openQuery() passes as text; the two must stay equal.
        gReminds->AddItem(RemindSub_Cls::make(45, "记账查询", QString(), "JZ.MC, JZ.ZS", "admin", QDateTime(), QString(),
                                              QString(), QString(), 0, "JZ", QString(), true, QString()));
        // Full rights on the ledgers unless a test signs in otherwise: the bars' buttons are enabled.
        user.CU_UserRights.reset();
        for (const char *table : {"JZ", "MX", "CK"})
            user.AddSelfRightByControlKey(table, 8);
    }

    // The query editors go first, while the tables and catalogues set up by the base classes still
    // stand. Left to the destructor of m_queries, they would outlive the base TearDown().
    void TearDown() override
    {
        m_queries.clear();
        RecordEditorTest::TearDown();
    }

    // The fixture owns the editor until TearDown(), so a test that opens one in each round of a
    // loop has the earlier ones still alive. Holding them by unique_ptr keeps the returned pointer
    // valid when the vector grows.
    Frm_DBEdit *openQuery()
    {
        m_queries.push_back(std::make_unique<Frm_DBEdit>());
        Frm_DBEdit *editor = m_queries.back().get();
        editor->SetViewInput("45", QString(), 0, "Sel45", "JZ", QString(), QVariant());
        return editor;
    }

    // An embedded editor showing the details of 甲.
    Frm_EditGrid *openWithDetails(QWidget *host = nullptr)
    {
        // Ownership depends on the argument. Without a host the fixture keeps the editor and
        // closeEditor() can end it; with a host the editor is only the host's child, and the
        // caller deletes it before the host goes.
        Frm_EditGrid *editor = nullptr;
        if (host) {
            editor = new Frm_EditGrid(host);
            EXPECT_TRUE(editor->SetFields(ledgerConfig(), 6, host));
        } else {
            editor = openEditor(6);
        }
        choose(editor, "明细");
        return editor;
    }

    // ASSERT_GE leaves only this function. If the caption is missing, the failure is recorded but
    // the caller carries on with the lower sheet chosen before.
    static void choose(Frm_EditGrid *editor, const QString &caption)
    {
        const int index = editor->ComSubTable->findText(caption);
        ASSERT_GE(index, 0);
        showEditor(editor);
        chooseComboIndex(editor->ComSubTable, index);
    }

    // The object name is built from the array's name and the index: ("QvBut_Option", 2) looks for
    // "QvBut_Option_2". The result is null when the bar was built without that button.
    static QvButton *barButton(SheetRecordEditor *editor, const char *array, int index)
    {
        return editor->findChild<QvButton *>(QStringLiteral("%1_%2").arg(array).arg(index));
    }
    // The editor is shown first because the click is sent as mouse input to the button on screen;
    // this also means a disabled button would not react, as for a user.
    static void click(SheetRecordEditor *editor, const char *array, int index)
    {
        QvButton *button = barButton(editor, array, index);
        ASSERT_TRUE(button) << array << index;
        showEditor(editor);
        clickWidget(button);
    }
    // The values are indexes into QvBut_Option and the suffixes of the object names. Slot 0 is not
    // used as a button, so four buttons make an array of size 5.
    enum Option { Refresh = 1, Save = 2, Add = 3, Delete = 4, NewValues = 5 };
    // Indexes into QvBut_Scroll, counted from 1 in the same way.
    enum Scroll { First = 1, Previous = 2, Next = 3, Last = 4 };

    // cellOf() gives column then row, while readCellText() takes row then column; the swap here is
    // intended.
    static QString shownName(SheetRecordEditor *editor)
    {
        const auto [col, row] = cellOf(editor, "MC");
        return editor->readCellText(row, col);
    }
    static void type(SheetRecordEditor *editor, const QString &field, const QString &text)
    {
        typeField(editor, field, text);
    }

    // Reads the first column of each row straight from the database, past the editor's record set.
    // A query whose result is compared as a list with several rows needs an ORDER BY.
    QStringList stored(const QString &sql)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }
    QStringList storedNames() { return stored("SELECT MC FROM JZ ORDER BY ID_XH"); }
    // The texts in the order they were raised. Nothing is cleared here: a test that checks step by
    // step empties messages->tips itself.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

    // Replaces all rights given in SetUp(). A mask of 0 grants nothing, which serves both for a
    // user without rights and for the administrator, who is known by name. The callers sign in
    // before they open the editor, as the bar is built from the rights.
    void signInAs(const QString &name, qint32 mask, const QString &table)
    {
        user.uName = name;
        user.CU_UserRights.reset();
        if (mask)
            user.AddSelfRightByControlKey(table, mask);
    }

private:
    std::vector<std::unique_ptr<Frm_DBEdit>> m_queries;
};

TEST_P(EditorRecordBarTest, TheBarsButtonsFollowTheUsersLevel)
{
    // The two editors part at level 4: the embedded one then allows deleting but not adding, while
    // the query editor allows both. Level 2 gives saving alone in both, and no right at all leaves
    // only the refresh.
    const struct
    {
        const char *user;
        qint32 mask; // the right on the shown table: 2 modify, 4 delete, 8 full
        bool query;
        bool save, add, remove;
    } cases[] = {
        {"tester", 2, false, true, false, false},
        {"tester", 4, false, true, false, true},
        {"tester", 8, false, true, true, true},
        {"tester", 2, true, true, false, false},
        {"tester", 4, true, true, true, true},
        {"tester", 8, true, true, true, true}, // full rights include deleting
        {"tester", 0, true, false, false, false},
        {"Admin", 0, false, true, true, true},
        {"ADMIN", 0, true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.user).arg(c.mask).arg(c.query ? "query" : "embedded").toStdString());
        // The right that counts is the one on the table the bar works on: JZ itself in the query
        // editor, the lower sheet's MX in the embedded one.
        signInAs(c.user, c.mask, c.query ? "JZ" : "MX");
        SheetRecordEditor *editor = c.query ? static_cast<SheetRecordEditor *>(openQuery()) : openWithDetails();
        // The name is compared without regard to case, hence the cases "Admin" and "ADMIN". The
        // super user gets a fifth button, so with slot 0 the size is 6.
        const bool super = QString(c.user).toUpper() == "ADMIN";
        ASSERT_EQ(editor->QvBut_Option.size(), super ? 6 : 5);
        EXPECT_FALSE(editor->PicButtom->isHidden());
        QStringList tags, tips, captions;
        for (int i = 1; i < editor->QvBut_Option.size(); ++i) {
            QvButton *button = editor->QvBut_Option.at(i);
            EXPECT_EQ(button, barButton(editor, "QvBut_Option", i));
            tags << button->property("Tag").toString();
            tips << button->toolTip();
            captions << button->Caption();
            EXPECT_FALSE(button->PictureNormal().isNull());
            if (i > 1) {
                // x must be at least the previous button's x plus its width: buttons may touch but
                // not overlap. With one at 10 and 20 wide, the next passes from 30 on.
                EXPECT_GT(button->x(), editor->QvBut_Option.at(i - 1)->x() + editor->QvBut_Option.at(i - 1)->width() - 1);
            }
        }
        // Tags and tips are parallel lists in button order, so the positions must match the values
        // of Option.
        QStringList expectedTags({"53", "51", "50", "52"});
        QStringList expectedTips({"刷新", "保存", "增加", "删除"});
        if (super) {
            expectedTags << "121";
            expectedTips << "设置增加";
        }
        EXPECT_EQ(tags, expectedTags);
        EXPECT_EQ(tips, expectedTips);
        // The query editor writes the tip's text on the button as well; the embedded editor shows
        // the picture only and leaves the caption empty.
        EXPECT_EQ(captions, c.query ? expectedTips : QStringList(expectedTips.size(), QString()));
        EXPECT_TRUE(editor->QvBut_Option.at(Refresh)->isEnabled());
        EXPECT_EQ(editor->QvBut_Option.at(Save)->isEnabled(), c.save);
        EXPECT_EQ(editor->QvBut_Option.at(Add)->isEnabled(), c.add);
        EXPECT_EQ(editor->QvBut_Option.at(Delete)->isEnabled(), c.remove);
    }
}

TEST_P(EditorRecordBarTest, TheAddButtonIsHiddenWhenTheBarIsBuiltForAParent)
{
    exec("INSERT INTO CK (MC) VALUES ('一号库')");
    // Every JZ row is linked to the one CK row, so the parent relation has a record to show for
    // whichever entry is current.
    exec("UPDATE JZ SET CK = (SELECT MAX(ID_XH) FROM CK)");
    // Both orders are tried because only the first choice builds the bar. 仓库 first hides the add
    // button, and it stays hidden after the switch to 明细; 明细 first leaves it shown even on 仓库.
    for (const char *first : {"仓库", "明细"}) {
        SCOPED_TRACE(first);
        Frm_EditGrid *editor = openEditor(6);
        choose(editor, first);
        // Wrapping one side in QString makes this a comparison of text; two plain char pointers
        // would be compared by address.
        choose(editor, first == QString("仓库") ? "明细" : "仓库");
        ASSERT_EQ(editor->QvBut_Option.size(), 5);
        EXPECT_EQ(editor->QvBut_Option.at(Add)->isHidden(), first == QString("仓库"))
            << "decided when the bar is built only";
        // A hidden button keeps its place.
        EXPECT_GT(editor->QvBut_Option.at(Delete)->x(), editor->QvBut_Option.at(Add)->x());
        closeEditor(editor);
    }
}

TEST_P(EditorRecordBarTest, AFailingRefreshKeepsTheShownRows)
{
    Frm_DBEdit *editor = openQuery();
    // Held for the whole test, so that comparing pointers later tells whether the editor kept this
    // record set or put another in its place.
    const ado::RecordsetPtr shown = editor->fpSprSubEdit->dataSource();
    ASSERT_TRUE(shown);
    // A condition on a column that does not exist makes the read itself fail, whatever the rows
    // hold.
    editor->dataTable()->InputWhere = "NoSuchColumn = 1";
    click(editor, "QvBut_Option", Refresh);
    EXPECT_EQ(editor->fpSprSubEdit->dataSource(), shown);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, "数据操作有误！请更正。");
    EXPECT_EQ(messages->tips.at(0).kind, 2);
    // The data set stays on the shown rows: a save after the failed refresh saves their pending changes.
    ASSERT_EQ(editor->dataTable()->DataSource, shown);
    // The change is made in the record set and not in a cell. Update() leaves it pending in
    // memory, so 戊 can reach the database only through the save below.
    shown->MoveLast();
    shown->Field("MC").setValue("戊");
    shown->Update();
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(storedNames(), QStringList({"甲", "乙", "戊"}));
    // Still the single tip of the failed refresh: the save raised none.
    ASSERT_EQ(messages->tips.size(), 1);

    // A refresh that reads shows the rows as stored.
    editor->dataTable()->InputWhere.clear();
    exec("UPDATE JZ SET MC = '丁' WHERE MC = '甲'");
    click(editor, "QvBut_Option", Refresh);
    // A refresh that works brings a new record set object, so pointers taken before it no longer
    // stand for what the list shows.
    EXPECT_NE(editor->fpSprSubEdit->dataSource(), shown);
    EXPECT_EQ(editor->fpSprSubEdit->dataSource()->RecordCount(), 3);
    EXPECT_EQ(messages->tips.size(), 1);
}

TEST_P(EditorRecordBarTest, TheQueryEditorsRowSaveLandsWithTheBatchOrNotAtAll)
{
    // The unique index makes the database itself refuse a repeated name, in the edited row or in
    // the batch.
    exec("CREATE UNIQUE INDEX JZ_MC_ONLY ON JZ (MC)");
    // In the first case 甲 becomes 丁 and the pending 丙 becomes 戊, and both are stored. In the
    // second, 乙 is already taken, so the edited row is refused and 戊 is not stored either. In the
    // last, 丁 is used twice: the batch collides with the edited row, both are undone, and no tip
    // is raised.
    const struct
    {
        const char *name;
        QString typed;       // the record sheet's new name for 甲
        QString pendingName; // a pending change of 丙 in the list
        bool vanished;       // 甲 was deleted behind the editor's back
        QString tip;
        QStringList storedAfter;
    } cases[] = {
        {"saved", "丁", "戊", false, QString(), {"丁", "乙", "戊"}},
        {"the edited row repeats a unique value", "乙", "戊", false,
         "指定为唯一值的栏目,输入时产生重复的值,请您修改该值", {"甲", "乙", "丙"}},
        {"the edited row is gone", "丁", "戊", true,
         "保存记录时发生错误，失败\n该记录已被其他用户修改或删除,您的修改没有保存！", {"乙", "丙"}},
        {"the batch repeats the edited row's new value", "丁", "丁", false, QString(), {"甲", "乙", "丙"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is filled anew for each case because the one before may have renamed or
        // removed rows. The editor is opened only after that, so that it reads the fresh rows.
        exec("DELETE FROM JZ");
        for (const char *name : {"甲", "乙", "丙"})
            exec(QStringLiteral("INSERT INTO JZ (MC, ZS) VALUES ('%1', 1)").arg(name));
        messages->tips.clear();
        Frm_DBEdit *editor = openQuery();
        ado::RecordsetPtr rows = editor->dataTable()->DataSource;
        rows->MoveLast();
        rows->Field("MC").setValue(c.pendingName);
        rows->Update();
        // The record set was moved behind the editor's back, so the cells must be filled again;
        // otherwise the typed name would not be meant for 甲.
        rows->MoveFirst();
        editor->fillBoundCells(rows);
        ASSERT_EQ(shownName(editor), "甲");
        // Deleted after the editor has read the row and before the save, so the editor still shows
        // a record the database no longer has.
        if (c.vanished)
            exec("DELETE FROM JZ WHERE MC = '甲'");
        type(editor, "MC", c.typed);
        click(editor, "QvBut_Option", Save);

        EXPECT_EQ(storedNames(), c.storedAfter);
        EXPECT_EQ(tipTexts(), c.tip.isEmpty() ? QStringList() : QStringList({c.tip}));
        if (!c.tip.isEmpty()) {
            EXPECT_EQ(messages->tips.at(0).kind, 0);
            // The refused row's changes are cancelled; the list's other pending change waits.
            const ado::RecordsetPtr list = editor->dataTable()->DataSource;
            // The list still has 甲 even where the row has vanished from the database: cancelling
            // restores the values as they were read and does not read again.
            list->MoveFirst();
            EXPECT_EQ(list->Field("MC").Value().toString(), "甲");
            list->MoveLast();
            EXPECT_EQ(list->Field("MC").Value().toString(), c.pendingName);
            // Status() is a set of bits, so the flag is masked out and not compared as a whole.
            EXPECT_NE(list->Status() & ado::adRecModified, 0);
        }
        if (QString(c.name).startsWith("the batch")) {
            // What the set took as saved is read again: the list shows what the database holds.
            QStringList listed;
            const ado::RecordsetPtr list = editor->dataTable()->DataSource;
            for (list->MoveFirst(); !list->Eof(); list->MoveNext())
                listed << list->Field("MC").Value().toString();
            // Sorting makes the check independent of the order in which the rows were read.
            // QString sorts by character code, which puts 丙 before 乙 before 甲.
            listed.sort();
            EXPECT_EQ(listed, QStringList({"丙", "乙", "甲"}));
        }
    }
}

TEST_P(EditorRecordBarTest, DeletingTheQueryEditorsLastRowAsks)
{
    // Answer 1 clears the table in the database at once. Answer 2 removes the row from the record
    // set only, and the database keeps it until the next save.
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        exec("DELETE FROM JZ");
        exec("INSERT INTO JZ (MC, ZS) VALUES ('甲', 1)");
        // The requests of the round before must go, since exactly one is expected below.
        MessageBoxService::clear();
        Frm_DBEdit *editor = openQuery();
        ASSERT_EQ(shownName(editor), "甲");
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        MessageBoxService::queueAnswer(answer);
        click(editor, "QvBut_Option", Delete);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        const MessageBoxService::Request asked = MessageBoxService::requests().at(0);
        EXPECT_EQ(asked.prompt, "该记录数据量为[1],是否清除数据！");
        EXPECT_EQ(asked.title, "清空");
        EXPECT_EQ(asked.buttons(), 1);
        // The record set is empty after either answer; only the database and the record sheet tell
        // the two apart.
        EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 0);
        EXPECT_EQ(storedNames(), answer == 1 ? QStringList() : QStringList({"甲"}));
        EXPECT_EQ(shownName(editor), answer == 1 ? QString() : QString("甲"));
        if (answer == 2) {
            // The deletion waits for the next save; the record sheet's input of the deleted row goes nowhere.
            click(editor, "QvBut_Option", Save);
            EXPECT_EQ(storedNames(), QStringList());
            EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 0);
        }
    }
}

TEST_P(EditorRecordBarTest, TheQueryEditorDeletesOneOfSeveralRows)
{
    Frm_DBEdit *editor = openQuery();
    // The first row, 甲, is current after opening. The set falls from 3 rows to 2 at once, while
    // the database keeps all three until the save.
    click(editor, "QvBut_Option", Delete);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 2);
    EXPECT_EQ(shownName(editor), QString()) << "the record set stands on the next row; the cells are emptied";
    EXPECT_EQ(storedNames().size(), 3);
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(storedNames(), QStringList({"乙", "丙"}));
}

TEST_P(EditorRecordBarTest, AfterDeletingAQueryRowTheNextOrTheFirstRowIsShown)
{
    const struct
    {
        int row; // deleted
        QString shown;
        int listRow; // the list's row of the shown record; a click on any other row shows its record
    } cases[] = {
        {1, QString(), 0}, // the set stands on the next row: the cells are emptied
        {3, "甲", 1},      // the last row: the set is past its end and the first row is shown
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        Frm_DBEdit *editor = openQuery();
        showEditor(editor);
        clickCell(editor->fpSprSubEdit, 1, c.row);
        editor->addPendingFile("TP", "/tmp/a.png");
        click(editor, "QvBut_Option", Delete);
        EXPECT_EQ(shownName(editor), c.shown);
        // The chosen file is dropped only when another record is shown in its place: deleting row
        // 3 brings up 甲 and drops it, deleting row 1 merely empties the cells and keeps it.
        EXPECT_EQ(editor->findPendingFile("TP").isEmpty(), !c.shown.isEmpty());
        EXPECT_EQ(editor->fpSprSubEdit->sheet()->maxRows(), 2);
        // 0 means that no list row counts as shown, so the click on row 1 below is taken as a new
        // choice and brings up 乙, which has moved up to that row.
        EXPECT_EQ(editor->lastListRow(), c.listRow);
        if (c.listRow > 0) {
            EXPECT_EQ(editor->fpSprSubEdit->activeRow(), c.listRow);
        }
        clickCell(editor->fpSprSubEdit, 1, 1);
        EXPECT_EQ(shownName(editor), c.row == 1 ? "乙" : "甲");
    }
}

TEST_P(EditorRecordBarTest, TheQueryEditorSavesTheInputIntoTheRecordItShows)
{
    Frm_DBEdit *editor = openQuery();
    showEditor(editor);
    clickCell(editor->fpSprSubEdit, 1, 2);
    ASSERT_EQ(shownName(editor), "乙");
    // The list's active cell moves by keys: its row becomes current, the record sheet still shows 乙.
    pressKey(editor->fpSprSubEdit, Qt::Key_Down);
    ASSERT_EQ(editor->fpSprSubEdit->activeRow(), 3);
    type(editor, "MC", "乙二");
    click(editor, "QvBut_Option", Save);
    // 丙 keeps its name although the list stands on row 3: the input belongs to the record whose
    // values fill the record sheet, not to the list's current row.
    EXPECT_EQ(storedNames(), QStringList({"甲", "乙二", "丙"}));
}

TEST_P(EditorRecordBarTest, ARefusedNewRowLeavesTheList)
{
    exec("CREATE UNIQUE INDEX JZ_MC_ONLY ON JZ (MC)");
    Frm_DBEdit *editor = openQuery();
    click(editor, "QvBut_Option", Add);
    type(editor, "MC", "乙");
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(tipTexts(), QStringList({"指定为唯一值的栏目,输入时产生重复的值,请您修改该值"}));
    // Adding had raised the count to 4; the refusal takes the new row out of the record set as
    // well as out of the list.
    EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 3);
    const spread::SheetModel &list = *editor->fpSprSubEdit->sheet();
    ASSERT_EQ(list.maxRows(), 3);
    // The column is found by its data field, since its place in the list is not fixed here.
    // Columns count from 1, so 0 stands for not found.
    int nameCol = 0;
    for (int col = 1; col <= list.maxCols(); ++col)
        if (list.colDataField(col).compare("MC", Qt::CaseInsensitive) == 0)
            nameCol = col;
    ASSERT_GT(nameCol, 0);
    QStringList listed;
    for (int row = 1; row <= list.maxRows(); ++row)
        listed << list.text(nameCol, row);
    EXPECT_EQ(listed, QStringList({"甲", "乙", "丙"}));
    EXPECT_EQ(storedNames(), QStringList({"甲", "乙", "丙"}));
    // The refused row's input went with it: the next save writes it into no other record.
    messages->tips.clear();
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(storedNames(), QStringList({"甲", "乙", "丙"}));
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(EditorRecordBarTest, TheEmbeddedEditorAddsAndDeletesRelatedRecordsUntilTheSave)
{
    signInAs("admin", 0, QString());
    const QString key = scalar("SELECT ID_XH FROM JZ WHERE MC = '甲'").toString();
    Frm_EditGrid *editor = openWithDetails();
    // The same record set object serves through delete, add and save, so this pointer can be used
    // to the end of the test.
    const ado::RecordsetPtr rows = editor->dataTable()->DataSource;
    ASSERT_EQ(rows->RecordCount(), 2);
    rows->MoveFirst();
    // 明细一 is marked as deleted, leaving one row; the add that follows brings the count back to 2.
    click(editor, "QvBut_Option", Delete);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty()) << "no confirmation";
    click(editor, "QvBut_Option", Add);
    EXPECT_EQ(rows->RecordCount(), 2);
    EXPECT_EQ(rows->Field("P_ID").Value().toString(), key) << "the new row takes the link to the main record";
    EXPECT_EQ(editor->fpSprSubEdit->sheet()->maxRows(), 2);
    // The add leaves the record set on the new row, so the name goes there.
    rows->Field("MC").setValue("明细三");
    rows->Update();
    // Neither the deletion nor the new row has reached the database yet; the save below writes
    // both.
    EXPECT_EQ(stored("SELECT MC FROM MX ORDER BY ID_XH"), QStringList({"明细一", "明细二"}));
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(stored("SELECT MC FROM MX ORDER BY ID_XH"), QStringList({"明细二", "明细三"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT MC FROM MX WHERE P_ID = %1").arg(key)).size(), 2);
    EXPECT_TRUE(messages->tips.isEmpty());

    // Nothing to delete.
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        rows->Delete(ado::adAffectCurrent);
    // With all rows deleted from the set there is no current record, and the button answers with a
    // tip.
    click(editor, "QvBut_Option", Delete);
    EXPECT_EQ(tipTexts(), QStringList({"删除失败！"}));
}

TEST_P(EditorRecordBarTest, TheQueryEditorShowsTheAddedRow)
{
    Frm_DBEdit *editor = openQuery();
    // Chosen for the record shown before; the add must drop it, or it would be taken for the new
    // record's file.
    editor->addPendingFile("TP", "/tmp/a.png");
    click(editor, "QvBut_Option", Add);
    EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 4);
    EXPECT_EQ(editor->fpSprSubEdit->sheet()->maxRows(), 4) << "the new row without values is listed";
    EXPECT_EQ(shownName(editor), QString());
    EXPECT_EQ(editor->findPendingFile("TP"), QString());
    type(editor, "MC", "丁");
    click(editor, "QvBut_Option", Save);
    EXPECT_EQ(storedNames(), QStringList({"甲", "乙", "丙", "丁"}));
}

TEST_P(EditorRecordBarTest, TheSuperUserSetsTheValuesOfNewRecords)
{
    WindowRegistry::Register("Frm_RalaValue", [](QWidget *parent) { return new NewValuesStandIn(parent); });
    signInAs("admin", 0, QString());
    Frm_EditGrid *editor = openWithDetails();
    click(editor, "QvBut_Option", NewValues);
    EXPECT_TRUE(NewValuesStandIn::shownModal);
    // The same object and not merely equal values: what the dialog changes is then what the editor
    // uses for new records.
    EXPECT_EQ(NewValuesStandIn::given.get(), editor->newRecordDefaults());
    EXPECT_EQ(NewValuesStandIn::tables, QStringList({"JZ", "MX"}));
    EXPECT_EQ(NewValuesStandIn::key, QString());
    EXPECT_FALSE(NewValuesStandIn::full);
    NewValuesStandIn::given.reset();
}

TEST_P(EditorRecordBarTest, TheScrollBarIsBuiltForAnExistingRecordOnly)
{
    // States 0 and 6 build the scroll bar. For 5 and 19 the array keeps only slot 0 and the bar
    // stays hidden.
    for (qint32 state : {0, 6, 5, 19}) {
        SCOPED_TRACE(state);
        Frm_EditGrid *editor = openEditor(state);
        const bool built = state != 5 && state != 19;
        EXPECT_EQ(editor->QvBut_Scroll.size(), built ? 5 : 1);
        EXPECT_EQ(editor->PicScroll->isHidden(), !built);
        if (built) {
            QStringList tags;
            for (int i = 1; i <= 4; ++i)
                tags << editor->QvBut_Scroll.at(i)->property("Tag").toString();
            EXPECT_EQ(tags, QStringList({"101", "102", "103", "104"}));
            EXPECT_EQ(editor->QvBut_Scroll.at(2)->toolTip(), "向前");
            EXPECT_EQ(editor->QvBut_Scroll.at(2)->Caption(), QString());
            // A tolerance of 15 twips is one pixel at 96 dpi (1440 / 96), the rounding lost in
            // turning twips into pixels.
            EXPECT_NEAR(twipsOf(editor->PicScroll->width()), 1270, 15);
            // The buttons stand 310 twips apart: 10, 320, 630, 940.
            const int lefts[] = {10, 320, 630, 940};
            for (int i = 1; i <= 4; ++i)
                EXPECT_NEAR(twipsOf(editor->QvBut_Scroll.at(i)->x()), lefts[i - 1], 15) << i;
            // It floats over the empty row below the fields, covers no value and stands clear of
            // the cells above it.
            const spread::SheetModel *sheet = editor->fpSpd_Edit->sheet();
            // The bar's position is turned from the editor's coordinates into those of the sheet,
            // so that it can be compared with cellRect().
            const QRect bar(editor->fpSpd_Edit->mapFrom(editor, editor->PicScroll->pos()), editor->PicScroll->size());
            // The last row is left out, as that is the one the bar floats over.
            for (int row = 1; row < sheet->maxRows(); ++row) {
                for (int col = 1; col <= sheet->maxCols(); ++col) {
                    if (!sheet->text(col, row).isEmpty()) {
                        // Each cell is stretched by 4 pixels at its lower edge, so a bar that
                        // comes that close below a value fails as well as one that covers it.
                        EXPECT_FALSE(editor->fpSpd_Edit->cellRect(col, row).adjusted(0, 0, 0, 4).intersects(bar))
                            << "row " << row << " col " << col;
                    }
                }
            }
        }
        closeEditor(editor);
    }
}

TEST_P(EditorRecordBarTest, TheEmbeddedEditorMovesWithinItsRecords)
{
    RecordBarHostStandIn host;
    Frm_EditGrid *editor = openWithDetails(&host);
    const auto cleanUp = qScopeGuard([editor] { delete editor; });
    // Each step starts where the one before ended, beginning on 甲. Next on 丙 stays there with a
    // tip, while First on 甲 and Last on 丙 raise none and still count as moves that tell the host
    // and drop the file.
    const struct
    {
        Scroll button;
        const char *shown;
        const char *tip;
    } steps[] = {
        {Previous, "甲", "已经是最前端"}, {First, "甲", nullptr}, {Next, "乙", nullptr}, {Last, "丙", nullptr},
        {Next, "丙", "已经是最后端"},     {Last, "丙", nullptr},  {Previous, "乙", nullptr},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(step.button).arg(step.shown).toStdString());
        messages->tips.clear();
        const int movesBefore = host.moves;
        // Chosen anew before each click, because the move before may have dropped it.
        editor->addPendingFile("TP", "/tmp/a.png");
        click(editor, "QvBut_Scroll", step.button);
        EXPECT_EQ(shownName(editor), step.shown);
        EXPECT_EQ(tipTexts(), step.tip ? QStringList({step.tip}) : QStringList());
        if (step.tip) {
            EXPECT_EQ(messages->tips.at(0).kind, 2);
        }
        EXPECT_EQ(host.moves, movesBefore + (step.tip ? 0 : 1));
        EXPECT_EQ(editor->findPendingFile("TP"), step.tip ? QString("/tmp/a.png") : QString())
            << "a move drops the chosen file";
    }
    // The related records followed: 乙 has none.
    EXPECT_EQ(editor->dataTable()->DataSource->RecordCount(), 0);
}

TEST_P(EditorRecordBarTest, TheQueryEditorMovesPastItsEnds)
{
    Frm_DBEdit *editor = openQuery();
    // Unlike the embedded editor, this one may step one place beyond either end: after 丙, Next
    // shows empty cells without a tip, and only a second Next raises it. From before the first
    // row, Next comes back to 甲.
    const struct
    {
        Scroll button;
        const char *shown;
        const char *tip;
    } steps[] = {
        {Last, "丙", nullptr},  {Next, "", nullptr},    {Next, "", "已经是最后端"},    {First, "甲", nullptr},
        {Previous, "", nullptr}, {Previous, "", "已经是最前端"}, {Next, "甲", nullptr},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(step.button).arg(step.shown).toStdString());
        messages->tips.clear();
        click(editor, "QvBut_Scroll", step.button);
        EXPECT_EQ(shownName(editor), step.shown);
        EXPECT_EQ(tipTexts(), step.tip ? QStringList({step.tip}) : QStringList());
    }
    // Past the end no row is shown: a click on the last row shows it.
    click(editor, "QvBut_Scroll", Last);
    click(editor, "QvBut_Scroll", Next);
    // 0 rather than 3, so the click on row 3 is not taken for a click on the record already shown.
    EXPECT_EQ(editor->lastListRow(), 0);
    clickCell(editor->fpSprSubEdit, 1, 3);
    EXPECT_EQ(shownName(editor), "丙");
}

TEST_P(EditorRecordBarTest, OneRecordGoesNowhere)
{
    exec("DELETE FROM JZ WHERE MC <> '甲'");
    RecordBarHostStandIn host;
    auto *embedded = new Frm_EditGrid(&host);
    const auto cleanUp = qScopeGuard([embedded] { delete embedded; });
    ASSERT_TRUE(embedded->SetFields(ledgerConfig(), 6, &host));
    // Both entries are cast to the common base because a braced list in a range loop needs a
    // single element type.
    for (SheetRecordEditor *editor : {static_cast<SheetRecordEditor *>(embedded),
                                      static_cast<SheetRecordEditor *>(openQuery())}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        for (Scroll button : {First, Previous, Next, Last}) {
            editor->addPendingFile("TP", "/tmp/a.png");
            click(editor, "QvBut_Scroll", button);
            EXPECT_EQ(shownName(editor), "甲");
            // With a single record even First and Last are no moves, so the file stays and the
            // host hears nothing. With several records the embedded editor counts them as moves
            // even when already at that end.
            EXPECT_EQ(editor->findPendingFile("TP"), "/tmp/a.png");
        }
    }
    EXPECT_TRUE(messages->tips.isEmpty());
    EXPECT_EQ(host.moves, 0);
}

TEST_P(EditorRecordBarTest, TheLowerSheetHidesAndShowsWithItsTableList)
{
    RecordBarHostStandIn host;
    // The editor is the host's child, so the host has to be on screen before the button can be
    // clicked.
    host.resize(900, 900);
    host.show();
    Frm_EditGrid *editor = openWithDetails(&host);
    const auto cleanUp = qScopeGuard([editor] { delete editor; });
    editor->show();
    // The first click hides the sheet and the second shows it again; the button's caption is the
    // same after both.
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        host.heights.clear();
        clickWidget(editor->QvButShowHide);
        EXPECT_EQ(editor->fpSprSubEdit->isHidden(), hidden);
        EXPECT_EQ(editor->ComSubTable->isHidden(), hidden);
        EXPECT_EQ(editor->QvButShowHide->Caption(), ">>>>↓");
        ASSERT_FALSE(host.heights.isEmpty());
        // Several heights may be reported during one click. The last must match the editor's final
        // height, which is in pixels and so is turned into twips.
        EXPECT_EQ(host.heights.last(), twipsOf(editor->height()));
    }
}

TEST_P(EditorRecordBarTest, ABlockSelectionInTheQueryEditorsListShowsNothing)
{
    Frm_DBEdit *editor = openQuery();
    showEditor(editor);
    // A drag from the first row's first cell to the second row's second cell.
    spread::SheetView *list = editor->fpSprSubEdit;
    QWidget *viewport = list->viewport();
    // The cell points are in the list's coordinates, but the mouse events go to its viewport, so
    // they are mapped first.
    const QPoint from = viewport->mapFrom(list, sheetCellPoint(list, 1, 1));
    const QPoint to = viewport->mapFrom(list, sheetCellPoint(list, 2, 2));
    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move names no button of its own; the left button appears only among those held down, which
    // is how Qt describes a drag.
    sendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // Confirms that the drag really made a block. Without it, the absence of messages below would
    // also hold for a drag that did nothing.
    ASSERT_EQ(list->selectedBlocks().size(), 1) << "the drag selected a block";
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    EXPECT_TRUE(messages->tips.isEmpty());
}

// Tests written with TEST_P run only once they are instantiated; this line supplies the engines
// they are run on.
KORVANE_INSTANTIATE_ON_ENGINES(EditorRecordBarTest);

#include "EditorRecordBarTest.moc"
