/*
 * Shows the log of one user in a sheet, with a tree beside it that narrows the rows by log date.
 * IniUerLog has to come before the window is shown, since it sets up the query; the first
 * activation then builds the tree and loads an empty sheet. A click on a node turns its text into
 * a condition in the query's InputWhere and ShowData loads the matching rows. The sheet's signals
 * come back here to set headings, colour rows and trim the row count that goes into the node's
 * caption.
 */
#include "rights/windows/Frm_UserLog.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "rights/CUser_cls.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/KeyedTree.h"
#include "widgets/WindowHelpers.h"

#include <QDate>
#include <QEvent>
#include <QTreeWidget>

#include <iterator>

namespace {

const QString kLogRootKey = QStringLiteral("UserLogTopKey");
// Doubles as a marker: the text becomes the node's tag, by which NodeCondition recognises the
// group of null values.
const QString kLogNullGroup = QStringLiteral("[无]");
// In the order of the fields in IniUerLog's select: LogDate, LogType, LogExpLain, LogIP.
constexpr double kLogColumnWidths[] = {15, 10, 35, 10};

// The text colour of a row by its log kind, in the order of the log kinds' numbers.
QColor logTypeColor(const QString &type)
{
    static const QColor colours[] = {QColor(234, 234, 234), QColor(128, 64, 0), QColor(128, 0, 0),
                                     QColor(192, 64, 0),    QColor(0, 0, 128),  QColor(58, 58, 44),
                                     QColor(0, 128, 0)};
    // The rows carry the kind as text, so it is matched by name; a text that matches none of the
    // seven comes out black.
    for (qint32 kind = 0; kind < qint32(std::size(colours)); ++kind) {
        if (PublicFunction_Bas::GetLogActionName(kind) == type)
            return colours[kind];
    }
    return Qt::black;
}

} // namespace

Frm_UserLog::Frm_UserLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UserLog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(tw(11865), tw(7500));
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setGeometry(tw(60), tw(60), tw(2800), tw(7080));
    m_nodes = std::make_unique<KeyedTree>(TreeV);
    fpSpd_Log = new spread::SheetView(this);
    fpSpd_Log->setObjectName(QStringLiteral("fpSpd_Log"));
    fpSpd_Log->move(tw(2920), tw(60));
    fpSpd_Log->setDataFillEvent(true);
    for (int col = 1; col <= int(std::size(kLogColumnWidths)); ++col)
        fpSpd_Log->sheet()->setColWidth(col, kLogColumnWidths[col - 1]);

    connect(TreeV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { ChooseNode(item); });
    connect(fpSpd_Log, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &fieldName, int) { columnConfigured(col, fieldName); });
    connect(fpSpd_Log, &spread::SheetView::dataFill, this,
            [this](int col, int row, const QVariant &) { cellFilled(col, row); });
    // Cuts the sheet to the loaded rows. ChooseNode reads maxRows as the count for the node's
    // caption, so this has to have run by the time ShowData returns.
    connect(fpSpd_Log, &spread::SheetView::dataLoaded, this, [this] {
        fpSpd_Log->sheet()->setMaxRows(fpSpd_Log->sheet()->lastDataRow());
    });
}

Frm_UserLog::~Frm_UserLog() = default;

void Frm_UserLog::IniUerLog(CUser_cls *user)
{
    m_userName = user ? user->uName : QString();
    m_data = std::make_unique<DB_TableData>();
    m_data->setMainTable(QStringLiteral("TSysUserLog"));
    // Sorted by date descending, so that the limit of 15000 leaves out the oldest entries.
    m_data->SqlSel =
        QStringLiteral("select top 15000 LogDate,LogType,LogExpLain,LogIP from TSysUserLog Order by LogDate Desc  ");
    // The name is a literal of the database: a quote in it cannot widen the log to another user's.
    m_data->SqlWhere = QStringLiteral(" LogUser=") + PublicFunction_Bas::SqlTextLiteral(m_userName);
    setWindowTitle(m_userName + QStringLiteral("【") + (user ? user->uExp : QString()) + QStringLiteral("】")
                   + QStringLiteral("系统日志"));
}

void Frm_UserLog::ShowData()
{
    if (!m_data)
        return;
    try {
        const ado::RecordsetPtr rs = m_data->GetData(QString(), false, false, QString());
        if (!rs)
            throw TrappedError::objectNotSet();
        // Reset before loading: cellFilled skips the row it coloured last, so after a load that
        // ended at row 1 the new row 1 would stay uncoloured.
        m_lastColouredRow = 0;
        fpSpd_Log->setDataSource(rs);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN LogShowData"), 2);
    }
}

bool Frm_UserLog::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Activate();
    return QDialog::event(event);
}

void Frm_UserLog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    Activate(); // a modal window is active once shown, wherever the platform tells it
}

void Frm_UserLog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The 420 twips are 60 above the tree and 360 below it. The tree is sized first because the
    // sheet takes its height, and the bound of 0 covers a very small window.
    TreeV->resize(TreeV->width(), std::max(0, height() - tw(420)));
    fpSpd_Log->resize(std::max(0, width() - fpSpd_Log->x() - tw(150)), TreeV->height());
}

void Frm_UserLog::Activate()
{
    // An activation before IniUerLog does not use up the first one, because the flag is still set
    // when this returns.
    if (!m_firstActivation || !m_data)
        return;
    // Cleared before the work, so an activation that arrives while the tree is being built does
    // not start it again.
    m_firstActivation = false;
    m_groupField.reset();
    if (gDBBase && gDBBase->SysTables) {
        if (const std::shared_ptr<TTable_Cls> log = gDBBase->SysTables->Item(QStringLiteral("TSysUserLog"))) {
            if (log->Fields_().Exists(QStringLiteral("LogDate")))
                m_groupField = log->Fields_().Item(QStringLiteral("LogDate"));
        }
    }
    buildTree();
    // A condition that is never true: the sheet starts without entries until a node is chosen.
    m_data->InputWhere = QStringLiteral("1=2");
    ShowData();
}

void Frm_UserLog::buildTree()
{
    m_nodes->Clear();
    QTreeWidgetItem *root =
        m_nodes->AddTop(kLogRootKey, QStringLiteral("【") + m_userName + QStringLiteral("】日志"), QString(),
                        accountwindows::picture(1));
    KeyedTree::SetExpanded(root, true);
    if (!m_groupField)
        return;
    const ado::RecordsetPtr rs = m_data->GetDistinctFieldDB(*m_groupField, true);
    int position = 0;
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QVariant value = rs->Field(0).Value();
        const QString text = value.isNull() ? kLogNullGroup : value.toString();
        // The running number keeps the keys distinct (Row_1, Row_2), whatever the texts are.
        m_nodes->Add(root, KeyedTree::Place::LastChild, QStringLiteral("Row_") + QString::number(++position), text,
                     QString(), accountwindows::picture(2));
    }
}

// Works from the node's tag, so ChooseNode must have set it. The root gives an empty condition,
// which leaves the user's log without a date limit; a date group whose text is no month throws,
// and ChooseNode catches that.
QString Frm_UserLog::NodeCondition(QTreeWidgetItem *item) const
{
    const QString tag = KeyedTree::Tag(item);
    if (KeyedTree::Key(item) == kLogRootKey || !m_groupField)
        return QString();
    const QString column = m_groupField->FatherTable.isEmpty()
                               ? m_groupField->Name_Str()
                               : m_groupField->FatherTable + QLatin1Char('.') + m_groupField->Name_Str();
    // In SQL a comparison with = never matches null, so this group needs its own test.
    if (tag == kLogNullGroup)
        return column + QStringLiteral(" is null ");
    // Groups of this type are months: "2024年3月" becomes "2024-3-" and, with the 1 added,
    // "2024-3-1", so the condition runs from 1 March 2024 up to but not including 1 April.
    if (m_groupField->Type_int() == -5) {
        QString text = tag;
        text.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
        const QDate first = QDate::fromString(text + QLatin1Char('1'), QStringLiteral("yyyy-M-d"));
        if (!first.isValid())
            throw TrappedError::typeMismatch();
        // The whole month: every time of its last day included.
        const ado::SqlDialect &dialect = ledger::catalogue::connection()->dialect();
        return column + QStringLiteral(">=") + dialect.dateLiteral(first.startOfDay()) + QStringLiteral(" and ")
               + column + QStringLiteral("<") + dialect.dateLiteral(first.addMonths(1).startOfDay());
    }
    return column + QLatin1Char('=') + (gDBEdit ? gDBEdit->toSQLstrByType(tag, m_groupField->Type_int())
                                                 : PublicFunction_Bas::SqlTextLiteral(tag));
}

void Frm_UserLog::ChooseNode(QTreeWidgetItem *item)
{
    if (!item || !m_data)
        return;
    if (KeyedTree::Key(item) == kLogRootKey)
        KeyedTree::SetExpanded(item, true);
    if (!m_groupField) {
        accountwindows::balloon(QStringLiteral("请选择分类依据栏目"));
        return;
    }
    // The caption gets a count appended below, so the plain text is saved first. With 12 rows
    // "2024年3月" becomes "2024年3月[12]", and a second click still works from the tag.
    if (KeyedTree::Tag(item).isEmpty())
        KeyedTree::SetTag(item, item->text(0));
    try {
        m_data->InputWhere = NodeCondition(item);
    } catch (const TrappedError &e) {
        // The throw came before the assignment, so the previous condition and the rows on the
        // sheet stay as they were.
        PublicFunction_Bas::LogError(e, QStringLiteral("IN LogShowData"), 2);
        return;
    }
    ShowData();
    item->setText(0, KeyedTree::Tag(item) + QLatin1Char('[') + QString::number(fpSpd_Log->sheet()->maxRows())
                         + QLatin1Char(']'));
}

// Row 0 holds the headings. A field the table's description does not know keeps the heading and
// cell type the sheet gave it.
void Frm_UserLog::columnConfigured(int col, const QString &fieldName)
{
    spread::SheetModel *sheet = fpSpd_Log->sheet();
    const std::shared_ptr<TTable_Cls> table = m_data ? m_data->tTable() : nullptr;
    if (!table || !table->Fields_().Exists(fieldName))
        return;
    const std::shared_ptr<TField> field = table->Fields_().Item(fieldName);
    if (!field->cViewName_str().isEmpty())
        sheet->setText(col, 0, field->cViewName_str());
    if (field->cMustInput_bol())
        sheet->setForeColor(col, 0, QColor(128, 0, 0));
    if (field->Type_int() == -5)
        sheet->setCellType(spread::SheetRange(col, -1), spread::CellType::Edit);
    else if (field->Type_int() == -4)
        sheet->setCellType(spread::SheetRange(col, -1), spread::CellType::Picture);
}

// Acts on the LogType cell, whose text decides the colour of the whole row. Remembering the row
// avoids colouring it again when that cell is reported twice in succession.
void Frm_UserLog::cellFilled(int col, int row)
{
    if (row <= 0 || row == m_lastColouredRow)
        return;
    spread::SheetModel *sheet = fpSpd_Log->sheet();
    if (sheet->colDataField(col).compare(QLatin1String("LogType"), Qt::CaseInsensitive) != 0)
        return;
    sheet->setForeColor(spread::SheetRange(-1, row), logTypeColor(sheet->text(col, row)));
    m_lastColouredRow = row;
}
