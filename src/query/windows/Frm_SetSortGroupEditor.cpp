// The lower part of the multi-level filter designer: the content, relation and conditions of the
// current virtual field.

#include "query/windows/Frm_SetSortGroup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "ledger/VMFieldDrive_cls.h"
#include "ledger/VMFieldItem_Cls.h"
#include "query/windows/ConditionText.h"
#include "query/windows/Frm_SelWhere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Shown in a relation box when the field has no stored value for it. WritePending also tests for
// it, so the same text must be used in both places.
const QString kSortEditorNone = QStringLiteral("【无】");
// Put into the operator box whenever its text is emptied. PushButSubSure_Click treats it as no
// operator chosen.
const QString kSortEditorChooseOperator = QStringLiteral("选择连接符");
// SetCondition both appends this text and searches for it to cut off an earlier condition, so the
// spaces and the lower case must stay the same for both uses.
const QString kSortEditorWhere = QStringLiteral(" where ");

// Names and places a widget in one expression and returns it with its own type, so a member can be
// assigned straight from the call. The position is in twips, relative to the parent, and tw
// converts it.
template<typename W>
W *sortEditorPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The box is editable so that it can show a text that is not in its list, such as a prompt or a
// stored caption. NoInsert keeps typed text out of the list. The choosing methods therefore look
// up the shown text and never the index.
QComboBox *sortEditorCombo(QWidget *parent, const QString &name, const QString &text, int left, int top, int width)
{
    auto *combo = sortEditorPlaced(new QComboBox(parent), name, left, top, width, 315);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditText(text);
    return combo;
}

// A read-only line that shows a stored condition.
QLineEdit *sortEditorStored(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *line = sortEditorPlaced(new QLineEdit(parent), name, left, top, width, 315);
    line->setReadOnly(true);
    return line;
}

// The parent owns the label, so no pointer to it is kept.
void sortEditorCaption(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(tw(left), tw(top), tw(1000), tw(255));
}

// Appends the texts to the list; the box keeps showing what it showed.
void sortEditorAppend(QComboBox *combo, const QStringList &texts)
{
    // Adding to an empty list makes Qt select the first entry and overwrite the edit text. The
    // text is therefore read before and put back after, with signals held so that the swap in
    // between goes unnoticed.
    const QSignalBlocker quiet(combo);
    const QString shown = combo->currentText();
    combo->addItems(texts);
    combo->setEditText(shown);
}

// Empties the list and the text.
void sortEditorEmpty(QComboBox *combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->setEditText(QString());
}

// Changes the text only: no entry is selected and activated is not emitted, so callers run the
// matching Choose method themselves. Signals stay on here, so emptying the operator box this way
// brings up its prompt.
void sortEditorShow(QComboBox *combo, const QString &text)
{
    combo->setEditText(text);
}

// Finds a ledger by its table name, as kept in m_contentTable, not by the caption shown in the
// boxes. Gives null for an empty name or while no ledger list exists, and callers rely on that to
// stop early.
std::shared_ptr<TTable_Cls> sortEditorLedger(const QString &name)
{
    if (name.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    return gDBBase->UserTable->Item(name);
}

// The view names of the ledger's fields in field order, memo and binary ones left out unless all.
QStringList sortEditorFieldCaptions(const TTable_Cls &table, bool all)
{
    QStringList captions;
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        if (all || (field->Type_int() != -3 && field->Type_int() != -4))
            captions << field->cViewName_str();
    }
    return captions;
}

} // namespace

// Creates the content, data filter and relation groups and connects them. A choice in a box runs a
// Choose method, which turns the shown caption into a table or field name held in a member. The
// confirm and condition buttons then build SQL text from those members and store it in the current
// item.
void Frm_SetSortGroup::BuildEditor()
{
    FrameContent = sortEditorPlaced(new QGroupBox(QStringLiteral("引索内容设定"), this), QStringLiteral("FrameContent"), 60,
                                2850, 8370, 1560);
    sortEditorCaption(FrameContent, QStringLiteral("栏目台帐："), 120, 300);
    ComboTableList = sortEditorCombo(FrameContent, QStringLiteral("ComboTableList"), QString(), 1100, 240, 2400);
    sortEditorCaption(FrameContent, QStringLiteral("显示栏目："), 3700, 300);
    ComboFields = sortEditorCombo(FrameContent, QStringLiteral("ComboFields"), QStringLiteral("显示栏目"), 4700, 240, 2200);
    PBContentCondition = sortEditorPlaced(new QPushButton(QStringLiteral("条件设置"), FrameContent),
                                      QStringLiteral("PBContentCondition"), 7000, 220, 1200, 360);
    // What is stored for the current field stays in view beside the controls that set it.
    sortEditorCaption(FrameContent, QStringLiteral("栏目条件："), 120, 720);
    TxtContentCondition = sortEditorStored(FrameContent, QStringLiteral("TxtContentCondition"), 1100, 660, 7100);
    sortEditorCaption(FrameContent, QStringLiteral("附加条件："), 120, 1120);
    Txtsubsupsql = sortEditorPlaced(new QTextEdit(FrameContent), QStringLiteral("Txtsubsupsql"), 1100, 1060, 7100, 420);
    // The text is stored through toPlainText, so formatting pasted in would be lost anyway.
    Txtsubsupsql->setAcceptRichText(false);

    FrameData = sortEditorPlaced(new QGroupBox(QStringLiteral("数据查询过滤条件"), this), QStringLiteral("FrameData"), 60,
                             4470, 8370, 1200);
    CheCondition = sortEditorPlaced(new QCheckBox(QStringLiteral("设置筛选条件"), FrameData), QStringLiteral("CheCondition"),
                                120, 240, 1780, 300);
    sortEditorCaption(FrameData, QStringLiteral("过滤条件："), 1950, 300);
    TxtDataCondition = sortEditorStored(FrameData, QStringLiteral("TxtDataCondition"), 2900, 240, 4000);
    PBDataCondition = sortEditorPlaced(new QPushButton(QStringLiteral("条件设置"), FrameData),
                                   QStringLiteral("PBDataCondition"), 7000, 220, 1200, 360);
    sortEditorCaption(FrameData, QStringLiteral("附加条件："), 120, 700);
    txtsupsql = sortEditorPlaced(new QLineEdit(FrameData), QStringLiteral("txtsupsql"), 1100, 660, 7100, 315);

    // The relation panel lies under the data filter group while the check box is set, so that
    // the field's relation and its conditions are in view together.
    FrameRelation = sortEditorPlaced(new QGroupBox(QStringLiteral("引索筛选条件"), this), QStringLiteral("FrameRelation"), 60,
                                 5700, 8370, 720);
    FrameRelation->setAutoFillBackground(true);
    ComboFields3 = sortEditorCombo(FrameRelation, QStringLiteral("ComboFields3"), QStringLiteral("主栏目"), 120, 300, 1900);
    ComboBoxOStr = sortEditorCombo(FrameRelation, QStringLiteral("ComboBoxOStr"), QStringLiteral("连接符"), 2100, 300, 1800);
    ComboTableList3 = sortEditorCombo(FrameRelation, QStringLiteral("ComboTableList3"), QString(), 4000, 300, 1900);
    PushButSubSure = sortEditorPlaced(new QPushButton(QStringLiteral("确认"), FrameRelation),
                                  QStringLiteral("PushButSubSure"), 6000, 280, 1100, 360);
    PushButton3 = sortEditorPlaced(new QPushButton(QStringLiteral("关闭"), FrameRelation), QStringLiteral("PushButton3"),
                               7150, 280, 1100, 360);
    FrameRelation->hide();

    // activated comes only from a choice by the user, so texts set by code while a field is being
    // shown do not run these handlers.
    connect(ComboTableList, &QComboBox::activated, this, [this] { ComboTableList_Click(); });
    connect(ComboFields, &QComboBox::activated, this, [this] { ComboFields_Click(); });
    connect(ComboTableList3, &QComboBox::activated, this, [this] { ComboTableList3_Click(); });
    connect(ComboFields3, &QComboBox::activated, this, [this] { ComboFields3_Click(); });
    // Setting the prompt emits the signal once more, but with a text that is not empty, so the
    // handler ends there.
    connect(ComboBoxOStr, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            ComboBoxOStr->setEditText(kSortEditorChooseOperator);
    });
    connect(CheCondition, &QCheckBox::clicked, this, [this] { CheCondition_Click(); });
    connect(PushButSubSure, &QPushButton::clicked, this, &Frm_SetSortGroup::PushButSubSure_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Frm_SetSortGroup::PushButton3_Click);
    connect(PBContentCondition, &QPushButton::clicked, this, &Frm_SetSortGroup::PBContentCondition_Click);
    connect(PBDataCondition, &QPushButton::clicked, this, &Frm_SetSortGroup::PBDataCondition_Click);
    // textChanged also fires when ShowItem fills these two boxes. AdditionalTyped tells the cases
    // apart by m_showing.
    connect(Txtsubsupsql, &QTextEdit::textChanged, this, [this] { AdditionalTyped(); });
    connect(txtsupsql, &QLineEdit::textChanged, this, [this] { AdditionalTyped(); });
}

// Forgets which kind of condition was set last, so that a later choice of ledger or source no
// longer moves m_condTable. The table itself and the prepared sub-select are left as they are.
void Frm_SetSortGroup::ResetEditor()
{
    m_condKind = ConditionKind::None;
}

// Puts the captions of all ledgers into both lists. The entries of ComboTableList3 last only until
// ChooseContentTable runs with a current field, which replaces them with the fields of the chosen
// ledger.
void Frm_SetSortGroup::FillTableLists()
{
    sortEditorEmpty(ComboTableList);
    sortEditorEmpty(ComboTableList3);
    // The prompts go in before the captions because sortEditorAppend keeps the text it finds.
    sortEditorShow(ComboTableList, QStringLiteral("台帐列表"));
    sortEditorShow(ComboTableList3, QStringLiteral("台帐列表"));
    QStringList captions;
    for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
        captions << table->TableCaption();
    sortEditorAppend(ComboTableList, captions);
    sortEditorAppend(ComboTableList3, captions);
}

// Only a data condition is built over the source's main table. After a content condition the table
// has to stay the content ledger.
void Frm_SetSortGroup::TakeDataSource()
{
    if (m_condKind == ConditionKind::Data)
        m_condTable = SourceMainTable();
}

// Loads the editor from the current item. The order matters: the content ledger comes first
// because it refills the field lists and because the display and index fields are looked up in it.
// The positions used in the description are 2 ledger caption, 3 display field, 4 content
// condition, 6 data condition, 7 index field, 8 and 9 additional conditions.
void Frm_SetSortGroup::ShowItem()
{
    if (!m_item)
        return;
    // Showing is no change: the item's state and the unsaved flag come back as they were.
    const qint32 state = m_item->VMFieldState();
    const bool unsaved = m_unsaved;
    // Keeps AdditionalTyped from taking the texts set below for typing.
    m_showing = true;
    // A sub-select prepared for the field shown before must not reach this one. With m_subBuilt
    // false, WritePending leaves the stored sub-select alone until the user builds a new one.
    m_pendingSub.clear();
    m_subBuilt = false;
    const QStringList info = m_item->VMFieldInfoCol();

    sortEditorShow(ComboTableList, info.value(2));
    // Has to run before the field boxes are set, since it empties ComboFields and ComboTableList3
    // and would wipe their texts.
    ChooseContentTable();
    sortEditorShow(ComboFields, info.value(3));
    Txtsubsupsql->setPlainText(info.value(9));
    txtsupsql->setText(info.value(8));
    // Not a choice by the user: the plain select is prepared as a base for a content condition,
    // but it is not marked for writing.
    ChooseDisplayField(false);
    sortEditorShow(ComboBoxOStr, m_item->GetSintStr());
    const std::shared_ptr<TField> mainField = m_item->GetmTableField();
    if (mainField) {
        sortEditorShow(ComboFields3, mainField->cViewName_str());
        ChooseMainField();
    } else {
        sortEditorShow(ComboFields3, kSortEditorNone);
        // With no main field held, PushButSubSure_Click stores nothing until one is chosen.
        m_mainField.clear();
    }
    sortEditorShow(ComboTableList3, info.value(7));
    ChooseIndexField();
    ShowStoredConditions(info);
    // A stored relation is shown in its panel, the check box set.
    {
        const QSignalBlocker quiet(CheCondition);
        CheCondition->setChecked(!m_item->VMFieldRelSql().isEmpty());
    }
    FrameRelation->setVisible(CheCondition->isChecked());
    if (CheCondition->isChecked())
        FillRelationPanel();

    m_showing = false;
    if (m_item) {
        m_item->setVMFieldState(state);
        m_unsaved = unsaved;
    }
}

void Frm_SetSortGroup::ComboTableList_Click()
{
    ChooseContentTable();
}

// Takes the ledger whose caption stands in the box and refills the display and index field lists
// from it. An unknown caption clears the held table name. Without a current field the lists stay
// as they are, but the ledger is still taken.
void Frm_SetSortGroup::ChooseContentTable()
{
    const std::shared_ptr<TTable_Cls> table =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->GetTableByView(ComboTableList->currentText()) : nullptr;
    if (!table) {
        m_contentTable.clear();
        return;
    }
    if (!m_item) {
        Notice(QStringLiteral("请先选择虚拟字段！"));
    } else {
        // Memo and binary fields are left out here, while the main field list in FillRelationPanel
        // includes them.
        const QStringList captions = sortEditorFieldCaptions(*table, false);
        sortEditorEmpty(ComboFields);
        sortEditorEmpty(ComboTableList3);
        sortEditorAppend(ComboFields, captions);
        sortEditorAppend(ComboTableList3, captions);
    }
    m_contentTable = table->TableName_str;
    // After a content condition was set, its table follows the newly chosen ledger.
    if (m_condKind == ConditionKind::Content)
        m_condTable = m_contentTable;
}

void Frm_SetSortGroup::ComboFields_Click()
{
    ChooseDisplayField(true);
}

// Turns the chosen caption into a field name and prepares the sub-select. Field F of ledger T
// gives "select F from T".
void Frm_SetSortGroup::ChooseDisplayField(bool byUser)
{
    const std::shared_ptr<TTable_Cls> table = sortEditorLedger(m_contentTable);
    if (!table)
        return;
    const std::shared_ptr<TField> field = table->GetFieldByView(ComboFields->currentText());
    if (!field) {
        m_displayField.clear();
        return;
    }
    m_displayField = field->Name_Str();
    if (!m_item)
        return;
    // This starts the sub-select afresh, so a where part that SetCondition appended earlier is
    // dropped from it. After a choice by the user, m_subBuilt makes WritePending store this new
    // text; after a mere showing the stored one stays.
    m_pendingSub = QStringLiteral("select ") + m_displayField + QStringLiteral(" from ") + m_contentTable;
    if (byUser) {
        m_item->setVMFieldState(6);
        m_unsaved = true;
        m_subBuilt = true;
    }
}

void Frm_SetSortGroup::ComboTableList3_Click()
{
    ChooseIndexField();
}

// Despite the name of the box, the text is a field caption and is looked up in the content ledger.
// A text that matches no field leaves the index field empty, which blocks the confirm button.
void Frm_SetSortGroup::ChooseIndexField()
{
    const std::shared_ptr<TTable_Cls> table = sortEditorLedger(m_contentTable);
    const std::shared_ptr<TField> field = table ? table->GetFieldByView(ComboTableList3->currentText()) : nullptr;
    m_indexField = field ? field->Name_Str() : QString();
}

void Frm_SetSortGroup::ComboFields3_Click()
{
    ChooseMainField();
}

// The main field belongs to the data source's main table, not to the content ledger, so a source
// must be chosen first. Finding the field also fills the operator list if that is still empty.
void Frm_SetSortGroup::ChooseMainField()
{
    if (!m_drive) {
        Notice(QStringLiteral("请选择主数据台帐！"));
        return;
    }
    const std::shared_ptr<TTable_Cls> table = sortEditorLedger(SourceMainTable());
    const std::shared_ptr<TField> field = table ? table->GetFieldByView(ComboFields3->currentText()) : nullptr;
    if (!field) {
        m_mainField.clear();
        return;
    }
    m_mainField = field->Name_Str();
    FillOperators(field->Type_int());
}

void Frm_SetSortGroup::FillOperators(qint16 fieldType)
{
    // The first main field's type decides the list for the rest of the window's life.
    if (ComboBoxOStr->count() > 0)
        return;
    // A field of this type leaves the list empty, so the next main field chosen can still fill it.
    if (fieldType == -4) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("该字段不支持查询。"), 48);
        return;
    }
    sortEditorAppend(ComboBoxOStr, conditiontext::OperatorsForType(fieldType));
}

// Shows or hides the relation panel and refills it from the stored relation. Clearing the check
// box only hides the panel; the relation stored in the item is not removed.
void Frm_SetSortGroup::CheCondition_Click()
{
    if (!m_item) {
        // The click has already set the box, so it is taken back when there is no field to set a
        // relation for.
        const QSignalBlocker quiet(CheCondition);
        CheCondition->setChecked(false);
        Notice(QStringLiteral("请选择虚拟字段！"));
        return;
    }
    FrameRelation->setVisible(CheCondition->isChecked());
    if (m_contentTable.isEmpty()) {
        Notice(QStringLiteral("请选择具体栏目！"));
        return;
    }
    FillRelationPanel();
}

// Needs a current item, which both callers check first. It does nothing until both the source's
// main table and a content ledger are known, because the two sides of a relation come from these
// two ledgers.
void Frm_SetSortGroup::FillRelationPanel()
{
    const std::shared_ptr<TTable_Cls> mainTable = sortEditorLedger(SourceMainTable());
    if (!mainTable || m_contentTable.isEmpty())
        return;
    const qint32 state = m_item->VMFieldState();
    const bool unsaved = m_unsaved;
    sortEditorEmpty(ComboFields3);
    sortEditorAppend(ComboFields3, sortEditorFieldCaptions(*mainTable, true));
    const std::shared_ptr<TField> mainField = m_item->GetmTableField();
    sortEditorShow(ComboFields3, mainField ? mainField->cViewName_str() : kSortEditorNone);
    // The main field follows the box: one picked before and not confirmed is not kept behind a
    // box that shows none.
    if (!mainField)
        m_mainField.clear();
    // Looks up the main field from the box just set, then shows the stored operator and index
    // field. Without a stored main field the operator and index boxes keep what they show.
    if (mainField) {
        ChooseMainField();
        sortEditorShow(ComboBoxOStr, m_item->GetSintStr());
        const std::shared_ptr<TField> indexField = m_item->GetSelRefField();
        sortEditorShow(ComboTableList3, indexField ? indexField->cViewName_str() : kSortEditorNone);
        ChooseIndexField();
    }
    m_item->setVMFieldState(state);
    m_unsaved = unsaved;
}

void Frm_SetSortGroup::ShowStoredConditions(const QStringList &info)
{
    TxtContentCondition->setText(info.value(4));
    TxtDataCondition->setText(info.value(6));
    // setText leaves the cursor at the end, which would scroll a long condition to its tail.
    // Position 0 brings its beginning into view.
    TxtContentCondition->setCursorPosition(0);
    TxtDataCondition->setCursorPosition(0);
}

// Stores the relation between source and content ledger as one text. Main table A with field x,
// operator = and content ledger B with field y give "A.[x][=]B.[y]".
void Frm_SetSortGroup::PushButSubSure_Click()
{
    if (!m_item) {
        Notice(QStringLiteral("请选择虚拟字段！"));
        return;
    }
    const QString op = ComboBoxOStr->currentText();
    // An incomplete relation is left unstored without a message, and the item is not marked as
    // changed.
    if (op.isEmpty() || op == kSortEditorChooseOperator || m_mainField.isEmpty() || m_indexField.isEmpty())
        return;
    m_item->setVMFieldRelSql(SourceMainTable() + QStringLiteral(".[") + m_mainField + QStringLiteral("][") + op
                             + QStringLiteral("]") + m_contentTable + QStringLiteral(".[") + m_indexField
                             + QStringLiteral("]"));
    // Confirming a relation empties the data condition, so one set earlier has to be entered again
    // through PBDataCondition_Click.
    m_item->setVMFieldSQL(QString());
    m_item->setVMFieldState(6);
    m_unsaved = true;
    // The panel stays in view with the relation now held; the data condition it replaced is gone.
    ShowStoredConditions(m_item->VMFieldInfoCol());
    Notice(QStringLiteral("设置完成，退出前请先保存！"));
}

// Closes the panel without touching the item: a confirmed relation stays stored, and choices not
// yet confirmed are not written.
void Frm_SetSortGroup::PushButton3_Click()
{
    FrameRelation->hide();
    const QSignalBlocker quiet(CheCondition);
    CheCondition->setChecked(false);
}

// Opens the condition builder over the content ledger. The kind stays set afterwards, so that
// ChooseContentTable keeps m_condTable in step with later choices.
void Frm_SetSortGroup::PBContentCondition_Click()
{
    m_condKind = ConditionKind::Content;
    if (sortEditorLedger(m_contentTable))
        m_condTable = m_contentTable;
    SetCondition();
}

// Opens the condition builder over the source's main table. The kind stays set afterwards, so that
// TakeDataSource can follow a change of source.
void Frm_SetSortGroup::PBDataCondition_Click()
{
    m_condKind = ConditionKind::Data;
    if (m_drive)
        m_condTable = SourceMainTable();
    SetCondition();
}

// Runs the condition builder for the kind and table set by the calling button and stores its
// answer. A content condition becomes the where part of the sub-select, while a data condition is
// stored bare, without select or where.
void Frm_SetSortGroup::SetCondition()
{
    if (!m_item) {
        Notice(QStringLiteral("请选择虚拟字段，非虚拟字段无法设置条件！"));
        return;
    }
    if (m_condTable.isEmpty()) {
        Notice(QStringLiteral("请选择数据台帐！"));
        return;
    }
    const bool content = m_condKind == ConditionKind::Content;
    // A content condition is appended to the prepared sub-select, so a display field must have
    // been chosen first.
    if (content && m_pendingSub.isEmpty()) {
        Notice(QStringLiteral("请选择筛选栏目字段！"));
        return;
    }
    const QString existing =
        VMFieldItem_Cls::GetViewText(m_condTable, content ? m_item->VMFieldSubSQL() : m_item->VMFieldSQL());

    // A builder of its own, answering through its properties rather than a call back.
    const std::unique_ptr<Frm_SelWhere> builder = std::make_unique<Frm_SelWhere>(this);
    // WhereBuilder() gives access to the dialog while exec blocks here. The pointer is cleared
    // once the dialog closes, before the local owner destroys it.
    m_whereBuilder = builder.get();
    builder->SetMode2(m_condTable, existing);
    builder->exec();
    m_whereBuilder = nullptr;
    // Leaving the builder without saving changes nothing. The item is tested again because exec
    // runs an event loop, during which it may have gone.
    if (!builder->IsSaveSW() || !m_item)
        return;
    const QString condition = builder->ReturnSqlStr();
    if (content) {
        // Replaces an earlier condition instead of adding a second one: "select F from T where
        // a=1" with the new condition "b=2" becomes "select F from T where b=2".
        const qsizetype cut = m_pendingSub.indexOf(kSortEditorWhere);
        if (cut >= 0)
            m_pendingSub.truncate(cut);
        m_pendingSub += kSortEditorWhere + condition;
        // WritePending may now write the same text again when saving, condition included.
        m_subBuilt = true;
        m_item->setVMFieldSubSQL(m_pendingSub);
    } else {
        m_item->setVMFieldSQL(condition);
    }
    m_item->setVMFieldState(6);
    m_unsaved = true;
    ShowStoredConditions(m_item->VMFieldInfoCol());
}

void Frm_SetSortGroup::AdditionalTyped()
{
    // ShowItem is filling the boxes, and that must not count as an edit.
    if (m_showing)
        return;
    m_unsaved = true;
    if (m_item)
        MarkChanged(*m_item);
}

// Moves what the editor still holds into the current item, which must be set when this is called.
// Relations and built conditions were already stored when they were confirmed.
void Frm_SetSortGroup::WritePending()
{
    // Without this test, a field that was only shown would have its stored sub-select replaced by
    // the plain one from ChooseDisplayField, and its content condition would be lost.
    if (m_subBuilt)
        m_item->setVMFieldSubSQL(m_pendingSub);
    // A box holding just the "none" text counts as no entry and leaves the stored value alone. An
    // emptied box is written as an empty text, so clearing it does take effect.
    if (txtsupsql->text().trimmed() != kSortEditorNone)
        m_item->setVMFieldSupperSql(txtsupsql->text());
    if (Txtsubsupsql->toPlainText().trimmed() != kSortEditorNone)
        m_item->setVMFieldSubSupSql(Txtsubsupsql->toPlainText());
}
