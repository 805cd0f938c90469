/*
 * Holds the input settings of one ledger column and keeps them in a TSysInputMsg row. ReadSetting
 * loads the row and SaveSetting writes it back, with the four permission flags packed into one
 * number in the Version column. m_state links the two: 5 means no row was found, 6 that something
 * changed, 0 that object and row agree, and SaveSetting works only in states 5 and 6. The setters
 * raise the state through MarkChanged, so code that loads or copies values must set the state
 * last.
 */
#include "ledger/FieldInput.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/InputList_Cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"

using PublicFunction_Bas::NzValue;
namespace catalogue = ledger::catalogue;

namespace {

// A Null column is read as an empty text.
QString textOf(ado::Recordset &rs, const QString &column)
{
    return NzValue(rs.Field(column).Value(), QString()).toString();
}

// The settings every save writes into the row.
void putSettings(ado::Recordset &row, const FieldInput &input)
{
    row.Field(QStringLiteral("MsgSQL")).setValue(input.SQlstr());
    row.Field(QStringLiteral("IExpand")).setValue(input.IExpand());
    row.Field(QStringLiteral("FunID")).setValue(input.FunID);
    row.Field(QStringLiteral("TurnValue")).setValue(input.TurnValue);
    row.Field(QStringLiteral("Version")).setValue(input.tVersion);
    row.Field(QStringLiteral("TAccount")).setValue(input.Accountstr());
}

} // namespace

FieldInput::FieldInput() = default;
FieldInput::~FieldInput() = default;

// Each flag has its own prime factor, so the product identifies the combination: input and select
// give 3 * 5 = 15, no flag gives 1, and all four give 1155, which fits a qint16.
qint16 FieldInput::InputFlagProduct(bool canInput, bool canSelect, bool canAccount, bool canRUpdata)
{
    return qint16((canInput ? 3 : 1) * (canSelect ? 5 : 1) * (canAccount ? 7 : 1) * (canRUpdata ? 11 : 1));
}

// Divisibility recovers the flags: 15 sets input and select and clears the other two. Zero or less
// is no valid product and leaves the flags as they are; a Null Version arrives here as 0.
void FieldInput::applyFlagProduct(qint16 product)
{
    if (product <= 0)
        return;
    setCanInput(product % 3 == 0);
    setCanSelect(product % 5 == 0);
    setCanAccount(product % 7 == 0);
    setCanRUpdata(product % 11 == 0);
}

void FieldInput::MarkChanged()
{
    // State 5 is kept, so an object without a stored row is not relabelled as a changed one.
    if (m_state != 5 && m_state != 6)
        m_state = 6;
}

void FieldInput::setIExpand(const QString &value)
{
    m_expand = value;
    MarkChanged();
}

void FieldInput::setCanAccount(bool value)
{
    m_canAccount = value;
    MarkChanged();
}

void FieldInput::setCanRUpdata(bool value)
{
    m_canRUpdata = value;
    MarkChanged();
}

void FieldInput::setCanSelect(bool value)
{
    m_canSelect = value;
    MarkChanged();
}

void FieldInput::setCanInput(bool value)
{
    m_canInput = value;
    MarkChanged();
}

void FieldInput::setAccountstr(const QString &value)
{
    m_account = value;
    MarkChanged();
}

void FieldInput::setSQlstr(const QString &value)
{
    m_promptSql = value;
    MarkChanged();
}

// The copy carries the same InputID, so saving it updates the original's row. The input list is
// not copied; the copy makes its own on first use.
std::unique_ptr<FieldInput> FieldInput::CloneMe() const
{
    auto copy = std::make_unique<FieldInput>();
    copy->setCanAccount(m_canAccount);
    copy->setCanInput(m_canInput);
    copy->setCanSelect(m_canSelect);
    copy->FieldName = FieldName;
    copy->FunID = FunID;
    copy->setIExpand(m_expand);
    copy->InputID = InputID;
    copy->setSQlstr(m_promptSql);
    copy->TableName = TableName;
    copy->TurnValue = TurnValue;
    copy->tVersion = tVersion;
    copy->setAccountstr(m_account);
    // The flag goes with the copy: the settings dialog shows and saves a copy, and a copy that
    // answered false would store the column without its after-input command.
    copy->m_canRUpdata = m_canRUpdata;
    // The setters above may have changed the copy's state, so the original's state is put in after
    // them.
    copy->setState(m_state);
    return copy;
}

InputList_Cls &FieldInput::InputList_Cls()
{
    if (!m_list)
        m_list = std::make_shared<::InputList_Cls>();
    return *m_list;
}

void FieldInput::ClearSetting()
{
    m_canSelect = false;
    m_canInput = false;
    m_canRUpdata = false;
    // This flag goes through its setter to mark the object changed; with state 0 SaveSetting would
    // otherwise refuse to write. Only the flags are cleared, which stores Version 1, while the SQL
    // and formula texts stay.
    setCanAccount(false);
    SaveSetting();
}

// An empty argument means the object's own formula. The names come out once each, in the ledger's
// field order and not the formula's: "[Price]*[Qty]" gives "Qty,Price" when the ledger lists Qty
// first.
QString FieldInput::GetAccountFields(const QString &pAccount) const
{
    const QString formula = pAccount.isEmpty() ? m_account : pAccount;
    if (TableName.isEmpty())
        return QString();
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> ledger = gDBBase->UserTable->Item(TableName);
    if (!ledger)
        throw TrappedError::invalidCall(); // as the catalogue's missing key
    QStringList names;
    for (const auto &field : ledger->Fields_()) {
        // The brackets keep a name from matching inside a longer one: "[Price]" is not found in
        // "[UnitPrice]".
        const QString bracketed = QLatin1Char('[') + field->Name_Str() + QLatin1Char(']');
        if (formula.contains(bracketed, Qt::CaseInsensitive))
            names << field->Name_Str();
    }
    return names.join(QLatin1Char(','));
}

// False means either that nothing needed saving or that the write failed. After a failure the
// state is unchanged, so the save can be tried again.
bool FieldInput::SaveSetting()
{
    if (m_state != 5 && m_state != 6)
        return false;
    // Computed before putSettings, which writes tVersion into the Version column.
    tVersion = InputFlagProduct(m_canInput, m_canSelect, m_canAccount, m_canRUpdata);
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        ado::RecordsetPtr row;
        // An empty InputID, not the state, decides between adding a row and updating one.
        const bool adding = InputID.isEmpty();
        if (adding) {
            row = catalogue::openForEdit(conn, QStringLiteral(" Select * From TSysInputMsg Where 1=2"));
            row->AddNew();
            row->Field(QStringLiteral("TableName")).setValue(TableName);
            row->Field(QStringLiteral("FieldName")).setValue(FieldName);
        } else {
            // The key stands in the statement as a number; anything else is refused, not spliced.
            bool whole = false;
            const qlonglong key = InputID.trimmed().toLongLong(&whole);
            if (!whole)
                throw TrappedError::typeMismatch();
            row = catalogue::openForEdit(conn, QStringLiteral(" Select * From TSysInputMsg Where InputID=")
                                                   + QString::number(key));
            // If the row has gone in the meantime, the save fails with an error instead of
            // assigning to a missing row.
            if (row->Eof())
                throw ado::objectError(ado::ObjectFault::NoCurrentRecord, ado::recordsetSource());
        }
        putSettings(*row, *this);
        row->UpdateBatch();
        // The new row's key is read back after the write, so that the next save updates this row
        // and does not add a second one.
        if (adding)
            InputID = row->Field(QStringLiteral("InputID")).Value().toString();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In SetINput ]"), 1);
        return false;
    }
    catalogue::closeConnection();
    m_state = 0;
    return true;
}

bool FieldInput::ReadSetting(const QString &pFieldName, const QString &pTableName)
{
    // The names are bound values: a name holding a quote still finds its row.
    const ado::RecordsetPtr rs =
        catalogue::queryBound(QStringLiteral(" Select * From TSysInputMsg where TableName=?1 and FieldName=?2 "),
                              {pTableName, pFieldName}, true, QStringLiteral("in [FieldInput:ReadSetting]"));
    // A failed query is handled like a missing row. The names are kept and state 5 is set, so a
    // later SaveSetting is let through.
    if (!rs || rs->State() != ado::adStateOpen || rs->Eof()) {
        TableName = pTableName;
        FieldName = pFieldName;
        m_state = 5;
        return false;
    }

    InputID = textOf(*rs, QStringLiteral("InputID"));
    FunID = textOf(*rs, QStringLiteral("FunID"));
    TurnValue = textOf(*rs, QStringLiteral("TurnValue"));
    TableName = textOf(*rs, QStringLiteral("TableName"));
    FieldName = textOf(*rs, QStringLiteral("FieldName"));
    setAccountstr(textOf(*rs, QStringLiteral("TAccount")));
    setSQlstr(textOf(*rs, QStringLiteral("MsgSQL")));
    tVersion = qint16(NzValue(rs->Field(QStringLiteral("Version")).Value(), 0).toInt());
    applyFlagProduct(tVersion);
    setIExpand(textOf(*rs, QStringLiteral("IExpand")));
    // The setters used above have marked the object changed; the state returns to 0 only after the
    // last of them, or freshly read settings would count as edited.
    m_state = 0;
    return true;
}
