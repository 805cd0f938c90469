// The embedded editor's related tables over its life: the user's default related table chosen, missing
// or stale; loading on activation; an empty link value; the parent of a child ledger; the link value
// as a literal; and the widths and choice stored at unload.

#include "RecordEditorTest.h"

#include "base/SignedInUser.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "core/Twips.h"
#include "query/DB_TableData.h"

#include <QComboBox>
#include <QKeyEvent>

namespace {

// The record entry window as the editor sees it: it fits itself to the heights it is given.
class HostStandIn : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name without the
    // caller knowing this type; that is also why the file includes its moc output at the end. Each
    // call appends, so heights.last() is the latest height.
    Q_INVOKABLE void SetHeight(int twips) { heights << twips; }
    QList<int> heights;
};

} // namespace

class EditorLifecycleTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        // The base fixture can skip or fail the test, and either one returns only from its own
        // SetUp. Without the check after it, the inserts below would still run.
        RecordEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("INSERT INTO CK (MC) VALUES ('一号库')");
        exec("INSERT INTO CK (MC) VALUES ('二号库')");
        // 甲 points at the second 仓库 row, so a load that ignored the link value and took the first
        // row would show 一号库 and be noticed.
        const QString second = scalar("SELECT ID_XH FROM CK WHERE MC = '二号库'").toString();
        exec(QStringLiteral("INSERT INTO JZ (MC, CK) VALUES ('甲', %1)").arg(second));
        const QString key = scalar("SELECT ID_XH FROM JZ").toString();
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('明细一', %1)").arg(key));
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('明细二', %1)").arg(key));
        // This row hangs on no ledger record. It must stay out of every list that is filtered by
        // P_ID.
        exec("INSERT INTO MX (MC, P_ID) VALUES ('别的', 0)");
        relateEntries();
    }

    // The choice is kept as the related table's caption, not as its name or relation key, so a
    // changed caption no longer matches anything.
    static void storeChoice(const QString &caption) { gDBBase->UserTable->Item("JZ")->setRaleTableDefule(caption); }
    static QString storedChoice()
    {
        // No signed-in user reads the same as no stored choice: both give an empty string.
        SignedInUser *user = CurrentSignedInUser();
        return user ? user->GetRaleTable("JZ") : QString();
    }

    // The names of the rows the lower sheet shows.
    static QStringList subNames(Frm_EditGrid *editor)
    {
        QStringList names;
        // A sheet without a recordset and a recordset without rows both give an empty list. Tests
        // that need to tell them apart check dataSource() or subLoadCount() as well.
        const ado::RecordsetPtr rows = editor->fpSprSubEdit->dataSource();
        if (!rows)
            return names;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
            names << rows->Field("MC").Value().toString();
        // Sorting keeps the comparisons free of the order in which an engine returns the rows.
        names.sort();
        return names;
    }

    static void choose(Frm_EditGrid *editor, const QString &caption)
    {
        const int index = editor->ComSubTable->findText(caption);
        ASSERT_GE(index, 0);
        // The editor has to be shown before the choice is made, because a choice in a window that
        // was never activated loads nothing.
        showEditor(editor);
        chooseComboIndex(editor->ComSubTable, index);
    }
};

TEST_P(EditorLifecycleTest, TheUsersDefaultRelatedTableLoadsAtActivation)
{
    const struct
    {
        const char *stored;
        QString selected;
        QStringList rows;
    } cases[] = {
        {"明细", "明细", {"明细一", "明细二"}},
        {"", "", {}},
        {"旧的明细", "", {}}, // the table's caption changed since
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The choice is stored before the editor opens, since the selection is already checked
        // before show(). Writing it on each pass also replaces whatever the previous pass left
        // behind.
        storeChoice(c.stored);
        Frm_EditGrid *editor = openEditor(6);
        EXPECT_EQ(editor->ComSubTable->currentIndex() >= 0 ? editor->ComSubTable->currentText() : QString(),
                  c.selected);
        EXPECT_EQ(editor->subLoadCount(), 0) << "nothing loads before the window is activated";
        editor->show();
        // Only 明细 matches an entry, so it loads once and gives two rows. The empty and the
        // outdated caption select nothing, and the count stays 0.
        EXPECT_EQ(subNames(editor), c.rows);
        EXPECT_EQ(editor->subLoadCount(), c.rows.isEmpty() ? 0 : 1);
        closeEditor(editor);
    }
}

TEST_P(EditorLifecycleTest, AChildLedgerShowsItsParentRecord)
{
    Frm_EditGrid *editor = openEditor(6);
    choose(editor, "仓库");
    // Here JZ is the child: its CK value holds the key of 二号库, so the sheet lists the one parent
    // row rather than rows pointing back at JZ.
    EXPECT_EQ(subNames(editor), QStringList({"二号库"}));
    EXPECT_EQ(editor->dataTable()->MainTable(), "CK");
    EXPECT_EQ(editor->dataTable()->Coption(), "仓库");
    // Choosing again in the same open editor must replace the parent's row with the two detail
    // rows, not add to it.
    choose(editor, "明细");
    EXPECT_EQ(subNames(editor), QStringList({"明细一", "明细二"}));
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(EditorLifecycleTest, AnEmptyLinkValueAsksForItAndLoadsNothing)
{
    // The relation to 仓库 takes its link value from JZ.CK. With NULL there is nothing to filter by,
    // so the user gets one tip, and the sheet gets no recordset.
    exec("UPDATE JZ SET CK = NULL");
    Frm_EditGrid *editor = openEditor(6);
    choose(editor, "仓库");
    EXPECT_FALSE(editor->fpSprSubEdit->dataSource());
    EXPECT_EQ(editor->subLoadCount(), 0);
    ASSERT_EQ(messages->tips.size(), 1);
    EXPECT_EQ(messages->tips.at(0).text, "请确认有效的[序号]值");
    EXPECT_EQ(messages->tips.at(0).kind, 2);
    EXPECT_EQ(messages->tips.at(0).title, QString());
}

TEST_P(EditorLifecycleTest, TheTypedLinkValueIsOnlyEverALiteral)
{
    relate("JZ", "MC", "MX", "MC");
    // As a pattern, % would match all six MX rows, three from SetUp and three from here; as a
    // literal it matches one. The doubled quotes keep the quote inside the inserted name.
    for (const char *name : {"%", "甲' OR '1'='1", "甲%"})
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('%1', 0)").arg(QString(name).replace("'", "''")));
    Frm_EditGrid *editor = openEditor(0);
    const int row = editor->boundCells().at(0).row;
    const int col = editor->boundCells().at(0).col;
    ASSERT_EQ(editor->boundCells().at(0).fieldName, "MC");
    // The typed name of the record is the link value of the relation through the name.
    editor->fpSpd_Edit->sheet()->setCellType(col, row, spread::CellType::Edit);
    for (const QString &typed : {QStringLiteral("%"), QStringLiteral("甲' OR '1'='1")}) {
        SCOPED_TRACE(typed.toStdString());
        typeField(editor, "MC", typed);
        // The entry is found by its relation key because the caption 明细 can stand for both
        // relations to MX, through P_ID and through MC. The key also names the link field.
        const int byName = editor->ComSubTable->findData("JZ_MX_MC");
        ASSERT_GE(byName, 0);
        showEditor(editor);
        chooseComboIndex(editor->ComSubTable, byName);
        EXPECT_EQ(subNames(editor), QStringList({typed}));
    }
}

TEST_P(EditorLifecycleTest, WidthsAndChoiceAreStoredAtUnloadAndUsedAgain)
{
    Frm_EditGrid *editor = openEditor(6);
    choose(editor, "明细");
    spread::SheetModel &sub = *editor->fpSprSubEdit->sheet();
    // Sheet columns count from 1, so 0 means that no column is bound to MC. The search goes by
    // field name and does not depend on the column order.
    int nameCol = 0;
    for (int col = 1; col <= sub.maxCols(); ++col)
        if (sub.colDataField(col).compare("MC", Qt::CaseInsensitive) == 0)
            nameCol = col;
    ASSERT_GT(nameCol, 0);
    sub.setColWidth(nameCol, 31.4);
    // Closing is what stores the width and the choice. The reference sub points into the editor's
    // sheet and is not used after this.
    closeEditor(editor);
    EXPECT_EQ(storedChoice(), "明细");
    // The width is kept as a whole number under table name plus field name: 31.4 set on MC of MX
    // comes back as 31 under MXMC.
    EXPECT_EQ(CurrentSignedInUser()->GetUIGWidth("MXMC"), 31);

    Frm_EditGrid *again = openEditor(6);
    EXPECT_EQ(again->ComSubTable->currentText(), "明细");
    const spread::SheetModel &reloaded = *again->fpSprSubEdit->sheet();
    for (int col = 1; col <= reloaded.maxCols(); ++col)
        if (reloaded.colDataField(col).compare("MC", Qt::CaseInsensitive) == 0) {
            EXPECT_DOUBLE_EQ(reloaded.colWidth(col), 31) << "the user's width is used again";
        }
}

TEST_P(EditorLifecycleTest, NothingIsStoredWhenTheRelatedRecordsNeverLoaded)
{
    Frm_EditGrid *editor = openEditor(6);
    // The entry is selected directly, without choose(), so the window is never shown and no rows
    // load. Closing must then leave the stored choice empty.
    editor->ComSubTable->setCurrentIndex(editor->ComSubTable->findText("明细"));
    closeEditor(editor);
    EXPECT_EQ(storedChoice(), QString());
}

TEST_P(EditorLifecycleTest, AnotherMainRecordReloadsTheRelatedRecords)
{
    exec("INSERT INTO JZ (MC) VALUES ('乙')");
    const QString second = scalar("SELECT ID_XH FROM JZ WHERE MC = '乙'").toString();
    exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('乙的明细', %1)").arg(second));
    std::shared_ptr<FunForm_cls> config = ledgerConfig();
    Frm_EditGrid *editor = openEditor(6, config);
    choose(editor, "明细");
    const QStringList first = subNames(editor);
    // The test and the editor work from the same configuration, so this recordset is the one whose
    // current row is moved and then handed back.
    ado::RecordsetPtr records = config->DataSet;
    records->MoveNext();
    ASSERT_FALSE(records->Eof());
    // The ledger's row order is not fixed here, so the expected details follow from the name
    // reached: 乙 has one, 甲 has two.
    const QString name = records->Field("MC").Value().toString();
    editor->fillBoundCells(records);
    EXPECT_EQ(editor->resolveValueSource("MC"), name);
    EXPECT_EQ(subNames(editor), name == "乙" ? QStringList({"乙的明细"}) : QStringList({"明细一", "明细二"}));
    EXPECT_NE(subNames(editor), first);
}

TEST_P(EditorLifecycleTest, AResizeFitsTheAreasAndTellsTheHost)
{
    for (bool related : {false, true}) {
        SCOPED_TRACE(related);
        // SetUp has already related the tables, so the first pass removes the relations and the
        // second puts them back.
        if (!related)
            exec("DELETE FROM TSysTableRelation");
        else
            relateEntries();
        HostStandIn host;
        host.resize(900, 900);
        host.show();
        auto *editor = new Frm_EditGrid(&host);
        ASSERT_TRUE(editor->SetFields(ledgerConfig(), 6, &host));
        editor->show();
        // The frame's height is taken before the resize. Only the width changes below, so the
        // editor's new height must still contain this same frame height.
        const int frameHeight = editor->Fr2->height();
        editor->resize(640, editor->height());

        EXPECT_EQ(editor->fpSpd_Edit->width(), 640);
        EXPECT_EQ(editor->Fr2->y(), editor->fpSpd_Edit->height());
        EXPECT_EQ(editor->Fr2->width(), 640);
        EXPECT_EQ(editor->height(), related ? editor->Fr2->y() + frameHeight : editor->fpSpd_Edit->height());
        ASSERT_FALSE(host.heights.isEmpty());
        EXPECT_EQ(host.heights.last(), twipsOf(editor->height()));
        if (related) {
            // The lower sheet keeps a fixed height of 2000 twips with 100 below it, while its
            // width follows the window less 200 twips. The button stays flush with the sheet's
            // right edge.
            EXPECT_EQ(editor->fpSprSubEdit->height(), tw(2000));
            EXPECT_EQ(editor->Fr2->height(), editor->fpSprSubEdit->y() + tw(2000) + tw(100));
            EXPECT_EQ(editor->fpSprSubEdit->width(), 640 - tw(200));
            EXPECT_EQ(editor->PicButtom->x() + editor->PicButtom->width(),
                      editor->fpSprSubEdit->x() + editor->fpSprSubEdit->width());
        }
        // Deleting the child first takes it out of the host's children, so the host does not
        // delete it again when it goes out of scope.
        delete editor;
    }
}

TEST_P(EditorLifecycleTest, EscapeLeavesBothEditorsOpen)
{
    QWidget host;
    // A child widget counts as visible only while its parent is shown, so the host must be shown
    // for the check on the embedded editor to mean anything.
    host.show();
    auto *embedded = new Frm_EditGrid(&host);
    Frm_DBEdit query;
    for (QWidget *editor : {static_cast<QWidget *>(embedded), static_cast<QWidget *>(&query)}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        editor->show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &escape);
        EXPECT_TRUE(editor->isVisible());
    }
}

TEST_P(EditorLifecycleTest, ARelatedTableGoneFromTheCatalogueIsReported)
{
    Frm_EditGrid *editor = openEditor(6);
    // The table is removed after opening, when the combo already lists 明细. The choice can still be
    // made, and the lookup fails only at loading.
    gDBBase->UserTable->Remove("MX");
    choose(editor, "明细");
    EXPECT_FALSE(editor->fpSprSubEdit->dataSource());
    // The sum accepts any of the three kinds of message but requires exactly one, so a silent
    // failure and a repeated report both fail the test.
    EXPECT_EQ(messages->questions.size() + messages->errors.size() + messages->notices.size(), 1u);
}

KORVANE_INSTANTIATE_ON_ENGINES(EditorLifecycleTest);

#include "EditorLifecycleTest.moc"
