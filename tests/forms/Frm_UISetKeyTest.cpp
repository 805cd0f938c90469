// The form keyword window on both engines, through its named controls: the ledger, field and value
// lists, keyword boxes made and reused, duplicates, saving into the listed form and matching at once.

#include "forms/FormsWindows.h"
#include "support/WidgetEvents.h"
#include "forms/Frm_UISetKey.h"
#include "forms/UIGrids_Cls.h"

#include "base/Globals.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Two forms with stored keyword lists and one small ledger are set up in the database, and the
// keyword window is then worked through clicks, typing and Tab. Keywords travel from the ledger's
// values or the keyboard into a row of edit boxes, and from there by the save button into
// UISeceltKey of the chosen form. A form has to be chosen before its keywords can be saved. Tests
// check the boxes with boxes(), the database with stored() and the form list in memory with
// matched(). Steps within a test build on each other, so their order matters.
class UISetKeyTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        buildsysTable_Cls &build = *gDBBase->BuildTable;
        // The braces run all three builders from left to right before the first result is checked.
        for (bool built : {build.BuildTable_UIMode(), build.Update_TSysUIMode(), build.Updata_UIMode()})
            ASSERT_TRUE(built);
        // MC holds m twice, n once and one Null, so a list of its different values has three
        // entries.
        exec("CREATE TABLE KH (ID_XH Integer, MC VarWChar(50))");
        exec("INSERT INTO KH (ID_XH, MC) VALUES (1, 'm')");
        exec("INSERT INTO KH (ID_XH, MC) VALUES (2, 'n')");
        exec("INSERT INTO KH (ID_XH, MC) VALUES (3, NULL)");
        exec("INSERT INTO KH (ID_XH, MC) VALUES (4, 'm')");
        // Each text is cut at its first ", ": the name goes to %1 and the rest, such as 'G1',
        // 'A,,B', fills both remaining columns. The keyword list has no blank after its commas and
        // is not cut.
        for (const char *row : {"'入库单', 'G1', 'A,,B'", "'出库单', 'G2', NULL"})
            exec(QStringLiteral("INSERT INTO TSysUIMode (UIM_Name, UIM_Type, UIM_Tag, UISeceltKey) VALUES (%1, 1, %2)")
                     .arg(QString::fromUtf8(row).section(", ", 0, 0),
                          QString::fromUtf8(row).section(", ", 1)));
        // The table list is replaced as a whole, so 客户 is the only ledger the window can offer.
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->UserTable->AddItem(newKeyAndNameLedger("KH", "客户"));
        // A form list left in memory by an earlier test would describe that test's database.
        gUIGrids.reset();
        messages = std::make_unique<TestMessageHandler>();
        MessageBoxService::clear();
        // Opened by its name, as the program registers it.
        formwindows::RegisterWindows();
        window.reset(qobject_cast<Frm_UISetKey *>(WindowRegistry::Create(QStringLiteral("Frm_UISetKey"))));
        // The cast gives null when the created object is not this window, so the test stops here
        // before using it.
        ASSERT_TRUE(window);
        window->show();
    }

    // The window goes before the message handler and the form list, which it may still use while
    // closing.
    void TearDown() override
    {
        window.reset();
        messages.reset();
        gUIGrids.reset();
        MessageBoxService::clear();
        QueryTablesTest::TearDown();
    }

    static void pick(QComboBox *combo, const QString &text)
    {
        // A missing entry is reported with its text here; otherwise it would surface later as a
        // puzzling difference in the boxes.
        ASSERT_GE(combo->findText(text), 0) << text.toStdString();
        chooseComboText(combo, text);
    }

    void chooseForm(int row)
    {
        QTreeWidgetItem *form = window->TVUIList->topLevelItem(0)->child(row);
        // A child of a collapsed node has no place on the screen that could be clicked.
        form->parent()->setExpanded(true);
        clickItem(window->TVUIList, window->TVUIList->indexFromItem(form));
    }

    // The texts of the visible keyword boxes, in order.
    QStringList boxes()
    {
        // Boxes no longer needed stay in FlatEditUiSetKey but hidden, so the size of that list
        // says nothing about the number of keywords.
        QStringList texts;
        for (QLineEdit *box : window->FlatEditUiSetKey) {
            if (!box->isHidden())
                texts << box->text();
        }
        return texts;
    }

    void leave(int index)
    {
        // Tab takes the focus on to the next control.
        QLineEdit *box = window->FlatEditUiSetKey.at(index);
        // A box that was just typed into may have the focus already; the click is only for one
        // that has not.
        if (!box->hasFocus())
            clickWidget(box);
        pressKey(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus()) << "Tab did not leave box " << index;
    }

    QString stored(const QString &guid)
    {
        // Null and an empty text both come back as an empty string.
        return scalar("SELECT UISeceltKey FROM TSysUIMode WHERE UIM_Tag = '" + guid + "'").toString();
    }

    // The list in memory is asked, not the table, so a hit right after saving shows that the save
    // updated that list too.
    QStringList matched(const QString &key)
    {
        QStringList names;
        for (const auto &form : *gUIGrids->GetUIGridsBySelKey(key))
            names << form->Name_();
        return names;
    }

    std::unique_ptr<TestMessageHandler> messages;
    std::unique_ptr<Frm_UISetKey> window;
};

TEST_P(UISetKeyTest, ValuesOfALedgerFieldBecomeKeywords)
{
    QTreeWidgetItem *root = window->TVUIList->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "表单列表");
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), "UIListTopKey");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), "出库单");
    EXPECT_EQ(root->child(1)->data(0, Qt::UserRole + 1).toString(), "G2");
    // The prompt and the one ledger.
    ASSERT_EQ(window->ComboTable->count(), 2);
    EXPECT_EQ(window->ComboTable->currentText(), "请选择台帐");
    EXPECT_TRUE(window->ComboFields->isHidden());

    pick(window->ComboTable, "客户");
    EXPECT_FALSE(window->ComboFields->isHidden());
    EXPECT_EQ(window->ComboFields->itemText(0), "请选择字段");
    pick(window->ComboFields, "名称");
    EXPECT_FALSE(window->ComboFieldValue->isHidden());
    QStringList values;
    for (int i = 0; i < window->ComboFieldValue->count(); ++i)
        values << window->ComboFieldValue->itemText(i);
    // The prompt, n, m and the Null value; the second m adds no entry.
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values.first(), "请选择字段值");
    EXPECT_EQ(values.indexOf("n") + 1, values.indexOf("m")); // largest first
    EXPECT_TRUE(values.contains("")); // the Null value

    // A stored list with an empty entry: three boxes, the middle one empty.
    chooseForm(0);
    EXPECT_EQ(boxes(), QStringList({"A", "", "B"}));

    // A picked value goes into the last box if that is empty, otherwise into a new box below it.
    // The empty box in the middle is never filled: m becomes the fourth box, and n later takes the
    // fifth, which 增加 had made.
    const struct
    {
        const char *what;
        const char *value;
        bool button;
        QStringList after;
        const char *notice;
    } steps[] = {
        {"a value below the last box", "m", false, {"A", "", "B", "m"}, nullptr},
        {"a value a box holds", "m", false, {"A", "", "B", "m"}, "改关键字已经存在，请选择其他关键字名称！"},
        {"the Null value", "", false, {"A", "", "B", "m"}, nullptr},
        {"the prompt", "请选择字段值", false, {"A", "", "B", "m"}, nullptr},
        {"增加", nullptr, true, {"A", "", "B", "m", ""}, nullptr},
        {"增加 on the empty box", nullptr, true, {"A", "", "B", "m", ""},
         "当前输入框名称没有任何文字，请先输入当前关键字名称"},
        {"a value into the empty last box", "n", false, {"A", "", "B", "m", "n"}, nullptr},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        // Notices pile up in the handler, so they are dropped to let each step see only its own.
        messages->notices.clear();
        if (s.button)
            clickWidget(window->PushButAddText);
        else
            pick(window->ComboFieldValue, QString::fromUtf8(s.value));
        EXPECT_EQ(boxes(), s.after);
        EXPECT_EQ(messages->noticeLines(),
                  s.notice ? QStringList{"2|" + QString::fromUtf8(s.notice)} : QStringList());
    }
    const QLineEdit *last = window->FlatEditUiSetKey.at(4);
    EXPECT_EQ(last->objectName(), "FlatEditUiSetKey_4");
    // QRect::bottom() is the last row inside the box, hence the 1 before the gap of 105 twips.
    EXPECT_EQ(window->ComboFieldValue->y(), last->geometry().bottom() + 1 + tw(105));

    // Saved without the empty entry into the listed form: matched without reading again.
    clickWidget(window->PushButSave);
    // The boxes read A, empty, B, m, n; the empty one leaves no double comma behind.
    EXPECT_EQ(stored("G1"), "A,B,m,n");
    EXPECT_EQ(matched("m"), QStringList{"入库单"});

    // Another form: its (empty) list replaces the boxes; hidden boxes are reused later.
    chooseForm(1);
    EXPECT_EQ(boxes(), QStringList({""}));
    // The only visible box is empty, so n goes into it and no box is added.
    pick(window->ComboFieldValue, "n");
    clickWidget(window->PushButAddText);
    EXPECT_EQ(boxes(), QStringList({"n", ""}));
    // Still the five boxes made for the first form: the second visible one is a hidden box shown
    // again.
    EXPECT_EQ(window->FlatEditUiSetKey.size(), 5);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    window->TVUIList->setCurrentItem(window->TVUIList->topLevelItem(0)->child(1));
    pick(window->ComboTable, "客户");
    pick(window->ComboFields, "名称");
    typeInto(window->FlatEditUiSetKey.at(1), "VIP*");
    // The last visible box holds VIP*, so m opens a third one.
    pick(window->ComboFieldValue, "m");
    EXPECT_EQ(boxes(), QStringList({"n", "VIP*", "m"}));
    window->ComboFieldValue->showPopup();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/Frm_UISetKey.png")));
    window->ComboFieldValue->hidePopup();
}

TEST_P(UISetKeyTest, DuplicatesAreNumberedAndAnEmptyFirstBoxAsksBeforeClearing)
{
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // No form has been chosen yet, so the save ends in a message. Its answer must be waiting
    // before the click.
    clickWidget(window->PushButSave);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "你还没有选择表单，请在右边的列表中选择表单！");

    chooseForm(0);
    // The requests add up, so they are cleared for the counts below to start at zero.
    MessageBoxService::clear();
    typeInto(window->FlatEditUiSetKey.at(1), "A");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    leave(1);
    typeInto(window->FlatEditUiSetKey.at(0), "B");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    leave(0);
    // The boxes began as A, empty, B. Typing A into box 1 made it A1 and typing B into box 0 made
    // it B2: the box being left is renamed, while the one that had the keyword first keeps it.
    EXPECT_EQ(boxes(), QStringList({"B2", "A1", "B"}));
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "已经存在相同的关键字，请输入其他关键字名称！");
    leave(2); // no duplicate now
    EXPECT_EQ(MessageBoxService::requests().size(), 2);

    // Box 0 emptied: the question, whatever the other boxes hold.
    MessageBoxService::clear();
    typeInto(window->FlatEditUiSetKey.at(0), QString());
    // An empty first box makes the whole result empty, although A1 and B still stand in the
    // others.
    EXPECT_EQ(window->GetUIKeys(), "");
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    clickWidget(window->PushButSave);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "目前还没有任何关联关键字，是否清空表单关联关键字？");
    EXPECT_EQ(MessageBoxService::requests().first().style, 1);
    // Cancel leaves the stored list as it was, including its empty entry.
    EXPECT_EQ(stored("G1"), "A,,B");
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(window->PushButSave);
    EXPECT_EQ(stored("G1"), "");
    // Clearing also reaches the list in memory, where B no longer finds the form.
    EXPECT_TRUE(matched("B").isEmpty());

    // A keyword with ",": stored as typed, read back as two.
    chooseForm(0);
    EXPECT_EQ(boxes(), QStringList({""}));
    typeInto(window->FlatEditUiSetKey.at(0), "x,y");
    clickWidget(window->PushButSave);
    EXPECT_EQ(stored("G1"), "x,y");
    EXPECT_EQ(matched("y"), QStringList{"入库单"});
    // Choosing another form and coming back loads the stored text into the boxes again; until then
    // box 0 would still show "x,y" as one keyword.
    chooseForm(1);
    chooseForm(0);
    EXPECT_EQ(boxes(), QStringList({"x", "y"}));
}

// The tests above are run once for each engine this supplies.
KORVANE_INSTANTIATE_ON_ENGINES(UISetKeyTest);

} // namespace
