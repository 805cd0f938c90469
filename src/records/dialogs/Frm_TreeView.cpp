/*
 * Builds a tree of one field's distinct values and turns a double click on a value into a filter
 * for the record window. SetIndexTable comes first: it fills the combo and m_items in step, so a
 * combo index finds its field. Picking a field runs ImgCob_Click, which queries the values and
 * makes one node per row. TreeV_DblClick has NodeCondition read the node's text back into a
 * condition, stores it in IndexWhere and calls ShowData by name. The node text is therefore a
 * format both ends share: change one and the other must follow.
 */
#include "records/dialogs/Frm_TreeView.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"
#include "query/FunForm_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {
// The root is recognised by this key, not by its caption, which varies with the main table.
const QString kTreeRootKey = QStringLiteral("AllData");
constexpr int kTreeKeyRole = Qt::UserRole + 1;
} // namespace

Frm_TreeView::Frm_TreeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_TreeView"));
    setWindowTitle(QStringLiteral("引索"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(tw(3300), tw(6000));
    ImgCob = new QComboBox(this);
    ImgCob->setObjectName(QStringLiteral("ImgCob"));
    ImgCob->setGeometry(0, 0, width(), tw(330));
    TreeV = new QTreeWidget(this);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    // A double click filters; on the root it also opens it (TreeV_DblClick), which the view's own
    // toggle on a double click would undo right after.
    TreeV->setExpandsOnDoubleClick(false);
    // Index 0 is the text shown for a null value; 1 and 2 are the marks put after year and month.
    // The query writes them and NodeCondition searches for them.
    m_levelMarks = (QStringLiteral("[无]") + QStringLiteral(",年,月")).split(QLatin1Char(','));
    // activated fires for the user's choices only, so refilling the combo in SetIndexTable runs no
    // query.
    connect(ImgCob, &QComboBox::activated, this, [this] { ImgCob_Click(); });
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { TreeV_DblClick(node); });
}

void Frm_TreeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ImgCob->setGeometry(0, 0, width(), ImgCob->height());
    TreeV->setGeometry(0, ImgCob->height(), width(), qMax(0, height() - ImgCob->height()));
}

void Frm_TreeView::SetIndexTable(std::shared_ptr<FunForm_cls> pFunconfig, std::shared_ptr<TFields> pFiles)
{
    m_funConfig = std::move(pFunconfig);
    m_fields = std::move(pFiles);
    m_items.clear();
    ImgCob->clear();
    if (!m_fields)
        return;
    for (const std::shared_ptr<TField> &field : *m_fields) {
        if (!field || field->FatherTable.isEmpty() || field->NotView)
            continue;
        m_items.push_back(field);
        DialogCombos::addKeyed(*ImgCob, field->Name_Str(), field->cViewName_str(), field->FatherTable);
    }
    // Qt selects the first item added to an empty combo; -1 takes that back, so no field counts as
    // picked yet.
    ImgCob->setCurrentIndex(-1);
}

std::shared_ptr<TField> Frm_TreeView::PickedField() const
{
    const int index = ImgCob->currentIndex();
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    const std::shared_ptr<TField> listed = m_items[size_t(index)];
    // The column set's own field of the same name wins over the listed one, so its table and type
    // shape the condition.
    if (m_funConfig && m_funConfig->SelTable && m_funConfig->SelTable->Fields_().Exists(listed->Name_Str()))
        return m_funConfig->SelTable->Fields_().Item(listed->Name_Str());
    return listed;
}

void Frm_TreeView::ImgCob_Click()
{
    const std::shared_ptr<TField> field = ImgCob->currentIndex() >= 0 ? m_items[size_t(ImgCob->currentIndex())] : nullptr;
    if (!field)
        return;
    try {
        const QString column = field->Name_Str();
        QString value = column;
        // Dates are reduced to one text per month: 2006-08-17 and 2006-08-30 give the same text,
        // and Distinct leaves a single node.
        if (field->Type_int() == -5)
            value = QStringLiteral(" str(year(") + column + QStringLiteral(")) + '") + m_levelMarks[1] + QStringLiteral("' + ")
                    + QStringLiteral("str(Month(") + column + QStringLiteral(")) + '") + m_levelMarks[2] + QLatin1Char('\'');
        // {1} stands in both places because a Distinct query may sort only by what it selects.
        const QString sql = PublicFunction_Bas::FormatPlaceholdersFlat(
            QStringLiteral("Select Distinct {1} from {2}  Order By {1} DESC"), {value, field->FatherTable});

        TreeV->clear();
        QString caption;
        if (gDBBase && gDBBase->UserTable && m_funConfig) {
            if (const std::shared_ptr<TTable_Cls> main = gDBBase->UserTable->Item(m_funConfig->MainTable()))
                caption = main->TableCaption();
        }
        // The root is made before the query runs, so it is there to clear the filter even when no
        // rows come back.
        auto *root = new QTreeWidgetItem(TreeV, {caption + QStringLiteral("[All]")});
        root->setData(0, kTreeKeyRole, kTreeRootKey);
        root->setExpanded(true);

        const ado::RecordsetPtr rows = gSQLAction ? gSQLAction->SQLBakReSet(sql, true) : nullptr;
        if (!rows)
            return;
        int position = 0;
        for (; !rows->Eof(); rows->MoveNext()) {
            ++position;
            auto *node = new QTreeWidgetItem(
                root, {PublicFunction_Bas::NzValue(rows->Field(0).Value(), m_levelMarks[0]).toString()});
            // Numbered from Row_1; the key only has to differ from the root's, as the condition is
            // made from the text.
            node->setData(0, kTreeKeyRole, QStringLiteral("Row_") + QString::number(position));
        }
        root->setExpanded(true);
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_TreeView:ImgCob_Click]"));
    }
}

QString Frm_TreeView::NodeCondition(const TField &field, QTreeWidgetItem *node) const
{
    if (node->data(0, kTreeKeyRole).toString() == kTreeRootKey)
        return QString();
    const QString column = (field.FatherTable.isEmpty() ? QString() : field.FatherTable + QLatin1Char('.')) + field.Name_Str();
    const QString text = node->text(0);
    if (text == m_levelMarks[0])
        return column + QStringLiteral(" is null ");
    DB_Edit_Infa_Cls &editor = GridControls::schemaEditor();
    if (field.Type_int() == -5) {
        // " 2006年 8月": the first day of that month to its last, in the engine's date literals.
        QString day = text;
        // " 2006年 8月" becomes "2006-8-", and the added 1 makes it 2006-8-1. One month on and one
        // day back gives 2006-08-31, whatever the month's length.
        day.replace(m_levelMarks[1], QStringLiteral("-")).replace(m_levelMarks[2], QStringLiteral("-"));
        day.remove(QLatin1Char(' '));
        const QDate first = vb::CDate(day + QLatin1Char('1')).date();
        const QDate last = first.addMonths(1).addDays(-1);
        return column + QStringLiteral(" Between ") + editor.toSQLstrByType(first.toString(QStringLiteral("yyyy-MM-dd")), -5)
               + QStringLiteral(" and ") + editor.toSQLstrByType(last.toString(QStringLiteral("yyyy-MM-dd")), -5);
    }
    return column + QLatin1Char('=') + editor.toSQLstrByType(text, field.Type_int());
}

void Frm_TreeView::TreeV_DblClick(QTreeWidgetItem *node)
{
    if (!node || !m_funConfig)
        return;
    if (node->data(0, kTreeKeyRole).toString() == kTreeRootKey)
        node->setExpanded(true);
    try {
        m_funConfig->InputWhere.clear();
        const std::shared_ptr<TField> field = PickedField();
        // After SetIndexTable runs again, the old tree stands with no field picked: its value
        // nodes then do nothing, while the root still empties IndexWhere.
        if (!field && node->data(0, kTreeKeyRole).toString() != kTreeRootKey)
            return;
        m_funConfig->IndexWhere = field ? NodeCondition(*field, node) : QString();
        if (m_funConfig->ViewForm)
            CallByName(m_funConfig->ViewForm, "ShowData", {});
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_TreeView:TreeV_DblClick]"));
    }
}
