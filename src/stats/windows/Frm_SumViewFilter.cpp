// The statistic window's filter bar: a date panel (year and month) or a value panel for each input
// field of the statistic, the lists filled on their first drop-down, and the condition text built
// from them at every refresh.

#include "stats/windows/Frm_SumView.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Field.h"
#include "stats/AnalyzeData_Cls.h"
#include "core/TolerantStep.h"
#include "widgets/FilterBarPanels.h"
#include "widgets/TwipsPlacement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>


using twipsplace::placed;

namespace {

// In twips. The width has to hold the widest row: the value list ends at 1360 + 2950 = 4310, the
// date panel's last label at 3990 + 240 = 4230.
constexpr int kSumViewPanelWidth = 4395;
constexpr int kSumViewPanelHeight = 435;

// The panel starts hidden, and that flag matters beyond the display: GetFilterWhere skips hidden
// panels, so a panel built but not yet given a field adds no condition.
QWidget *sumFilterPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(0, 0, tw(kSumViewPanelWidth), tw(kSumViewPanelHeight));
    panel->hide();
    return panel;
}

DropDownCombo *sumFilterList(QWidget *parent, const QString &name, const QRect &twips, bool editable)
{
    auto *list = placed(new DropDownCombo(parent), "", twips);
    list->setObjectName(name);
    list->setEditable(editable);
    // Without this, Enter would add the typed text as an item, and fillValueList takes a list that
    // holds an item as already filled.
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    // A list that holds no item yet shows that nothing is chosen.
    list->setPlaceholderText(filterbar::noChoice());
    return list;
}

} // namespace

// Grows the panels until index n exists; with n = 0 and no panel yet it builds one, and with
// enough panels it does nothing. The new panels stay hidden and without a tag until AddFilterPanel
// gives them a field.
void Frm_SumView::loadDatePanel(int n)
{
    while (int(m_dates.size()) < n + 1) {
        const int k = int(m_dates.size());
        DatePanel panel;
        panel.Pic_Date = sumFilterPanel(Fr1, filterbar::elementName("Pic_Date", k));
        panel.Lab_Date = filterbar::label(panel.Pic_Date, filterbar::elementName("Lab_Date", k), QString(), QRect(0, 60, 1300, 300), true);
        panel.Cmb_Year = sumFilterList(panel.Pic_Date, filterbar::elementName("Cmb_Year", k), QRect(1360, 45, 1100, 330), false);
        panel.Label6 = filterbar::label(panel.Pic_Date, filterbar::elementName("Label6", k), QStringLiteral("年"), QRect(2490, 60, 240, 300), false);
        panel.Cmb_Match = sumFilterList(panel.Pic_Date, filterbar::elementName("Cmb_Match", k), QRect(2760, 45, 1200, 330), false);
        panel.Label7 = filterbar::label(panel.Pic_Date, filterbar::elementName("Label7", k), QStringLiteral("月"), QRect(3990, 60, 240, 300), false);
        filterbar::fillYearsOnFirstDropDown(this, panel.Cmb_Year, true);
        filterbar::fillMonthsOnFirstDropDown(this, panel.Cmb_Match, true);
        m_dates.push_back(panel);
    }
}

void Frm_SumView::loadValuePanel(int m)
{
    while (int(m_values.size()) < m + 1) {
        const int k = int(m_values.size());
        ValuePanel panel;
        panel.Pic_Field = sumFilterPanel(Fr1, filterbar::elementName("Pic_Field", k));
        panel.Lab_Caption = filterbar::label(panel.Pic_Field, filterbar::elementName("Lab_Caption", k), QString(), QRect(0, 60, 1300, 300), true);
        panel.CMBList = sumFilterList(panel.Pic_Field, filterbar::elementName("CMBList", k), QRect(1360, 45, 2950, 330), true);
        // The handler keeps the index, not a reference to the panel, because a later push_back may
        // move the stored panels.
        connect(panel.CMBList, &DropDownCombo::DropDown, this, [this, k] { fillValueList(k); });
        m_values.push_back(panel);
    }
}

void Frm_SumView::BuildFilterBar()
{
    // The scratch table is renewed even when there are no input fields, so the lookups by tag
    // don't meet the fields of an earlier statistic.
    m_fieldTable = std::make_shared<TTable_Cls>();
    if (!m_statistic || m_statistic->InputWhere.isEmpty())
        return;
    // Each item runs in its own step: the return below leaves only the lambda, so a skipped field
    // doesn't end the loop.
    for (const QString &item : m_statistic->InputWhere.split(QLatin1Char(','))) {
        tolerantStep([&] {
            const std::shared_ptr<TField> field = gSQLAnalyse ? gSQLAnalyse->GetFieldByStr(item) : nullptr;
            // No filter on a field the user may not see: its list would show him its values.
            if (!field || !hiddenCaption(item).isEmpty())
                return;
            // The field goes into the scratch table because its panel keeps only the name as a
            // tag; fillValueList and GetFilterWhere find the field again through this table.
            m_fieldTable->AddField(field);
            AddFilterPanel(*field);
        });
    }
    relayout();
}

// Type -5, a date, gets a year and month panel, any other type a value panel. The count of panels
// in use is also the index of the next one: with m_dateCount 0 the field takes panel 0 and the
// count becomes 1. The load call has to come before the reference is taken, since it may create
// that very panel.
void Frm_SumView::AddFilterPanel(const TField &field)
{
    if (field.Type_int() == -5) {
        const int n = m_dateCount;
        loadDatePanel(n);
        const DatePanel &panel = m_dates.at(std::size_t(n));
        panel.Lab_Date->setText(field.cViewName_str());
        panel.Cmb_Year->setProperty("Tag", field.Name_Str());
        panel.Cmb_Match->setProperty("Tag", field.Name_Str());
        panel.Pic_Date->show();
        ++m_dateCount;
    } else {
        const int m = m_valueCount;
        loadValuePanel(m);
        const ValuePanel &panel = m_values.at(std::size_t(m));
        panel.Lab_Caption->setText(field.cViewName_str());
        panel.CMBList->setProperty("Tag", field.Name_Str());
        // GetFilterWhere treats an empty value text as a mistake, so the list must start with the
        // text that means no choice.
        panel.CMBList->setEditText(filterbar::noChoice());
        panel.Pic_Field->show();
        ++m_valueCount;
    }
}

void Frm_SumView::fillValueList(int m)
{
    DropDownCombo *list = m_values.at(std::size_t(m)).CMBList;
    // The values are read once per list; later drop-downs keep what is there.
    if (list->count() > 0)
        return;
    // Kept and put back at the end, so that filling the list doesn't change what the user had
    // typed or chosen.
    const QString typed = list->currentText();
    // Added before the read, so the user can still drop the filter when the read fails or is
    // refused. It also makes the count nonzero, so a failed read is not repeated at the next
    // drop-down.
    list->addItem(filterbar::noChoice());
    try {
        if (!m_fieldTable)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> field = m_fieldTable->Fields_().Item(list->property("Tag").toString());
        // A null result means that the user's rights could not be applied; the list then offers
        // only the entry for no choice.
        if (const ado::RecordsetPtr values = readFilterValues(*field)) {
            for (; !values->Eof(); values->MoveNext())
                list->addItem(vb::CStr(PublicFunction_Bas::NzValue(values->Field(0).Value(), QString())));
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in GetField ListValue With SumView]"), 1, false);
    }
    list->setEditText(typed);
}

// Builds one condition for each filled list and joins them with "and"; the result is empty when
// nothing is chosen. A wrong entry is left out and reported, while the conditions from the other
// lists are still returned.
QString Frm_SumView::GetFilterWhere()
{
    QString where;
    bool wrong = false;
    const QString none = filterbar::noChoice();
    // The field behind a list, by its tag; null when the scratch table lacks it.
    const auto fieldOf = [this](const QComboBox *list) -> std::shared_ptr<TField> {
        std::shared_ptr<TField> field;
        tolerantStep([&] {
            if (m_fieldTable)
                field = m_fieldTable->Fields_().Item(list->property("Tag").toString());
        });
        return field;
    };
    // A year or month: a number only, written as one, so no other text reaches the statement.
    const auto datePart = [&](const QComboBox *list, const char *function, const TField &field) {
        // Year and month are independent, and an empty one is simply not asked for: a month alone
        // matches that month in every year. The text is converted to a number and written anew, so
        // "03" for the month gives "= 3".
        const QString text = list->currentText().trimmed();
        if (text.isEmpty() || text == none)
            return;
        if (!vb::IsNumeric(text)) {
            wrong = true;
            return;
        }
        where += QLatin1Char(' ') + QLatin1String(function) + QStringLiteral("( ") + field.FatherTable + QLatin1Char('.')
                 + field.Name_Str() + QStringLiteral(") = ") + QString::number(vb::CDbl(text), 'g', 15)
                 + QStringLiteral(" and ");
    };
    for (const DatePanel &panel : m_dates) {
        if (panel.Pic_Date->isHidden())
            continue;
        // Both lists of a date panel carry the same tag, so the field found for the year serves
        // the month as well.
        const std::shared_ptr<TField> field = fieldOf(panel.Cmb_Year);
        if (!field)
            continue;
        datePart(panel.Cmb_Year, "Year", *field);
        datePart(panel.Cmb_Match, "Month", *field);
    }
    for (const ValuePanel &panel : m_values) {
        if (panel.Pic_Field->isHidden())
            continue;
        const std::shared_ptr<TField> field = fieldOf(panel.CMBList);
        if (!field)
            continue;
        const QString text = panel.CMBList->currentText().trimmed();
        if (text == none)
            continue;
        // Unlike an empty year or month, an erased value is a mistake; a field is left unfiltered
        // by the text for no choice.
        if (text.isEmpty()) {
            wrong = true;
            continue;
        }
        where += QStringLiteral("  ( ") + field->FatherTable + QLatin1Char('.') + field->Name_Str() + QLatin1Char('=')
                 + PublicFunction_Bas::SqlTextLiteral(text) + QStringLiteral(") ") + QStringLiteral(" and ");
    }
    // Told once after both loops, however many entries are wrong.
    if (wrong)
        MessageHandler::current().showTip(QStringLiteral("条件设置存在错误，请检测条件设置。"), 2, QString());
    // Every piece ends in " and ", and the last four characters of that are cut here; " Year( T.D)
    // = 2024 and " becomes " Year( T.D) = 2024 ". A new kind of piece must end the same way.
    if (!where.isEmpty())
        where.chop(4);
    return where;
}
