/*
 * Edits a recordset of queries through one set of controls shared by all its rows. A double click
 * in the tree writes the controls back to the row they came from, moves to the chosen row, loads
 * it and runs its query into the grid. m_loadedRow ties the controls to a row, while the
 * recordset's current position is shared state that methods move and often restore. Edits stay in
 * the recordset until Apply sends them as one batch. m_storedRows, a text snapshot of the rows,
 * shows whether anything is still unsaved.
 */
#include "services/Frm_Remind.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "controls/QvButton.h"
#include "controls/QvOption.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbRound.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/criteria/RecordCriteria.h"
#include "platform/spread/SheetView.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/ImageList.h"
#include "query/FunForm_cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// These two are picture numbers in Imglist and must match the numbers that remindTreePicture
// draws.
constexpr int kRemindQueryImage = 2;
constexpr int kRemindFailedImage = 3;
// The item data under this role is RootKey for the top node and "Row_1", "Row_2" and so on for the
// queries.
constexpr int kRemindKeyRole = Qt::UserRole;
constexpr int kRemindGlyphSkin = 21;
constexpr int kRemindPopupGroup = 12; // group type whose buttons go to the popup bar
constexpr int kRemindDockedGroup = 11; // group type whose buttons go to the docked bar

// A column of the current row; Null reads as "".
QString remindText(ado::Recordset &rows, const char *column)
{
    const QVariant value = rows.Field(QString::fromLatin1(column)).Value();
    return value.isNull() ? QString() : value.toString();
}

// Writes the value only when it differs, so that untouched rows stay unchanged for Apply.
void remindSetIfChanged(ado::Recordset &rows, const char *column, const QVariant &value)
{
    // The comparison is made on text, so a stored "1" equals the integer 1 and is not written
    // again. A Null column counts as different and takes the value even when that is empty.
    ado::Field field = rows.Field(QString::fromLatin1(column));
    const QVariant old = field.Value();
    if (old.isNull() || old.toString() != value.toString())
        field.setValue(value);
}

// The tree's pictures: 1 the list, 2 a query, 3 a query that failed.
QPixmap remindTreePicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = number == kRemindFailedImage ? QColor(200, 40, 40) : QColor(40, 90, 170);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(number == 1 ? QColor(250, 220, 120) : QColor(Qt::white));
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (number == kRemindFailedImage) {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    } else {
        for (qreal y : {5.5, 8.0, 10.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
    }
    return pixmap;
}

// The button starts disabled; the first successful RunTest enables it, and it stays enabled from
// then on.
QvButton *remindButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption(caption);
    button->setEnabled(false);
    return button;
}

} // namespace

// Members are initialised in the order the header declares them, which puts Fr1, Fr2 and PicBut
// before the controls made inside them. Moving those declarations could hand a child an unset
// parent pointer.
Frm_Remind::Frm_Remind(QWidget *parent)
    : QDialog(parent)
    , TreeV(new QTreeWidget(this))
    , Fr1(new QGroupBox(QStringLiteral("数据测试"), this))
    , fpSpd_Grid(new spread::SheetView(Fr1))
    , Fr2(new QGroupBox(QStringLiteral("内容设置"), this))
    , Txt_Msg(new QTextEdit(Fr2))
    , QvOpt_Run(new QvOption(Fr2))
    , QvOpt_NotRun(new QvOption(Fr2))
    , PicBut(new QWidget(Fr2))
    , QvBut_Reflash(remindButton(PicBut, "QvBut_Reflash", QStringLiteral("刷新")))
    , QvButApply(remindButton(PicBut, "QvButApply", QStringLiteral("应用")))
    , CommandBars(new xtp::CommandBars(static_cast<QWidget *>(this)))
{
    setObjectName(QStringLiteral("Frm_Remind"));
    QPalette ground = palette();
    ground.setColor(QPalette::Window, vb::colorFromVb(0x00FFFFFF));
    setPalette(ground);
    setAutoFillBackground(true);
    resize(tw(9600), tw(6600));

    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setToolTip(QStringLiteral("请双击列表"));
    TreeV->setHeaderHidden(true);
    TreeV->setGeometry(0, 0, tw(2700), height() - tw(50));
    Fr1->setObjectName(QStringLiteral("Fr1"));
    fpSpd_Grid->setObjectName(QStringLiteral("fpSpd_Grid"));
    fpSpd_Grid->move(tw(100), tw(250));
    Fr2->setObjectName(QStringLiteral("Fr2"));
    Fr2->resize(Fr2->width(), tw(2000));
    Txt_Msg->setObjectName(QStringLiteral("Txt_Msg"));
    Txt_Msg->setGeometry(tw(100), tw(250), tw(4000), tw(900));
    QvOpt_Run->setObjectName(QStringLiteral("QvOpt_Run"));
    QvOpt_Run->setCaption(QStringLiteral("启用提示"));
    QvOpt_Run->setGeometry(tw(100), tw(1250), tw(1500), tw(300));
    QvOpt_NotRun->setObjectName(QStringLiteral("QvOpt_NotRun"));
    QvOpt_NotRun->setCaption(QStringLiteral("关闭提示"));
    QvOpt_NotRun->setGeometry(tw(1800), tw(1250), tw(1500), tw(300));
    PicBut->setObjectName(QStringLiteral("PicBut"));
    PicBut->setGeometry(tw(200), tw(1600), tw(4000), tw(375));
    QvBut_Reflash->resize(QvBut_Reflash->width(), tw(375));
    QvButApply->resize(QvButApply->width(), tw(375));
    // PicBut has no class of its own to handle resizing, so its buttons are laid out from the
    // filter. The tree is watched through its viewport because that is the widget that receives
    // the mouse events.
    PicBut->installEventFilter(this);
    TreeV->viewport()->installEventFilter(this);

    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { TreeV_DblClick(); });
    connect(CommandBars, &xtp::CommandBars::Execute, this, [this](int id) { CommandBars_Execute(id); });
    connect(fpSpd_Grid, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &field, int) { fpSpd_Grid_DataColConfig(col, field); });
    // The grid raises no event per cell (that would be a count per cell); the row count follows
    // the data once the fill has ended.
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, &Frm_Remind::fpSpd_Grid_DataFill);
    connect(QvOpt_Run, &QvOption::Click, this, [this] { QvOpt_NotRun->setValue(!QvOpt_Run->Value()); });
    connect(QvBut_Reflash, &QvButton::Click, this, &Frm_Remind::Retest);
    connect(QvButApply, &QvButton::Click, this, &Frm_Remind::Apply);

    // The pictures must be in the list before BuildMenus hands it to the command bars and
    // LoadQueryTree takes icons from it.
    for (int number = 1; number <= 3; ++number)
        Imglist.SetIcon(number, QIcon(remindTreePicture(number)));

    QvOpt_Run->setStyle(QvFormControl::MnuStyle(kRemindGlyphSkin));
    QvOpt_NotRun->setStyle(QvFormControl::MnuStyle(kRemindGlyphSkin));
    BuildMenus();
    setWindowTitle(QStringLiteral("提醒设置"));
    LoadQueryTree();
    // Taken straight after loading, so a window nobody has edited compares equal and closes
    // without a question.
    m_storedRows = heldRows();
    spread::SheetModel *grid = fpSpd_Grid->sheet();
    grid->setMaxRows(grid->lastDataRow());
    grid->setMaxCols(grid->lastDataCol());
}

Frm_Remind::~Frm_Remind() = default;

void Frm_Remind::BuildMenus()
{
    // The button tree is only a local description that the loop below turns into real bars. Its
    // single group has the popup type, so both commands land on m_popu and the "Web" bar gets no
    // buttons. Action_Fun supplies the id that CommandBars_Execute later compares.
    SysButtons tree;
    SysButtons &group = tree.Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), kRemindPopupGroup, QString(),
                                 0, 0)
                            ->SysButtons_();
    group.Add(QStringLiteral("UpDataRecord"), QStringLiteral("修改"), 1, QStringLiteral("1"), RenameCommand, 35);
    group.Add(QStringLiteral("RequeryRecords"), QStringLiteral("刷新"), 1, QStringLiteral("1"), RetestCommand, 37);

    CommandBars->SetImageList(Imglist);
    CommandBars->DeleteAll();
    m_popu = CommandBars->AddPopupBar(QStringLiteral("Popu"));
    m_web = CommandBars->AddToolBar(QStringLiteral("Web"));
    for (const SysButtons::Ptr &node : tree) {
        xtp::CommandBar *bar = node->bType == kRemindPopupGroup ? m_popu
                               : node->bType == kRemindDockedGroup ? m_web
                                                                   : nullptr;
        if (!bar)
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_())
            bar->Add(xtp::ControlButton, child->Action_Fun(), child->bCaption);
    }
}

void Frm_Remind::LoadQueryTree()
{
    // QueryRows is null when there is no SQL object; the tree then shows its root alone.
    QueryRows = gSQLAction ? gSQLAction->SQLOpenReSet(QStringLiteral(" select *  from TSysDBSelect where sType='11'"), true)
                           : nullptr;
    const xtp::ImageList &images = Imglist;
    TreeV->clear();
    auto *root = new QTreeWidgetItem(TreeV, {QStringLiteral("查询列表")});
    root->setData(0, kRemindKeyRole, RootKey);
    root->setIcon(0, images.Icon(1));
    root->setExpanded(true);
    if (!QueryRows)
        return;
    if (QueryRows->RecordCount() > 0) {
        // Numbers start at 1. The key serves to tell a query node from the root; the row behind a
        // node is found by its name, not by this number.
        int position = 0;
        for (QueryRows->MoveFirst(); !QueryRows->Eof(); QueryRows->MoveNext()) {
            auto *node = new QTreeWidgetItem(root, {remindText(*QueryRows, "SName")});
            node->setData(0, kRemindKeyRole, QStringLiteral("Row_%1").arg(++position));
            node->setIcon(0, images.Icon(kRemindQueryImage));
        }
        // The loop ends past the last row. Going back gives the recordset a current row again,
        // which SaveSelectSQL needs if it is called before any double click.
        QueryRows->MoveFirst();
    }
    root->setExpanded(true);
}

// Needs a recordset with rows, which the callers see to. Find searches forward from the current
// row, so the search starts at the first one; with duplicate names the first match wins. A failed
// Find ends past the last row, so the old position is restored and false returned.
bool Frm_Remind::FindRowByName(const QString &name)
{
    const QVariant before = QueryRows->Bookmark();
    QueryRows->MoveFirst();
    QueryRows->Find(QStringLiteral("SName = ") + ado::criteria::textLiteral(name));
    if (!QueryRows->Eof())
        return true;
    QueryRows->setBookmark(before);
    return false;
}

void Frm_Remind::TreeV_DblClick()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || !QueryRows || QueryRows->RecordCount() == 0)
        return;
    // The edits in the controls belong to the row they were loaded from.
    WriteCurrentRow();
    // The result is not checked: when no row has this name, as normally for the root node, the
    // position is unchanged and the current row is tested instead.
    FindRowByName(node->text(0));
    Fr1->setTitle(QStringLiteral("测试查找 [") + remindText(*QueryRows, "SName") + QStringLiteral("]"));
    TestCurrentRow();
}

bool Frm_Remind::TestCurrentRow()
{
    if (QueryRows->Bof() || QueryRows->Eof())
        return false;
    const bool ran = LoadCurrentRow(true);
    // The root keeps its own picture; a query node shows the outcome of its latest test.
    if (QTreeWidgetItem *node = TreeV->currentItem(); node && node->data(0, kRemindKeyRole) != RootKey)
        node->setIcon(0, Imglist.Icon(ran ? kRemindQueryImage : kRemindFailedImage));
    return ran;
}

// Loads the current row into TestQuery and the controls. The result tells whether the test ran, so
// it is false when no test was asked for.
bool Frm_Remind::LoadCurrentRow(bool withTest)
{
    // The query object is reused from row to row and reset only when the main table changes. The
    // comparison must come before CopyRowToQuery, which overwrites the table name it looks at.
    if (!TestQuery)
        TestQuery = std::make_unique<FunForm_cls>();
    else if (remindText(*QueryRows, "SMainTable") != TestQuery->MainTable())
        TestQuery->ResetPrame();
    TestQuery->SaveToRemind = true;
    CopyRowToQuery();
    Txt_Msg->setPlainText(remindText(*QueryRows, "ShowInfo"));
    const QVariant flag = QueryRows->Field(QStringLiteral("ApplyOK")).Value();
    // Trimming lets a padded "1 " count as on; Null and any other text count as off.
    const bool on = !flag.isNull() && flag.toString().trimmed() == QLatin1String("1");
    QvOpt_Run->setValue(on);
    QvOpt_NotRun->setValue(!on);
    // From here on edits in the controls belong to this row. It is set before the test, so a row
    // whose query fails still gets its template and flag edits written back.
    m_loadedRow = QueryRows->Bookmark();
    if (!withTest)
        return false;
    return RunTest();
}

void Frm_Remind::CopyRowToQuery()
{
    ado::Recordset &row = *QueryRows;
    // The caption is more than a title: WriteCurrentRow reads it back as the row's SName.
    TestQuery->setCaption(remindText(row, "SName"));
    TestQuery->ElseTables = remindText(row, "SElseTable");
    TestQuery->SQLSelect = remindText(row, "SSQL");
    TestQuery->setMainTable(remindText(row, "SMainTable"));
    TestQuery->SQLHasWhere = remindText(row, "SSQlWhere");
    TestQuery->SQLHasSort = remindText(row, "SSQlSort");
}

bool Frm_Remind::RunTest()
{
    if (!TestQuery->GetData(false, 0, 0, QString())) {
        // Clearing the source removes the previous query's result. It also makes Apply ask for a
        // double click, since Apply tests for a data source.
        fpSpd_Grid->setDataSource(nullptr);
        fpSpd_Grid->sheet()->setMaxRows(0);
        return false;
    }
    fpSpd_Grid->setDataSource(TestQuery->DataSet);
    QvBut_Reflash->setEnabled(true);
    QvButApply->setEnabled(true);
    return true;
}

// Runs TestQuery as it stands, without reading the row again.
void Frm_Remind::Retest()
{
    if (TestQuery)
        RunTest();
}

void Frm_Remind::WriteCurrentRow()
{
    // Only the row the controls were loaded from takes their content.
    if (!TestQuery || !QueryRows || !m_loadedRow.isValid())
        return;
    // The loaded row need not be the current one, so the position is saved and put back; callers
    // can rely on the recordset standing where it did.
    const QVariant current = QueryRows->Bookmark();
    QueryRows->setBookmark(m_loadedRow);
    remindSetIfChanged(*QueryRows, "SName", TestQuery->Caption());
    remindSetIfChanged(*QueryRows, "ShowInfo", Txt_Msg->toPlainText().trimmed());
    remindSetIfChanged(*QueryRows, "ApplyOK", QvOpt_Run->Value() ? 1 : 0);
    QueryRows->Update();
    QueryRows->setBookmark(current);
}

// Moves the shown edits into the recordset before opening the connection. If the connection fails,
// they stay there as pending changes and a later Apply can send them.
bool Frm_Remind::SaveRows()
{
    WriteCurrentRow();
    if (!gDBBase || !gDBBase->OpenConnection())
        return false;
    // Every pending row in one batch: all of them land or none, and a failure leaves them pending.
    const bool saved = gSQLAction->SaveReset(QueryRows, qint32(ado::adAffectAll), true);
    // ADO closes recordsets still attached to a connection when that connection closes, so the
    // rows are detached first and remain usable in the window.
    QueryRows->setActiveConnection(nullptr);
    gDBBase->CloseConnection();
    return saved;
}

void Frm_Remind::Apply()
{
    // There is a data source only after a successful test, so nothing is stored before one.
    if (!fpSpd_Grid->dataSource()) {
        MessageHandler::current().showTip(QStringLiteral("请双击提醒条目"), 2, QString());
        return;
    }
    if (!SaveRows()) {
        MessageHandler::current().showTip(QStringLiteral("保存不成功"), 2, QString());
        return;
    }
    // Only a successful save moves the snapshot; after a failure the rows still count as unsaved.
    m_storedRows = heldRows();
}

// Builds one comparable text: name, message and flag separated by 0x1f, each row closed by 0x1e. A
// row "A" with message "Hi" and the reminder on gives A, 0x1f, Hi, 0x1f, 1, 0x1e. The control
// characters keep neighbouring fields from running together.
QString Frm_Remind::heldRows() const
{
    if (!QueryRows || QueryRows->RecordCount() <= 0)
        return QString();
    // The same reading of the flag as in LoadCurrentRow; were they to differ, merely showing a row
    // would look like an edit.
    const auto flag = [](const QVariant &value) {
        return !value.isNull() && value.toString().trimmed() == QLatin1String("1");
    };
    QString held;
    const bool onRow = !QueryRows->Bof() && !QueryRows->Eof();
    const QVariant current = QueryRows->Bookmark();
    for (QueryRows->MoveFirst(); !QueryRows->Eof(); QueryRows->MoveNext()) {
        // For the shown row the message and flag come from the controls, so unwritten typing is
        // noticed without changing the recordset. The name always comes from the row, where
        // RenameQuery puts it at once.
        const bool shown = m_loadedRow.isValid() && QueryRows->Bookmark() == m_loadedRow;
        held += remindText(*QueryRows, "SName") + QChar(0x1f)
                + (shown ? Txt_Msg->toPlainText() : remindText(*QueryRows, "ShowInfo")).trimmed() + QChar(0x1f)
                + QString::number(shown ? QvOpt_Run->Value()
                                        : flag(QueryRows->Field(QStringLiteral("ApplyOK")).Value()))
                + QChar(0x1e);
    }
    // The walk ends past the last row; the position is restored only if there was a row to return
    // to.
    if (onRow)
        QueryRows->setBookmark(current);
    return held;
}

bool Frm_Remind::hasUnsavedWork()
{
    // A window that is not visible never reports unsaved work.
    return isVisible() && heldRows() != m_storedRows;
}

bool Frm_Remind::saveUnsavedWork()
{
    // Apply returns nothing and shows its own tips, so success is judged by whether the snapshot
    // now matches.
    Apply();
    return heldRows() == m_storedRows;
}

void Frm_Remind::dropUnsavedWork()
{
    // Forgotten first, because the bookmark belongs to the recordset that LoadQueryTree is about
    // to replace. heldRows then reads stored values only, and the cleared controls cannot be
    // written into a row.
    m_loadedRow = QVariant();
    Txt_Msg->clear();
    QvOpt_Run->setValue(false);
    QvOpt_NotRun->setValue(false);
    fpSpd_Grid->setDataSource(nullptr);
    LoadQueryTree();
    m_storedRows = heldRows();
}

// QDialog leads accept, reject, Escape and the close box through done, so this one check covers
// each way of ending the dialog.
void Frm_Remind::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}

// Compares exactly, case included, against every node. The root's text is therefore taken too, and
// so is the name the query already has.
bool Frm_Remind::NameExists(const QString &name) const
{
    for (QTreeWidgetItemIterator it(TreeV); *it; ++it) {
        if ((*it)->text(0) == name)
            return true;
    }
    return false;
}

void Frm_Remind::RenameQuery()
{
    QTreeWidgetItem *node = TreeV->currentItem();
    if (!node || node->data(0, kRemindKeyRole) == RootKey || !QueryRows)
        return;
    const QString answer = PublicFunction_Bas::InputText(QStringLiteral("   输入提示的查询标题,建议不要使用过多的字符"),
                                                         QStringLiteral(" [输入醒的标题]"), node->text(0));
    if (answer.isEmpty())
        return;
    if (NameExists(answer)) {
        MessageHandler::current().showTip(QStringLiteral("重复的名称，请重新输入"), 2, QString());
        return;
    }
    // Pending edits are written first because the test below reloads the controls. The row is then
    // looked up by the node's old text, so the node may be renamed only afterwards.
    WriteCurrentRow();
    FindRowByName(node->text(0));
    const QString name = answer.trimmed();
    QueryRows->Field(QStringLiteral("SName")).setValue(name);
    QueryRows->Update();
    node->setText(0, name);
    // The reload also brings the new name into TestQuery's caption. Without it the next
    // WriteCurrentRow would put the old name back.
    TestCurrentRow();
}

void Frm_Remind::CommandBars_Execute(int id)
{
    if (id == RenameCommand)
        RenameQuery();
    else if (id == RetestCommand)
        Retest();
}

void Frm_Remind::fpSpd_Grid_DataColConfig(int col, const QString &field)
{
    // Columns count from 1, and row 0 holds the headings. Without a known table definition, or for
    // a field it lacks, the grid's own heading stays.
    if (col <= 0 || !TestQuery || !TestQuery->SelTable)
        return;
    TFields &fields = TestQuery->SelTable->Fields_();
    if (!fields.Exists(field))
        return;
    const std::shared_ptr<TField> column = fields.Item(field);
    // A hidden column returns early and gets neither the display name nor the field tag.
    if (column->NotView) {
        fpSpd_Grid->sheet()->setColHidden(col, true);
        return;
    }
    fpSpd_Grid->sheet()->setText(col, 0, column->cViewName_str());
    fpSpd_Grid->sheet()->setTag(col, 0, field);
}

void Frm_Remind::fpSpd_Grid_DataFill()
{
    spread::SheetModel *grid = fpSpd_Grid->sheet();
    grid->setMaxRows(grid->lastDataRow());
}

// Writes to the recordset's current row, not by way of m_loadedRow, and leaves storing to Apply.
// With rows but no current one it changes nothing and still returns true.
bool Frm_Remind::SaveSelectSQL(const QString &pSelectSQl, const QString &pUserTable, const QString &PMaintable)
{
    if (!QueryRows)
        return false;
    if (!QueryRows->Bof() && !QueryRows->Eof()) {
        QueryRows->Field(QStringLiteral("SSQL")).setValue(pSelectSQl);
        QueryRows->Field(QStringLiteral("SElseTable")).setValue(pUserTable);
        QueryRows->Field(QStringLiteral("SMainTable")).setValue(PMaintable);
        QueryRows->Update();
        // The query object gets the same values, so that Retest runs the new statement without
        // reloading the row.
        if (TestQuery) {
            TestQuery->SQLSelect = pSelectSQl;
            TestQuery->ElseTables = pUserTable;
            TestQuery->setMainTable(PMaintable);
        }
    }
    return true;
}

void Frm_Remind::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Worked in twips and turned into pixels at the end. At 9600 by 6600 with a tree of 2700 and
    // Fr2 2000 high, left is 2800, the frames are 6650 wide, Fr1 is 4100 high and Fr2 runs from
    // 4200 to 6200, apart from pixel rounding.
    const int w = twipsOf(width());
    const int h = twipsOf(height());
    const int fr2Height = twipsOf(Fr2->height());
    TreeV->resize(TreeV->width(), tw(h - 50));
    const int left = twipsOf(TreeV->width()) + 100;
    const int frWidth = w - left - 150;
    const int fr1Height = h - fr2Height - 500;
    Fr1->setGeometry(tw(left), 0, tw(frWidth), tw(fr1Height));
    const int gridWidth = frWidth - 200;
    fpSpd_Grid->resize(tw(gridWidth), tw(fr1Height - 300));
    Fr2->setGeometry(tw(left), tw(fr1Height + 100), tw(frWidth), Fr2->height());
    Txt_Msg->resize(tw(gridWidth), Txt_Msg->height());
    // This resize reaches eventFilter, which lays out the two buttons.
    PicBut->setGeometry(tw(200), PicBut->y(), tw(frWidth - 400), PicBut->height());
}

void Frm_Remind::layoutButtons()
{
    // The buttons take the third and fourth quarters, and the left half stays free. A width of
    // 6250 gives 1562.5, which rounds to the even 1562: the buttons start at 3124 and 4686 and are
    // 1512 wide.
    const int q = int(vb::roundBankers(twipsOf(PicBut->width()) / 4.0));
    QvBut_Reflash->setGeometry(tw(2 * q), 0, tw(q - 50), QvBut_Reflash->height());
    QvButApply->setGeometry(tw(3 * q), 0, tw(q - 50), QvButApply->height());
}

bool Frm_Remind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PicBut && event->type() == QEvent::Resize) {
        layoutButtons();
    } else if (watched == TreeV->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press before this release has already made the item under the pointer current, and
        // RenameQuery works on the current item. The event still goes on to the base class, so the
        // tree handles it as usual.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton && m_popu)
            m_popu->ShowPopup(mouse->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}
