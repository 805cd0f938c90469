// The form entry window's picture cells on both engines: the attachment panel opened on a file
// field's cell, choosing a file (the size limit, the placeholder kept), opening the stored file,
// clearing it, and the picture chosen by a double click; file dialogs answered through the seam.

#include "forms/entry/FormEntryTest.h"
#include "support/WidgetEvents.h"

#include "base/SysInfo_cls.h"
#include "core/VbColor.h"
#include "db/BlobStore.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTables_cls.h"
#include "script/WorkUnit_Cls.h"
#include "script/WorkUnits_Cls.h"
#include "support/OpenedFiles.h"
#include "widgets/CommonDialogs.h"
#include "widgets/SharedPictures.h"

#include <QColor>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The file field's cell: row 3, column 1, bound to the main data set's ZP.
constexpr int kAttachRow = 3;
// Mind the order of the two: GetSetFieldProByPosName takes row before column, while the sheet's
// methods and clickCell take column before row.
constexpr int kAttachCol = 1;

} // namespace

// Fixture for a form whose cell at row 3, column 1 shows the file field ZP. The file dialog is
// replaced by one that returns chosen and notes each request, so a test sets chosen, clicks, and
// then reads the pending changes from the window's work.
class GridDataEditAttachmentsTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_files.isValid());
        auto ledger = gDBBase->UserTable->Item(QStringLiteral("USE1"));
        ledger->Fields_().Add("ZP", "照片", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                              "USE1");
        // The new field has to be in the database before the catalogues are read again, or they
        // would not know ZP.
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
        // The replacement captures this fixture, so it must not outlive it; TearDown puts the
        // former chooser back. Each request is noted as filters|index, and an empty chosen stands
        // for a cancelled dialog.
        m_previousChooser = CommonDialogs::setOpenFileChooser([this](const CommonDialogs::OpenFileRequest &request) {
            requests << request.filters.join(';') + QStringLiteral("|%1").arg(request.filterIndex);
            return CommonDialogs::FileChoice{chosen, request.filterIndex};
        });
    }

    void TearDown() override
    {
        CommonDialogs::setOpenFileChooser(m_previousChooser);
        FormEntryTest::TearDown();
    }

    // The form with the file cell.
    void storeFileForm()
    {
        storeForm();
        // The stored selection must name ZP as well, otherwise the main data set would not deliver
        // the column to the cell.
        exec("UPDATE TSysVDBSelect SET VTC_ACtSQL='USE1.MC, USE1.JE, USE1.ZP' WHERE VTC_MTablename='USE1'");
        // A new catalogue is read so that it contains the changed selection. The cell is bound
        // only after that, because a binding made on the old object would be lost with it.
        gUIGrids = std::make_shared<UIGrids_Cls>();
        gUIGrids->ReadALL();
        gUIGrids->Item(formKey)->CellDBPros()->GetSetFieldProByPosName(kAttachRow, kAttachCol, true, keys[0] + ".ZP");
    }

    // The form opened on its only main record, whose ZP holds the bytes.
    Frm_GridDataEdit *openWithFile(const QByteArray &stored)
    {
        // The form is stored once per test; tests that open several windows in a loop only replace
        // the record.
        if (formKey.isEmpty())
            storeFileForm();
        exec("DELETE FROM USE1");
        // The condition matches no row, which gives an empty recordset that still has the table's
        // columns and can take a new record.
        const ado::RecordsetPtr rs = gSQLAction->SQLOpenReSet1(QStringLiteral("SELECT * FROM USE1 WHERE 1=2"), false);
        rs->AddNew();
        rs->Field(QStringLiteral("MC")).setValue(QStringLiteral("p1"));
        // With no bytes the field is left unset and not given an empty value, so the record has no
        // file at all.
        if (!stored.isEmpty())
            rs->Field(QStringLiteral("ZP")).setValue(stored);
        rs->UpdateBatch();
        return openFilled();
    }

    // The file gets its size through resize, without content being written, so one of ten
    // mebibytes costs little.
    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return path;
    }

    // The picture is 8 pixels wide, unlike the 4 pixel one the tests put into the cell themselves,
    // so its width tells which of the two is shown.
    QString writePicture(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Walks the pending work on two levels, records and then their fields. The field key is cut to
    // its last part and a path to its file name, so a chosen fits.bin reads ZP=fits.bin and a
    // cleared file reads ZP=. No work at all gives an empty list.
    static QStringList changes(const WorkUnit_Cls *work)
    {
        QStringList out;
        if (!work)
            return out;
        for (const std::shared_ptr<WorkUnit_Cls> &row : *work->SubUnits())
            for (const std::shared_ptr<WorkUnit_Cls> &field : *row->SubUnits())
                out << field->IndexKey.section('.', -1) + "=" + QFileInfo(field->GetLastValue().toString()).fileName();
        return out;
    }

    // Compares the identity of the pixmaps, not their pixels: copies of one pixmap share the cache
    // key, while an equal picture loaded separately would have another.
    static bool showsPlaceholder(Frm_GridDataEdit *w)
    {
        return w->fpSpdGrid->sheet()->picture(kAttachCol, kAttachRow).cacheKey() == PlaceholderPicture().cacheKey();
    }

    QString zp() const { return keys[0] + ".ZP"; }

    QTemporaryDir m_files;
    QString chosen;
    QStringList requests;
    CommonDialogs::OpenFileChooser m_previousChooser;
};

TEST_P(GridDataEditAttachmentsTest, ThePanelOffersLookAndClearOnlyForAStoredFile)
{
    // The limit lies between 99 and 100 bytes: a value below 100 bytes counts as no stored file,
    // and only choosing one is offered.
    const struct
    {
        int size;
        bool stored;
    } cases[] = {{0, false}, {99, false}, {100, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        Frm_GridDataEdit *w = openWithFile(QByteArray(c.size, 'k'));
        ASSERT_EQ(w->fpSpdGrid->sheet()->cellType(kAttachCol, kAttachRow), spread::CellType::Picture);
        clickCell(w, kAttachCol, kAttachRow);
        EXPECT_TRUE(w->Pic_Option->isVisibleTo(w));
        EXPECT_EQ(w->Pic_Option->property("Tag").toString(), w->fpSpdGrid->sheet()->tag(kAttachCol, kAttachRow));
        // The panel keeps its cell in the tags of two buttons, the row on QvBut_Look and the
        // column on QvBut_Input.
        EXPECT_EQ(w->QvBut_Look->property("Tag").toString(), QString::number(kAttachRow));
        EXPECT_EQ(w->QvBut_Input->property("Tag").toString(), QString::number(kAttachCol));
        EXPECT_TRUE(w->QvBut_Input->isEnabled());
        EXPECT_EQ(w->QvBut_Look->isEnabled(), c.stored);
        EXPECT_EQ(w->QvBut_Clear->isEnabled(), c.stored);
        closeWindow(w);
    }
}

TEST_P(GridDataEditAttachmentsTest, AMergedCellWorksOnItsAnchor)
{
    Frm_GridDataEdit *w = openWithFile(QByteArray());
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    const spread::SheetRange merged(kAttachCol, kAttachRow, kAttachCol + 1, kAttachRow);
    sheet.addSpan(kAttachCol, kAttachRow, 2, 1);
    sheet.setCellType(merged, spread::CellType::Picture);
    // Locked on purpose, so that the check below proves that the click unlocks the anchor.
    sheet.setLocked(merged, true);
    // Clicks column 2, the covered half of the merged cell. The tags and the active cell must
    // still name column 1.
    clickCell(w, kAttachCol + 1, kAttachRow);
    EXPECT_EQ(w->QvBut_Look->property("Tag").toString(), QString::number(kAttachRow));
    EXPECT_EQ(w->QvBut_Input->property("Tag").toString(), QString::number(kAttachCol));
    EXPECT_FALSE(sheet.isLocked(kAttachCol, kAttachRow));
    EXPECT_EQ(w->fpSpdGrid->activeCol(), kAttachCol);
}

TEST_P(GridDataEditAttachmentsTest, AChosenFileIsRecordedUpToTenMebibytes)
{
    Frm_GridDataEdit *w = openWithFile(QByteArray());
    clickCell(w, kAttachCol, kAttachRow);
    // Ten mebibytes are 10 * 1024 * 1024 = 10485760 bytes. Exactly that size is refused, and one
    // byte less is accepted. The refused file comes first, so the empty list of changes shows that
    // nothing was recorded for it.
    const struct
    {
        const char *name;
        qint64 size;
        QStringList changes;
        bool refused;
    } cases[] = {
        {"big.bin", 10485760, {}, true},
        {"fits.bin", 10485759, {"ZP=fits.bin"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chosen = writeFile(QString::fromLatin1(c.name), c.size);
        MessageBoxService::clear();
        if (c.refused)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(w->QvBut_Input);
        EXPECT_EQ(changes(w->FormWork()), c.changes);
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        ASSERT_EQ(boxes.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(boxes.constFirst().prompt, "文件不能大于10M!");
            EXPECT_EQ(boxes.constFirst().title, SysInfo->sSysName);
            EXPECT_EQ(boxes.constFirst().style, 64);
        }
    }
    EXPECT_EQ(requests.constFirst(), "所有文件 (*)|1");
    // The number has blue in the high byte and red in the low one, so it is red FF, green FF and
    // blue D0, a pale yellow.
    EXPECT_EQ(vb::vbFromColor(w->fpSpdGrid->sheet()->backColor(kAttachCol, kAttachRow)), 0xD0FFFF);
    EXPECT_TRUE(showsPlaceholder(w)) << "a file cell keeps its mark";

    // A cancelled dialog does nothing and says nothing.
    chosen.clear();
    MessageBoxService::clear();
    messages->questions.clear();
    clickWidget(w->QvBut_Input);
    EXPECT_TRUE(messages->questions.isEmpty());
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // The one change left is fits.bin from before; cancelling neither adds to it nor takes it
    // back.
    EXPECT_EQ(changes(w->FormWork()).size(), 1);
}

TEST_P(GridDataEditAttachmentsTest, APictureCellShowsThePictureChosen)
{
    Frm_GridDataEdit *w = openWithFile(QByteArray());
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    // A picture cell is designed tall enough to show its picture below the file buttons, which
    // open over the top of the cell at the first click.
    sheet.setRowHeight(kAttachRow, 60);

    // The placeholder ignores double clicks.
    chosen = writePicture(QStringLiteral("a.png"));
    // No request noted means that the dialog was not even opened, although chosen already names a
    // picture.
    doubleClickCell(w, kAttachCol, kAttachRow);
    EXPECT_TRUE(requests.isEmpty());

    // A cell showing a picture takes another by double click, recorded without colour.
    QPixmap shown(4, 4);
    shown.fill(Qt::blue);
    sheet.setPicture(spread::SheetRange(kAttachCol, kAttachRow), shown);
    const QColor before = sheet.backColor(kAttachCol, kAttachRow);
    doubleClickCell(w, kAttachCol, kAttachRow);
    // The double click offers picture files only, unlike the input button, which offers all files.
    EXPECT_EQ(requests, QStringList({"图片 文件 (*.jpg *.Bmp *.Gif *.ICO)|0"}));
    EXPECT_EQ(sheet.picture(kAttachCol, kAttachRow).width(), 8);
    EXPECT_EQ(changes(w->FormWork()), QStringList({"ZP=a.png"}));
    EXPECT_EQ(sheet.backColor(kAttachCol, kAttachRow), before);

    // The input button with a file that is no picture: recorded, and the error reported.
    clickCell(w, kAttachCol, kAttachRow);
    chosen = writeFile(QStringLiteral("notes.bin"), 30);
    clickWidget(w->QvBut_Input);
    // The new choice replaces a.png for the same field, so the list still has one entry. The file
    // is recorded even though it could not be shown.
    EXPECT_EQ(changes(w->FormWork()), QStringList({"ZP=notes.bin"}));
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_TRUE(messages->questions.constFirst().prompt.contains(QStringLiteral("错误码："))) << messages->questions.constFirst().prompt.toStdString();
}

TEST_P(GridDataEditAttachmentsTest, ClearingRecordsAnEmptyValueAndRemovesAPicture)
{
    // The content has to reach 100 bytes, or the clear button would be disabled.
    Frm_GridDataEdit *w = openWithFile(QByteArray(100, 'k'));
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    clickCell(w, kAttachCol, kAttachRow);

    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(w->QvBut_Clear);
    EXPECT_TRUE(changes(w->FormWork()).isEmpty());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().constLast().prompt, "是否删除该文件的内容。");
    EXPECT_EQ(MessageBoxService::requests().constLast().style, 68);

    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(w->QvBut_Clear);
    // Clearing is itself a change waiting to be saved: the field is recorded with an empty value,
    // not dropped from the list.
    EXPECT_EQ(changes(w->FormWork()), QStringList({"ZP="}));
    EXPECT_TRUE(showsPlaceholder(w)) << "a file cell keeps its mark";

    // A picture put into the cell makes the same button take the other way: instead of keeping the
    // placeholder, the cell ends up with no picture.
    QPixmap shown(4, 4);
    shown.fill(Qt::blue);
    sheet.setPicture(spread::SheetRange(kAttachCol, kAttachRow), shown);
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(w->QvBut_Clear);
    EXPECT_TRUE(sheet.picture(kAttachCol, kAttachRow).isNull());
}

TEST_P(GridDataEditAttachmentsTest, TheStoredFileOpensWhenItHoldsMoreThanItsTail)
{
    // The stored content: the file's bytes, a zero byte and the extension in ten bytes.
    const auto content = [](const QByteArray &text) { return text + QByteArray(1, '\0') + QByteArray("txt").leftJustified(10, '\0'); };
    // The tail takes 1 + 10 = 11 bytes. Ten characters make 21 bytes in all and are treated as no
    // file, while eleven make 22 and are opened.
    const struct
    {
        QByteArray text;
        bool opened;
    } cases[] = {{"0123456789", false}, {"hello text!", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.size() + 11);
        // The length is part of the key, so the two cases are stored as USE1ZP10 and USE1ZP11 and
        // do not overwrite each other.
        const QString key = QStringLiteral("USE1ZP") + QString::number(c.text.size());
        ASSERT_TRUE(PublicFunction_Bas::SaveFileObject(key, content(c.text), false));
        // The record holds only a reference to the stored content. The look button is enabled in
        // both cases, so the short content is turned down only at the click.
        Frm_GridDataEdit *w = openWithFile(PublicFunction_Bas::KeyToLargeValueRef(key));
        clickCell(w, kAttachCol, kAttachRow);
        ASSERT_TRUE(w->QvBut_Look->isEnabled());
        // Has to exist before the click, as it collects the files the click opens.
        OpenedFiles opened;
        messages->tips.clear();
        clickWidget(w->QvBut_Look);
        EXPECT_EQ(opened.files.size(), c.opened ? 1 : 0);
        if (c.opened) {
            QFile file(opened.files.value(0));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The opened file holds the text alone; the zero byte and the extension are cut off.
            EXPECT_EQ(file.readAll(), c.text);
            EXPECT_TRUE(messages->tips.isEmpty());
        } else {
            ASSERT_EQ(messages->tips.size(), 1);
            EXPECT_EQ(messages->tips.constFirst().text, "没有保存的文件。");
        }
        closeWindow(w);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditAttachmentsTest);
