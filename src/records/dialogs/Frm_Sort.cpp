/*
 * Edits the sort order of one query as up to four rows of field and direction, kept as text such
 * as "T.[F1] ASC,T.[F2] DESC". INitRemind takes the caller's query and GetRemindByKEy reads one by
 * its key; both then fill the lists through FillRows, which shows the stored text last. OK turns
 * the rows back into text, puts it into the query and, unless told otherwise, saves it to the
 * database. m_query is released on success, so a query must be loaded again before OK has any
 * effect.
 */
#include "records/dialogs/Frm_Sort.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/WindowOpeners.h"
#include "records/dialogs/ColumnChooser.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

using GridControls::placed;
using GridControls::tolerant;

namespace {
// Key of the "空" entry, with which the user takes a field out of a row again; SortText skips rows
// that hold it.
const QString kSortNoField = QStringLiteral("NK_NUll");
} // namespace

Frm_Sort::Frm_Sort(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Sort"));
    setWindowTitle(QStringLiteral("排序"));
    setModal(true);
    resize(tw(6900), tw(2500));
    Frame4 = placed(new QGroupBox(QStringLiteral("排序"), this), "Frame4", 120, 60, 6660, 1260);
    static const char *const fieldNames[] = {"ImgComSort_0", "ImgComSort_1", "ImgComSort_2", "ImgComSort_3"};
    static const char *const directionNames[] = {"ImgSort_0", "ImgSort_1", "ImgSort_2", "ImgSort_3"};
    for (int i = 0; i < 4; ++i) {
        // Rows 0 and 1 side by side on the first line, 2 and 3 on the second.
        const int left = 120 + (i % 2) * 3240;
        // Row 3 gives left 120 + 1 x 3240 = 3360 and top 300 + 1 x 450 = 750. Its direction list
        // starts at 3360 + 2040 = 5400 and ends at 6420, inside the frame's width of 6660.
        const int top = 300 + (i / 2) * 450;
        ImgComSort[size_t(i)] = placed(new QComboBox(Frame4), fieldNames[i], left, top, 1980, 315);
        ImgSort[size_t(i)] = placed(new QComboBox(Frame4), directionNames[i], left + 2040, top, 1020, 315);
    }
    // Second names for the same widgets, which Frame4 owns; the code below works through the
    // arrays.
    ImgComSort_0 = ImgComSort[0], ImgComSort_1 = ImgComSort[1], ImgComSort_2 = ImgComSort[2], ImgComSort_3 = ImgComSort[3];
    ImgSort_0 = ImgSort[0], ImgSort_1 = ImgSort[1], ImgSort_2 = ImgSort[2], ImgSort_3 = ImgSort[3];
    QvBut_Ok = placed(new QvButton(this), "QvBut_Ok", 4140, 1440, 1215, 375);
    QvBut_Ok->setCaption(QStringLiteral("确 定"));
    QvBut_Colse = placed(new QvButton(this), "QvBut_Colse", 5520, 1440, 1215, 375);
    QvBut_Colse->setCaption(QStringLiteral("取 消"));
    Label1 = placed(new QLabel(QStringLiteral(" 设置应用后请关闭台帐窗口，重新打开。"), this), "Label1", 120, 1920, 6660, 255);
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_Sort::QvBut_Ok_Click);
    // Cancelling needs no undo, because the query is changed only in QvBut_Ok_Click.
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
    // Form_Load
    m_isSaveSt = false;
}

Frm_Sort::~Frm_Sort() = default;

// The query is shared with the caller, so OK changes the caller's own object. With pNotSaveToDb
// the caller gets the text there and in m_returnStr, and storing it is left to the caller. With a
// null query the lists stay as they are.
void Frm_Sort::INitRemind(std::shared_ptr<RemindSub_Cls> Premind, bool pNotSaveToDb)
{
    m_query = std::move(Premind);
    m_notSaveToDb = pNotSaveToDb;
    FillRows();
}

void Frm_Sort::GetRemindByKEy(const QString &pKey)
{
    m_notSaveToDb = false;
    // Read into a local object first, so a half-read query never becomes m_query. found starts as
    // false, so a read that breaks off counts as not found, and OK then has nothing to work on.
    auto query = std::make_shared<RemindSub_Cls>();
    bool found = false;
    tolerant([&] { found = query->ReadByID(pKey); });
    if (!found) {
        m_query.reset();
        DialogText::ShowBalloon(QStringLiteral("读取配置意外"), 2);
        return;
    }
    m_query = std::move(query);
    FillRows();
}

// Looking for duplicates in the first list is enough, because all four lists receive the same
// fields in the same order. Each item also carries the field's FatherTable as its tag, from which
// SortText builds the table prefix.
void Frm_Sort::AddTableFields(const TTable_Cls &table)
{
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        // A column already listed (of the main table or an earlier related one) keeps that item; a
        // field the user's rights hide from him is not offered.
        if (!field || DialogCombos::indexOfKey(*ImgComSort[0], field->Name_Str()) >= 0
            || ColumnChooserBase::HiddenFromUser(table.TableName_str, field->Name_Str()))
            continue;
        for (QComboBox *list : ImgComSort)
            DialogCombos::addKeyed(*list, field->Name_Str(), field->cViewName_str(), field->FatherTable);
    }
}

// The order matters: the main table's fields go in before those of related tables, so its column
// wins when names are equal. The steps run in separate tolerant calls, so that trouble in one need
// not keep the next from running.
void Frm_Sort::FillRows()
{
    if (!m_query)
        return;
    const std::shared_ptr<TTables_cls> ledgers = gDBBase ? gDBBase->UserTable : nullptr;
    tolerant([&] {
        for (QComboBox *list : ImgComSort) {
            list->clear();
            DialogCombos::addKeyed(*list, kSortNoField, QStringLiteral("空"));
            // Adding the first item made it current; this puts the row back to no choice.
            list->setCurrentIndex(-1);
        }
        if (ledgers) {
            if (const std::shared_ptr<TTable_Cls> main = ledgers->Item(m_query->rMainTable))
                AddTableFields(*main);
        }
    });
    tolerant([&] {
        for (QComboBox *list : ImgSort) {
            list->clear();
            DialogCombos::addKeyed(*list, QStringLiteral("ASC"), QStringLiteral("升序"));
            DialogCombos::addKeyed(*list, QStringLiteral("DESC"), QStringLiteral("降序"));
            list->setCurrentIndex(-1);
        }
    });
    tolerant([&] {
        if (!ledgers)
            return;
        // RSQLRela holds table names separated by "|", and empty pieces are dropped: "A||B" gives
        // A and B. Only tables found in the catalogue with TableType_int 2 add their fields.
        for (const QString &name : m_query->RSQLRela.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const std::shared_ptr<TTable_Cls> related = ledgers->Item(name);
            if (related && related->TableType_int == 2)
                AddTableFields(*related);
        }
    });
    for (QComboBox *list : ImgComSort)
        list->setCurrentIndex(-1);
    // Comes last because it can select only items that are already in the lists.
    tolerant([&] { ShowStoredSort(m_query->RSQlSort); });
}

// Reads back what SortText writes. With "T.[F1] ASC,T.[F2] DESC" the comma gives two pieces; in
// the first, the space parts "T.[F1]", from which GetFieldPart takes the field for row 0, from
// "ASC", which selects its direction. Pieces after the fourth are not shown.
void Frm_Sort::ShowStoredSort(const QString &sortText)
{
    if (sortText.isEmpty())
        return;
    const QStringList pieces = sortText.split(QLatin1Char(','));
    for (int k = 0; k < pieces.size() && k < 4; ++k) {
        const QStringList words = pieces[k].split(QLatin1Char(' '));
        DialogCombos::selectKey(*ImgComSort[size_t(k)], PublicFunction_Bas::GetFieldPart(words.value(0)));
        // A piece without a direction leaves the direction list unselected, and SortText omits
        // that row until the user picks one.
        if (words.size() > 1)
            DialogCombos::selectKey(*ImgSort[size_t(k)], words[1].trimmed());
    }
}

// The order of the rows is the sort priority, and gaps close up: with only rows 0 and 2 complete
// the text has two items. A row needs both a field and a direction to count. With no complete row
// the text is empty, so OK removes the stored sort.
QString Frm_Sort::SortText() const
{
    QStringList items;
    for (size_t i = 0; i < 4; ++i) {
        const int field = ImgComSort[i]->currentIndex();
        const QString key = DialogCombos::keyAt(*ImgComSort[i], field);
        if (field < 0 || key == kSortNoField || ImgSort[i]->currentIndex() < 0)
            continue;
        items << DialogCombos::tagAt(*ImgComSort[i], field) + QStringLiteral(".[") + key + QStringLiteral("] ")
                     + DialogCombos::selectedKey(*ImgSort[i]);
    }
    return items.join(QLatin1Char(','));
}

void Frm_Sort::QvBut_Ok_Click()
{
    if (!m_query)
        return;
    const QString text = SortText();
    // Set before saving, since it is this query object that is written to the database.
    m_query->RSQlSort = text;
    m_returnStr = text;
    // Leaves m_isSaveSt false and writes no log entry, as nothing has reached the database.
    if (m_notSaveToDb) {
        m_query.reset();
        accept();
        return;
    }
    // A failed save has been told by the save itself; the query stays, so OK can be tried again.
    if (!m_query->SavetoDBByID(m_query->RemindID))
        return;
    // Only a query that the loaded collection holds needs refreshing to take on the new sort.
    if (gReminds && gReminds->Exists(m_query->RemindID))
        PublicFunction_Bas::RefreshRemind(m_query->RemindID);
    WriteCurrLog(QStringLiteral("设置查询功能【") + m_query->RemindName + QStringLiteral("】的排序"), 1);
    m_isSaveSt = true;
    // Released only after the refresh and the log entry, which still read its ID and name.
    m_query.reset();
    accept();
}
