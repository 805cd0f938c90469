/*
 * Runs a four-page wizard that adds a statistic or changes a stored one. Form_Load fixes the mode
 * in m_state (5 adds, 6 changes); QvBut_next_Click moves on only when CheckSetupValue accepts the
 * page, and in change mode page 1 clones the stored statistic into m_statistic and spreads it over
 * the controls through InitBySum. Choosing a ledger refills the field lists, and the raw filter
 * condition lives in m_where. QvBut_Find_Click collects the input, writes it and updates the
 * shared list gAnlySumData; done asks about unsaved input first and then empties the wizard for
 * its next opening.
 */
#include "stats/windows/Frm_SumSetup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/windows/ConditionText.h"
#include "query/windows/InputSample.h"
#include "rights/CUser_cls.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/InputFingerprint.h"
#include "widgets/StartPages.h"
#include "widgets/TableCombo.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextEdit>

const QString kSumSetupNameTaken = QStringLiteral("名称重复，请修改名称!");

namespace {

// Every page has one size; the button strip lies below it (twips).
constexpr int kSumSetupPageWidth = 6615;
constexpr int kSumSetupPageHeight = 3615;
constexpr int kSumSetupStripWidth = 5295;
constexpr int kSumSetupStripHeight = 615;
// The input lists start at 480, 1200, 1920 and 2640 twips, so the last ends at 2640 + 315 = 2955,
// inside the page height of 3615. InputSample gets the same starting top.
constexpr int kSumSetupInputTop = 480;
constexpr int kSumSetupInputStep = 720;

const QString kSumSetupEmptyName = QStringLiteral("统计名称不能为空!");

template<typename W>
W *sumSetupPlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

QvButton *sumSetupButton(QWidget *parent, const QString &name, const QString &caption, int left,
                         QStyle::StandardPixmap picture)
{
    auto *button = sumSetupPlaced(new QvButton(parent), name, left, 120, 1215, 375);
    button->setCaption(caption);
    button->setPictureNormal(QApplication::style()->standardIcon(picture).pixmap(16, 16));
    return button;
}

QIcon sumSetupLedgerPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
}

QIcon sumSetupFieldPicture()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// Autonumber keys, pictures and memos are neither counted nor grouped by.
bool sumSetupOffered(const TField &field)
{
    const qint16 type = field.Type_int();
    return type != -6 && type != -4 && type != -3;
}

// Chooses the item of the key (letter case ignored) without raising its click; false when none has it.
bool sumSetupChooseKey(QComboBox *list, const QString &key)
{
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemData(i, Frm_SumSetup::KeyRole).toString().compare(key, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return true;
        }
    }
    // No match leaves the previous choice standing, so callers that need an empty list must have
    // cleared it beforehand.
    return false;
}

// The chosen field item as "table.column"; empty without a choice.
QString sumSetupFieldReference(const QComboBox *list)
{
    if (list->currentIndex() < 0)
        return QString();
    // mid(1) drops the leading 'F' that AddFieldItem puts before the column name: tag "Orders" and
    // key "FPrice" give "Orders.Price".
    return list->currentData(Frm_SumSetup::TagRole).toString() + QLatin1Char('.')
           + list->currentData(Frm_SumSetup::KeyRole).toString().mid(1);
}

void sumSetupClearList(QComboBox *list)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->setCurrentIndex(-1);
}

} // namespace

Frm_SumSetup::Frm_SumSetup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SumSetup"));
    setWindowTitle(QStringLiteral("统计设置"));
    setModal(true);
    const QStringList captions{QStringLiteral("查询名称"), QStringLiteral("统计设置"), QStringLiteral("过滤条件"),
                               QStringLiteral("提供过滤选择")};
    // The pages lie on top of one another at the same place, and ShowStep shows one at a time.
    // Pages count from 1 but Fr from 0, so page 3 is Fr[2].
    for (int i = 0; i < PageCount; ++i) {
        Fr[size_t(i)] = sumSetupPlaced(new QGroupBox(captions[i], this), QStringLiteral("Fr_") + QString::number(i), 0,
                                       0, kSumSetupPageWidth, kSumSetupPageHeight);
    }

    Lab_SelName = sumSetupPlaced(new QLabel(QStringLiteral("请输入名称："), Fr[0]), QStringLiteral("Lab_SelName"), 480,
                                 1080, 3000, 255);
    Txt_SelName = sumSetupPlaced(new QComboBox(Fr[0]), QStringLiteral("Txt_SelName"), 480, 1440, 5400, 315);
    Txt_SelName->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed name to the list of
    // stored statistics.
    Txt_SelName->setInsertPolicy(QComboBox::NoInsert);

    QGroupBox *settings = Fr[1];
    const auto fieldRow = [settings](QLabel *&label, QComboBox *&list, const QString &labelName, const QString &text,
                                     const QString &listName, int top) {
        label = sumSetupPlaced(new QLabel(text, settings), labelName, 360, top + 60, 1200, 255);
        list = sumSetupPlaced(new QComboBox(settings), listName, 1680, top, 4200, 315);
    };
    fieldRow(Lab_Tables, ImgComb_Tables, QStringLiteral("Lab_Tables"), QStringLiteral("台帐选择:"),
             QStringLiteral("ImgComb_Tables"), 480);
    fieldRow(Lab_Col, ImgCom_Col, QStringLiteral("Lab_Col"), QStringLiteral("分类列(竖)"), QStringLiteral("ImgCom_Col"),
             1200);
    fieldRow(Lab_Row, ImgCom_Row, QStringLiteral("Lab_Row"), QStringLiteral("统计行(横)"), QStringLiteral("ImgCom_Row"),
             1920);
    fieldRow(Lab_In, ImgCom_In, QStringLiteral("Lab_In"), QStringLiteral("统计量(内)"), QStringLiteral("ImgCom_In"),
             2640);
    // activated is sent for a choice by the user, not for setCurrentIndex, so InitBySum has to
    // call GetSortList itself after it selects the ledger.
    connect(ImgComb_Tables, &QComboBox::activated, this, [this] { ImgComb_Tables_Click(); });

    QvBut_Where = sumSetupPlaced(new QvButton(Fr[2]), QStringLiteral("QvBut_Where"), 240, 360, 1215, 375);
    QvBut_Where->setCaption(QStringLiteral("条件设置"));
    QvBut_Where->setPictureNormal(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    Txt_oldSQL = sumSetupPlaced(new QTextEdit(Fr[2]), QStringLiteral("Txt_oldSQL"), 240, 840, 6135, 2535);
    Txt_oldSQL->setReadOnly(true);
    connect(QvBut_Where, &QvButton::clicked, this, &Frm_SumSetup::QvBut_Where_Click);

    QGroupBox *inputs = Fr[3];
    for (int i = 0; i < 4; ++i) {
        QComboBox *list = sumSetupPlaced(new QComboBox(inputs), QStringLiteral("ImgCom_Input_") + QString::number(i),
                                         240, kSumSetupInputTop + i * kSumSetupInputStep, 2760, 315);
        ImgCom_Input[size_t(i)] = list;
        connect(list, &QComboBox::activated, this, [this, i] { ImgCom_Input_Click(i); });
    }
    m_sample = std::make_unique<InputSample>(inputs, 3240, 240, kSumSetupInputTop);
    Lab_Sample = m_sample->Lab_Sample;
    m_sample->exposeTo(*this);

    Pic_Opt = sumSetupPlaced(new QWidget(this), QStringLiteral("Pic_Opt"), 0, 0, kSumSetupStripWidth,
                             kSumSetupStripHeight);
    QvBut_cancel = sumSetupButton(Pic_Opt, QStringLiteral("QvBut_cancel"), QStringLiteral("取消"), 60,
                                  QStyle::SP_DialogCancelButton);
    QvBut_Pro = sumSetupButton(Pic_Opt, QStringLiteral("QvBut_Pro"), QStringLiteral("上一步"), 1380,
                               QStyle::SP_ArrowBack);
    QvBut_next = sumSetupButton(Pic_Opt, QStringLiteral("QvBut_next"), QStringLiteral("下一步"), 2700,
                                QStyle::SP_ArrowForward);
    QvBut_Find = sumSetupButton(Pic_Opt, QStringLiteral("QvBut_Find"), QStringLiteral("完成"), 4020,
                                QStyle::SP_DialogApplyButton);
    connect(QvBut_cancel, &QvButton::clicked, this, &QDialog::reject);
    connect(QvBut_Pro, &QvButton::clicked, this, &Frm_SumSetup::QvBut_Pro_Click);
    connect(QvBut_next, &QvButton::clicked, this, &Frm_SumSetup::QvBut_next_Click);
    connect(QvBut_Find, &QvButton::clicked, this, &Frm_SumSetup::QvBut_Find_Click);
    ShowStep(1);
}

Frm_SumSetup::~Frm_SumSetup() = default;

// The argument is ignored: any call selects change mode. It has to come before the window is
// shown, because Form_Load takes any state but 6 as adding, and again for each opening, because
// Form_Unload sets the state to 0.
void Frm_SumSetup::SetOPtional(qint32)
{
    m_state = 6;
}

void Frm_SumSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can arrive more than once while the wizard is open; the flag keeps a later one
    // from wiping the input. Form_Unload clears it, so the next opening loads afresh.
    if (!m_loaded)
        Form_Load();
}

void Frm_SumSetup::Form_Load()
{
    m_loaded = true;
    if (m_state != 6)
        m_state = 5;
    m_where.clear();
    m_rales.clear();
    if (m_state == 6)
        SetSumList();
    FillLedgerList();
    ShowStep(1);
    SetModeCaption();
    // Must come last: the fingerprint is taken once the lists and the proposed name are in place,
    // so they do not count as the user's changes.
    markClean();
}

// QDialog sends reject, accept and the window's close button through done, so the question about
// unsaved input stands in one place. A refusal returns before anything is closed or cleared.
void Frm_SumSetup::done(int result)
{
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    QDialog::done(result);
    Form_Unload();
}

void Frm_SumSetup::markClean()
{
    // m_where is added because the page shows only a readable form of the condition, whereas the
    // raw text is what gets stored.
    m_cleanInputs = InputFingerprint(this) + m_where;
}

bool Frm_SumSetup::hasUnsavedWork()
{
    return m_loaded && InputFingerprint(this) + m_where != m_cleanInputs;
}

bool Frm_SumSetup::saveUnsavedWork()
{
    // The wizard's own button handlers are handed over, so saving on close meets the same page
    // checks as clicking through. QvBut_next_Click returns nothing; a refused page shows only in
    // m_page not having moved, which is why the page is passed as a function and not as a number.
    return UnsavedChanges::finishWizard(
        *this, [this] { return int(m_page); }, PageCount, [this] { QvBut_next_Click(); }, [this] { QvBut_Find_Click(); });
}

void Frm_SumSetup::Form_Unload()
{
    m_loaded = false;
    m_state = 0;
    m_statistic.reset();
    sumSetupClearList(Txt_SelName);
    Txt_SelName->setEditText(QString());
    sumSetupClearList(ImgComb_Tables);
    ClearFieldLists();
    Txt_oldSQL->clear();
    m_sample->Reset();
    setWindowTitle(QStringLiteral("统计设置"));
}

void Frm_SumSetup::SetSumList()
{
    const QSignalBlocker quiet(Txt_SelName);
    Txt_SelName->clear();
    if (!gAnlySumData)
        return;
    for (const std::shared_ptr<AnalyzeData_Cls> &statistic : *gAnlySumData)
        Txt_SelName->addItem(statistic->Name);
    // The first addItem to an empty combo box selects that item, so the choice and the edit text
    // are reset before a name is proposed from m_dataKey.
    Txt_SelName->setCurrentIndex(-1);
    Txt_SelName->setEditText(QString());
    if (PublicFunction_Bas::GetFunType(m_dataKey) != 10)
        return;
    try {
        Txt_SelName->setEditText(gAnlySumData->Item(m_dataKey)->Name);
    } catch (const TrappedError &) {
        // A key whose statistic has gone proposes nothing.
    }
}

void Frm_SumSetup::FillLedgerList()
{
    const QSignalBlocker quiet(ImgComb_Tables);
    ImgComb_Tables->clear();
    if (gDBBase && gDBBase->UserTable)
        BoundImageCombox(*gDBBase->UserTable, *ImgComb_Tables, 0);
    for (int i = 0; i < ImgComb_Tables->count(); ++i)
        ImgComb_Tables->setItemIcon(i, sumSetupLedgerPicture());
    ImgComb_Tables->setCurrentIndex(-1);
}

QString Frm_SumSetup::ChosenLedger() const
{
    return ImgComb_Tables->currentIndex() < 0 ? QString() : ImgComb_Tables->currentData(TableKeyRole).toString();
}

void Frm_SumSetup::ShowStep(int page)
{
    for (int i = 0; i < PageCount; ++i) {
        QGroupBox *frame = Fr[size_t(i)];
        if (i + 1 != page) {
            frame->hide();
            continue;
        }
        frame->move(0, 0);
        frame->show();
        // In twips, the window becomes 6615 + 100 = 6715 wide and 3615 + 900 = 4515 high. The
        // strip then goes to left 6715 - 5295 = 1420 and top 4515 - 800 = 3715, which is 100 below
        // the page. The resize has to precede the move, which reads the new size.
        resize(frame->width() + tw(100), frame->height() + tw(900));
        Pic_Opt->move(width() - Pic_Opt->width(), height() - tw(800));
        centreOnScreen(this);
    }
    QvBut_Pro->setEnabled(page != 1);
    QvBut_next->setEnabled(page != PageCount);
    QvBut_Find->setEnabled(page == PageCount);
    static const QRegularExpression marker(QStringLiteral("        \\[\\d+/\\d+\\]$"));
    QString caption = windowTitle();
    // The old marker is cut off first; otherwise "[1/4]" would stay in the title and "[2/4]" be
    // added behind it.
    caption.remove(marker);
    setWindowTitle(caption + QStringLiteral("        [") + QString::number(page) + QLatin1Char('/')
                   + QString::number(PageCount) + QLatin1Char(']'));
    m_page = page;
}

void Frm_SumSetup::SetModeCaption()
{
    if (m_state == 5)
        setWindowTitle(QStringLiteral("[增加统计]    ") + Txt_SelName->currentText());
    else if (m_state == 6)
        setWindowTitle(QStringLiteral("[修改统计]     ") + Txt_SelName->currentText());
}

void Frm_SumSetup::QvBut_next_Click()
{
    // The wizard cannot run past its last page: the first test stops it, and CheckSetupValue
    // refuses that page as well.
    if (m_page >= PageCount || !CheckSetupValue(m_page))
        return;
    ShowStep(m_page + 1);
}

void Frm_SumSetup::QvBut_Pro_Click()
{
    if (m_page > 1)
        ShowStep(m_page - 1);
}

// Decides whether the page may be left forwards. In add mode the name must be free, in change mode
// it must belong to a stored statistic; blanks around the name are dropped before the comparison.
bool Frm_SumSetup::CheckSetupValue(int page)
{
    switch (page) {
    case 1: {
        const QString name = Txt_SelName->currentText().trimmed();
        if (name.isEmpty()) {
            MessageHandler::current().showTip(kSumSetupEmptyName, 2, QString());
            return false;
        }
        bool passed = false;
        if (m_state == 5) {
            passed = !gAnlySumData || !gAnlySumData->HasName(name);
            if (!passed)
                MessageHandler::current().showTip(kSumSetupNameTaken, 2, QString());
        } else if (m_state == 6 && gAnlySumData && gAnlySumData->HasName(name)) {
            passed = true;
            // Passing the page again with the same statistic keeps the changes made so far.
            if (!m_statistic || m_statistic->Name != name) {
                // The list finds its statistics under "Sum" plus the name, so "Sales" is looked up
                // as "SumSales". Editing works on a clone, so cancelling leaves the listed
                // statistic as it was.
                m_statistic = gAnlySumData->Item(QStringLiteral("Sum") + name)->Clone();
                InitBySum(*m_statistic);
            }
        }
        SetModeCaption();
        return passed;
    }
    case 2:
        // A heading item has no flags and cannot be picked, so an index of 0 or more means a real
        // field.
        return ImgComb_Tables->currentIndex() >= 0 && ImgCom_Col->currentIndex() >= 0
               && ImgCom_In->currentIndex() >= 0 && ImgCom_Row->currentIndex() >= 0;
    case 3:
        return true;
    default:
        return false;
    }
}

void Frm_SumSetup::ClearFieldLists()
{
    for (QComboBox *list : {ImgCom_Col, ImgCom_Row, ImgCom_In})
        sumSetupClearList(list);
    for (QComboBox *list : ImgCom_Input)
        sumSetupClearList(list);
}

void Frm_SumSetup::AddHeadingItems(const QString &table, const QString &caption)
{
    // The first letter tells the items apart: 'T' for a ledger heading, 'F' for a field. A
    // heading's empty tag is what ImgCom_Input_Click tests to pass it over.
    const QString key = QLatin1Char('T') + table;
    for (QComboBox *list : {ImgCom_Col, ImgCom_Row, ImgCom_In}) {
        // A list offers a ledger once.
        if (list->findData(key, KeyRole, Qt::MatchFixedString) >= 0)
            continue;
        list->addItem(sumSetupLedgerPicture(), caption);
        const int row = list->count() - 1;
        list->setItemData(row, key, KeyRole);
        list->setItemData(row, QString(), TagRole);
        // A heading only groups the fields under it: it names no field to count by.
        if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
            model->item(row)->setFlags(Qt::NoItemFlags);
    }
}

bool Frm_SumSetup::AddFieldItem(const QString &table, const TField &field)
{
    const QString key = QLatin1Char('F') + field.Name_Str();
    // Looking in ImgCom_Row alone is enough, since the three lists are filled together with the
    // same items. MatchFixedString ignores letter case, so "ID" and "Id" count as one.
    if (ImgCom_Row->findData(key, KeyRole, Qt::MatchFixedString) >= 0)
        return false;
    for (QComboBox *list : {ImgCom_Col, ImgCom_Row, ImgCom_In}) {
        list->addItem(sumSetupFieldPicture(), field.cViewName_str());
        list->setItemData(list->count() - 1, key, KeyRole);
        list->setItemData(list->count() - 1, table, TagRole);
    }
    return true;
}

bool Frm_SumSetup::GetSortList(const QString &ledger)
{
    ClearFieldLists();
    const QSignalBlocker quietCol(ImgCom_Col);
    const QSignalBlocker quietRow(ImgCom_Row);
    const QSignalBlocker quietIn(ImgCom_In);
    try {
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TTable_Cls> main = gDBBase->UserTable->Item(ledger);
        if (!main)
            throw TrappedError::objectNotSet();
        // The main ledger goes first, so where a related ledger has a column of the same name, the
        // main ledger's field is the one offered.
        AddHeadingItems(main->TableName_str, main->TableCaption());
        CUser_cls *user = gCurrUser;
        const bool everyField = !user || user->IsSupMan();
        for (const std::shared_ptr<TField> &field : main->Fields_()) {
            if (!sumSetupOffered(*field))
                continue;
            if (everyField || user->HasUserFieldRight(ledger, field->Name_Str()))
                AddFieldItem(main->TableName_str, *field);
        }
        // The related ledgers come as one text parted by "|": "B||C" gives B and C, and a name
        // that UserTable does not know is passed over.
        const QString related = gSQLAction ? gSQLAction->ReadTableRaleTion(ledger) : QString();
        for (const QString &name : related.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            if (!gDBBase->UserTable->HasTable(name))
                continue;
            const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(name);
            AddHeadingItems(table->TableName_str, table->TableCaption());
            // A related ledger's column named like one already offered (often the relation's key)
            // is passed over: one key cannot stand for two fields.
            for (const std::shared_ptr<TField> &field : table->Fields_()) {
                if (sumSetupOffered(*field))
                    AddFieldItem(table->TableName_str, *field);
            }
        }
        // Copied from ImgCom_Row once it is complete, row for row. The flags belong to the model's
        // item and not to the data under KeyRole and TagRole, so they are copied separately;
        // otherwise headings could be chosen here.
        for (QComboBox *input : ImgCom_Input) {
            const QSignalBlocker quiet(input);
            for (int i = 0; i < ImgCom_Row->count(); ++i) {
                input->addItem(ImgCom_Row->itemIcon(i), ImgCom_Row->itemText(i));
                input->setItemData(i, ImgCom_Row->itemData(i, KeyRole), KeyRole);
                input->setItemData(i, ImgCom_Row->itemData(i, TagRole), TagRole);
                if (auto *model = qobject_cast<QStandardItemModel *>(input->model()))
                    model->item(i)->setFlags(
                        qobject_cast<QStandardItemModel *>(ImgCom_Row->model())->item(i)->flags());
            }
            input->setCurrentIndex(-1);
        }
        for (QComboBox *list : {ImgCom_Col, ImgCom_Row, ImgCom_In})
            list->setCurrentIndex(-1);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In [GetSortList] pFunForm.pName=[") + ledger + QStringLiteral("] "),
                                     1);
        // Items added before the failure stay in the lists, but none is chosen, so page 2 holds
        // the wizard back until the user picks.
        for (QComboBox *list : {ImgCom_Col, ImgCom_Row, ImgCom_In})
            list->setCurrentIndex(-1);
        return false;
    }
}

void Frm_SumSetup::ImgComb_Tables_Click()
{
    // activated also fires when the same ledger is picked again, and then too the field choices
    // are dropped.
    const QString ledger = ChosenLedger();
    if (!ledger.isEmpty())
        GetSortList(ledger);
}

void Frm_SumSetup::InitBySum(const AnalyzeData_Cls &statistic)
{
    // The ledger comes first: GetSortList rebuilds the lists in which the field keys below are
    // looked up, and BackWhereValue reads the chosen ledger. A stored field that is no longer
    // offered just stays unchosen; for the three fields of page 2, CheckSetupValue then refuses to
    // go on.
    if (sumSetupChooseKey(ImgComb_Tables, statistic.MainTable)) {
        GetSortList(statistic.MainTable);
    } else {
        // The ledger has gone: nothing of the statistic can be chosen.
        const QSignalBlocker quiet(ImgComb_Tables);
        ImgComb_Tables->setCurrentIndex(-1);
        ClearFieldLists();
    }
    if (!statistic.GroupColNames.isEmpty()) {
        const QStringList groups = statistic.GetGroups();
        if (!groups.isEmpty())
            sumSetupChooseKey(ImgCom_Row, QLatin1Char('F') + groups.first());
    }
    if (!statistic.ToColName().isEmpty())
        sumSetupChooseKey(ImgCom_Col, QLatin1Char('F') + statistic.ToColNameFieldName());
    if (!statistic.SumCol.isEmpty())
        sumSetupChooseKey(ImgCom_In, QLatin1Char('F') + statistic.SumColFileName());
    m_rales.clear();
    BackWhereValue(statistic.SqlWhere);
    if (!statistic.InputWhere.isEmpty()) {
        const QStringList names = statistic.InputWhereFields();
        for (int i = 0; i < names.size() && i < int(ImgCom_Input.size()); ++i)
            sumSetupChooseKey(ImgCom_Input[size_t(i)], QLatin1Char('F') + names[i]);
    }
    markClean();
}

void Frm_SumSetup::QvBut_Where_Click()
{
    try {
        if (!m_whereDialog) {
            m_whereDialog = WindowRegistry::Create(QStringLiteral("Frm_SelWhere"), this);
            if (!m_whereDialog)
                return;
        }
        QWidget *dialog = m_whereDialog;
        // setProperty on a name the class does not declare would quietly create a dynamic
        // property, so the declaration is checked first.
        if (dialog->metaObject()->indexOfProperty("FarthForm") < 0)
            throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
        dialog->setProperty("FarthForm", QVariant::fromValue<QObject *>(this));
        m_rales.clear();
        CallByName(dialog, "SetMode2", {ChosenLedger(), m_rales});
        execModal(dialog);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("In [Frm_SumSetup:QvBut_Where_Click]"), 1);
    }
}

void Frm_SumSetup::BackWhereValue(const QString &value)
{
    m_where = value;
    Txt_oldSQL->setPlainText(conditiontext::ReadableLedgerCondition(value, ChosenLedger(), m_rales));
}

void Frm_SumSetup::ImgCom_Input_Click(int index)
{
    const QComboBox *list = ImgCom_Input[size_t(index)];
    if (list->currentIndex() < 0 || list->currentData(TagRole).toString().isEmpty())
        return;
    const std::shared_ptr<TField> field = InputSample::CatalogueField(list->currentData(TagRole).toString(),
                                                                      list->currentData(KeyRole).toString().mid(1));
    // twipsOf turns the list's pixel position back into twips, so the sample can be placed level
    // with the list just used; type -5 is treated as a date.
    if (field)
        ShowInputExample(field->Type_int() == -5, twipsOf(list->y()), *field);
}

void Frm_SumSetup::ShowInputExample(bool isDate, int top, TField &field)
{
    m_sample->Show(isDate, top, field);
}

QString Frm_SumSetup::GetInputWhereText() const
{
    QString text;
    for (const QComboBox *list : ImgCom_Input) {
        // Lists without a choice are skipped: A.x in the first and B.y in the third list give
        // ",A.x,B.y" and, without the leading comma, "A.x,B.y". Which list stayed empty is not
        // kept.
        if (list->currentIndex() >= 0)
            text += QLatin1Char(',') + sumSetupFieldReference(list);
    }
    if (text.size() > 1)
        text.remove(0, 1);
    return text;
}

void Frm_SumSetup::QvBut_Find_Click()
{
    const QString name = Txt_SelName->currentText().trimmed();
    // Asked again because a statistic of that name may have joined the shared list since page 1
    // was passed.
    if (m_state == 5 && gAnlySumData && gAnlySumData->HasName(name)) {
        MessageHandler::current().showTip(kSumSetupNameTaken, 2, QString());
        return;
    }
    // m_statistic is set only by page 1 in change mode, so null means adding.
    const bool adding = !m_statistic;
    std::shared_ptr<AnalyzeData_Cls> statistic = adding ? std::make_shared<AnalyzeData_Cls>() : m_statistic;
    statistic->State = adding ? 5 : 6;
    statistic->Name = name;
    statistic->MainTable = ChosenLedger();
    statistic->GroupColNames = sumSetupFieldReference(ImgCom_Row);
    statistic->setToColName(sumSetupFieldReference(ImgCom_Col));
    statistic->SumCol = sumSetupFieldReference(ImgCom_In);
    statistic->SqlWhere = m_where;
    statistic->InputWhere = GetInputWhereText();
    // A failed write has been reported where it ran; the wizard stays as it is.
    if (!statistic->WriteSeting())
        return;
    if (adding) {
        // Listed only after the write has succeeded, so a failed write leaves no entry behind.
        if (gAnlySumData)
            gAnlySumData->AddItem(statistic);
        RunStartPageHook([&statistic] { JoinFunctionToStartPage(statistic->id); });
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("新增统计【") + name + QStringLiteral("】"), 3);
    } else {
        try {
            // The edits went into a clone, so the listed statistic has to read the stored values
            // again.
            if (gAnlySumData)
                gAnlySumData->Item(QStringLiteral("Sum") + name)->ReadSeting(statistic->id);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("In [Frm_SumSetup:QvBut_Find_Click]"), 1);
        }
        if (gCurrUser)
            gCurrUser->WriteCurrLog(QStringLiteral("修改统计【") + name + QStringLiteral("】"), 1);
    }
    // A new statistic has joined a menu of the start page already.
    if (!adding && gUIMode != 1)
        RunStartPageHook([] { RefreshStartPages(QStringLiteral("3")); });
    // Without this, done would find the input changed and ask about work that is already stored.
    markClean();
    // A finished wizard also ends with reject, so its result code does not tell success from
    // cancelling.
    reject();
}

void Frm_SumSetup::RunStartPageHook(const std::function<void()> &hook)
{
    // The start page is the shell's: whatever goes wrong there, the statistic stays stored,
    // listed and logged.
    try {
        hook();
    } catch (const TrappedError &e) {
        // Both hooks are run from QvBut_Find_Click, which the log entry therefore names.
        PublicFunction_Bas::LogError(e, QStringLiteral("In [Frm_SumSetup:QvBut_Find_Click]"), 1);
    }
}
