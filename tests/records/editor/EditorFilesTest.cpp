// The record editors' lower sheet (its columns, the marks of stored files, the file panel, the query
// editor's row clicks) and the files attached to binary fields: choosing, clearing, viewing, and
// storing them at a save, each into the record of its own row.

#include "RecordEditorTest.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "db/buildsysTable_Cls.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/ado/TransactionGuard.h"
#include "query/DB_TableData.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "support/OpenedFiles.h"
#include "widgets/CommonDialogs.h"
#include "widgets/SharedPictures.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

namespace {

// The saved sheets handed to the program's sheet viewer, with their file keys.
QStringList viewedSheets;
void recordSheet(const QString &path, const QString &fileKey)
{
    viewedSheets << QFileInfo(path).suffix() + "|" + fileKey;
}

// The bytes as a record stores a file: the content, a 0 byte and the extension in 10 bytes.
QByteArray storedForm(const QByteArray &content, const QByteArray &extension)
{
    QByteArray tail(11, '\0');
    tail.replace(1, extension.size(), extension);
    return content + tail;
}

} // namespace

class EditorFilesTest : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_SysFile());
        // 附件: a related ledger of JZ with a file, a date and a name that must be entered.
        auto attachments = newKeyAndNameLedger("FJ", "附件");
        TFields &fields = attachments->Fields_();
        fields.Item("MC")->setcMustInput_bol(true);
        fields.Add("P_ID", "记账号", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        fields.Add("WJ", "文件", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        fields.Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        ASSERT_TRUE(attachments->SaveFieldsToDB());
        reloadCatalogues();
        exec("INSERT INTO JZ (MC) VALUES ('甲')");
        key = scalar("SELECT ID_XH FROM JZ").toString();
        for (const char *name : {"附一", "附二", "附三"})
            exec(QStringLiteral("INSERT INTO FJ (MC, P_ID, RQ) VALUES ('%1', %2, #2024-03-05#)").arg(name, key));
        exec(QStringLiteral("INSERT INTO MX (MC, P_ID) VALUES ('明细一', %1)").arg(key));
        relateEntries();
        relate("JZ", "ID_XH", "FJ", "P_ID");
        ASSERT_TRUE(folder.isValid());
        previousChooser = CommonDialogs::setOpenFileChooser(nullptr);
        viewedSheets.clear();
        PublicFunction_Bas::SetSheetViewerOpener(&recordSheet);
        // Full rights on every ledger: the record bars' buttons are enabled.
        user.CU_UserRights.reset();
        for (const char *table : {"JZ", "FJ", "MX", "CK"})
            user.AddSelfRightByControlKey(table, 8);
    }

    void TearDown() override
    {
        PublicFunction_Bas::SetSheetViewerOpener(nullptr);
        CommonDialogs::setOpenFileChooser(previousChooser);
        RecordEditorTest::TearDown();
    }

    // The embedded editor on JZ's record with the related ledger of that caption below it.
    Frm_EditGrid *openWith(const QString &caption)
    {
        Frm_EditGrid *editor = openEditor(6);
        const int index = editor->ComSubTable->findText(caption);
        EXPECT_GE(index, 0);
        showEditor(editor);
        chooseComboIndex(editor->ComSubTable, index);
        return editor;
    }

    // The query editor on FJ's rows.
    std::unique_ptr<Frm_DBEdit> openQuery()
    {
        gReminds->AddItem(RemindSub_Cls::make(45, "附件查询", QString(), "FJ.MC, FJ.WJ", "admin", QDateTime(),
                                              QString(), QString(), QString(), 0, "FJ", QString(), true, QString()));
        auto editor = std::make_unique<Frm_DBEdit>();
        editor->SetViewInput("45", QString(), 0, "Sel45", "FJ", QString(), QVariant::fromValue(ledgerConfig()));
        editor->show();
        return editor;
    }

    static int subCol(SheetRecordEditor *editor, const QString &field)
    {
        const spread::SheetModel &sheet = *editor->fpSprSubEdit->sheet();
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col).compare(field, Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << "no column bound to " << field.toStdString();
        return 1;
    }

    // The lower sheet's row showing the record of that name (a save may change the order of the rows).
    static int rowOf(SheetRecordEditor *editor, const QString &name)
    {
        const spread::SheetModel &sheet = *editor->fpSprSubEdit->sheet();
        for (int row = 1; row <= sheet.maxRows(); ++row)
            if (sheet.text(subCol(editor, "MC"), row) == name)
                return row;
        ADD_FAILURE() << "no row shows " << name.toStdString();
        return 1;
    }

    // The user clicks the lower sheet's cell of the field on the row, then right-clicks it (a file panel
    // still open, which lies over the cells below its own, is hidden first by a click on the row's name).
    static void rightClick(SheetRecordEditor *editor, const QString &field, int row)
    {
        showEditor(editor);
        if (editor->Pic_OPt->isVisible())
            clickCell(editor->fpSprSubEdit, subCol(editor, "MC"), row);
        clickCell(editor->fpSprSubEdit, subCol(editor, field), row);
        clickCell(editor->fpSprSubEdit, subCol(editor, field), row, Qt::RightButton);
    }

    // The pointer rests over the main sheet's cell of the field, which shows its file buttons.
    static void hoverFileCell(SheetRecordEditor *editor, const QString &field)
    {
        showEditor(editor);
        const auto [col, row] = cellOf(editor, field);
        ASSERT_GT(col, 0) << field.toStdString();
        spread::SheetView *sheet = editor->fpSpd_Edit;
        QWidget *viewport = sheet->viewport();
        sendMouse(viewport, QEvent::MouseMove, viewport->mapFrom(sheet, sheetCellPoint(sheet, col, row)), Qt::NoButton,
                  Qt::NoButton);
        ASSERT_TRUE(editor->Pic_Option->isVisible()) << "no file buttons over " << field.toStdString();
    }

    // The user opens the file panel on the row's file cell and imports the file there.
    static void importOnRow(SheetRecordEditor *editor, int row, const QString &path)
    {
        rightClick(editor, "WJ", row);
        answerDialog(path);
        clickWidget(editor->QvBut_PFile);
    }

    // The next file dialog answers with the name (empty: cancelled).
    static void answerDialog(const QString &name)
    {
        CommonDialogs::setOpenFileChooser([name](const CommonDialogs::OpenFileRequest &) {
            return CommonDialogs::FileChoice{name, 1};
        });
    }

    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A file of the size without writing its bytes.
    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = makeFile(name, QByteArray());
        EXPECT_TRUE(QFile(path).resize(size));
        return path;
    }

    // Stores the lower sheet's marks and saves its rows, all in one transaction, as the save button does.
    bool saveSubRows(SheetRecordEditor *editor)
    {
        gDBBase->OpenConnection(QString());
        ado::TransactionGuard transaction(*gDBBase->DB_Connection_ADO);
        const bool stored = editor->StoreSubSheetFiles();
        if (stored) {
            EXPECT_TRUE(editor->dataTable()->Updata());
        }
        transaction.commit();
        return stored;
    }

    // The file stored in FJ's record of that name.
    QByteArray storedFile(const QString &name)
    {
        const QByteArray value = scalar(QStringLiteral("SELECT WJ FROM FJ WHERE MC = '%1'").arg(name)).toByteArray();
        if (value.size() == PublicFunction_Bas::kLargeValueRefSize)
            return PublicFunction_Bas::GetFileObject(PublicFunction_Bas::LargeValueRefToKey(value), false);
        return value;
    }

    // Stores the file into JZ's record as a save of the record window does.
    void storeRecordFile(const QByteArray &stored)
    {
        const QString fileKey = "JZTP" + key;
        ASSERT_TRUE(PublicFunction_Bas::SaveFileObject(fileKey, stored, false));
        conn->ExecuteBound("UPDATE JZ SET TP = ?1", {PublicFunction_Bas::KeyToLargeValueRef(fileKey)});
    }

    QStringList loggedPositions()
    {
        QStringList positions;
        for (ado::RecordsetPtr rs = open("SELECT ErrPos FROM TSysErrlog", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            positions << rs->Field(0).Value().toString();
        return positions;
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

    // The user clicks a button of the record bar (2 save, 3 add, 4 delete) or the scroll bar (3 next).
    static void clickBar(SheetRecordEditor *editor, const char *array, int index)
    {
        auto *button = editor->findChild<QvButton *>(QStringLiteral("%1_%2").arg(array).arg(index));
        ASSERT_TRUE(button) << array << index;
        showEditor(editor);
        clickWidget(button);
    }

    // The user clicks a row of the query editor's list.
    static void clickListRow(SheetRecordEditor *editor, int row)
    {
        showEditor(editor);
        clickCell(editor->fpSprSubEdit, subCol(editor, "MC"), row);
    }

    // The file store fails while the guard lives.
    struct FileStoreAway
    {
        explicit FileStoreAway(EditorFilesTest &test) : test(test) { test.exec("ALTER TABLE TSysFiles RENAME TO TSysFilesAway"); }
        ~FileStoreAway() { test.exec("ALTER TABLE TSysFilesAway RENAME TO TSysFiles"); }
        EditorFilesTest &test;
    };

    QStringList storedNames() { return storedColumn("SELECT MC FROM FJ ORDER BY ID_XH"); }
    QStringList storedColumn(const QString &sql)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    QString key;
    QTemporaryDir folder;
    CommonDialogs::OpenFileChooser previousChooser;
    OpenedFiles opened;
};

// --- the lower sheet ------------------------------------------------------------------------------------

TEST_P(EditorFilesTest, TheLowerSheetsColumnsFollowTheirFields)
{
    conn->ExecuteBound("UPDATE FJ SET WJ = ?1 WHERE MC = '附一'", {QByteArray(100, 'x')});
    conn->ExecuteBound("UPDATE FJ SET WJ = ?1 WHERE MC = '附二'", {QByteArray(99, 'x')});
    Frm_EditGrid *editor = openWith("附件");
    const spread::SheetModel &sheet = *editor->fpSprSubEdit->sheet();
    ASSERT_EQ(sheet.maxRows(), 3) << "no empty rows after the records";
    const int name = subCol(editor, "MC"), file = subCol(editor, "WJ"), date = subCol(editor, "RQ");
    EXPECT_EQ(sheet.text(name, 0), "名称");
    EXPECT_EQ(sheet.text(file, 0), "文件");
    EXPECT_EQ(sheet.foreColor(name, 0), QColor(0x80, 0, 0)) << "a field that must be entered";
    EXPECT_NE(sheet.foreColor(date, 0), QColor(0x80, 0, 0));
    EXPECT_EQ(sheet.text(date, 1), "2024-03-05");
    EXPECT_EQ(sheet.cellType(file, 3), spread::CellType::Picture);
    const struct
    {
        const char *name;
        bool marked; // shows that the record holds a stored file
    } rows[] = {{"附一", true}, {"附二", false}, {"附三", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(sheet.picture(file, rowOf(editor, r.name)).cacheKey() == gFileStoredPicture().cacheKey(), r.marked);
    }
    // After the marking walk the user's row is the current record again.
    const ado::RecordsetPtr records = editor->dataTable()->DataSource;
    ASSERT_FALSE(records->Eof());
    EXPECT_EQ(records->Field("MC").Value().toString(), sheet.text(name, 1));

    // A related table without binary fields: no picture column, and the set still on a record.
    Frm_EditGrid *details = openWith("明细");
    const spread::SheetModel &detailSheet = *details->fpSprSubEdit->sheet();
    for (int col = 1; col <= detailSheet.maxCols(); ++col)
        EXPECT_NE(detailSheet.cellType(col, 1), spread::CellType::Picture) << col;
    EXPECT_FALSE(details->dataTable()->DataSource->Eof());
    EXPECT_EQ(details->dataTable()->DataSource->Field("MC").Value().toString(), "明细一");
}

TEST_P(EditorFilesTest, ARightClickOpensTheFilePanelUnderTheActivePictureCell)
{
    const struct
    {
        const char *field; // of the active cell
        Qt::MouseButton button;
        bool shown;
    } cases[] = {
        {"WJ", Qt::RightButton, true},
        {"MC", Qt::RightButton, false},
        {"WJ", Qt::LeftButton, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.button == Qt::RightButton ? " right" : " left"));
        Frm_EditGrid *editor = openWith("附件");
        clickCell(editor->fpSprSubEdit, subCol(editor, c.field), 2);
        if (c.button == Qt::RightButton)
            clickCell(editor->fpSprSubEdit, subCol(editor, c.field), 2, Qt::RightButton);
        EXPECT_EQ(editor->Pic_OPt->isVisibleTo(editor), c.shown);
        EXPECT_EQ(editor->subFilesPending(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(editor->Pic_OPt->property("Tag").toString(), "WJ");
        // Just under the active cell, the frame and the sheet counted in.
        const QRect cell = editor->fpSprSubEdit->cellRect(subCol(editor, "WJ"), 2);
        EXPECT_EQ(editor->Pic_OPt->pos(), editor->Fr2->pos() + editor->fpSprSubEdit->pos() +
                                              QPoint(cell.left(), cell.top() + cell.height()));
        clickCell(editor->fpSprSubEdit, subCol(editor, "MC"), 1);
        EXPECT_FALSE(editor->Pic_OPt->isVisibleTo(editor)) << "a click hides the panel";
    }

    // The query editor's list lies on the window itself.
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    rightClick(query.get(), "WJ", 1);
    const QRect cell = query->fpSprSubEdit->cellRect(subCol(query.get(), "WJ"), 1);
    EXPECT_TRUE(query->Pic_OPt->isVisibleTo(query.get()));
    EXPECT_EQ(query->Pic_OPt->pos(), query->fpSprSubEdit->pos() + QPoint(cell.left(), cell.top() + cell.height()));
}

TEST_P(EditorFilesTest, AClickOnAnotherListRowShowsItsRecord)
{
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    const auto shownName = [&] {
        const auto [col, row] = cellOf(query.get(), "MC");
        return query->readCellText(row, col);
    };
    ASSERT_EQ(shownName(), "附一");
    const struct
    {
        int row; // clicked
        QString shown;
        bool pendingKept; // a file chosen for the record before the click
        int lastListRow;
    } steps[] = {
        {0, "附一", true, 0}, // the header row before any other click
        {2, "附二", false, 2},
        {2, "附二", true, 2}, // the same row again
        {3, "附三", false, 3},
        {0, "附三", false, 0}, // the header row: the current record is shown again
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.row);
        query->addPendingFile("WJ", "/tmp/a.txt");
        query->Pic_OPt->show(); // left open by a right click before
        clickCell(query->fpSprSubEdit, subCol(query.get(), "MC"), s.row);
        EXPECT_FALSE(query->Pic_OPt->isVisibleTo(query.get()));
        EXPECT_EQ(shownName(), s.shown);
        EXPECT_EQ(query->findPendingFile("WJ").isEmpty(), !s.pendingKept);
        EXPECT_EQ(query->lastListRow(), s.lastListRow);
    }
}

// --- choosing and clearing -------------------------------------------------------------------------------

TEST_P(EditorFilesTest, AChosenFileIsMarkedUnlessItIsTooLarge)
{
    const QString fits = sparseFile("fits.bin", 10485759);
    const QString tooLarge = sparseFile("large.bin", 10485760);
    const struct
    {
        QString chosen;
        bool marked;
        QString box;      // message box shown
        QString position; // error logged
    } cases[] = {
        {fits, true, {}, {}},
        {tooLarge, false, "文件不能大于10M!", {}},
        {QString(), false, {}, {}}, // cancelled
        {folder.filePath("missing.txt"), false, {}, "QvBut_Input_Click"},
    };
    for (const bool subSheet : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(subSheet).arg(c.chosen).toStdString());
            Frm_EditGrid *editor = openWith("附件");
            rightClick(editor, "WJ", 2);
            if (!subSheet)
                hoverFileCell(editor, "TP");
            MessageBoxService::clear();
            exec("DELETE FROM TSysErrlog");
            answerDialog(c.chosen);
            MessageBoxService::queueAnswer(1);
            clickWidget(subSheet ? editor->QvBut_PFile : editor->QvBut_Input);
            const QString mark = subSheet ? editor->fpSprSubEdit->sheet()->tag(subCol(editor, "WJ"), 2)
                                          : editor->findPendingFile("TP");
            EXPECT_EQ(mark, c.marked ? c.chosen : QString());
            const QStringList boxes = prompts();
            EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
            if (!boxes.isEmpty()) {
                EXPECT_EQ(MessageBoxService::requests().at(0).style, 64);
            }
            EXPECT_EQ(loggedPositions(), c.position.isEmpty() ? QStringList() : QStringList{c.position});
            MessageBoxService::clear();
            closeEditor(editor);
        }
    }
    // A file chosen while the active cell is no picture cell is not marked.
    Frm_EditGrid *editor = openWith("附件");
    rightClick(editor, "WJ", 1);
    // The arrow keys take the active cell to the name, the panel still open.
    for (int guard = 20; editor->fpSprSubEdit->activeCol() != subCol(editor, "MC") && guard > 0; --guard)
        pressKey(editor->fpSprSubEdit, editor->fpSprSubEdit->activeCol() > subCol(editor, "MC") ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(editor->fpSprSubEdit->activeCol(), subCol(editor, "MC"));
    answerDialog(fits);
    clickWidget(editor->QvBut_PFile);
    clickWidget(editor->QvBut_CFile);
    for (int col = 1; col <= editor->fpSprSubEdit->sheet()->maxCols(); ++col)
        EXPECT_EQ(editor->fpSprSubEdit->sheet()->tag(col, 1), QString()) << col;
}

TEST_P(EditorFilesTest, TheNewestOfClearAndImportCounts)
{
    const QString path = makeFile("note.txt", "the attached note");
    const struct
    {
        const char *order;
        QByteArray stored;
    } cases[] = {
        {"clear, import", storedForm("the attached note", "txt")},
        {"import, clear", QByteArray(1, '\0')},
    };
    // The record holds a file: its clear button is offered.
    storeRecordFile(storedForm("the record's file", "txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        Frm_EditGrid *editor = openWith("附件");
        rightClick(editor, "WJ", rowOf(editor, "附一"));
        answerDialog(path);
        const bool importLast = QByteArray(c.order).endsWith("import");
        for (QvButton *button : importLast ? QList<QvButton *>{editor->QvBut_CFile, editor->QvBut_PFile}
                                           : QList<QvButton *>{editor->QvBut_PFile, editor->QvBut_CFile})
            clickWidget(button);
        for (QvButton *button : importLast ? QList<QvButton *>{editor->QvBut_Clear, editor->QvBut_Input}
                                           : QList<QvButton *>{editor->QvBut_Input, editor->QvBut_Clear}) {
            hoverFileCell(editor, "TP");
            clickWidget(button);
        }
        EXPECT_EQ(editor->findPendingFile("TP"), importLast ? path : QStringLiteral("Null"));
        EXPECT_TRUE(saveSubRows(editor));
        EXPECT_EQ(storedFile("附一"), c.stored);
        closeEditor(editor);
    }
}

// --- viewing ------------------------------------------------------------------------------------------------

TEST_P(EditorFilesTest, ViewingShowsTheStoredFileOnly)
{
    const QString ten = makeFile("ten.txt", "0123456789");      // 21 bytes stored: no file
    const QString eleven = makeFile("eleven.txt", "0123456789A"); // 22 bytes stored
    Frm_EditGrid *editor = openWith("附件");
    importOnRow(editor, 1, ten);
    importOnRow(editor, 2, eleven);

    // Before the save the chosen files are not stored yet.
    clickWidget(editor->QvBut_lFile);
    EXPECT_EQ(tipTexts(), QStringList{"没有保存的文件。"});
    ASSERT_TRUE(saveSubRows(editor));

    const struct
    {
        int row;
        QString tip;       // empty: the file reaches the desktop
        QByteArray opened; // its content
    } cases[] = {{1, "没有保存的文件。", {}}, {2, {}, "0123456789A"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        messages->tips.clear();
        opened.files.clear();
        // The panel's buttons act on the active cell's row.
        rightClick(editor, "WJ", c.row);
        clickWidget(editor->QvBut_lFile);
        EXPECT_EQ(tipTexts(), c.tip.isEmpty() ? QStringList() : QStringList{c.tip});
        ASSERT_EQ(opened.files.size(), c.tip.isEmpty() ? 1 : 0);
        if (opened.files.isEmpty())
            continue;
        QFile shown(opened.files.at(0));
        ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
        EXPECT_EQ(shown.readAll(), c.opened);
        EXPECT_EQ(QFileInfo(shown).suffix(), "txt");
    }
}

TEST_P(EditorFilesTest, AViewedSheetGoesToTheViewerWithItsFileKey)
{
    const QByteArray sheet = storedForm(QByteArray(200, 's'), "VYR");
    storeRecordFile(sheet);
    // The record's own file: the embedded editor names it by table, field and key.
    Frm_EditGrid *editor = openWith("附件");
    hoverFileCell(editor, "TP");
    clickWidget(editor->QvBut_Look);
    EXPECT_EQ(viewedSheets, QStringList{"VYR|JZTP" + key});

    // A lower-sheet record's file.
    const QString path = makeFile("list.VYR", QByteArray(200, 'l'));
    importOnRow(editor, rowOf(editor, "附二"), path);
    ASSERT_TRUE(saveSubRows(editor));
    viewedSheets.clear();
    rightClick(editor, "WJ", rowOf(editor, "附二"));
    clickWidget(editor->QvBut_lFile);
    const QString second = scalar("SELECT ID_XH FROM FJ WHERE MC = '附二'").toString();
    EXPECT_EQ(viewedSheets, QStringList{"VYR|FJWJ" + second});

    // The query editor hands no key.
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    const int listRow = rowOf(query.get(), "附二");
    clickListRow(query.get(), listRow);
    viewedSheets.clear();
    hoverFileCell(query.get(), "WJ");
    clickWidget(query->QvBut_Look);
    rightClick(query.get(), "WJ", listRow);
    clickWidget(query->QvBut_lFile);
    EXPECT_EQ(viewedSheets, QStringList({"VYR|", "VYR|"}));
    EXPECT_TRUE(messages->questions.isEmpty());
}

TEST_P(EditorFilesTest, TheQueryEditorActsOnTheRecordItShows)
{
    const QString first = scalar("SELECT ID_XH FROM FJ WHERE MC = '附一'").toString();
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("FJWJ" + first, storedForm("the first record's file", "txt"), false));
    conn->ExecuteBound("UPDATE FJ SET WJ = ?1 WHERE MC = '附一'",
                       {PublicFunction_Bas::KeyToLargeValueRef("FJWJ" + first)});
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    clickListRow(query.get(), rowOf(query.get(), "附一"));
    // The list's active cell moves by keys: its row is current, the record sheet still shows 附一.
    const int other = rowOf(query.get(), "附二");
    for (int guard = 10; query->fpSprSubEdit->activeRow() != other && guard > 0; --guard)
        pressKey(query->fpSprSubEdit, query->fpSprSubEdit->activeRow() < other ? Qt::Key_Down : Qt::Key_Up);
    const ado::RecordsetPtr records = query->dataTable()->DataSource;
    ASSERT_EQ(records->Field("MC").Value().toString(), "附二");

    hoverFileCell(query.get(), "WJ");
    clickWidget(query->QvBut_Look);
    EXPECT_EQ(tipTexts(), QStringList());
    ASSERT_EQ(opened.files.size(), 1);
    QFile shown(opened.files.at(0));
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), "the first record's file");
    EXPECT_EQ(records->Field("MC").Value().toString(), "附二") << "the view keeps the current record";

    typeField(query.get(), "MC", "附一改");
    EXPECT_TRUE(query->SaveQueryRecord());
    EXPECT_EQ(storedNames(), QStringList({"附一改", "附二", "附三"}));
}

// --- storing ------------------------------------------------------------------------------------------------

TEST_P(EditorFilesTest, EachRowsFileIsStoredIntoItsOwnRecord)
{
    const QString first = makeFile("first.txt", QByteArray(120, '1'));
    const QString second = makeFile("second.pdf", QByteArray(130, '2'));
    Frm_EditGrid *editor = openWith("附件");
    const int file = subCol(editor, "WJ");
    importOnRow(editor, 1, first);
    importOnRow(editor, 3, second);
    editor->fpSprSubEdit->sheet()->setTag(file, 2, "ab"); // too short to name a file
    clickCell(editor->fpSprSubEdit, file, 2);

    EXPECT_TRUE(saveSubRows(editor));
    EXPECT_EQ(storedFile("附一"), storedForm(QByteArray(120, '1'), "txt"));
    EXPECT_EQ(storedFile("附二"), QByteArray());
    EXPECT_EQ(storedFile("附三"), storedForm(QByteArray(130, '2'), "pdf"));
    const spread::SheetModel &sheet = *editor->fpSprSubEdit->sheet();
    EXPECT_EQ(sheet.tag(file, 1), QString());
    EXPECT_EQ(sheet.tag(file, 2), "ab");
    EXPECT_EQ(sheet.tag(file, 3), QString());
    EXPECT_FALSE(editor->subFilesPending());

    // A mark on a row without a record stays, and so does the notice that marks wait.
    spread::SheetModel &marks = *editor->fpSprSubEdit->sheet();
    marks.setMaxRows(4);
    marks.setCellType(file, 4, spread::CellType::Picture);
    marks.setTag(file, 4, first);
    importOnRow(editor, 1, first);
    EXPECT_TRUE(saveSubRows(editor));
    EXPECT_EQ(marks.tag(file, 1), QString());
    EXPECT_EQ(marks.tag(file, 4), first);
    EXPECT_TRUE(editor->subFilesPending());
    marks.setTag(file, 4, QString());
    marks.setMaxRows(3);

    // A second save finds no marks and stores nothing.
    const QVariant files = scalar("SELECT Count(*) FROM TSysFiles");
    EXPECT_FALSE(saveSubRows(editor));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFiles"), files);
    EXPECT_EQ(storedFile("附一"), storedForm(QByteArray(120, '1'), "txt"));
}

TEST_P(EditorFilesTest, ACopyMarkTakesTheRecordsOwnFile)
{
    const QByteArray picture = storedForm(QByteArray(300, 'p'), "png");
    storeRecordFile(picture);
    Frm_EditGrid *editor = openWith("附件");
    rightClick(editor, "WJ", 2);
    editor->fpSprSubEdit->sheet()->setTag(subCol(editor, "WJ"), 2, "ObjectField=TP");
    EXPECT_TRUE(saveSubRows(editor));
    EXPECT_EQ(storedFile("附二"), picture);
    EXPECT_EQ(storedFile("附一"), QByteArray());
}

TEST_P(EditorFilesTest, AFileThatCannotBeStoredKeepsEveryMarkForTheNextSave)
{
    const QString path = makeFile("kept.txt", QByteArray(150, 'k'));
    Frm_EditGrid *editor = openWith("附件");
    const int file = subCol(editor, "WJ");
    importOnRow(editor, 1, path);
    const ado::RecordsetPtr records = editor->dataTable()->DataSource;
    const QVariant before = records->Field("WJ").Value();

    exec("ALTER TABLE TSysFiles RENAME TO TSysFilesAway");
    EXPECT_THROW(saveSubRows(editor), TrappedError) << "the caller's save learns of it and rolls back";
    EXPECT_TRUE(tipTexts().contains("文件保存失败！"));
    EXPECT_EQ(editor->fpSprSubEdit->sheet()->tag(file, 1), path);
    EXPECT_TRUE(editor->subFilesPending());
    editor->dataTable()->DataSource->MoveFirst();
    EXPECT_EQ(records->Field("WJ").Value(), before) << "the record names no file that was not kept";
    exec("ALTER TABLE TSysFilesAway RENAME TO TSysFiles");

    EXPECT_TRUE(saveSubRows(editor));
    EXPECT_EQ(storedFile("附一"), storedForm(QByteArray(150, 'k'), "txt"));
}

TEST_P(EditorFilesTest, TheQueryEditorStoresTheRecordsChosenFiles)
{
    const QString path = makeFile("main.txt", QByteArray(140, 'm'));
    const struct
    {
        QString mark;
        bool stored;
        QByteArray file;
    } cases[] = {
        {path, true, storedForm(QByteArray(140, 'm'), "txt")},
        {"null", true, QByteArray(1, '\0')},
        {folder.filePath("gone.txt"), false, {}}, // the file left: the field keeps its file
        {QString(), false, QByteArray(1, '\0')},
    };
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mark.toStdString());
        std::shared_ptr<TField> field = query->dataTable()->tTable()->Fields_().Item("WJ");
        field->Tag = c.mark;
        bool stored = false;
        {
            gDBBase->OpenConnection(QString());
            ado::TransactionGuard transaction(*gDBBase->DB_Connection_ADO);
            stored = query->storeMainRecordFiles();
            ASSERT_TRUE(query->dataTable()->ResetSave(1));
            transaction.commit();
        }
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(field->Tag, QString());
        if (c.stored)
            EXPECT_EQ(storedFile("附一"), c.file);
        else
            EXPECT_EQ(storedFile("附一"), QByteArray(1, '\0')) << "the cleared file of the case before";
    }
}

TEST_P(EditorFilesTest, AFailedSaveKeepsTheMarksAndThePendingChanges)
{
    const QString path = makeFile("kept.txt", QByteArray(150, 'k'));
    const struct
    {
        bool query;
        // The query editor's row save was taken before the file failed: its change is cancelled and the
        // list read again; the embedded editor's pending change waits in the set.
        QString pendingName;
        QStringList storedAfterRetry;
    } cases[] = {
        {false, "附二改", {"附一", "附二改", "附三"}},
        {true, "附一", {"附一", "附二", "附三"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query ? "query editor" : "embedded editor");
        exec("UPDATE FJ SET WJ = NULL");
        exec("UPDATE FJ SET MC = '附二' WHERE MC = '附二改'");
        messages->tips.clear();
        std::unique_ptr<Frm_DBEdit> query;
        SheetRecordEditor *editor = nullptr;
        if (c.query) {
            query = openQuery();
            editor = query.get();
        } else {
            editor = openWith("附件");
        }
        const int file = subCol(editor, "WJ");
        const int secondBefore = rowOf(editor, "附二");
        importOnRow(editor, secondBefore, path);
        const ado::RecordsetPtr records = editor->dataTable()->DataSource;
        if (c.query) {
            clickListRow(editor, rowOf(editor, "附一"));
            typeField(editor, "MC", "附一改");
        } else {
            typeIntoCell(editor->fpSprSubEdit, secondBefore - 1, subCol(editor, "MC") - 1, "附二改");
            clickCell(editor->fpSprSubEdit, file, rowOf(editor, "附一"));
        }
        {
            const FileStoreAway away(*this);
            MessageBoxService::queueAnswer(1);
            clickBar(editor, "QvBut_Option", 2);
            MessageBoxService::clear();
        }
        EXPECT_TRUE(tipTexts().contains("文件保存失败！"));
        EXPECT_EQ(storedNames(), QStringList({"附一", "附二", "附三"})) << "nothing reached the database";
        EXPECT_EQ(storedFile("附二"), QByteArray());
        // The mark waits on the row of its record for the next save.
        const int second = c.query ? rowOf(editor, "附二") : secondBefore;
        EXPECT_EQ(editor->fpSprSubEdit->sheet()->tag(file, second), path);
        EXPECT_TRUE(editor->subFilesPending());
        ASSERT_TRUE(editor->fpSprSubEdit->showRowRecord(second));
        const ado::RecordsetPtr now = editor->dataTable()->DataSource;
        EXPECT_EQ(now->Field("MC").Value().toString(), c.query ? "附二" : "附二改");
        EXPECT_EQ(now->Field("WJ").Value().toByteArray().size(), 0) << "no reference to a file that was not kept";
        if (!c.query) {
            EXPECT_NE(now->Status() & ado::adRecModified, 0) << "the change is still pending";
        }
        if (c.query) {
            const auto [col, row] = cellOf(editor, "MC");
            EXPECT_EQ(editor->readCellText(row, col), c.pendingName);
        }

        // Back on the record the user stands on (the look above moved the set).
        ASSERT_TRUE(editor->fpSprSubEdit->showRowRecord(rowOf(editor, "附一")));
        clickBar(editor, "QvBut_Option", 2);
        EXPECT_EQ(storedNames(), c.storedAfterRetry);
        EXPECT_EQ(storedFile(c.query ? "附二" : "附二改"), storedForm(QByteArray(150, 'k'), "txt"));
        EXPECT_FALSE(editor->subFilesPending());
        if (!c.query)
            closeEditor(static_cast<Frm_EditGrid *>(editor));
    }
}

TEST_P(EditorFilesTest, PerRowActionsActOnTheUsersRow)
{
    const QString path = makeFile("second.txt", QByteArray(120, '2'));
    Frm_EditGrid *editor = openWith("附件");
    const spread::SheetModel &sheet = *editor->fpSprSubEdit->sheet();
    const QString first = sheet.text(subCol(editor, "MC"), 1), second = sheet.text(subCol(editor, "MC"), 2);
    importOnRow(editor, 2, path);
    // The user stands on the first row: the save stores the second row's file, then 删除 deletes the first.
    clickCell(editor->fpSprSubEdit, subCol(editor, "MC"), 1);
    clickBar(editor, "QvBut_Option", 2);
    EXPECT_EQ(storedFile(second), storedForm(QByteArray(120, '2'), "txt"));
    EXPECT_EQ(editor->dataTable()->DataSource->Field("MC").Value().toString(), first);
    clickBar(editor, "QvBut_Option", 4);
    clickBar(editor, "QvBut_Option", 2);
    EXPECT_FALSE(storedNames().contains(first));
    EXPECT_TRUE(storedNames().contains(second));

    // The query editor: a move, a look at the list's file, then the save writes the moved-to record and
    // 删除 deletes it.
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    const int fileCol = subCol(query.get(), "WJ");
    clickCell(query->fpSprSubEdit, fileCol, 1);
    clickBar(query.get(), "QvBut_Scroll", 3);
    EXPECT_EQ(query->fpSprSubEdit->activeRow(), 2);
    const QString moved = query->dataTable()->DataSource->Field("MC").Value().toString();
    rightClick(query.get(), "WJ", query->fpSprSubEdit->activeRow());
    clickWidget(query->QvBut_lFile);
    typeField(query.get(), "MC", "移到的");
    clickBar(query.get(), "QvBut_Option", 2);
    QStringList expected = storedNames();
    EXPECT_TRUE(expected.contains("移到的"));
    EXPECT_FALSE(expected.contains(moved));
    clickBar(query.get(), "QvBut_Option", 4);
    clickBar(query.get(), "QvBut_Option", 2);
    expected.removeAll("移到的");
    EXPECT_EQ(storedNames(), expected);
}

TEST_P(EditorFilesTest, EveryAddedRowKeepsItsCopyOfTheRecordsFile)
{
    const QByteArray picture = storedForm(QByteArray(300, 'p'), "png");
    storeRecordFile(picture);
    user.uName = "admin";
    Frm_EditGrid *editor = openWith("附件");
    ASSERT_TRUE(DefuleValue_Cls().WriteSetting(editor->funConfig()->KeyStr + "JZFJ", "WJ=TP;P_ID=ID_XH;MC=输入.....新附", {}));
    clickBar(editor, "QvBut_Option", 3);
    clickBar(editor, "QvBut_Option", 3);
    EXPECT_EQ(editor->fpSprSubEdit->sheet()->maxRows(), 5);
    clickBar(editor, "QvBut_Option", 2);
    const QStringList added = storedColumn("SELECT ID_XH FROM FJ WHERE MC = '新附'");
    ASSERT_EQ(added.size(), 2);
    for (const QString &id : added) {
        SCOPED_TRACE(id.toStdString());
        const QByteArray value = scalar("SELECT WJ FROM FJ WHERE ID_XH = " + id).toByteArray();
        ASSERT_EQ(value.size(), PublicFunction_Bas::kLargeValueRefSize);
        EXPECT_EQ(PublicFunction_Bas::GetFileObject(PublicFunction_Bas::LargeValueRefToKey(value), false), picture);
    }
    EXPECT_EQ(storedFile("附一"), QByteArray());
}

TEST_P(EditorFilesTest, TheQueryEditorsRowSaveTakesBackWhatTheFileStoreCouldNotKeep)
{
    const QString path = makeFile("main.txt", QByteArray(140, 'm'));
    std::unique_ptr<Frm_DBEdit> query = openQuery();
    typeField(query.get(), "MC", "附一改");
    hoverFileCell(query.get(), "WJ");
    answerDialog(path);
    clickWidget(query->QvBut_Input);
    {
        const FileStoreAway away(*this);
        EXPECT_THROW(query->SaveQueryRecord(), TrappedError);
    }
    EXPECT_EQ(storedNames(), QStringList({"附一", "附二", "附三"}));
    // The list shows what the database holds, not a row taken as saved.
    const ado::RecordsetPtr records = query->dataTable()->DataSource;
    QStringList listed;
    for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
        listed << records->Field("MC").Value().toString();
        EXPECT_EQ(records->Status() & ado::adRecModified, 0);
    }
    listed.sort();
    EXPECT_EQ(listed, QStringList({"附一", "附三", "附二"}));
}

TEST_P(EditorFilesTest, EmbeddedEditorScreenshot)
{
    conn->ExecuteBound("UPDATE FJ SET WJ = ?1 WHERE MC = '附一'", {QByteArray(100, 'x')});
    user.uName = "admin";
    QWidget host;
    host.resize(760, 560);
    auto *editor = new Frm_EditGrid(&host);
    ASSERT_TRUE(editor->SetFields(ledgerConfig(), 6, nullptr));
    const int index = editor->ComSubTable->findText("附件");
    ASSERT_GE(index, 0);
    showEditor(editor);
    chooseComboIndex(editor->ComSubTable, index);
    host.show();
    editor->show();
    const int file = subCol(editor, "WJ");
    ASSERT_EQ(editor->fpSprSubEdit->sheet()->picture(file, rowOf(editor, "附一")).cacheKey(),
              gFileStoredPicture().cacheKey());
    rightClick(editor, "WJ", rowOf(editor, "附一"));
    EXPECT_TRUE(editor->Pic_OPt->isVisible());
    EXPECT_TRUE(editor->PicButtom->isVisible());
    EXPECT_TRUE(editor->PicScroll->isVisible());
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(editor->grab().save(shots + QStringLiteral("/Frm_EditGrid-records.png")));
}

KORVANE_INSTANTIATE_ON_ENGINES(EditorFilesTest);
