// The filter input chooser worked with the mouse and the keyboard: a stored list read through each entry, the
// list that Apply builds, the record window's command on a saved query (the row written, the listed
// query read again, the window deleted and made again), an opener called back, an id that cannot be
// read, the input example, "关闭" and what the unload lets go.

#include "SelectSetupTest.h"

#include "core/Twips.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "query/windows/Frm_InputWhere.h"
#include "records/grid/Frm_GridSetup.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QTimer>

namespace {

// An opener that keeps the lists handed back to it.
class InputWhereOpenerStandIn : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE enters the method in the meta-object, so it can be called by name through a
    // plain QObject pointer. Each call appends, so a list handed over twice would show as two
    // entries, and a call with an empty list still leaves one entry.
    Q_INVOKABLE void BackInputWhere(const QString &list) { lists << list; }
    QStringList lists;
};

// Fixture for the chooser tests. It remembers the window got through chooser() in a QPointer,
// which turns null by itself when something else deletes the window, so TearDown cannot delete it
// twice.
class InputWhereTest : public SelectSetupTest
{
protected:
    void TearDown() override
    {
        // The program-wide window must not outlive the test's database.
        delete m_chooser.data();
        // Runs after the delete above. When a test never called chooser(), the pointer is null and
        // that delete does nothing.
        SelectSetupTest::TearDown();
    }

    // The window as the openers get it, by name.
    Frm_InputWhere *chooser()
    {
        auto *window = qobject_cast<Frm_InputWhere *>(WindowRegistry::Create(QStringLiteral("Frm_InputWhere")));
        EXPECT_NE(window, nullptr);
        // Only the window got last is remembered, and that is the one TearDown deletes.
        m_chooser = window;
        return window;
    }

    static std::shared_ptr<TTable_Cls> ledger(const QString &name) { return gDBBase->UserTable->Item(name); }

    // The keys selected in the six lists ("" for none).
    static QStringList selected(const Frm_InputWhere *w)
    {
        QStringList keys;
        // An index below 0 means that nothing is selected and gives "". A list standing on the
        // entry "空" gives that entry's key "NK_NUll" instead, so the tests can tell the two states
        // apart.
        for (const QComboBox *list : w->ImgCom_Input)
            keys << (list->currentIndex() < 0 ? QString() : list->currentData(Qt::UserRole).toString());
        return keys;
    }

    // Chooses the entries of the keys in lists 0, 1, ... ("" leaves a list as it is).
    static void choose(Frm_InputWhere *w, const QStringList &keys)
    {
        // The keys may be fewer than the six lists: {"", "SL"} leaves list 0 alone, sets list 1
        // and does not reach lists 2 to 5. An empty QStringList changes nothing.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (!keys[i].isEmpty())
                chooseKey(w->ImgCom_Input[size_t(i)], keys[i]);
        }
    }

    // A pick in list i, as the user makes it.
    static void pick(Frm_InputWhere *w, int i, const QString &key) { chooseKey(w->ImgCom_Input[size_t(i)], key); }

    static QStringList texts(const QComboBox *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        return items;
    }

    // A saved query over USE1 with the stored filter-input list.
    std::shared_ptr<RemindSub_Cls> queryWithInputs(const QString &inputs)
    {
        // The query is saved a second time once its input list is set, so the row carries the list
        // before a test opens the chooser by RemindID.
        const std::shared_ptr<RemindSub_Cls> query = savedQuery("带输入");
        query->InputField = inputs;
        EXPECT_TRUE(query->SavetoDB());
        return query;
    }

    // Counts the rows of every SType, so an added row shows whatever its type.
    qint32 storedRows() { return scalar("SELECT COUNT(*) FROM TSysDBSelect").toInt(); }

    // Runs the record window's command 138 on a window of the saved query, `answer` working the
    // chooser while it is up; closes the chooser when the answer left it open.
    void runRecordWindowCommand(const QString &id, const std::function<void(Frm_InputWhere *)> &answer)
    {
        const std::unique_ptr<Frm_Grid> grid = openQueryWindow(id);
        QvButton *button = functionButton(grid.get(), "设置输入过滤");
        ASSERT_NE(button, nullptr);
        bool shown = false;
        // Queued before the click because the command holds the click until the chooser closes;
        // the timer then fires inside the chooser's own event loop. After the click it would come
        // too late to work the window.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<Frm_InputWhere *>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "the chooser did not come up";
                return;
            }
            shown = true;
            answer(window);
            // A modal window left open would keep the click below from returning, so the test
            // records the failure and closes the window itself instead of hanging.
            if (window->isVisible()) {
                ADD_FAILURE() << "the chooser stayed open";
                window->reject();
            }
        });
        ASSERT_TRUE(clickWidget(button));
        EXPECT_TRUE(shown);
    }

private:
    QPointer<Frm_InputWhere> m_chooser;
};

} // namespace

TEST_P(InputWhereTest, AStoredListSelectsItsFieldsInOrderUntilANameMatchesNone)
{
    // Eight names for six lists: the first six are selected, ending with the second MC, and the
    // last two are dropped.
    const QString eight = "USE1.ID_XH,USE1.MC,USE1.SL,USE1.RQ,USE1.TP,USE1.MC,USE1.SL,USE1.RQ";
    const struct
    {
        // The two ways in treat brackets differently. "USE1.[MC],[SL],RQ,USE1.TP" selects all four
        // fields through SetInputFieldByKey, while "USE1.[MC],USE1.SL" from a stored row matches
        // nothing at its first name and so selects nothing at all. A name without its table, as in
        // "MC,USE1.SL", is accepted by both.
        bool byKey; // through GetRemindByKEy from a stored row, else SetInputFieldByKey
        QString list;
        QStringList selected;
    } cases[] = {
        {false, "USE1.MC,USE1.SL", {"MC", "SL", "", "", "", ""}},
        {false, "USE1.[MC],[SL],RQ,USE1.TP", {"MC", "SL", "RQ", "TP", "", ""}},
        {false, eight, {"ID_XH", "MC", "SL", "RQ", "TP", "MC"}},
        {false, "USE1.MC,USE1.NOSUCH,USE1.SL", {"MC", "", "", "", "", ""}},
        {false, "USE1.MC,USE1.MC", {"MC", "MC", "", "", "", ""}},
        {false, "", {"", "", "", "", "", ""}},
        {true, "USE1.MC,USE1.SL", {"MC", "SL", "", "", "", ""}},
        {true, "USE1.[MC],USE1.SL", {"", "", "", "", "", ""}},
        {true, "MC,USE1.SL", {"MC", "SL", "", "", "", ""}},
        {true, eight, {"ID_XH", "MC", "SL", "RQ", "TP", "MC"}},
        {true, "USE1.MC,USE1.NOSUCH,USE1.SL", {"MC", "", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.byKey) + " " + c.list).toStdString());
        Frm_InputWhere *w = chooser();
        // A leftover result is planted first, so the check for "" below proves that the entry
        // cleared it.
        w->setReturnWhere("earlier");
        // GetRemindByKEy returns false here even though the lists are filled, and also for an id
        // it cannot read, so its return value does not tell the two apart.
        if (c.byKey)
            EXPECT_FALSE(w->GetRemindByKEy(queryWithInputs(c.list)->RemindID));
        else
            w->SetInputFieldByKey("USE1", c.list);
        EXPECT_EQ(w->ReturnWhere(), "") << "each entry starts without a result";
        EXPECT_EQ(selected(w), c.selected);
        // The sixth list is looked at because most cases select nothing in it: the fields are
        // offered in every list, not just in those the stored names fill.
        EXPECT_EQ(w->ImgCom_Input[5]->count(), 6) << "the empty entry and the five fields";
        w->reject();
    }
}

TEST_P(InputWhereTest, TheListNamesTheChosenFieldsInListOrderWithoutTheEmptyEntries)
{
    const struct
    {
        QStringList chosen;
        QString list;
    } cases[] = {
        {{"NK_NUll", "MC", "", "SL", "NK_NUll"}, "USE1.MC,USE1.SL"},
        {{"RQ", "RQ"}, "USE1.RQ,USE1.RQ"},
        {{"", "", "", "", "", "TP"}, "USE1.TP"},
        {{"NK_NUll", "NK_NUll", "NK_NUll", "NK_NUll", "NK_NUll", "NK_NUll"}, ""},
        {{}, ""},
    };
    // Declared outside the loop so that it outlives each opening that holds a pointer to it.
    InputWhereOpenerStandIn opener;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Frm_InputWhere *w = chooser();
        EXPECT_FALSE(w->SetTableBackStr(ledger("USE1"), &opener));
        w->show();
        // The opener's table is offered with nothing selected.
        EXPECT_EQ(selected(w), QStringList({"", "", "", "", "", ""}));
        QComboBox *first = w->ImgCom_Input[0];
        EXPECT_EQ(texts(first), QStringList({"空", "序号", "名称", "数量", "日期", "图片"}));
        // keyedItems gives "key/table"; the empty entry belongs to no table, so nothing follows
        // its slash.
        EXPECT_EQ(keyedItems(first).mid(0, 3), QStringList({"NK_NUll/", "ID_XH/USE1", "MC/USE1"}));
        choose(w, c.chosen);
        // Built straight from the lists, without Apply. In the first case lists 0 and 4 stand on
        // "空" and list 2 has no selection; both kinds are left out and no stray comma remains,
        // giving "USE1.MC,USE1.SL".
        EXPECT_EQ(w->BuildInputList(), c.list);
        w->reject();
    }
}

TEST_P(InputWhereTest, TheRecordWindowsCommandWritesTheListOfItsQueryAndTheListedQueryIsReadAgain)
{
    const std::shared_ptr<RemindSub_Cls> query = queryWithInputs("USE1.MC,USE1.SL");
    const struct
    {
        QStringList chosen;
        QString stored;
    } cases[] = {
        // Apply without a change writes the same list back.
        {{}, "USE1.MC,USE1.SL"},
        {{"", "RQ", "TP", "NK_NUll"}, "USE1.MC,USE1.RQ,USE1.TP"},
        // Every list on "空": the empty list is stored and the window still closes.
        {{"NK_NUll", "NK_NUll", "NK_NUll"}, ""},
    };
    QPointer<Frm_InputWhere> previous;
    // The cases build on one another and must keep their order. The first leaves MC,SL stored; the
    // second keeps MC, changes list 1 to RQ and adds TP; the third finds those three and sets each
    // to "空".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QStringList before = query->InputFields();
        // A starting text that no case expects, so the empty result of the last case cannot be
        // mistaken for a callback that never ran.
        QString returned = "not read";
        runRecordWindowCommand(query->RemindID, [&](Frm_InputWhere *w) {
            EXPECT_EQ(w->windowTitle(), "显示筛选窗口");
            EXPECT_EQ(selected(w).mid(0, before.size()), before);
            EXPECT_NE(w, previous.data()) << "the record window deleted the last one";
            previous = w;
            choose(w, c.chosen);
            clickWidget(w->QvBut_Apply);
            // Read while the window still exists: by the time the command returns, the record
            // window has deleted it.
            returned = w->ReturnWhere();
        });
        EXPECT_FALSE(previous) << "the record window deletes the chooser";
        EXPECT_EQ(returned, c.stored);
        EXPECT_EQ(storedQuery(query->RemindID)["SSelInput"], c.stored);
        EXPECT_EQ(storedQuery(query->RemindID)["SName"], "带输入") << "the rest of the row stays";
        // The program's own list is checked as well as the row. Its items are keyed by "R" and the
        // id.
        EXPECT_EQ(gReminds->Item("R" + query->RemindID)->InputField, c.stored);
    }
}

TEST_P(InputWhereTest, ALedgersStoredViewIsReadLikeASavedQuery)
{
    // The row is inserted directly with SType '9', and the highest SEL_XH of that type is then
    // taken as its id.
    exec("INSERT INTO TSysDBSelect (SName, SType, SMainTable, SSQL, SSelInput) VALUES ('物品', '9', 'USE1', "
         "'USE1.[MC]', 'USE1.RQ')");
    const QString view = scalar("SELECT MAX(SEL_XH) FROM TSysDBSelect WHERE SType = '9'").toString();
    Frm_InputWhere *w = chooser();
    w->GetRemindByKEy(view);
    w->show();
    EXPECT_EQ(selected(w), QStringList({"RQ", "", "", "", "", ""}));
    // List 0 keeps the stored RQ and list 1 gets SL, so Apply has to write "USE1.RQ,USE1.SL" into
    // the same row and leave its SType alone.
    choose(w, {"", "SL"});
    ASSERT_TRUE(clickWidget(w->QvBut_Apply));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedQuery(view)["SSelInput"], "USE1.RQ,USE1.SL");
    EXPECT_EQ(storedQuery(view)["SType"], "9");
}

TEST_P(InputWhereTest, WithoutABoundQueryTheOpenerGetsTheListAndAnEmptyListKeepsTheWindowOpen)
{
    enum Opener { Recording, Lacking, None };
    const struct
    {
        Opener opener;
        QStringList chosen;
        QStringList handed;
        bool closes;
        bool error;
        QString result;
    } cases[] = {
        {Recording, {"MC", "SL"}, {"USE1.MC,USE1.SL"}, true, false, "USE1.MC,USE1.SL"},
        {Recording, {"NK_NUll"}, {""}, false, false, ""},
        {None, {"RQ"}, {}, true, false, "USE1.RQ"},
        {None, {}, {}, false, false, ""},
        // An opener without the member: the error is logged and shown, the window stays.
        {Lacking, {"MC"}, {}, false, true, "USE1.MC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(int(c.opener)) + " " + c.result).toStdString());
        // The log and the message list are emptied for each case, so the counts below cover this
        // opening alone.
        exec("DELETE FROM TSysErrlog");
        messages->questions.clear();
        InputWhereOpenerStandIn recording;
        QWidget lacking;
        QObject *opener = c.opener == Recording ? &recording : c.opener == Lacking ? &lacking : nullptr;
        Frm_InputWhere *w = chooser();
        w->SetTableBackStr(ledger("USE1"), opener);
        EXPECT_EQ(w->BackForm(), opener);
        w->show();
        choose(w, c.chosen);
        ASSERT_TRUE(clickWidget(w->QvBut_Apply));
        // {""} means one call with an empty list, {} means no call. With "空" chosen the opener is
        // still called, although the window then stays open.
        EXPECT_EQ(recording.lists, c.handed);
        EXPECT_EQ(!w->isVisible(), c.closes);
        // Logged under the error's own description.
        const QStringList places = errorPlaces();
        EXPECT_EQ(places.size(), c.error ? 1 : 0);
        if (c.error && !places.isEmpty()) {
            EXPECT_TRUE(places[0].contains("support this property or method")) << places[0].toStdString();
        }
        EXPECT_EQ(messages->questions.size(), c.error ? 1 : 0);
        // Closes the window in the cases where Apply left it open, before the openers declared in
        // this pass are destroyed.
        w->reject();
        // What the last Apply built stays readable once the window is gone.
        EXPECT_EQ(w->ReturnWhere(), c.result);
        // The same value is read by property name, as code that knows the window only as a QObject
        // would get it.
        EXPECT_EQ(w->property("ReturnWhere").toString(), c.result);
    }
}

TEST_P(InputWhereTest, AnIdThatCannotBeReadIsToldAndAnApplyThenWritesNothing)
{
    // A null id, a number without a row, and a text that is no number but would match every row if
    // it were put into a WHERE clause as it stands. All three must end in the same way.
    for (const QString &id : {QString(), QStringLiteral("999999"), QStringLiteral("1 or 1=1")}) {
        SCOPED_TRACE(id.toStdString());
        exec("DELETE FROM TSysErrlog");
        messages->tips.clear();
        const qint32 rows = storedRows();
        Frm_InputWhere *w = chooser();
        EXPECT_FALSE(w->GetRemindByKEy(id));
        EXPECT_EQ(balloons(), QStringList{"2||读取配置意外"});
        EXPECT_EQ(w->ImgCom_Input[0]->count(), 0) << "the lists stay empty";
        w->show();
        ASSERT_TRUE(clickWidget(w->QvBut_Apply));
        EXPECT_TRUE(w->isVisible()) << "the empty list keeps the window open";
        EXPECT_EQ(storedRows(), rows) << "no row is added for a query that was never read";
        // Exactly one log entry, for the save that failed. The failed read is told by the balloon
        // alone.
        EXPECT_EQ(errorPlaces(), QStringList{"保存设置失败"});
        w->reject();
    }
}

TEST_P(InputWhereTest, APickShowsTheExampleOfItsField)
{
    insertRows(2);
    // This row has no MC, which yields the empty text among the name values, and its SL of 7
    // stands above the 1 and 2 of the inserted rows.
    exec("INSERT INTO USE1 (SL) VALUES (7)");
    Frm_InputWhere *w = chooser();
    EXPECT_EQ(w->Lab_Caption->text(), "字段名称");
    EXPECT_TRUE(w->Pic_Date->isHidden());
    EXPECT_TRUE(w->Pic_Field->isHidden());
    w->SetTableBackStr(ledger("USE1"), nullptr);
    w->show();
    // The empty entry shows nothing.
    pick(w, 0, "NK_NUll");
    EXPECT_TRUE(w->Pic_Date->isHidden());
    EXPECT_TRUE(w->Pic_Field->isHidden());

    pick(w, 2, "RQ");
    EXPECT_FALSE(w->Pic_Date->isHidden());
    EXPECT_TRUE(w->Pic_Field->isHidden());
    // The example panel is placed 50 twips above the picked list. The pixel position is turned
    // into twips, shifted and turned back.
    EXPECT_EQ(w->Pic_Date->y(), tw(twipsOf(w->ImgCom_Input[2]->y()) - 50));
    const QDate today = QDate::currentDate();
    QStringList years;
    // Five years either side of the current one, eleven in all: in 2024 the list would run from
    // 2019 to 2029.
    for (int year = today.year() - 5; year <= today.year() + 5; ++year)
        years << QString::number(year);
    EXPECT_EQ(texts(w->Cmb_Year), years);
    EXPECT_EQ(w->Cmb_Year->currentText(), QString::number(today.year()));
    EXPECT_EQ(texts(w->Cmb_Match), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(w->Cmb_Match->currentText(), QString::number(today.month()));
    pick(w, 4, "RQ");
    // A second date pick in the same opening moves the panel but must not append the years again,
    // which would make 22.
    EXPECT_EQ(w->Cmb_Year->count(), 11) << "filled once";
    EXPECT_EQ(w->Cmb_Match->count(), 12);
    EXPECT_EQ(w->Pic_Date->y(), tw(twipsOf(w->ImgCom_Input[4]->y()) - 50));

    pick(w, 1, "MC");
    EXPECT_TRUE(w->Pic_Date->isHidden());
    EXPECT_FALSE(w->Pic_Field->isHidden());
    EXPECT_EQ(w->Pic_Field->y(), tw(twipsOf(w->ImgCom_Input[1]->y()) - 50));
    EXPECT_EQ(w->Lab_Caption->text(), "名称");
    QStringList values = texts(w->CMBList);
    // Sorted because only the set of values matters here; the number field below is compared
    // unsorted, since there the order is what is tested.
    values.sort();
    EXPECT_EQ(values, QStringList({"", "名称1", "名称2"})) << "a Null value as the empty text";
    pick(w, 3, "SL");
    EXPECT_EQ(texts(w->CMBList), QStringList({"7", "2", "1"})) << "highest first";
    // The example is no part of the result.
    EXPECT_EQ(w->BuildInputList(), "USE1.MC,USE1.RQ,USE1.SL,USE1.RQ");
    // The next opening starts with an empty example.
    w->reject();
    w->SetTableBackStr(ledger("USE1"), nullptr);
    EXPECT_TRUE(w->Pic_Field->isHidden());
    // The years go with the window's closing, so "filled once" holds for one opening, not for the
    // life of the window.
    EXPECT_EQ(w->Cmb_Year->count(), 0);
}

TEST_P(InputWhereTest, ClosingKeepsNoResultAndTheUnloadLetsGoOfWhatTheEntryGave)
{
    InputWhereOpenerStandIn opener;
    Frm_InputWhere *w = chooser();
    w->SetTableBackStr(ledger("USE1"), &opener);
    w->show();
    choose(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_Apply));
    ASSERT_EQ(w->ReturnWhere(), "USE1.MC");
    // The next opening: an entry empties the result, "关闭" leaves it empty.
    const std::shared_ptr<RemindSub_Cls> query = queryWithInputs("USE1.SL");
    // The window is used again without being recreated. This entry binds a query where the last
    // one had an opener, and the opener must receive nothing more: its list still holds the single
    // "USE1.MC" at the end.
    w->GetRemindByKEy(query->RemindID);
    EXPECT_EQ(w->ReturnWhere(), "");
    EXPECT_EQ(w->BoundQuery()->RemindID, query->RemindID);
    w->show();
    choose(w, {"MC"});
    ASSERT_TRUE(clickWidget(w->QvBut_cancel));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->ReturnWhere(), "");
    EXPECT_EQ(opener.lists, QStringList{"USE1.MC"});
    // MC was chosen in list 0 before "关闭", yet the row keeps USE1.SL, because only Apply writes.
    EXPECT_EQ(storedQuery(query->RemindID)["SSelInput"], "USE1.SL");
    EXPECT_EQ(w->BoundQuery(), nullptr);
    EXPECT_EQ(w->BackForm(), nullptr);
    EXPECT_EQ(w->ConfigTable(), nullptr);
    EXPECT_EQ(w->ImgCom_Input[0]->count(), 0) << "shown without an entry, it offers nothing";
    // A table the catalogue does not hold offers the empty entry alone.
    w->SetInputFieldByKey("USE99", "USE99.A");
    EXPECT_EQ(texts(w->ImgCom_Input[0]), QStringList{"空"});
    EXPECT_EQ(selected(w), QStringList({"", "", "", "", "", ""}));
    w->reject();
}

TEST_P(InputWhereTest, Screenshot)
{
    // The rows give the SL pick below some values to show in its example.
    insertRows(3);
    Frm_InputWhere *w = chooser();
    w->SetTableBackStr(ledger("USE1"), nullptr);
    w->show();
    choose(w, {"MC"});
    pick(w, 1, "SL");
    screenshot(w, "Frm_InputWhere");
    EXPECT_FALSE(w->Pic_Field->isHidden());
    EXPECT_EQ(w->BuildInputList(), "USE1.MC,USE1.SL");
    w->reject();
}

// The TEST_P bodies run only through an instantiation like this one. The moc include after it is
// needed because a class with Q_OBJECT is declared in this source file.
KORVANE_INSTANTIATE_ON_ENGINES(InputWhereTest);

#include "InputWhereTest.moc"
