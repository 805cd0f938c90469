// The record window's filter panel: input blocks for the fields a saved query names (a date range
// for a date field, a value list for any other), their flow layout inside the frame, and the
// condition they give the window's reading.

#include "records/grid/Frm_GridFilter.h"

#include "records/grid/Frm_Grid.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "query/FunForm_cls.h"
#include "records/grid/GridControls.h"
#include "rights/CUser_cls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kNoValue = QStringLiteral("[无]");

// Element n of a control array: the array's name for element 0, "<name>_<n>" after it.
template <typename W>
W *element(W *widget, const char *name, int n, int left, int top, int width, int height)
{
    GridControls::placed(widget, name, left, top, width, height);
    if (n > 0)
        widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(n));
    return widget;
}

QDateEdit *datePicker(QWidget *block, const char *name, int n, int left)
{
    auto *picker = element(new QDateEdit(block), name, n, left, 45, 1600, 345);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

// The input block's field: its own, or for a block made without one, the panel's field of its tag.
std::shared_ptr<TField> blockField(const QList<std::shared_ptr<TField>> &fields, int n,
                                   const std::shared_ptr<TTable_Cls> &panelFields, const QString &tag)
{
    if (std::shared_ptr<TField> field = fields.value(n))
        return field;
    if (!panelFields)
        throw TrappedError::objectNotSet();
    return panelFields->Fields_().Item(tag);
}

// The piece a value list adds for the typed text; empty when the text does not suit the field.
// Texts are matched as typed (quotes, wildcards and the escape character taken literally), numbers
// stand only as numbers, and other types go through the schema editor's literal.
QString valueListPiece(const TField &field, const QString &text)
{
    const QString name = field.FatherTable + QLatin1Char('.') + field.Name_Str();
    switch (field.Type_int()) {
    case -2:
    case -3:
        return QStringLiteral("  ( ") + PublicFunction_Bas::ContainsCondition(name, text) + QStringLiteral(") ")
               + QStringLiteral(" and ");
    case 0:
    case -1:
    case -6:
        if (!vb::IsNumeric(text))
            return QString();
        return QStringLiteral("  ( ") + name + QLatin1Char('=')
               + PublicFunction_Bas::FormatSqlValue(text, field.Type_int(), name) + QStringLiteral(") ")
               + QStringLiteral(" and ");
    default:
        break;
    }
    const QString literal = GridControls::schemaEditor().toSQLstrByType(text, field.Type_int());
    if (literal.isEmpty())
        return QString();
    return QStringLiteral("  ( ") + name + QLatin1Char('=') + literal + QStringLiteral(") ") + QStringLiteral(" and ");
}

} // namespace

FilterValueList::FilterValueList(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter applies the panel; it never adds the typed text to the list, which stays empty until
    // its first drop-down fills it.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
}

void FilterValueList::showPopup()
{
    emit aboutToDropDown();
    QComboBox::showPopup();
}

bool FilterValueList::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lineEdit() && e->type() == QEvent::KeyRelease)
        emit keyUp(static_cast<QKeyEvent *>(e)->key());
    return QComboBox::eventFilter(watched, e);
}

void Frm_Grid::watchValueList(FilterValueList *list)
{
    // The element's index is looked up when it raises: elements may be added after it.
    connect(list, &FilterValueList::aboutToDropDown, this, [this, list] {
        if (const int index = CMBList.indexOf(list); index >= 0)
            CMBList_DropDown(index);
    });
    connect(list, &FilterValueList::keyUp, this, [this, list](int key) {
        if (const int index = CMBList.indexOf(list); index >= 0)
            CMBList_KeyUp(index, key);
    });
}

void Frm_Grid::CMBList_DropDown(int index)
{
    QComboBox *list = CMBList.value(index);
    // Read once: the panel's rebuild makes new, empty lists.
    if (!list || list->count() > 0)
        return;
    // The first item added becomes the current one; what the user typed before stays.
    const QString typed = list->currentText();
    try {
        list->addItem(QStringLiteral("[无]"));
        const std::shared_ptr<TField> field =
            blockField(ValueListFields, index, FilterFields, list->property("Tag").toString());
        // Only values of rows the user may see, of a field he may see.
        if (const ado::RecordsetPtr values = FormConfig()->GetDistinctValues(field->FatherTable, field->Name_Str())) {
            for (; !values->Eof() && !values->Bof(); values->MoveNext())
                list->addItem(vb::CStr(values->Field(0).Value()));
            values->Close();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in GetField ListValue With SumView]"), 1);
    }
    if (list->isEditable())
        list->setEditText(typed);
}

void Frm_Grid::CMBList_KeyUp(int, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        QvBut_AcSel_Click();
}

void Frm_Grid::buildFilterFrame()
{
    using GridControls::placed;
    Fr1 = placed(new QGroupBox(QStringLiteral("----筛选-----"), QvCt1), "Fr1", 5, 380, 9390, 1130);
    makeDateRangeBlock(0);
    makeValueListBlock(0);
    QvBut_AcSel = placed(new QvButton(Fr1), "QvBut_AcSel", 8390, 780, 800, 300);
    QvBut_AcSel->setCaption(QStringLiteral("筛选"));
    connect(QvBut_AcSel, &QvButton::Click, this, [this] { QvBut_AcSel_Click(); });
    Fr1->hide();
}

void Frm_Grid::makeDateRangeBlock(int n)
{
    auto *block = element(new QWidget(Fr1), "Pic_Date1", n, 50, 180, 4095, 435);
    if (n > 0)
        block->setGeometry(Pic_Date1.first()->geometry());
    Pic_Date1.append(block);
    Lab_Date1.append(element(new QLabel(block), "Lab_Date1", n, 0, 75, 600, 285));
    DTPK_Star.append(datePicker(block, "DTPK_Star", n, 620));
    Label4.append(element(new QLabel(QStringLiteral("至"), block), "Label4", n, 2250, 75, 200, 285));
    DTPk_End.append(datePicker(block, "DTPk_End", n, 2470));
    block->hide();
}

void Frm_Grid::makeValueListBlock(int n)
{
    auto *block = element(new QWidget(Fr1), "Pic_Field", n, 50, 180, 4095, 435);
    if (n > 0)
        block->setGeometry(Pic_Field.first()->geometry());
    Pic_Field.append(block);
    Lab_Caption.append(element(new QLabel(block), "Lab_Caption", n, 0, 75, 600, 285));
    auto *list = element(new FilterValueList(block), "CMBList", n, 620, 45, 3450, 345);
    CMBList.append(list);
    watchValueList(list);
    block->hide();
}

void Frm_Grid::BuildFilterPanel(const QString &inputFields)
{
    FilterFields = std::make_shared<TTable_Cls>();
    if (inputFields.isEmpty())
        return;
    for (const QString &name : inputFields.split(QLatin1Char(','))) {
        try {
            const std::shared_ptr<TField> field = gSQLAnalyse ? gSQLAnalyse->GetFieldByStr(name) : nullptr;
            // A field the user may not see is not offered.
            if (!field || !FormConfig()->FieldVisible(field->FatherTable + QLatin1Char('.') + field->Name_Str()))
                continue;
            // A second field of the same column name is not filed; its block still gets made.
            FilterFields->Fields_().AddField(field);
            AddFilterInput(field);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[in BuildFilterPanel]"), 1);
        }
    }
}

bool Frm_Grid::AddFilterInput(const std::shared_ptr<TField> &field)
{
    const QString column = field->Name_Str();
    if (field->Type_int() == -5) {
        const int n = DateRangeCount;
        if (n >= Pic_Date1.size())
            makeDateRangeBlock(n);
        for (QWidget *control : {Pic_Date1.at(n), static_cast<QWidget *>(Lab_Date1.at(n)),
                                 static_cast<QWidget *>(DTPK_Star.at(n)), static_cast<QWidget *>(Label4.at(n)),
                                 static_cast<QWidget *>(DTPk_End.at(n))})
            control->show();
        DTPK_Star.at(n)->setDate(GetFilterDefaultDate(column, true));
        DTPk_End.at(n)->setDate(GetFilterDefaultDate(column, false));
        Lab_Date1.at(n)->setText(field->cViewName_str());
        DTPK_Star.at(n)->setProperty("Tag", column);
        DTPk_End.at(n)->setProperty("Tag", column);
        while (DateRangeFields.size() <= n)
            DateRangeFields.append(nullptr);
        DateRangeFields[n] = field;
        ++DateRangeCount;
        return true;
    }
    const int n = ValueListCount;
    if (n >= Pic_Field.size())
        makeValueListBlock(n);
    for (QWidget *control : {Pic_Field.at(n), static_cast<QWidget *>(Lab_Caption.value(n)),
                             static_cast<QWidget *>(CMBList.at(n))}) {
        if (control)
            control->show();
    }
    if (QLabel *caption = Lab_Caption.value(n))
        caption->setText(field->cViewName_str());
    CMBList.at(n)->setProperty("Tag", column);
    CMBList.at(n)->setEditText(kNoValue);
    while (ValueListFields.size() <= n)
        ValueListFields.append(nullptr);
    ValueListFields[n] = field;
    ++ValueListCount;
    return true;
}

QDate Frm_Grid::GetFilterDefaultDate(const QString &column, bool start)
{
    const QString text =
        gCurrUser ? gCurrUser->GetPameStr(FormConfig()->KeyStr + column,
                                          start ? QStringLiteral("InputDateS") : QStringLiteral("InputDateE"))
                  : QString();
    if (vb::IsDate(text))
        return vb::CDate(text).date();
    const QDate today = QDate::currentDate();
    return start ? today.addYears(-5) : today;
}

void Frm_Grid::ArrangeFilterInputs()
{
    const int frameWidth = twipsOf(Fr1->width());
    int left = 50;
    int top = 180;
    const auto flow = [&](const QList<QWidget *> &blocks) {
        const int width = twipsOf(blocks.first()->width());
        for (QWidget *block : blocks) {
            if (block->isHidden())
                continue;
            GridControls::tolerant([&] {
                if (frameWidth >= left + width) {
                    block->move(tw(left), tw(top));
                    left += width;
                } else {
                    top += 400;
                    block->move(tw(50), tw(top));
                    left = 50 + width;
                }
            });
        }
    };
    flow(Pic_Date1);
    flow(Pic_Field);
    GridControls::tolerant([&] { QvBut_AcSel->move(tw(frameWidth - 1000), QvBut_AcSel->y()); });
}

QString Frm_Grid::BuildFilterCondition()
{
    QString condition;
    bool faulty = false;
    for (int i = 0; i < Pic_Date1.size(); ++i) {
        if (Pic_Date1.at(i)->isHidden())
            continue;
        const std::shared_ptr<TField> field =
            blockField(DateRangeFields, i, FilterFields, DTPK_Star.at(i)->property("Tag").toString());
        // The range ends with the last second of its end day, so times on that day stay in.
        const QString start = DTPK_Star.at(i)->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString end = DTPk_End.at(i)->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        DB_Edit_Infa_Cls &editor = GridControls::schemaEditor();
        condition += QStringLiteral("  (") + field->FatherTable + QLatin1Char('.') + field->Name_Str()
                     + QStringLiteral(" Between ") + editor.toSQLstrByType(start, -5) + QStringLiteral("  and ")
                     + editor.toSQLstrByType(end, -5) + QStringLiteral(") and ");
    }
    for (int i = 0; i < Pic_Field.size() && i < CMBList.size(); ++i) {
        if (Pic_Field.at(i)->isHidden())
            continue;
        const QString text = CMBList.at(i)->currentText().trimmed();
        if (text == kNoValue)
            continue;
        const QString piece =
            text.isEmpty() ? QString()
                           : valueListPiece(*blockField(ValueListFields, i, FilterFields,
                                                        CMBList.at(i)->property("Tag").toString()),
                                            text);
        if (piece.isEmpty())
            faulty = true;
        condition += piece;
    }
    if (faulty)
        MessageHandler::current().showTip(QStringLiteral("条件设置存在错误，请检测条件设置。"), 2, QString());
    if (!condition.isEmpty())
        condition.chop(4);
    return condition;
}

void Frm_Grid::QvBut_AcSel_Click()
{
    if (!SettleUnsavedChanges())
        return;
    try {
        FormConfig()->InputWhere = BuildFilterCondition();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in QvBut_AcSel_Click]"), 1);
        return;
    }
    ShowData();
}
