#include "ledger/FieldInput.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"

using PublicFunction_Bas::NzValue;

namespace {

QString textOf(ado::Recordset &rs, const QString &column)
{
    return NzValue(rs.Field(column).Value(), QString()).toString();
}

} // namespace

qint16 FieldInput::InputFlagProduct(bool canInput, bool canSelect, bool canAccount, bool canRUpdata)
{
    return qint16((canInput ? 3 : 1) * (canSelect ? 5 : 1) * (canAccount ? 7 : 1) * (canRUpdata ? 11 : 1));
}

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
    copy->setState(m_state);
    return copy;
}

bool FieldInput::ReadSetting(const QString &pFieldName, const QString &pTableName)
{
    // The names stand as literals: a name holding a quote still finds its row.
    const QString sql = QStringLiteral(" Select * From TSysInputMsg where TableName=")
                        + PublicFunction_Bas::SqlTextLiteral(pTableName) + QStringLiteral(" and FieldName=")
                        + PublicFunction_Bas::SqlTextLiteral(pFieldName) + QLatin1Char(' ');
    const ado::RecordsetPtr rs = gSQLAction->SQLBakReSet(sql, true);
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
    m_state = 0;
    return true;
}
