// The child record list inside a record window's tab and a record entry window's page: what it loads for
// the opener's record, its bar by the user's rights and the relation's side, adding, deleting and saving
// with the values of new records, and the files of its picture cells; on both engines.

#include "RelatedListFixture.h"

#include "records/related/Frm_EditGridList.h"

#include "core/CallByName.h"
#include "db/DefuleValue_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/DB_TableData.h"
#include "records/entry/Frm_EditRecord.h"
#include "widgets/WindowRegistry.h"
#include "widgets/SharedPictures.h"

#include <QCoreApplication>
#include <QDate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Opens the child list in either of its two homes, a record window's tab or an entry window's
// page, and works it by clicks as a user would. The helpers address columns by field and rows by
// name, so the tests do not depend on the order on the sheet.
class EditGridListTest : public RelatedListFixture
{
protected:
    void TearDown() override
    {
        // The entry windows must be gone before the base takes down what they were opened on.
        m_entries.clear();
        RelatedListFixture::TearDown();
    }

    // A record window on JZ, shown, standing on the row (0: none clicked), with its sub-views shown by
    // its "显示相关信息" button.
    Frm_Grid *recordWindow(int row = 1, bool readOnly = false)
    {
        Frm_Grid *window = openLedger("JZ", readOnly);
        window->resize(1000, 700);
        window->show();
        // The window's timer is ticked by hand, so the test need not wait for it before clicking a
        // row.
        FrmGridTestAccess::timerTick(window);
        if (row > 0)
            clickRow(window, row);
        // Found by its tool tip, not by its index, so the button may move within the bar.
        QvButton *related = nullptr;
        for (QvButton *button : window->QvBut_Option) {
            if (button->toolTip() == "显示相关信息")
                related = button;
        }
        EXPECT_TRUE(clickWidget(related));
        // Delivers what the click has posted before the window is handed to the test.
        QCoreApplication::processEvents();
        return window;
    }

    // The list of the tab that shows the table, made the shown page (which loads it).
    static Frm_EditGridList *listOf(QTabWidget *tabs, const QString &table)
    {
        // Pages that are not child lists drop out at the cast; the Tag property holds the name of
        // the table a list shows. With no match the test is marked as failed and null comes back,
        // so callers assert the result before using it.
        for (int i = 0; i < tabs->count(); ++i) {
            auto *list = qobject_cast<Frm_EditGridList *>(tabs->widget(i));
            if (list && list->property("Tag").toString() == table) {
                // A page that is already current is not clicked again, since a click on the tab
                // can load the list a second time.
                if (tabs->currentIndex() != i)
                    clickTab(tabs, i);
                QCoreApplication::processEvents();
                return list;
            }
        }
        ADD_FAILURE() << "no list of " << table.toStdString();
        return nullptr;
    }

    Frm_EditRecord *entryWindow()
    {
        std::shared_ptr<FunForm_cls> config = ledgerConfig();
        // The fixture owns the window until TearDown. The raw pointer handed out stays valid when
        // more windows are added, because the vector then moves only the owning pointers.
        m_entries.push_back(std::make_unique<Frm_EditRecord>());
        Frm_EditRecord *window = m_entries.back().get();
        window->SetTable(config, 6);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // Sheet columns count from 1 and field names are compared without regard to case. If no column
    // matches, the failure is recorded and the test goes on with column 1.
    static int colOf(Frm_EditGridList *list, const QString &field)
    {
        const spread::SheetModel &sheet = *list->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << "no column bound to " << field.toStdString();
        return 1;
    }
    static QStringList shownNames(Frm_EditGridList *list)
    {
        const spread::SheetModel &sheet = *list->fpSpd_Grid->sheet();
        QStringList names;
        // Checked first, so that a list that was not loaded is told apart from one loaded without
        // records; both would give no names.
        if (!list->fpSpd_Grid->dataSource()) {
            ADD_FAILURE() << "the list shows no records";
            return names;
        }
        // Row 0 holds the headings, so the records start at row 1.
        const int name = colOf(list, "MC");
        for (int row = 1; row <= sheet.maxRows(); ++row)
            names << sheet.text(name, row);
        return names;
    }
    // Turns the zero-based place in the name list into a sheet row: the second name has index 1
    // and row 2. A missing name gives index -1, which is recorded as a failure and returns row 0,
    // the heading.
    static int rowOf(Frm_EditGridList *list, const QString &name)
    {
        const int at = int(shownNames(list).indexOf(name));
        EXPECT_GE(at, 0) << name.toStdString();
        return at + 1;
    }
    // Buttons are found by command number: 50 adds, 51 saves, 52 deletes, 53 reloads and 121 opens
    // the values of new records. The assertion ends only this helper; the calling test goes on
    // after the failure.
    static void press(Frm_EditGridList *list, int command)
    {
        QvButton *button = barButton(list->QvBut_Option, command);
        ASSERT_TRUE(button) << command;
        clickWidget(button);
    }
    // The user clicks the file cell of the row, right-clicks it for the file panel and imports the
    // file there.
    void importOnRow(Frm_EditGridList *list, int row, const QString &path)
    {
        // The panel comes first, because its import button works for the cell it was opened on.
        // The path is set up before the click that brings up the file dialog.
        openFilePanel(list, row);
        answerDialog(path);
        clickWidget(list->QvBut_PFile);
    }
    // A click on the file cell of the row makes it the active cell; a right click opens its panel.
    static void openFilePanel(Frm_EditGridList *list, int row)
    {
        const int file = colOf(list, "WJ");
        // A panel still open lies over the cells below its own: a click on the grid hides it.
        if (!list->Pic_OPt->isHidden())
            clickCell(list->fpSpd_Grid, colOf(list, "MC"), row);
        clickCell(list->fpSpd_Grid, file, row);
        clickCell(list->fpSpd_Grid, file, row, Qt::RightButton);
    }
    // The new-record values of JZ's record window for FJ.
    void storeSettings(Frm_Grid *window, const QString &text)
    {
        // The old row is deleted first, so storing twice leaves a single row for the key. The key
        // is the window's own KeyStr followed by JZFJ, the parent and child tables. Tests store
        // the text before they bring up the list's page.
        conn->ExecuteBound("DELETE FROM TSysSetting WHERE SETKEy = ?1", {window->FormConfig()->KeyStr + "JZFJ"});
        conn->ExecuteBound("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES (?1, ?2)",
                           {window->FormConfig()->KeyStr + "JZFJ", text});
    }
    int storedFileRows() { return scalar("SELECT Count(*) FROM TSysFiles").toInt(); }

private:
    std::vector<std::unique_ptr<Frm_EditRecord>> m_entries;
};

TEST_P(EditGridListTest, ARecordWindowTabListsTheChildrenOfItsCurrentRecord)
{
    // The third record hangs on another parent and must stay out of the list until that parent's
    // row is clicked.
    addAttachment("附一", key, QByteArray(100, 'a'));
    addAttachment("附二", key, QByteArray(99, 'b'));
    addAttachment("附三", otherKey);
    Frm_Grid *window = recordWindow();
    Frm_EditGridList *list = listOf(window->TabControl, "FJ");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->fpSpd_Grid->dataSource()) << tipTexts().join('|').toStdString();
    EXPECT_EQ(list->fpSpd_Grid->parentWidget(), list);
    EXPECT_EQ(shownNames(list), (QStringList{"附一", "附二"}));
    const spread::SheetModel &sheet = *list->fpSpd_Grid->sheet();
    EXPECT_TRUE(sheet.isColHidden(colOf(list, "YC")));
    EXPECT_EQ(sheet.text(colOf(list, "MC"), 0), "名称");
    EXPECT_EQ(sheet.text(colOf(list, "WJ"), 0), "文件");
    const int file = colOf(list, "WJ");
    EXPECT_EQ(sheet.cellType(file, 1), spread::CellType::Picture);
    // 100 bytes are a stored file's reference; 99 are not.
    EXPECT_EQ(sheet.picture(file, 1).cacheKey(), gFileStoredPicture().cacheKey());
    EXPECT_TRUE(sheet.picture(file, 2).isNull());
    EXPECT_EQ(barTips(list->QvBut_Option), (QStringList{"刷新", "保存", "增加", "删除"}));
    EXPECT_TRUE(list->Pic_OPt->isHidden());

    // Another record of the window: the shown list follows it.
    clickRow(window, 2);
    // Read through the same list pointer: the click on the other row reloads this list and does
    // not replace it.
    EXPECT_EQ(shownNames(list), QStringList{"附三"});
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join('|').toStdString();
}

TEST_P(EditGridListTest, AnEmptyLinkValueLoadsNothing)
{
    // Without a link value there is no parent record in CK to look for, so the list must stay
    // without a data source.
    exec("UPDATE JZ SET CK = NULL");
    Frm_Grid *window = recordWindow();
    Frm_EditGridList *list = listOf(window->TabControl, "CK");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->fpSpd_Grid->dataSource());
    // The tab's click loads the list again: the tip may come once more.
    QStringList tips = tipTexts();
    tips.removeDuplicates();
    EXPECT_EQ(tips, QStringList{"请确认有效的 关联  值"});
    // Cleared so that the next three tips can be counted exactly: one from the direct GetData
    // call, then the same one again from the reload button, followed by that command's own
    // message.
    messages->tips.clear();
    list->GetData();
    press(list, 53);
    EXPECT_EQ(tipTexts(), (QStringList{"请确认有效的 关联  值", "请确认有效的 关联  值", "数据操作有误！请更正。"}));
    EXPECT_FALSE(list->fpSpd_Grid->dataSource());

    // Adding without records is an error of the command: logged, shown, and the list stays as it was.
    // The parent side offers no adding; a child list of a window without records does.
    exec("DELETE FROM JZ");
    // With JZ empty there is no row to click, hence row 0.
    list = listOf(recordWindow(0)->TabControl, "FJ");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->fpSpd_Grid->dataSource());
    press(list, 50);
    // The log holds exactly one entry, and it names the click handler, so the error was caught
    // there and did not travel further.
    EXPECT_EQ(column("SELECT ErrPos FROM TSysErrlog"), QStringList{"in[Frm_EditGridList:QvBut_Option_Click]"});
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_EQ(messages->questions.at(0).style, 48);
    EXPECT_FALSE(list->fpSpd_Grid->dataSource());
}

TEST_P(EditGridListTest, TheBarFollowsTheRightsTheOpenerAndTheRelationsSide)
{
    addAttachment("附一", key);
    exec("INSERT INTO CK (MC) VALUES ('一号库')");
    // The subquery stands for a single value, so CK must hold just one row here.
    exec("UPDATE JZ SET CK = (SELECT ID_XH FROM CK)");
    // The tips say which buttons the bar has, the three flags which of them work. A low level
    // keeps the delete and add buttons but disables them, while a read-only opener has no save,
    // add or delete button.
    const struct
    {
        const char *name;
        const char *user;
        // One bit for each level, 1 shifted left by the level minus one: level 3 gives 4 and level
        // 4 gives 8. The super user gets everything with a mask of 0.
        qint32 mask;
        bool readOnly;
        bool entry; // the entry window's page
        const char *table;
        QStringList tips;
        // These follow the rights alone. For the parent side add is true, and the check in the
        // loop combines it with the side: true and not parent side gives false.
        bool save, add, remove;
    } cases[] = {
        {"level 2", "tester", 2, false, false, "FJ", {"刷新", "保存", "增加", "删除"}, true, false, false},
        {"level 3", "tester", 4, false, false, "FJ", {"刷新", "保存", "增加", "删除"}, true, false, true},
        {"level 4", "tester", 8, false, false, "FJ", {"刷新", "保存", "增加", "删除"}, true, true, true},
        {"super user", "Admin", 0, false, false, "FJ", {"刷新", "保存", "增加", "删除", "设置增加"}, true, true, true},
        {"super user, no function", "Admin", 0, false, true, "FJ", {"刷新", "保存", "增加", "删除"}, true, true, true},
        {"read-only opener", "Admin", 0, true, false, "FJ", {"刷新", "设置增加"}, false, false, false},
        {"parent side", "tester", 8, false, false, "CK", {"刷新", "保存", "增加", "删除"}, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Before the window is opened, so that its bar is made under this user's rights.
        signInAs(c.user, c.mask);
        Frm_EditGridList *list = nullptr;
        if (c.entry)
            list = listOf(entryWindow()->TabControl, c.table);
        else
            list = listOf(recordWindow(1, c.readOnly)->TabControl, c.table);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->fpSpd_Grid->dataSource());
        EXPECT_EQ(barTips(list->QvBut_Option), c.tips);
        // A missing button counts as not enabled, which lets the read-only case share the same
        // checks as the others.
        const auto enabled = [&](int command) {
            QvButton *button = barButton(list->QvBut_Option, command);
            return button && button->isEnabled() && !button->isHidden();
        };
        EXPECT_TRUE(enabled(53));
        EXPECT_EQ(enabled(51), c.save);
        EXPECT_EQ(enabled(52), c.remove);
        const bool parentSide = QString(c.table) == "CK";
        EXPECT_EQ(enabled(50), c.add && !parentSide);
        // Entry 0 is left out, and the spacing check starts at 2 because it needs a checked button
        // before it.
        for (qsizetype i = 1; i < list->QvBut_Option.size(); ++i) {
            QvButton *button = list->QvBut_Option.at(i);
            EXPECT_TRUE(button->Caption().isEmpty());
            EXPECT_FALSE(button->PictureNormal().isNull());
            if (i > 1) {
                // The hidden add button of the parent side keeps its place.
                const QvButton *before = list->QvBut_Option.at(i - 1);
                // A button starts 0 to 2 pixels after the end of the one before: with that one at
                // x 10 and 20 wide, from 30 to 32.
                EXPECT_GE(button->x(), before->x() + before->width());
                EXPECT_LE(button->x(), before->x() + before->width() + 2);
            }
        }
        if (parentSide) {
            EXPECT_TRUE(barButton(list->QvBut_Option, 50)->isHidden());
        }
    }
}

TEST_P(EditGridListTest, AddedRecordsTakeTheSettingsAndStayLinkedToTheirParent)
{
    // Settings are pairs of target and source, split by semicolons. In the second case MC takes
    // the typed text 新一 and YC takes the parent's MC, which is 甲. The link is the parent's key
    // unless a pair sets P_ID itself, as the last case does with 77.
    const struct
    {
        const char *name;
        const char *settings;
        QString mc, yc, link;
    } cases[] = {
        {"no settings", "", "", "", key},
        {"typed text and a parent field", "MC=输入.....新一;YC=MC", "新一", "甲", key},
        {"a source naming no parent field", "MC=输入.....新二;YC=NOFIELD", "新二", "", key},
        {"a system value", "MC=输入.....新三;YC=系统.....[当天]", "新三", QDate::currentDate().toString("yyyy-MM-dd"), key},
        {"the link set by the settings", "MC=输入.....新四;P_ID=输入.....77", "新四", "", "77"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the first record read back below is the one this case
        // added.
        exec("DELETE FROM FJ");
        Frm_Grid *window = recordWindow();
        storeSettings(window, c.settings);
        Frm_EditGridList *list = listOf(window->TabControl, "FJ");
        ASSERT_TRUE(list);
        press(list, 50);
        // The new row is on the sheet before the save; the values are then read from the database,
        // not from the sheet.
        EXPECT_EQ(list->fpSpd_Grid->sheet()->maxRows(), 1);
        press(list, 51);
        ado::RecordsetPtr rs = open("SELECT MC, YC, P_ID FROM FJ", ado::adLockReadOnly);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Field(0).Value().toString(), c.mc);
        EXPECT_EQ(rs->Field(1).Value().toString(), c.yc);
        EXPECT_EQ(rs->Field(2).Value().toString(), c.link);
    }
}

TEST_P(EditGridListTest, AnObjectPairCopiesTheParentsFileIntoTheNewRecordAtTheSave)
{
    // Stored files carry their extension after the content, so these are 300 bytes of content and
    // then png.
    const QByteArray picture = QByteArray(300, 'p') + QByteArray("png");
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("JZTP" + key, picture, false));
    // The parent's field holds a reference made from the file's key, not the bytes themselves.
    conn->ExecuteBound("UPDATE JZ SET TP = ?1 WHERE ID_XH = " + key, {PublicFunction_Bas::KeyToLargeValueRef("JZTP" + key)});
    Frm_Grid *window = recordWindow();
    storeSettings(window, "MC=输入.....新;WJ=TP");
    Frm_EditGridList *list = listOf(window->TabControl, "FJ");
    ASSERT_TRUE(list);
    press(list, 50);
    EXPECT_TRUE(list->filesPending());
    const int file = colOf(list, "WJ");
    // Adding only marks the cell with the parent field to copy from. The save does the copying and
    // then clears the mark, which is why the tag is empty afterwards.
    EXPECT_EQ(list->fpSpd_Grid->sheet()->tag(file, 1), "ObjectField=TP");
    press(list, 51);
    EXPECT_EQ(storedFile("新"), picture);
    EXPECT_EQ(list->fpSpd_Grid->sheet()->tag(file, 1), QString());
    EXPECT_EQ(userLog, QStringList{"修改【附件】数据。|1"});
}

// The values dialog: records what it was given and closes once shown.
class RalaValueStandIn : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    // Static, because the list creates the dialog itself and the test has no instance to ask. It
    // outlives each dialog, so a test clears it first.
    static inline QStringList given;

    Q_INVOKABLE void InsertObject(const QVariant &settings, const QVariant &parent, const QVariant &child,
                                  const QString &keyPart, bool fullName)
    {
        // A variant holding another type yields a null pointer, which is recorded as a dash and
        // shows up in the comparison.
        const auto values = settings.value<std::shared_ptr<DefuleValue_Cls>>();
        const auto parentTable = parent.value<std::shared_ptr<TTable_Cls>>();
        const auto childTable = child.value<std::shared_ptr<TTable_Cls>>();
        // Assigned, not appended, so a new call starts the record afresh. The modality is added
        // when the dialog is shown, which makes six entries if InsertObject came first.
        given = QStringList{values ? values->KeyStr : "-", parentTable ? parentTable->TableName_str : "-",
                            childTable ? childTable->TableName_str : "-", keyPart, fullName ? "1" : "0"};
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        given << (isModal() ? "modal" : "modeless");
        // The zero timer fires once the event loop runs, after the show event is finished, so a
        // modal call returns without a user.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

TEST_P(EditGridListTest, TheSuperUserSetsTheValuesOfNewRecords)
{
    signInAs("Admin", 0);
    RalaValueStandIn::given.clear();
    WindowRegistry::Register("Frm_RalaValue", [](QWidget *parent) { return new RalaValueStandIn(parent); });
    Frm_Grid *window = recordWindow();
    Frm_EditGridList *list = listOf(window->TabControl, "FJ");
    ASSERT_TRUE(list);
    press(list, 121);
    EXPECT_EQ(RalaValueStandIn::given,
              (QStringList{window->FormConfig()->KeyStr + "JZFJ", "JZ", "FJ", "", "0", "modal"}));
    EXPECT_TRUE(list->newRecordSettings());
}

TEST_P(EditGridListTest, TheEntryWindowsPageAddsRecordsWithTheKeyValue)
{
    addAttachment("附一", key);
    Frm_EditRecord *window = entryWindow();
    Frm_EditGridList *list = listOf(window->TabControl, "FJ");
    ASSERT_TRUE(list);
    EXPECT_EQ(shownNames(list), QStringList{"附一"});
    press(list, 50);
    // typeIntoCell counts rows and columns from 0, unlike the sheet: row 1 is the second row, the
    // one just added, and the column is one less than colOf gives.
    typeIntoCell(list->fpSpd_Grid, 1, colOf(list, "MC") - 1, "附二");
    press(list, 51);
    // The link was not typed in; finding the new record under the key shows that the list filled
    // it in.
    EXPECT_EQ(attachmentsOf(key), (QStringList{"附一", "附二"}));
    EXPECT_EQ(userLog, QStringList{"修改【附件】数据。|1"});
}

TEST_P(EditGridListTest, ADeletedRecordLeavesTheDatabaseAtTheSave)
{
    for (const char *name : {"附一", "附二", "附三"})
        addAttachment(name, key);
    Frm_EditGridList *list = listOf(recordWindow()->TabControl, "FJ");
    ASSERT_TRUE(list);
    // The click makes this record the current one, which is the one the delete command takes.
    clickCell(list->fpSpd_Grid, colOf(list, "MC"), rowOf(list, "附二"));
    press(list, 52);
    EXPECT_EQ(shownNames(list), (QStringList{"附一", "附三"}));
    // Still three in the database: the delete has only changed the list so far.
    EXPECT_EQ(attachmentsOf(key).size(), 3);
    press(list, 51);
    EXPECT_EQ(attachmentsOf(key), (QStringList{"附一", "附三"}));
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join('|').toStdString();
}

TEST_P(EditGridListTest, ImportedFilesLandInTheRecordsOfTheirOwnRows)
{
    for (const char *name : {"附一", "附二", "附三"})
        addAttachment(name, key);
    Frm_EditGridList *list = listOf(recordWindow()->TabControl, "FJ");
    ASSERT_TRUE(list);
    // The limit is 10 * 1024 * 1024 = 10485760 bytes. A file of that size is refused, one byte
    // less is accepted.
    const QString largest = sparseFile("largest.bin", 10485759);
    const QString tooLarge = sparseFile("toolarge.bin", 10485760);
    const QString small = makeFile("small.txt", QByteArray(120, '1'));

    // Queued before the import, since the message box comes up during the click.
    MessageBoxService::queueAnswer(1);
    importOnRow(list, rowOf(list, "附三"), tooLarge);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().value(0).prompt, "文件不能大于10M!");
    EXPECT_EQ(MessageBoxService::requests().value(0).style, 64);
    // The refused file leaves no mark on its cell, so the save below has nothing of it to store.
    EXPECT_EQ(list->fpSpd_Grid->sheet()->tag(colOf(list, "WJ"), rowOf(list, "附三")), QString());
    importOnRow(list, rowOf(list, "附一"), small);
    importOnRow(list, rowOf(list, "附三"), largest);
    // The current record is another row's.
    clickCell(list->fpSpd_Grid, colOf(list, "MC"), rowOf(list, "附二"));
    press(list, 51);

    QByteArray smallStored;
    ASSERT_TRUE(PublicFunction_Bas::ReadFileBytesWithExt(small, smallStored));
    EXPECT_EQ(storedFile("附一"), smallStored);
    EXPECT_EQ(storedFile("附二"), QByteArray());
    // The small file's stored size less its 120 bytes is what the extension adds. It is the same
    // for the large file, as txt and bin are equally long.
    EXPECT_EQ(storedFile("附三").size(), 10485759 + (smallStored.size() - 120));
    EXPECT_FALSE(list->filesPending());
    EXPECT_EQ(list->fpSpd_Grid->sheet()->tag(colOf(list, "WJ"), rowOf(list, "附一")), QString());
    // One entry in the user's log for the save, files or not.
    EXPECT_EQ(userLog, QStringList{"修改【附件】数据。|1"});
    // Nothing is pending this time, yet the save is logged again.
    press(list, 51);
    EXPECT_EQ(userLog.size(), 2);

    // After a reload both rows show the stored-file picture.
    press(list, 53);
    const spread::SheetModel &sheet = *list->fpSpd_Grid->sheet();
    EXPECT_EQ(sheet.picture(colOf(list, "WJ"), rowOf(list, "附一")).cacheKey(), gFileStoredPicture().cacheKey());
    EXPECT_EQ(sheet.picture(colOf(list, "WJ"), rowOf(list, "附三")).cacheKey(), gFileStoredPicture().cacheKey());
}

TEST_P(EditGridListTest, ClearingAStoredFileLeavesNoFileToView)
{
    addAttachment("附一", key);
    Frm_EditGridList *list = listOf(recordWindow()->TabControl, "FJ");
    ASSERT_TRUE(list);
    // Import, save and reload, so that the cell starts from a stored file and not from a pending
    // one.
    importOnRow(list, 1, makeFile("a.txt", QByteArray(200, 'x')));
    press(list, 51);
    press(list, 53);
    const int file = colOf(list, "WJ");
    ASSERT_FALSE(list->fpSpd_Grid->sheet()->picture(file, 1).isNull());

    openFilePanel(list, 1);
    EXPECT_FALSE(list->Pic_OPt->isHidden());
    {
        // The stored file opens for viewing.
        OpenedFiles opened;
        clickWidget(list->QvBut_lFile);
        ASSERT_EQ(opened.files.size(), 1);
        EXPECT_TRUE(opened.files.at(0).endsWith(".txt"));
    }
    clickWidget(list->QvBut_CFile);
    // Clearing only marks the cell; the stored file stays until the save.
    EXPECT_EQ(list->fpSpd_Grid->sheet()->tag(file, 1), "Null");
    press(list, 51);
    // A cleared file is stored as one zero byte, which differs from the empty result of a record
    // that had no file.
    EXPECT_EQ(storedFile("附一"), QByteArray(1, '\0'));
    press(list, 53);
    EXPECT_TRUE(list->fpSpd_Grid->sheet()->picture(file, 1).isNull());

    OpenedFiles opened;
    messages->tips.clear();
    openFilePanel(list, 1);
    clickWidget(list->QvBut_lFile);
    EXPECT_TRUE(opened.files.isEmpty());
    EXPECT_EQ(tipTexts(), QStringList{"没有保存的文件。"});
    // A left click on the grid hides the panel.
    clickCell(list->fpSpd_Grid, colOf(list, "MC"), 1);
    EXPECT_TRUE(list->Pic_OPt->isHidden());
}

TEST_P(EditGridListTest, ASaveTheDatabaseRefusesLeavesTheLedgerAndTheFilesAsBefore)
{
    addAttachment("附一", key);
    addAttachment("附二", key);
    Frm_EditGridList *list = listOf(recordWindow()->TabControl, "FJ");
    ASSERT_TRUE(list);
    importOnRow(list, rowOf(list, "附一"), makeFile("a.txt", QByteArray(300, 'y')));
    // Counted after the import and before the save, so a difference later could only come from the
    // save.
    const int files = storedFileRows();
    // The second record takes the first one's name, which the database refuses.
    typeIntoCell(list->fpSpd_Grid, rowOf(list, "附二") - 1, colOf(list, "MC") - 1, "附一");
    press(list, 51);

    // The save is all or nothing: the first record's file was valid by itself, but the refused
    // name of the second keeps it out as well, and no entry is written to the user's log.
    EXPECT_EQ(attachmentsOf(key), (QStringList{"附一", "附二"}));
    EXPECT_EQ(storedFile("附一"), QByteArray());
    EXPECT_EQ(storedFileRows(), files);
    EXPECT_TRUE(userLog.isEmpty());
    // The mark waits for the next save.
    EXPECT_TRUE(list->filesPending());
}

TEST_P(EditGridListTest, Screenshot)
{
    // Two records with enough bytes to count as stored files and one with none, so that the
    // picture shows both kinds of cell.
    addAttachment("附一", key, QByteArray(150, 'a'));
    addAttachment("附二", key);
    addAttachment("附三", key, QByteArray(300, 'c'));
    Frm_Grid *window = recordWindow();
    window->resize(1000, 640);
    Frm_EditGridList *list = listOf(window->TabControl, "FJ");
    ASSERT_TRUE(list);
    // Lets the new size and the loaded page settle before the picture is taken.
    QCoreApplication::processEvents();
    screenshot(window, "Frm_EditGridList");
}

KORVANE_INSTANTIATE_ON_ENGINES(EditGridListTest);

} // namespace

#include "EditGridListTest.moc"
