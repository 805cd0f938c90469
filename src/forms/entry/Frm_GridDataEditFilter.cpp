// The form entry window's filter panel: a date range or a value list per configured field, and the
// condition they make, applied within the window's opening condition.

#include "forms/entry/Frm_GridDataEdit.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAnalyse_cls.h"
#include "forms/UIGrid_Cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "rights/CUser_cls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The text of an unset value item: AddFilterControl puts it in the box, CMBList_DropDown lists it
// first, and BuildFilterWhere skips an item whose trimmed text equals it. All three must go on
// using this one constant.
const QString kFilterNone = QStringLiteral("[无]");
constexpr qint16 kFilterDateType = -5;
constexpr qint16 kFilterDateType2 = -10;

template <typename W>
W *filterControl(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return w;
}

// Enter released in a value list.
class FilterKeyWatcher : public QObject
{
public:
    // The window is the QObject parent, so the watcher does not outlive the window whose pointer
    // it keeps. The index is the item's position in CMBList.
    FilterKeyWatcher(Frm_GridDataEdit *window, int index) : QObject(window), m_window(window), m_index(index) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The release is only observed: the base class call below returns false, so the list still
        // handles the key itself. The main Enter key and the keypad's both go on as key code 13.
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                m_window->CMBList_KeyUp(m_index, 13, 0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Frm_GridDataEdit *m_window;
    int m_index;
};

// A combo box that tells the window before its list opens.
class FilterComboBox : public QComboBox
{
public:
    FilterComboBox(QWidget *parent, Frm_GridDataEdit *window, int index)
        : QComboBox(parent), m_window(window), m_index(index)
    {
    }
    void showPopup() override
    {
        m_window->CMBList_DropDown(m_index);
        QComboBox::showPopup();
    }

private:
    Frm_GridDataEdit *m_window;
    int m_index;
};

} // namespace

void Frm_GridDataEdit::makeFilterModels()
{
    // Item 0 of each control list is both the first filter item and the pattern whose geometry
    // later items copy, so a second call must not append another set.
    if (!Pic_Date1.isEmpty())
        return;
    Pic_Date1 << filterControl<QFrame>(Fr1, QStringLiteral("Pic_Date1"), 50, 20, 4200, 330);
    Lab_Date1 << filterControl<QLabel>(Pic_Date1[0], QStringLiteral("Lab_Date1"), 0, 40, 1000, 255);
    DTPK_Star << filterControl<QDateEdit>(Pic_Date1[0], QStringLiteral("DTPK_Star"), 1000, 0, 1400, 300);
    Label4 << filterControl<QLabel>(Pic_Date1[0], QStringLiteral("Label4"), 2450, 40, 250, 255);
    DTPk_End << filterControl<QDateEdit>(Pic_Date1[0], QStringLiteral("DTPk_End"), 2750, 0, 1400, 300);
    Label4[0]->setText(QStringLiteral("至"));
    // Stays hidden until AddFilterControl takes it into use; ArrangeFilterPanel and
    // BuildFilterWhere pass over hidden frames.
    Pic_Date1[0]->hide();
    Pic_Field << filterControl<QFrame>(Fr1, QStringLiteral("Pic_Field"), 50, 20, 2700, 330);
    Lab_Caption << filterControl<QLabel>(Pic_Field[0], QStringLiteral("Lab_Caption"), 0, 40, 1000, 255);
    CMBList << new FilterComboBox(Pic_Field[0], this, 0);
    CMBList[0]->setObjectName(QStringLiteral("CMBList"));
    CMBList[0]->setGeometry(tw(1000), 0, tw(1600), tw(300));
    CMBList[0]->setEditable(true);
    CMBList[0]->installEventFilter(new FilterKeyWatcher(this, 0));
    Pic_Field[0]->hide();
    QvBut_AcSel = filterControl<QvButton>(Fr1, QStringLiteral("QvBut_AcSel"), 10000, 150, 1000, 300);
    QvBut_AcSel->setCaption(QStringLiteral("筛选"));
    QvBut_AcSel->show();
    connect(QvBut_AcSel, &QvButton::Click, this, [this] { QvBut_AcSel_Click(); });
}

void Frm_GridDataEdit::BuildFilterPanel()
{
    makeFilterModels();
    FilterFields = std::make_shared<TTable_Cls>();
    const QString config = m_form ? m_form->InputConfig : QString();
    if (config.isEmpty())
        return;
    // Room for two lines of items; the sheet moves down under the frame.
    Fr1->resize(Fr1->width(), tw(920));
    // The two lines start at 20 and 420 twips and the items are 330 high, so the second line ends
    // at 750, inside the 920 set above.
    Form_Resize();
    for (const QString &item : config.split(QLatin1Char(','))) {
        // Caught per item, so a configured name that fails costs only its own control and the loop
        // goes on.
        try {
            const std::shared_ptr<TField> field = gSQLAnalyse ? gSQLAnalyse->GetFieldByStr(item) : nullptr;
            if (!field)
                continue;
            // A second field of a name already listed is not added; its item reads the first.
            if (!FilterFields->Fields_().Exists(field->Name_Str()))
                FilterFields->AddField(field);
            AddFilterControl(field);
        } catch (const TrappedError &) {
        } catch (const std::exception &) {
        }
    }
}

// Item 0 uses the pattern controls; a later item i first appends its own set at position i. The
// counters, not the list sizes, tell how many items are in use, since the lists hold a pattern
// before any field is added.
bool Frm_GridDataEdit::AddFilterControl(const std::shared_ptr<TField> &field)
{
    const qint16 type = field->Type_int();
    if (type == kFilterDateType || type == kFilterDateType2) {
        const int i = m_dateItemCount;
        if (i > 0) {
            // Copies the object name and geometry of the pattern, so the second date frame becomes
            // Pic_Date1_1. The frame has to be appended first, because the other four controls
            // take Pic_Date1[i] as their parent.
            const auto copy = [i](auto *model, QWidget *parent) {
                using W = std::remove_pointer_t<decltype(model)>;
                auto *w = new W(parent);
                w->setObjectName(model->objectName() + QStringLiteral("_%1").arg(i));
                w->setGeometry(model->geometry());
                return w;
            };
            Pic_Date1 << copy(Pic_Date1[0], Fr1);
            Lab_Date1 << copy(Lab_Date1[0], Pic_Date1[i]);
            DTPK_Star << copy(DTPK_Star[0], Pic_Date1[i]);
            Label4 << copy(Label4[0], Pic_Date1[i]);
            Label4[i]->setText(Label4[0]->text());
            DTPk_End << copy(DTPk_End[0], Pic_Date1[i]);
        }
        // Needed in both cases: the pattern frame was hidden when it was made, and Qt keeps a
        // child added to an already visible parent hidden until it is shown.
        for (QWidget *w : std::initializer_list<QWidget *>{Pic_Date1[i], Lab_Date1[i], DTPK_Star[i], Label4[i], DTPk_End[i]})
            w->show();
        DTPK_Star[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DTPk_End[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DTPK_Star[i]->setDate(GetFilterDefaultDate(field->Name_Str(), true));
        DTPk_End[i]->setDate(GetFilterDefaultDate(field->Name_Str(), false));
        Lab_Date1[i]->setText(field->cViewName_str());
        // The field name kept here is the link from the control back to its field;
        // BuildFilterWhere looks it up in FilterFields.
        DTPK_Star[i]->setProperty("Tag", field->Name_Str());
        DTPk_End[i]->setProperty("Tag", field->Name_Str());
        ++m_dateItemCount;
        return true;
    }
    const int i = m_valueItemCount;
    if (i > 0) {
        auto *frame = new QFrame(Fr1);
        frame->setObjectName(QStringLiteral("Pic_Field_%1").arg(i));
        frame->setGeometry(Pic_Field[0]->geometry());
        Pic_Field << frame;
        auto *label = new QLabel(frame);
        label->setObjectName(QStringLiteral("Lab_Caption_%1").arg(i));
        label->setGeometry(Lab_Caption[0]->geometry());
        Lab_Caption << label;
        // The index given to the box and its watcher must equal the box's position in CMBList,
        // because CMBList_DropDown finds the box by it.
        auto *list = new FilterComboBox(frame, this, i);
        list->setObjectName(QStringLiteral("CMBList_%1").arg(i));
        list->setGeometry(CMBList[0]->geometry());
        list->setEditable(true);
        list->installEventFilter(new FilterKeyWatcher(this, i));
        CMBList << list;
    }
    Pic_Field[i]->show();
    Lab_Caption[i]->show();
    CMBList[i]->show();
    Lab_Caption[i]->setText(field->cViewName_str());
    CMBList[i]->setProperty("Tag", field->Name_Str());
    CMBList[i]->setEditText(kFilterNone);
    ++m_valueItemCount;
    return true;
}

// A valid date stored for the user under the form key plus the field name wins, with separate
// entries for start and end. Otherwise the range is the last five years: on 2024-02-29 that is
// 2019-02-28 to 2024-02-29.
QDate Frm_GridDataEdit::GetFilterDefaultDate(const QString &fieldName, bool start)
{
    const QDate today = QDate::currentDate();
    if (gCurrUser && m_form) {
        const QString stored =
            gCurrUser->GetPameStr(m_form->FatherKey_ + fieldName, start ? QStringLiteral("InputDateS") : QStringLiteral("InputDateE"));
        if (vb::IsDate(stored))
            return vb::CDate(stored).date();
    }
    return start ? today.addYears(-5) : today;
}

void Frm_GridDataEdit::ArrangeFilterPanel()
{
    try {
        if (Pic_Date1.isEmpty())
            return;
        const int frameWidth = twipsOf(Fr1->width());
        int left = 50;
        int top = 20;
        const auto place = [&](QFrame *item, QFrame *model) {
            // The question is put relative to Fr1, so the layout also works while the window
            // itself is not yet on screen.
            if (!item->isVisibleTo(Fr1))
                return;
            item->move(tw(left), tw(top));
            const int next = twipsOf(model->width()) + left;
            if (frameWidth >= next) {
                left = next;
            } else {
                top += 400;
                item->move(tw(50), tw(top));
                left = twipsOf(model->width()) + 50;
            }
        };
        for (QFrame *item : std::as_const(Pic_Date1))
            place(item, Pic_Date1[0]);
        for (QFrame *item : std::as_const(Pic_Field))
            place(item, Pic_Field[0]);
        // The button is 1000 twips wide, so this leaves 200 to the right edge.
        QvBut_AcSel->move(tw(frameWidth - 1200), QvBut_AcSel->y());
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

void Frm_GridDataEdit::CMBList_DropDown(int index)
{
    QComboBox *list = CMBList.value(index);
    // The values are read when the box is first opened; a box that already has entries is not read
    // again. That holds after a failed read too, because the unset entry is added before the
    // query.
    if (!list || list->count() > 0)
        return;
    // The first entry added to an empty combo box becomes current and replaces the edit text, so
    // the typed text is kept and put back at the end, after a failure too.
    const QString typed = list->currentText();
    try {
        list->addItem(kFilterNone);
        const QString name = list->property("Tag").toString();
        if (!FilterFields || !FilterFields->Fields_().Exists(name))
            throw TrappedError::objectNotSet();
        const ado::RecordsetPtr rows = FilterFields->Fields_().Item(name)->ReadDistinctList();
        if (rows) {
            for (; !rows->Eof(); rows->MoveNext())
                list->addItem(vb::CStr(rows->Field(0).Value()));
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in GetField ListValue With SumView]"), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromUtf8(e.what())),
                                     QStringLiteral("[in GetField ListValue With SumView]"), 1);
    }
    list->setEditText(typed);
}

void Frm_GridDataEdit::CMBList_KeyUp(int index, int keyCode, int shift)
{
    Q_UNUSED(index);
    Q_UNUSED(shift);
    if (keyCode == 13)
        QvBut_AcSel_Click();
}

void Frm_GridDataEdit::QvBut_AcSel_Click()
{
    bool ask = true;
    if (!CancelAllChanges(ask, false))
        return;
    const QString filter = BuildFilterWhere();
    // The filter narrows the records the window was opened on; the opener's condition stays.
    QString where = filter;
    // Both parts are bracketed so that an "or" inside one of them cannot change how they combine:
    // a=1 and b=2 become (a=1) and (b=2).
    if (!m_openWhere.isEmpty())
        where = filter.isEmpty() ? m_openWhere : QStringLiteral("(") + m_openWhere + QStringLiteral(") and (") + filter + QStringLiteral(")");
    m_readWhere = where;
    OpenFormData(where, true);
}

// Every condition is appended with a closing "and ", and the last one is cut off at the end. The
// result is empty when no item sets a condition. Wrong items raise one notice together, and the
// conditions of the correct items are still returned.
QString Frm_GridDataEdit::BuildFilterWhere()
{
    QString s;
    bool error = false;
    const auto fieldOf = [this](const QString &name) -> std::shared_ptr<TField> {
        if (!FilterFields || !FilterFields->Fields_().Exists(name))
            return nullptr;
        return FilterFields->Fields_().Item(name);
    };
    for (int i = 0; i < Pic_Date1.size() && i < m_dateItemCount; ++i) {
        if (!Pic_Date1[i]->isVisibleTo(Fr1))
            continue;
        const std::shared_ptr<TField> field = fieldOf(DTPK_Star[i]->property("Tag").toString());
        if (!field || !gDBEdit)
            continue;
        const QString column = field->FatherTable + QLatin1Char('.') + field->Name_Str();
        const QString from = gDBEdit->toSQLstrByType(DTPK_Star[i]->date().toString(QStringLiteral("yyyy-MM-dd")), -5);
        // The end day counts whole: everything before the next day's start.
        const QString before =
            gDBEdit->toSQLstrByType(DTPk_End[i]->date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")), -5);
        // With 2024-01-01 to 2024-01-31 chosen, the condition is >= 2024-01-01 and < 2024-02-01,
        // so an entry of 15:30 on the last day is still included.
        s += QStringLiteral("  (") + column + QStringLiteral(" >= ") + from + QStringLiteral("  and ") + column
             + QStringLiteral(" < ") + before + QStringLiteral(") and ");
    }
    for (int i = 0; i < CMBList.size() && i < m_valueItemCount; ++i) {
        if (!CMBList[i]->isVisibleTo(Fr1))
            continue;
        const QString value = CMBList[i]->currentText().trimmed();
        if (value == kFilterNone)
            continue;
        const std::shared_ptr<TField> field = fieldOf(CMBList[i]->property("Tag").toString());
        // An emptied box counts as an error; to leave a field out, the box must show the unset
        // text.
        if (value.isEmpty() || !field) {
            error = true;
            continue;
        }
        const QString column = field->FatherTable + QLatin1Char('.') + field->Name_Str();
        // These two types are matched by containing the typed text; a field of another type in
        // this list needs a number and is compared for equality.
        if (field->Type_int() == -2 || field->Type_int() == -3) {
            s += QStringLiteral("  ( ") + PublicFunction_Bas::ContainsCondition(column, value) + QStringLiteral(") ")
                 + QStringLiteral(" and ");
        } else if (vb::IsNumeric(value)) {
            // Seventeen significant digits carry a double through text without loss; 12.50 is
            // written as 12.5.
            s += QStringLiteral("  ( ") + column + QStringLiteral("=") + QString::number(vb::CDbl(value), 'g', 17)
                 + QStringLiteral(") ") + QStringLiteral(" and ");
        } else {
            error = true;
        }
    }
    if (error)
        MessageHandler::current().showNotice(QStringLiteral("条件设置存在错误，请检测条件设置。"), 2, QString(), false,
                                             QString());
    if (s.isEmpty())
        return s;
    // Removes the last "and ", four characters, and leaves the closing bracket with its blanks.
    s.chop(4);
    return s;
}
