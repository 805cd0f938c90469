/*
 * Builds and runs the page that shows and edits how one function's data is read, sorted, filtered
 * and conditioned. DataKeyAD must supply the key before LoadPage, which fills the controls a
 * single time from the user's setting, the data object and the stored texts. Reading settings and
 * the index column wait in memory, marked by USetState and m_indexChanged, until Apply writes
 * them. Sort, filter fields and condition go another way: their buttons open a modal window, and
 * the result is stored during that call, without Apply. The function kind taken from the key
 * decides which controls and which stores are used.
 */
#include "rights/windows/Frm_ADataItem.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/WindowOpeners.h"
#include "records/grid/Frm_GridSetup.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/windows/FunctionKeys.h"
#include "rights/windows/ItemRightsText.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextEdit>

#include <cmath>
#include <limits>

namespace {

// These are compared with what GetFunType returns for the page key. Nearly every branch in the
// page depends on them, so a new kind needs a case in MakeDataObject, ShowUserSetting,
// FillSettingTexts, functionExists and the three dialog methods.
constexpr qint16 kDataItemLedger = 8;
constexpr qint16 kDataItemQuery = 9;
constexpr qint16 kDataItemStatistic = 10;
constexpr qint16 kDataItemReport = 11;
constexpr qint32 kDataItemNoticeKind = 2;
const QString kDataItemSaveTitle = QStringLiteral("保存提示:");
const QString kDataItemNone = QStringLiteral("【无】");

QGroupBox *dataItemFrame(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    return twipsplace::placed(new QGroupBox(caption, parent), name, twips);
}

// Holds plain text, so a stored condition containing characters such as < is not taken for markup
// when pasted. The page writes into these boxes and Apply does not read them back.
QTextEdit *dataItemTextBox(QWidget *parent, const char *name, const QRect &twips)
{
    auto *box = twipsplace::placed(new QTextEdit(parent), name, twips);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setAcceptRichText(false);
    return box;
}

void dataItemNotice(const QString &text, const QString &title)
{
    MessageHandler::current().showNotice(text, kDataItemNoticeKind, title, false, QString());
}

// Every ","-item on a line of its own.
QString dataItemOnePerLine(const QString &list)
{
    return PublicFunction_Bas::RegroupList(list, QStringLiteral(","), QStringLiteral("\r\n"), 1);
}

} // namespace

// Controls are created as children of their frames, so Qt deletes them with the page and the
// member pointers own nothing.
Frm_ADataItem::Frm_ADataItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_ADataItem"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Sizes are in twips, 1440 to the inch: 5865 twips are 391 pixels at 96 dots per inch.
    resize(tw(5865), tw(5910));

    // The frames are stacked by hand with a gap of 45 twips: this one ends at 60 + 495 = 555 and
    // the next starts at 600. Changing one height means moving the tops of those below. Rectangles
    // of inner controls count from their own frame.
    QGroupBox *frame = dataItemFrame(this, "FrameRead", QStringLiteral("打开读取"), QRect(60, 60, 5715, 495));
    CheReadOrNot = twipsplace::placed(new QCheckBox(QStringLiteral("打开时不读取记录"), frame), "CheReadOrNot",
                                      QRect(240, 180, 3000, 255));
    frame = dataItemFrame(this, "FrameCount", QStringLiteral("每页数据量"), QRect(60, 600, 5715, 555));
    twipsplace::placed(new QLabel(QStringLiteral("每页最多能显示的数据量："), frame), "LabCount",
                       QRect(240, 210, 3300, 255));
    TxtDataCount = twipsplace::placed(new QLineEdit(frame), "TxtDataCount", QRect(3600, 180, 1695, 255));
    frame = dataItemFrame(this, "FrameIndex", QStringLiteral("引索"), QRect(60, 1200, 5715, 555));
    twipsplace::placed(new QLabel(QStringLiteral("默认引索栏目："), frame), "LabIndex", QRect(240, 210, 1700, 255));
    ImgCob = twipsplace::placed(new QComboBox(frame), "ImgCob", QRect(1980, 180, 3375, 315));
    frame = dataItemFrame(this, "FrameSort", QStringLiteral("设置排序"), QRect(60, 1800, 5715, 1035));
    QvButSetPos = twipsplace::button(frame, "QvButSetPos", QString(), QRect(60, 420, 255, 255));
    TxtSetPos = dataItemTextBox(frame, "TxtSetPos", QRect(360, 240, 5235, 675));
    frame = dataItemFrame(this, "FrameFilter", QStringLiteral("筛选栏目"), QRect(60, 2880, 5715, 1035));
    QvButSortWhere = twipsplace::button(frame, "QvButSortWhere", QString(), QRect(60, 420, 255, 255));
    TxtSortWhere = dataItemTextBox(frame, "TxtSortWhere", QRect(360, 240, 5235, 675));
    frame = dataItemFrame(this, "FrameCondition", QStringLiteral("条件设置"), QRect(60, 3960, 5715, 1155));
    QvButton1 = twipsplace::button(frame, "QvButton1", QString(), QRect(60, 480, 255, 315));
    TxtSetCondisition = dataItemTextBox(frame, "TxtSetCondisition", QRect(360, 240, 5235, 795));
    QvButSave = twipsplace::button(this, "QvButSave", QStringLiteral("应用"), QRect(5040, 5160, 675, 315));

    QStyle *style = QApplication::style();
    QvButSortWhere->setIcon(style->standardIcon(QStyle::SP_FileDialogListView));
    QvButSetPos->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
    QvButton1->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));

    connect(TxtDataCount, &QLineEdit::textChanged, this, &Frm_ADataItem::countTextChanged);
    // The number is taken over when focus leaves the box, which eventFilter sees as a FocusOut
    // event, not at each keystroke.
    TxtDataCount->installEventFilter(this);
    // clicked comes from the user's action and not from setChecked, so showing the stored value in
    // ShowUserSetting does not mark the setting as changed.
    connect(CheReadOrNot, &QCheckBox::clicked, this, [this](bool ticked) {
        m_setting.setReadBeginUS(ticked ? 1 : 0);
        m_setting.USetState = 1;
    });
    // activated is likewise limited to a user's choice, so preselecting the stored index in
    // InitPage leaves m_indexChanged false.
    connect(ImgCob, &QComboBox::activated, this, &Frm_ADataItem::indexChosen);
    connect(QvButSave, &QvButton::Click, this, &Frm_ADataItem::Apply);
    connect(QvButSetPos, &QvButton::Click, this, &Frm_ADataItem::SetSort);
    connect(QvButSortWhere, &QvButton::Click, this, &Frm_ADataItem::SetFilterFields);
    connect(QvButton1, &QvButton::Click, this, &Frm_ADataItem::SetCondition);
}

Frm_ADataItem::~Frm_ADataItem() = default;

void Frm_ADataItem::DataKeyAD(const QString &keyText)
{
    // For a text such as "a,b,c" the key kept is "c". Call this before LoadPage, because a key set
    // after the page is loaded does not refill the controls.
    m_pageKey = PublicFunction_Bas::GetAfterLast(keyText, QStringLiteral(","));
}

void Frm_ADataItem::LoadPage()
{
    if (m_loaded)
        return;
    // Set before the filling starts, so a second call returns at once even if the first one was
    // left by an exception. InitPage has to come first, since it reads the setting that
    // ShowUserSetting displays.
    m_loaded = true;
    InitPage();
    ShowUserSetting();
}

void Frm_ADataItem::InitPage()
{
    resize(tw(5865), tw(5910));
    m_indexChanged = false;
    // Without a signed-in user m_hasSetting stays false, and ShowUserSetting then leaves the tick
    // and the count as they were built.
    if (!gCurrUser)
        return;
    try {
        m_setting = gCurrUser->GetUserSetting(m_pageKey);
        // A freshly read setting counts as unchanged. Apply saves it after a tick or a visit to
        // the count box has put the state to 1.
        m_setting.USetState = 0;
        m_hasSetting = true;
    } catch (const TrappedError &) {
        // The page shows what it could read.
    }
    // For other users the filling ends here: no data object is made and no stored texts are shown.
    // With m_dataForm null, indexChosen, BackWhereValue and the index part of Apply do nothing.
    if (!gCurrUser->IsSupMan()) {
        ImgCob->setEnabled(false);
        QvButSortWhere->setEnabled(false);
        QvButton1->setEnabled(false);
        return;
    }
    bool made = false;
    // A failure to build the data object is treated like a kind that has none, so the stored texts
    // further down are still filled.
    try {
        made = MakeDataObject();
    } catch (const TrappedError &) {
        made = false;
    }
    if (made) {
        try {
            // Runs ahead of FillIndexList, which takes its entries from the data object's
            // SelTable.
            m_dataForm->GetData(true, 0, 0, QString());
            ImgCob->setEnabled(true);
            FillIndexList();
            // findData gives -1 for a column that is not in the list, and setCurrentIndex(-1) then
            // leaves the box without a selection.
            if (!m_dataForm->SelSortIndex.isEmpty())
                ImgCob->setCurrentIndex(ImgCob->findData(m_dataForm->SelSortIndex));
        } catch (const TrappedError &) {
            // No index list then.
        }
    } else {
        ImgCob->setEnabled(false);
    }
    try {
        FillSettingTexts();
    } catch (const TrappedError &) {
        // A function gone from its list shows no texts.
    }
}

bool Frm_ADataItem::MakeDataObject()
{
    // The old object is dropped first, so a key that yields none cannot leave the object of an
    // earlier call behind.
    m_dataForm.reset();
    if (m_pageKey.isEmpty())
        return false;
    const qint16 kind = PublicFunction_Bas::GetFunType(m_pageKey);
    // A ledger missing from the catalogue falls through with m_dataForm null, as statistics and
    // reports do, and the result is false. The null tests have to stand before HasTable.
    if (kind == kDataItemLedger && gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(m_pageKey))
        PublicFunction_Bas::FunFormFromTable(m_pageKey, m_dataForm);
    else if (kind == kDataItemQuery)
        PublicFunction_Bas::FunFormFromRemind(m_pageKey.mid(3), m_dataForm, false);
    return m_dataForm != nullptr;
}

void Frm_ADataItem::FillIndexList()
{
    // Clearing and adding entries changes the current index, and the blocker keeps those changes
    // from reaching listeners until the method returns.
    const QSignalBlocker quiet(ImgCob);
    ImgCob->clear();
    if (!m_dataForm || !m_dataForm->SelTable)
        return;
    const QIcon picture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (const std::shared_ptr<TField> &field : m_dataForm->SelTable->Fields_()) {
        // Fields without a FatherTable, of type -3 or -4, or marked NotView are not offered as
        // index. The search for a repeat uses MatchFixedString, which ignores case, so "Code"
        // followed by "CODE" counts as a repeat.
        if (field->FatherTable.isEmpty() || field->Type_int() == -3 || field->Type_int() == -4 || field->NotView)
            continue;
        // Entry keys are unique: a repeated column name ends the list.
        if (ImgCob->findData(field->Name_Str(), Qt::UserRole, Qt::MatchFixedString) >= 0)
            break;
        // The caption is what the user reads; the column name travels as item data, and
        // indexChosen and the preselection in InitPage work with that.
        ImgCob->addItem(picture, field->cViewName_str(), field->Name_Str());
        ImgCob->setItemData(ImgCob->count() - 1, field->FatherTable, Qt::UserRole + 1);
    }
    // Qt makes the first entry added to an empty box current, so the selection is removed to avoid
    // showing an index nobody set.
    ImgCob->setCurrentIndex(-1);
}

void Frm_ADataItem::ShowUserSetting()
{
    const qint16 kind = PublicFunction_Bas::GetFunType(m_pageKey);
    // Without the blocker setText would run countTextChanged, which is meant to check typing.
    const QSignalBlocker quiet(TxtDataCount);
    if (kind == kDataItemLedger || kind == kDataItemQuery || kind == kDataItemReport) {
        if (m_hasSetting) {
            // The tick stands for the value 1, matching what the click handler stores; other
            // values show as unticked.
            CheReadOrNot->setChecked(m_setting.ReadBeginUS() == 1);
            if (kind != kDataItemReport)
                TxtDataCount->setText(QString::number(m_setting.DataCountUS()));
        }
        // A report uses the tick but no page size, so the count box is left unfilled and disabled.
        if (kind == kDataItemReport)
            TxtDataCount->setEnabled(false);
        return;
    }
    // Statistics and unknown kinds have neither reading setting.
    CheReadOrNot->setEnabled(false);
    TxtDataCount->setEnabled(false);
}

QString Frm_ADataItem::FilterDisplay(const QString &mainTable, const QString &list)
{
    // Captions are put in before the list is split, and trimmed removes line breaks left at either
    // end. A list of two fields ends up as two lines.
    return dataItemOnePerLine(itemrights::GetViewText(mainTable, list)).trimmed();
}

QString Frm_ADataItem::ConditionDisplay(const QString &mainTable, const QString &condition)
{
    return itemrights::GetViewText(mainTable, condition).trimmed();
}

QString Frm_ADataItem::SortDisplay(const QString &mainTable, const QString &sort)
{
    // Works on the display text: a line "Name DESC" is shown as "Name 降序". The replacement is
    // case-sensitive, so the direction words are expected in capitals.
    QString shown = dataItemOnePerLine(itemrights::GetViewText(mainTable, sort));
    shown.replace(QStringLiteral("ASC"), QStringLiteral("升序"));
    shown.replace(QStringLiteral("DESC"), QStringLiteral("降序"));
    return shown;
}

void Frm_ADataItem::FillSettingTexts()
{
    // Exceptions raised in here are caught by InitPage, which leaves the boxes not yet reached as
    // they were.
    switch (PublicFunction_Bas::GetFunType(m_pageKey)) {
    case kDataItemLedger:
        TxtSortWhere->setPlainText(kDataItemNone);
        TxtSetCondisition->setPlainText(kDataItemNone);
        break;
    case kDataItemQuery: {
        const std::shared_ptr<RemindSub_Cls> query = gReminds->Item(m_pageKey.mid(3));
        TxtSortWhere->setPlainText(FilterDisplay(query->rMainTable, query->InputField));
        TxtSetCondisition->setPlainText(ConditionDisplay(query->rMainTable, query->RSQlWhere));
        // Saved queries are the one kind with a sort shown, which matches SetSort refusing the
        // others.
        TxtSetPos->setPlainText(SortDisplay(query->rMainTable, query->RSQlSort));
        break;
    }
    case kDataItemStatistic: {
        const auto statistic = gAnlySumData->Item(m_pageKey);
        TxtSetCondisition->setPlainText(ConditionDisplay(statistic->MainTable, statistic->SqlWhere));
        TxtSortWhere->setPlainText(FilterDisplay(statistic->MainTable, statistic->InputWhere));
        break;
    }
    case kDataItemReport: {
        const std::shared_ptr<Report_Cls> report = gReports->Item(m_pageKey.mid(3));
        // A report keeps its filter fields and condition in its own query object, so both texts
        // come from there. A missing query raises before either box is written.
        const std::shared_ptr<RemindSub_Cls> query = report ? report->rSql() : nullptr;
        if (!query)
            throw TrappedError::objectNotSet();
        TxtSetCondisition->setPlainText(ConditionDisplay(query->rMainTable, query->RSQlWhere));
        TxtSortWhere->setPlainText(FilterDisplay(query->rMainTable, query->InputField));
        break;
    }
    default:
        break;
    }
}

void Frm_ADataItem::countTextChanged(const QString &text)
{
    // Empty text is refused like a non-number. Clearing the box by hand therefore brings up the
    // message too.
    if (!text.isEmpty() && vb::IsNumeric(text))
        return;
    // For "12x" the message appears and the box is set to "12", which passes when the signal fires
    // again. "1x2" takes two rounds: "1x" is refused as well and leaves "1". With empty text
    // nothing is cut, the text stays the same and no further signal comes, so the recursion ends.
    PublicFunction_Bas::ShowMsg(QStringLiteral("请输入数字"), 0, QStringLiteral("数字类型"));
    // Removing the last character is a change again, checked the same way.
    TxtDataCount->setText(text.chopped(text.isEmpty() ? 0 : 1));
}

void Frm_ADataItem::countLeft()
{
    // Held as the 32-bit number it is; a text that does not convert keeps the count.
    const QString text = TxtDataCount->text().trimmed();
    // 2147483647 is the largest count accepted; 2147483648 makes the conversion raise, and the
    // former count remains in m_setting although the box still shows the typed text.
    if (!text.isEmpty() && vb::IsNumeric(text)) {
        try {
            m_setting.setDataCountUS(vb::CLng(text));
        } catch (const TrappedError &) {
            // Outside the 32-bit range: the count stays.
        }
    }
    // Reached on each loss of focus, whether or not the number differs, so the next Apply writes
    // the setting.
    m_setting.USetState = 1;
}

bool Frm_ADataItem::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on after the count is taken, because the line edit needs its own
    // FocusOut handling.
    if (watched == TxtDataCount && event->type() == QEvent::FocusOut)
        countLeft();
    return QWidget::eventFilter(watched, event);
}

void Frm_ADataItem::indexChosen(int index)
{
    if (!m_dataForm || index < 0)
        return;
    const QString column = ImgCob->itemData(index).toString();
    // Choosing the entry already in force changes nothing. Going from A to B and back to A does
    // leave m_indexChanged true, since each step differs from the one before it.
    if (column != m_dataForm->SelSortIndex) {
        m_dataForm->SelSortIndex = column;
        m_indexChanged = true;
    }
}

bool Frm_ADataItem::functionExists() const
{
    // Ledgers are looked up in the catalogue; for the other three kinds the caption lookup is made
    // just for its exception. An error of any sort counts as "not there", so callers need no
    // handling of their own.
    try {
        switch (PublicFunction_Bas::GetFunType(m_pageKey)) {
        case kDataItemLedger:
            return gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(m_pageKey);
        case kDataItemQuery:
        case kDataItemStatistic:
        case kDataItemReport:
            PublicFunction_Bas::GetFunCaptionByKey(m_pageKey); // raises for a function gone
            return true;
        default:
            return false;
        }
    } catch (const TrappedError &) {
        return false;
    }
}

void Frm_ADataItem::Apply()
{
    // Collects the outcome of two independent writes. Both can succeed in one call, and the user
    // then sees two notices.
    bool stored = false;
    if (functionExists()) {
        // USetState goes back to 0 after a successful save and no sooner, so a save that reports
        // false is tried again by the next Apply.
        if (m_setting.USetState == 1 && m_setting.SaveUSIToDb(m_pageKey)) {
            dataItemNotice(QStringLiteral("保存成功!"), kDataItemSaveTitle);
            m_setting.USetState = 0;
            stored = true;
        }
        // m_indexChanged follows the same rule: an error is logged, the flag stays, and the chosen
        // column remains in the data object for another attempt.
        if (m_indexChanged && m_dataForm) {
            bool written = false;
            try {
                written = m_dataForm->WriteIndexSortSQL();
            } catch (const TrappedError &e) {
                PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ADataItem Apply]"), 1);
            }
            if (written) {
                dataItemNotice(QStringLiteral("保存成功!"), kDataItemSaveTitle);
                m_indexChanged = false;
                stored = true;
            }
        }
    }
    if (!stored)
        dataItemNotice(QStringLiteral("设置没有被改动!"), kDataItemSaveTitle);
}

QVariant Frm_ADataItem::BackWhereValue(const QVariant &)
{
    // Called from inside the condition builder while SetCondition waits for it. The argument is
    // unused, because the condition is already in m_dataForm, which the builder shares. Errors are
    // logged here and do not travel back into the builder, and the return value is empty in every
    // case.
    try {
        if (!m_dataForm || !functionExists())
            return QVariant();
        m_dataForm->WriteOnlyWhere();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("数据返回错误"), 1);
    }
    return QVariant();
}

void Frm_ADataItem::SetSort()
{
    if (PublicFunction_Bas::GetFunType(m_pageKey) != kDataItemQuery) {
        dataItemNotice(QStringLiteral("只有查询才能设置排序!"), QString());
        return;
    }
    if (!functionExists()) {
        dataItemNotice(QStringLiteral("设置没有被改动!"), kDataItemSaveTitle);
        return;
    }
    try {
        // The unique_ptr deletes the dialog on every way out, including an exception. That works
        // together with the parent, since a deleted child removes itself from its parent's list.
        // The dialog must outlive execModal, as its answer is read from its properties afterwards.
        const std::unique_ptr<QWidget> sort(WindowRegistry::Create(QStringLiteral("Frm_Sort"), this));
        if (!sort)
            return;
        // The dialog stores the sort in the query's row itself.
        CallByName(sort.get(), "GetRemindByKEy", {m_pageKey.mid(3)});
        execModal(sort.get());
        // The box is refreshed when the dialog reports a save; otherwise it keeps the text of the
        // sort still in force.
        if (sort->property("IsSaveSt").toBool())
            TxtSetPos->setPlainText(SortDisplay(gReminds->Item(m_pageKey.mid(3))->rMainTable,
                                                sort->property("ReturnStr").toString()));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ADataItem Sort]"), 1);
    }
}

void Frm_ADataItem::SetFilterFields()
{
    const qint16 kind = PublicFunction_Bas::GetFunType(m_pageKey);
    if (kind != kDataItemQuery && kind != kDataItemStatistic && kind != kDataItemReport)
        return;
    if (!functionExists()) {
        dataItemNotice(QStringLiteral("设置没有被改动!"), kDataItemSaveTitle);
        return;
    }
    try {
        const std::unique_ptr<QWidget> chooser(WindowRegistry::Create(QStringLiteral("Frm_InputWhere"), this));
        if (!chooser)
            return;
        // Cleared first: a list afterwards means the opening was confirmed.
        chooser->setProperty("ReturnWhere", QString());
        // At most one of statistic and report gets set. After the dialog they tell which object
        // has to be written; both stay null for a saved query, whose list the chooser has stored
        // itself.
        std::shared_ptr<AnalyzeData_Cls> statistic;
        std::shared_ptr<Report_Cls> report;
        std::shared_ptr<RemindSub_Cls> query;
        QString mainTable;
        if (kind == kDataItemQuery) {
            // The chooser is given the key held by the data object, so a query page without one
            // cannot go on.
            if (!m_dataForm)
                return;
            query = gReminds->Item(m_pageKey.mid(3));
            mainTable = query->rMainTable;
            CallByName(chooser.get(), "GetRemindByKEy", {m_dataForm->KeyStr}); // the chooser stores the list
        } else if (kind == kDataItemStatistic) {
            statistic = gAnlySumData->Item(m_pageKey);
            mainTable = statistic->MainTable;
            CallByName(chooser.get(), "SetInputFieldByKey", {statistic->MainTable, statistic->InputWhere});
        } else {
            report = gReports->Item(m_pageKey.mid(3));
            query = report ? report->rSql() : nullptr;
            if (!query)
                return;
            mainTable = query->rMainTable;
            CallByName(chooser.get(), "SetInputFieldByKey", {query->rMainTable, query->InputField});
        }
        execModal(chooser.get());
        const QString chosen = chooser->property("ReturnWhere").toString();
        // An empty list is taken as "not confirmed", so the stored fields and the box stay as they
        // are.
        if (chosen.isEmpty())
            return;
        TxtSortWhere->setPlainText(FilterDisplay(mainTable, chosen));
        if (statistic) {
            // The new list and the state have to be on the object before WriteSeting is called on
            // it.
            statistic->InputWhere = chosen;
            statistic->State = 6;
            statistic->WriteSeting();
        } else if (report) {
            // The list is set on the report's query, but the report is what gets saved.
            query->InputField = chosen;
            report->SavetoDB();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ADataItem Filter]"), 1);
    }
}

void Frm_ADataItem::SetCondition()
{
    const qint16 kind = PublicFunction_Bas::GetFunType(m_pageKey);
    if (kind != kDataItemQuery && kind != kDataItemStatistic && kind != kDataItemReport)
        return;
    // Tested here because SetMode hands the data object to the builder. A page whose index and
    // data object were not filled leaves without a notice.
    if (kind == kDataItemQuery && !m_dataForm)
        return;
    if (!functionExists()) {
        dataItemNotice(QStringLiteral("设置没有被改动!"), kDataItemSaveTitle);
        return;
    }
    try {
        const std::unique_ptr<QWidget> builder(WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this));
        if (!builder)
            return;
        std::shared_ptr<AnalyzeData_Cls> statistic;
        std::shared_ptr<Report_Cls> report;
        std::shared_ptr<RemindSub_Cls> query;
        QString mainTable;
        if (kind == kDataItemQuery) {
            // The builder puts the condition into the data object and calls BackWhereValue to store it.
            mainTable = gReminds->Item(m_pageKey.mid(3))->rMainTable;
            // BackWhereValue is reached through this property, so it must be set before the
            // builder runs. Statistics and reports do not set it and take the condition from the
            // builder's properties instead.
            builder->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
            CallByName(builder.get(), "SetMode", {QVariant::fromValue(m_dataForm)});
        } else if (kind == kDataItemStatistic) {
            statistic = gAnlySumData->Item(m_pageKey);
            mainTable = statistic->MainTable;
            CallByName(builder.get(), "SetMode2", {statistic->MainTable, statistic->SqlWhere});
        } else {
            report = gReports->Item(m_pageKey.mid(3));
            query = report ? report->rSql() : nullptr;
            if (!query)
                return;
            mainTable = query->rMainTable;
            CallByName(builder.get(), "SetMode2", {query->rMainTable, query->RSQlWhere});
        }
        execModal(builder.get());
        // Leaving the builder without saving ends here, before a box or a stored object is
        // touched.
        if (!builder->property("IsSaveSW").toBool())
            return;
        const QString condition = builder->property("ReturnSqlStr").toString();
        // For a saved query an empty condition is shown too, which clears the box, because the
        // storing is already done. For the other kinds an empty text changes nothing.
        if (kind == kDataItemQuery) {
            TxtSetCondisition->setPlainText(ConditionDisplay(mainTable, condition));
            return;
        }
        if (condition.isEmpty())
            return;
        TxtSetCondisition->setPlainText(ConditionDisplay(mainTable, condition));
        if (statistic) {
            statistic->SqlWhere = condition;
            statistic->State = 6;
            statistic->WriteSeting();
        } else {
            // As with the filter fields, the report's query takes the new text and the report does
            // the saving.
            query->RSQlWhere = condition;
            report->SavetoDB();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[Frm_ADataItem Condition]"), 1);
    }
}
