/*
 * Lets the user pick up to six fields of one table and hands them back as comma-separated
 * "table.field" text. A caller gets the shared window from instance(), then loads it by one of
 * three routes: a table with a form to call back, a saved query read by id, or a table name with
 * an earlier field text. Each route fills the lists first and then, where names are given, selects
 * them by position. Apply reads the lists back into m_returnWhere and either saves the query or
 * calls the form. Closing drops the loaded state, so one of the loading calls is needed before
 * each showing.
 */
#include "query/windows/Frm_InputWhere.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/windows/InputSample.h"
#include "records/WindowOpeners.h"
#include "widgets/WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>

namespace {

// Positions are in twips: the sixth list starts at 360 + 5 * 480 = 2760 and, being 315 high, ends
// at 3075, inside the 3300 of the group box. The list count also bounds the indexing of
// ImgCom_Input.
constexpr int kInputWhereListTop = 360;
constexpr int kInputWhereListStep = 480;
constexpr size_t kInputWhereLists = 6;

template<typename W>
W *inputWherePlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The QPointer turns null when the window is destroyed, for instance along with its parent, so
// instance() then builds a new one instead of using a dangling pointer.
QPointer<Frm_InputWhere> &sharedInputWhere()
{
    static QPointer<Frm_InputWhere> window;
    return window;
}

std::shared_ptr<TTable_Cls> inputWhereUserTable(const QString &name)
{
    if (name.isEmpty() || !gDBBase || !gDBBase->UserTable)
        return nullptr;
    return gDBBase->UserTable->Item(name);
}

} // namespace

// Key of the "空" entry. It lets BuildInputList treat a list set to "空" like one with no selection.
const QString Frm_InputWhere::NoFieldKey = QStringLiteral("NK_NUll");

Frm_InputWhere::Frm_InputWhere(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_InputWhere"));
    setWindowTitle(QStringLiteral("显示筛选窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(tw(7800), tw(3960));

    Fr_Input = inputWherePlaced(new QGroupBox(QStringLiteral("提供过滤选择"), this), QStringLiteral("Fr_Input"), 120, 60,
                                7560, 3300);
    for (size_t i = 0; i < kInputWhereLists; ++i) {
        QComboBox *list = inputWherePlaced(new QComboBox(Fr_Input), QStringLiteral("ImgCom_Input_") + QString::number(i),
                                           240, kInputWhereListTop + int(i) * kInputWhereListStep, 3300, 315);
        ImgCom_Input[i] = list;
        // activated fires for a choice made by the user, not for setCurrentIndex, so filling and
        // preselecting the lists do not bring up the sample.
        connect(list, &QComboBox::activated, this, [this, i] { ImgCom_Input_Click(int(i)); });
    }
    m_sample = std::make_unique<InputSample>(Fr_Input, 3840, 120, kInputWhereListTop);
    Lab_Sample = m_sample->Lab_Sample;
    Pic_Date = m_sample->Pic_Date;
    Cmb_Year = m_sample->Cmb_Year;
    Cmb_Match = m_sample->Cmb_Match;
    Pic_Field = m_sample->Pic_Field;
    Lab_Caption = m_sample->Lab_Caption;
    CMBList = m_sample->CMBList;
    Lab_Caption->setText(QStringLiteral("字段名称"));

    Lab_Note = inputWherePlaced(new QLabel(QStringLiteral(" 应用后请关闭台帐窗口，重新打开。"), this),
                                QStringLiteral("Lab_Note"), 120, 3480, 4680, 255);
    QvBut_Apply = inputWherePlaced(new QvButton(this), QStringLiteral("QvBut_Apply"), 4980, 3420, 1215, 375);
    QvBut_Apply->setCaption(QStringLiteral("应用"));
    QvBut_cancel = inputWherePlaced(new QvButton(this), QStringLiteral("QvBut_cancel"), 6360, 3420, 1215, 375);
    QvBut_cancel->setCaption(QStringLiteral("关闭"));
    connect(QvBut_Apply, &QvButton::clicked, this, &Frm_InputWhere::QvBut_Apply_Click);
    connect(QvBut_cancel, &QvButton::clicked, this, &QDialog::reject);
}

Frm_InputWhere::~Frm_InputWhere() = default;

Frm_InputWhere *Frm_InputWhere::instance(QWidget *parent)
{
    QPointer<Frm_InputWhere> &window = sharedInputWhere();
    // Moving the window to another parent passes its flags again, because setParent without them
    // would turn the dialog into an embedded child widget.
    if (!window)
        window = new Frm_InputWhere(parent);
    else if (parent && window->parentWidget() != parent)
        window->setParent(parent, window->windowFlags());
    return window;
}

void Frm_InputWhere::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

// Gives all lists the same entries, "空" first. A null table leaves "空" as the only entry.
void Frm_InputWhere::FillLists(const TTable_Cls *table)
{
    const QIcon fieldPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon emptyPicture = QApplication::style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (QComboBox *list : ImgCom_Input) {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(emptyPicture, QStringLiteral("空"));
        list->setItemData(0, NoFieldKey, KeyRole);
        if (table) {
            for (const std::shared_ptr<TField> &field : table->Fields_()) {
                list->addItem(fieldPicture, field->cViewName_str());
                list->setItemData(list->count() - 1, field->Name_Str(), KeyRole);
                if (!field->FatherTable.isEmpty())
                    list->setItemData(list->count() - 1, field->FatherTable, TagRole);
            }
        }
        // A combo box selects its first entry as soon as it gets one; this returns it to no
        // selection.
        list->setCurrentIndex(-1);
    }
}

// Name n goes to list n, compared without regard to case, and names past the sixth are ignored.
// The lists must already be filled, since the names are looked up among their entries.
void Frm_InputWhere::SelectNames(const QStringList &names)
{
    for (qsizetype i = 0; i < names.size() && i < qsizetype(kInputWhereLists); ++i) {
        QComboBox *list = ImgCom_Input[size_t(i)];
        int found = -1;
        for (int k = 0; k < list->count() && found < 0; ++k) {
            if (list->itemData(k, KeyRole).toString().compare(names[i], Qt::CaseInsensitive) == 0)
                found = k;
        }
        // A field the table no longer holds ends the selection; the lists after it stay unselected.
        if (found < 0)
            return;
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(found);
    }
}

bool Frm_InputWhere::SetTableBackStr(std::shared_ptr<TTable_Cls> table, QObject *backForm)
{
    m_returnWhere.clear();
    m_configTable = std::move(table);
    m_backForm = backForm;
    // The table has been moved into m_configTable, so the parameter is empty by now.
    FillLists(m_configTable.get());
    return false;
}

bool Frm_InputWhere::GetRemindByKEy(const QString &id)
{
    m_returnWhere.clear();
    if (!m_query)
        m_query = std::make_shared<RemindSub_Cls>();
    bool read = false;
    try {
        read = m_query->ReadByID(id);
    } catch (const TrappedError &) {
        read = false;
    }
    if (!read) {
        MessageHandler::current().showTip(QStringLiteral("读取配置意外"), 2, QString());
        return false;
    }
    // With no main table the lists keep the entries they have, and the names are matched against
    // those.
    if (!m_query->rMainTable.isEmpty())
        FillLists(inputWhereUserTable(m_query->rMainTable).get());
    SelectNames(m_query->InputFields());
    return false;
}

void Frm_InputWhere::SetInputFieldByKey(const QString &table, const QString &inputFieldTemp)
{
    m_returnWhere.clear();
    if (!table.isEmpty())
        FillLists(inputWhereUserTable(table).get());
    if (inputFieldTemp.isEmpty())
        return;
    // Reduces each item to its bare field name: "Orders.[Amount]" gives "[Amount]" after the last
    // dot, and mid(1, 6) of those 8 characters gives "Amount". An item without brackets, such as
    // "Orders.Qty", just loses its table.
    QStringList names;
    for (const QString &item : inputFieldTemp.split(QLatin1Char(','))) {
        QString name = PublicFunction_Bas::GetAfterLast(item, QStringLiteral("."));
        if (name.contains(QLatin1Char('[')))
            name = name.mid(1, name.size() - 2);
        names << name;
    }
    SelectNames(names);
}

// Each chosen field adds ",table.field", and the leading comma is cut at the end. Orders/Amount,
// "空" and Orders/Qty in the first three lists give "Orders.Amount,Orders.Qty": gaps close up, so
// Qty moves to second place. With nothing chosen the text is empty.
QString Frm_InputWhere::BuildInputList() const
{
    QString list;
    for (const QComboBox *input : ImgCom_Input) {
        if (input->currentIndex() < 0 || input->currentData(KeyRole).toString() == NoFieldKey)
            continue;
        list += QLatin1Char(',') + input->currentData(TagRole).toString() + QLatin1Char('.')
                + input->currentData(KeyRole).toString();
    }
    if (list.size() > 1)
        list.remove(0, 1);
    return list;
}

void Frm_InputWhere::ImgCom_Input_Click(int index)
{
    const QComboBox *list = ImgCom_Input[size_t(index)];
    if (list->currentIndex() < 0)
        return;
    // The empty entry has no tag, and a field no longer in its ledger shows nothing.
    const std::shared_ptr<TField> field =
        InputSample::CatalogueField(list->currentData(TagRole).toString(), list->currentData(KeyRole).toString());
    // The list's y is in pixels and is turned back into twips, the unit of the layout constants,
    // to put the sample level with the list clicked.
    if (field)
        m_sample->Show(field->Type_int() == -5, twipsOf(list->y()), *field);
}

// A loaded query takes precedence over the back form, which is called only when there is no query.
// The form receives even an empty text, but the dialog then stays open; it also stays open when an
// error is trapped and logged.
void Frm_InputWhere::QvBut_Apply_Click()
{
    try {
        m_returnWhere = BuildInputList();
        if (m_query) {
            m_query->InputField = m_returnWhere;
            // A failed save has been reported by the save itself.
            if (m_query->SavetoDBByID(m_query->RemindID)) {
                PublicFunction_Bas::RefreshRemind(m_query->RemindID);
                // Must be read before accept(), which runs done() and releases m_query.
                m_returnWhere = m_query->InputField;
                accept();
                return;
            }
        } else if (m_backForm) {
            CallByName(m_backForm, "BackInputWhere", {m_returnWhere});
        }
        if (!m_returnWhere.isEmpty())
            accept();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, e.Description, 1);
    }
}

// Accepting and rejecting both end here. The window is reused, so a query or form left behind
// would steer the next Apply. m_returnWhere is kept, leaving the result readable after closing;
// the loading calls clear it.
void Frm_InputWhere::done(int result)
{
    QDialog::done(result);
    m_query.reset();
    m_backForm = nullptr;
    m_configTable.reset();
    for (QComboBox *list : ImgCom_Input) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    m_sample->Reset();
}
