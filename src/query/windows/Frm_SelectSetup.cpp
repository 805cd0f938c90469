/*
 * Guides the user through creating or modifying a saved query, step by step on top of
 * QueryChooser. CheckStep guards the steps: step 1 settles the name and, when modifying, loads the
 * stored query; step 2 prepares the sort fields; step 6 builds m_query from the inputs and tests
 * it. FinishClicked stores that query and brings the loaded list and start page up to date. Input
 * that has no control here, such as the grouping, surplus filter fields and the index-tree field,
 * travels in members from LoadQuery to GetSelectValue. A fingerprint of the inputs tells whether
 * unsaved work exists.
 */
#include "query/windows/Frm_SelectSetup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "controls/QvOption.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "core/Twips.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "query/RemindSub_Cls.h"
#include "query/SavedNames.h"
#include "query/reminds_cls.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/InputSample.h"
#include "rights/CUser_cls.h"
#include "widgets/InputFingerprint.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>
#include <QTreeWidget>

#include <utility>

namespace {

// In twips, measured inside the group box: list i stands at 360 + i * 480, so the last of the six
// is at 2760.
constexpr int kSelectSetupInputTop = 360;
constexpr int kSelectSetupInputStep = 480;

// Names and places a control given in twips and returns it in its own type, ready to be stored.
template<typename W>
W *selectSetupPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The nodes of the tree in node order, each with its parent.
void selectSetupWalk(QTreeWidgetItem *node, const std::function<void(QTreeWidgetItem *)> &visit)
{
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        selectSetupWalk(node->child(i), visit);
}

} // namespace

Frm_SelectSetup::Frm_SelectSetup(QWidget *parent)
    : QueryChooser(parent,
                   {QStringLiteral("查询名称"), QStringLiteral("查询主台帐"), QStringLiteral("过滤条件"),
                    QStringLiteral("提供过滤选择"), QStringLiteral("是否提醒")},
                   1, 2)
{
    setObjectName(QStringLiteral("Frm_SelectSetup"));
    // Closing unloads the window: the next opening starts at step 1 with the lists read anew.
    setAttribute(Qt::WA_DeleteOnClose);

    QGroupBox *name = Fr[0];
    Lab_SelName = selectSetupPlaced(new QLabel(QStringLiteral("请输入查询名称："), name), QStringLiteral("Lab_SelName"),
                                    480, 1200, 3000, 255);
    Txt_SelName = selectSetupPlaced(new QComboBox(name), QStringLiteral("Txt_SelName"), 480, 1560, 5400, 315);
    Txt_SelName->setEditable(true);
    Txt_SelName->setInsertPolicy(QComboBox::NoInsert);

    QGroupBox *inputs = Fr[3];
    for (int i = 0; i < 6; ++i) {
        QComboBox *list = selectSetupPlaced(new QComboBox(inputs), QStringLiteral("ImgCom_Input_") + QString::number(i),
                                            240, kSelectSetupInputTop + i * kSelectSetupInputStep, 3300, 315);
        ImgCom_Input[size_t(i)] = list;
        // activated fires only for a user's pick. Selections made by LoadQuery or ResourceFilled
        // therefore do not bring up a sample.
        connect(list, &QComboBox::activated, this, [this, i] { ImgCom_Input_Click(i); });
    }
    m_sample = std::make_unique<InputSample>(inputs, 3840, 120, kSelectSetupInputTop);
    Lab_Sample = m_sample->Lab_Sample;
    m_sample->exposeTo(*this);

    QGroupBox *options = Fr[4];
    QvOpt_NotRun = selectSetupPlaced(new QvOption(options), QStringLiteral("QvOpt_NotRun"), 240, 360, 1500, 300);
    QvOpt_NotRun->setCaption(QStringLiteral("不提醒"));
    // A new query starts without reminding, which GetSelectValue stores as rApply 0.
    QvOpt_NotRun->setValue(true);
    QvOpt_Run = selectSetupPlaced(new QvOption(options), QStringLiteral("QvOpt_Run"), 1920, 360, 1500, 300);
    QvOpt_Run->setCaption(QStringLiteral("启用提醒"));
    Txt_Msg = selectSetupPlaced(new QTextEdit(options), QStringLiteral("Txt_Msg"), 240, 840, 7335, 2400);
    Txt_Msg->setPlainText(QStringLiteral("[个数]\n"));
    QvChk_CanEdit = selectSetupPlaced(new QvCheck(options), QStringLiteral("QvChk_CanEdit"), 240, 3420, 4200, 300);
    QvChk_CanEdit->setCaption(QStringLiteral("显示时可以编辑(添加 删除 修改)"));
    But_Group = selectSetupPlaced(new QvButton(options), QStringLiteral("But_Group"), 6000, 3960, 1215, 375);
    But_Group->setCaption(QStringLiteral("设置分组"));
    connect(But_Group, &QvButton::clicked, this, &Frm_SelectSetup::But_Group_Click);

    // Runs after all controls of this class exist. markClean comes last, so the starting values do
    // not count as unsaved work.
    LoadChooser();
    markClean();
}

Frm_SelectSetup::~Frm_SelectSetup() = default;

// The base class handles the event first. Form_Activate then runs on each activation, also when
// the user returns from another window, so it must bear being repeated.
bool Frm_SelectSetup::event(QEvent *event)
{
    const bool handled = QueryChooser::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void Frm_SelectSetup::Form_Activate()
{
    if (m_tState == 0)
        m_tState = 1;
    // True only for the first activation. Marking the window clean on later ones would hide
    // changes the user has made in the meantime.
    const bool first = !std::exchange(m_activated, true);
    if (!modifying()) {
        setWindowTitle(QStringLiteral("新增查询"));
        if (first)
            markClean();
        return;
    }
    // The names are read in only while the list is empty, so a later activation neither repeats
    // them nor disturbs the user's choice.
    if (Txt_SelName->count() == 0 && gReminds) {
        // Each name keeps its query's key, so two queries of one name stay apart.
        const QSignalBlocker quiet(Txt_SelName);
        for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
            Txt_SelName->addItem(query->RemindName, query->RemindKey());
        Txt_SelName->setCurrentIndex(-1);
        Txt_SelName->setEditText(QString());
        if (PublicFunction_Bas::GetFunType(m_dataKeySSU) == 9) {
            // The list key is "R" followed by what comes after the first three characters: a key
            // ending in 15 behind a three-character prefix becomes "R15". If no query has that
            // key, the name stays blank for the user to choose.
            const QString key = QLatin1Char('R') + m_dataKeySSU.mid(3);
            const int index = Txt_SelName->findData(key);
            if (index >= 0)
                Txt_SelName->setCurrentIndex(index);
        }
    }
    setWindowTitle(QStringLiteral("修改查询"));
    if (first)
        markClean();
}

// The grouping is edited in another dialog and has no control here, so its text is appended;
// otherwise a changed grouping would go unnoticed.
QString Frm_SelectSetup::shownInputs() const
{
    return InputFingerprint(this) + m_groupStr;
}

bool Frm_SelectSetup::hasUnsavedWork()
{
    return shownInputs() != m_cleanInputs;
}

bool Frm_SelectSetup::saveUnsavedWork()
{
    return FinishThroughSteps();
}

// Both accept and reject arrive here. The result is passed on so that the check can tell them
// apart, and a refusal leaves the window open.
void Frm_SelectSetup::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QueryChooser::done(result);
}

// Finds the query meant by the name box. Typing can change the text while the index still points
// to the item picked earlier, so the key is trusted only if text and item agree. That way the
// second of two queries with the same name can be picked, while a typed name is searched for by
// name.
std::shared_ptr<RemindSub_Cls> Frm_SelectSetup::NamedQuery() const
{
    const QString name = Txt_SelName->currentText().trimmed();
    const int index = Txt_SelName->currentIndex();
    if (index >= 0 && Txt_SelName->itemText(index).trimmed() == name && gReminds) {
        const QString key = Txt_SelName->itemData(index).toString();
        if (gReminds->Exists(key))
            return gReminds->Item(key);
    }
    return FindQueryByName(name);
}

// Decides whether a step may be left, and does the work the following steps depend on. A refused
// step 1 or an empty column list shows its own message; an unknown step number is refused.
bool Frm_SelectSetup::CheckStep(int step)
{
    switch (step) {
    case 1: {
        if (Txt_SelName->currentText().trimmed().isEmpty()) {
            MessageHandler::current().showTip(QStringLiteral("不能是空的标题，请输入。"), 2, QString());
            return false;
        }
        if (!modifying())
            return !NameTaken(QString());
        const std::shared_ptr<RemindSub_Cls> query = NamedQuery();
        if (!query) {
            MessageHandler::current().showTip(QStringLiteral("请选择有效的查询名称."), 2, QString());
            return false;
        }
        // Replaces the inputs with the stored query, so from here on the other steps show that
        // query.
        LoadQuery(query);
        return true;
    }
    case 2: {
        if (TrView->topLevelItemCount() == 0) {
            MessageHandler::current().showTip(QStringLiteral("在显示栏中没有需要的栏目，请选择。"), 2, QString());
            return false;
        }
        // GetSelectStr fills in the related tables as it builds the text, so what an earlier pass
        // left is removed first. An empty text means that no usable selection came about.
        m_rales.clear();
        if (GetSelectStr(m_rales, ChosenTable()).isEmpty())
            return false;
        // The sort fields must be listed first, as the stored sort can only choose among rows that
        // exist.
        FillSortFields();
        ApplyStoredSort();
        return true;
    }
    case 3:
    case 4:
    case 5:
        return true;
    case 6:
        // The order matters: GetSelectValue creates the m_query that TestQuery is given, and the
        // test is skipped if that failed.
        return GetSelectValue() && TestQuery(*m_query);
    default:
        return false;
    }
}

// The stored sort waits in m_storedSort from LoadQuery until step 2, because the sort rows do not
// exist earlier.
void Frm_SelectSetup::ApplyStoredSort()
{
    // The stored sort belongs to the query as it was opened.
    const bool clean = !hasUnsavedWork();
    // The exchange empties the member, so the stored sort is applied once and does not return when
    // the user passes step 2 again.
    ChooseSortRows(std::exchange(m_storedSort, QString()));
    // Choosing the rows changes the fingerprint without the user's doing, so a clean window is
    // marked clean again. If there were changes before, it is left as it is, or they would no
    // longer count as unsaved.
    if (clean)
        markClean();
}

// Builds a fresh query from the inputs on each call, without an ID; FinishClicked supplies that
// for a modified one. After false, m_query may be only partly filled, so callers must go by the
// result and not by the pointer.
bool Frm_SelectSetup::GetSelectValue()
{
    try {
        m_query = std::make_shared<RemindSub_Cls>();
        RemindSub_Cls &query = *m_query;
        query.RemindName = Txt_SelName->currentText().trimmed();
        query.rMainTable = ChosenTable();
        QString rales;
        query.RSQLTxt = GetSelectStr(rales, query.rMainTable);
        query.RSQLRela = rales;
        query.RSQlWhere = m_where;
        query.RSQlSort = GetSortStr();
        query.RInfo = Txt_Msg->toPlainText();
        // Without a user there is no owner to store. The error is caught below, logged and turned
        // into false.
        if (!gCurrUser)
            throw TrappedError::objectNotSet();
        query.RSQlUser = gCurrUser->uName;
        query.RCreatTime = QDateTime::currentDateTime();
        query.rApply = QvOpt_Run->Value() ? 1 : 0;
        query.InputField = GetInputFields();
        query.CanWrite = QvChk_CanEdit->Value() == QvFormControl::State::Checked;
        query.GroupStr = m_groupStr;
        // The index-tree field has no step of its own: a modified query keeps its own.
        query.SortIndex = m_sortIndex;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SelectSetup:GetSelectValue]"), 1);
        return false;
    }
}

// Joins the choices as "table.column" with commas. Lists without a choice leave no gap: if only
// lists 0 and 2 are set, two entries result, and the next loading shows the second one in list 1.
QString Frm_SelectSetup::GetInputFields() const
{
    QStringList items;
    for (const QComboBox *list : ImgCom_Input) {
        // A ledger heading names no field to fill in.
        if (list->currentIndex() < 0 || list->currentData(TagRole).toString().isEmpty())
            continue;
        items << list->currentData(TagRole).toString() + QLatin1Char('.') + list->currentData(KeyRole).toString();
    }
    // Fields beyond the six lists stay as they were stored.
    items << m_extraInputs;
    return items.join(QLatin1Char(','));
}

// Fills the inputs from the stored query after the base class has loaded its share. What has no
// control here is kept in members, so that saving does not lose it.
void Frm_SelectSetup::LoadQuery(const std::shared_ptr<RemindSub_Cls> &query)
{
    if (!query)
        return;
    QueryChooser::LoadQuery(query);
    QvOpt_Run->setValue(query->rApply != 0);
    QvOpt_NotRun->setValue(query->rApply == 0);
    m_groupStr = query->GroupStr;
    m_extraInputs.clear();
    if (!query->InputField.isEmpty()) {
        const QStringList names = query->InputFields();
        for (int i = 0; i < names.size() && i < int(ImgCom_Input.size()); ++i)
            SelectKey(ImgCom_Input[size_t(i)], names[i]);
        // Of eight stored fields the first six go into the lists and the last two are kept as
        // text; GetInputFields appends them unchanged.
        m_extraInputs = query->InputField.split(QLatin1Char(',')).mid(int(ImgCom_Input.size()));
    }
    QvChk_CanEdit->setValue(query->CanWrite ? QvFormControl::State::Checked : QvFormControl::State::Unchecked);
    Txt_Msg->setPlainText(query->RInfo);
    m_storedSort = query->RSQlSort;
    m_sortIndex = query->SortIndex;
    // Last, so that the values just loaded become the state later changes are compared with.
    markClean();
}

// Copies the whole resource tree into each of the six lists. A field carries its parent's key as
// tag, a top-level node an empty one, and by that GetInputFields recognises headings. Earlier
// choices are lost, so they have to be made after this.
void Frm_SelectSetup::ResourceFilled()
{
    for (QComboBox *list : ImgCom_Input) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (int i = 0; i < TrResource->topLevelItemCount(); ++i) {
            selectSetupWalk(TrResource->topLevelItem(i), [list](QTreeWidgetItem *node) {
                list->addItem(node->icon(0), node->text(0));
                list->setItemData(list->count() - 1, KeyedTree::Key(node), KeyRole);
                list->setItemData(list->count() - 1, node->parent() ? KeyedTree::Key(node->parent()) : QString(),
                                  TagRole);
            });
        }
        list->setCurrentIndex(-1);
    }
}

// Shows the message itself when the name is taken, so callers merely stop.
bool Frm_SelectSetup::NameTaken(const QString &ownNumber)
{
    const QString name = Txt_SelName->currentText().trimmed();
    if (!SavedNames::taken(SavedNames::Kind::Query, name, ownNumber))
        return false;
    MessageHandler::current().showTip(SavedNames::takenMessage(SavedNames::Kind::Query, name), 2, QString());
    return true;
}

// Checks the current step, then stores the query by one of two ways, modified or new. A failed
// save is reported and leaves the window open with its inputs.
void Frm_SelectSetup::FinishClicked()
{
    if (!CheckStep(m_step + 1) || !m_query)
        return;
    // A new query's name is checked again before anything is written: another query may have
    // taken it meanwhile. A modified query keeps the name it was found by.
    if (!modifying() && NameTaken(QString()))
        return;
    if (modifying()) {
        if (m_loadedID.isEmpty())
            return;
        // The query was newly built from the inputs and has no ID yet. Taking over the loaded one
        // ties the save to the stored query instead of a new one.
        m_query->RemindID = m_loadedID;
        try {
            m_query->SavetoDB();
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SelectSetup:QvBut_Find_Click]"), 1, true);
            MessageHandler::current().showTip(QStringLiteral("保存设置失败."), 2, QString());
            return;
        }
        // The object already in the list is refreshed rather than replaced, so whoever holds it
        // sees the new values.
        if (gReminds && gReminds->Exists(m_query->RemindKey()))
            gReminds->Item(m_query->RemindKey())->Refalsh();
        RefreshAfterSave(false);
        accept();
        return;
    }
    try {
        m_query->SavetoDB();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SelectSetup:QvBut_Find_Click]"), 1, true);
        MessageHandler::current().showTip(QStringLiteral("保存失败."), 2, QString());
        return;
    }
    // Listed only after the save has succeeded, so a failure leaves no entry without a stored
    // query. The list then shares the object m_query points to.
    if (gReminds)
        gReminds->AddItem(m_query);
    RefreshAfterSave(true);
    accept();
}

void Frm_SelectSetup::RefreshAfterSave(bool added)
{
    // The start page is the shell's: whatever goes wrong there, the query stays stored and listed,
    // and the window closes as after any save; that is only logged.
    try {
        if (added)
            JoinFunctionToStartPage(m_query->RemindID);
        else if (gUIMode != 1)
            RefreshStartPages(QStringLiteral("2"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SelectSetup:QvBut_Find_Click]"), 1, true);
    }
}

// Takes the grouping back from its dialog. Both copies are set: But_Group_Click reads the one in
// m_query once that exists, while GetSelectValue builds the next query from m_groupStr.
bool Frm_SelectSetup::GroupSettingBack(const QString &list)
{
    m_groupStr = list;
    if (m_query)
        m_query->GroupStr = list;
    return true;
}

// Before step 6 has built a query, the ledger and the grouping come from the current inputs,
// afterwards from m_query.
void Frm_SelectSetup::But_Group_Click()
{
    try {
        const std::shared_ptr<TTable_Cls> ledger = CatalogueTable(m_query ? m_query->rMainTable : ChosenTable());
        const QString groups = m_query ? m_query->GroupStr : m_groupStr;
        std::unique_ptr<QWidget> dialog(WindowRegistry::Create(QStringLiteral("Frm_GroupSetting"), this));
        if (!dialog)
            return;
        // The dialog gets its data and this window as receiver before it is run. If the call
        // throws, the unique_ptr deletes the dialog unshown; otherwise execModalOnce takes it
        // over.
        CallByName(dialog.get(), "SetGroupView", {QVariant::fromValue(ledger), groups, QVariant::fromValue<QObject *>(this)});
        execModalOnce(std::move(dialog));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("IN [Frm_SelectSetup:But_Group_Click]"), 1);
    }
}

// Looks up the picked field by its table and column and shows an example beside the list. If no
// field is found, as can happen for a heading, the sample stays as it was.
void Frm_SelectSetup::ImgCom_Input_Click(int index)
{
    const QComboBox *list = ImgCom_Input[size_t(index)];
    if (list->currentIndex() < 0)
        return;
    const std::shared_ptr<TField> field =
        InputSample::CatalogueField(list->currentData(TagRole).toString(), list->currentData(KeyRole).toString());
    // Type -5 selects the date form of the sample. The list's position is in pixels and is turned
    // back into twips, the unit in which the sample was placed.
    if (field)
        ShowInputSample(field->Type_int() == -5, twipsOf(list->y()), field);
}

void Frm_SelectSetup::ShowInputSample(bool isDate, int top, const std::shared_ptr<TField> &field)
{
    if (field)
        m_sample->Show(isDate, top, *field);
}
