#include "ledger/TField.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "ledger/CatalogueRows_p.h"

#include <QDateTime>

namespace catalogue = ledger::catalogue;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

TField::TField()
    : m_name(QStringLiteral("Field") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")))
{
}

void TField::setField_State(qint32 value)
{
    if ((value == 6 && m_state == 12) || (value == 12 && m_state == 6))
        m_state = 18;
    else
        m_state = value;
}

QString TField::ToString() const
{
    // The item names are the ones the error log has always shown, "=" included or not.
    const QString items[] = {
        QStringLiteral(" Name_str=[") + m_name + QLatin1Char(']'),
        QStringLiteral(" Type_int=[") + QString::number(m_type) + QLatin1Char(']'),
        QStringLiteral(" Size_Int=[") + QString::number(m_size) + QLatin1Char(']'),
        QStringLiteral(" DefaultValue_string=[") + m_default + QLatin1Char(']'),
        QStringLiteral(" NotNull_bol=[") + boolText(m_notNull) + QLatin1Char(']'),
        QStringLiteral(" Bullable_bol[") + boolText(m_nullable) + QLatin1Char(']'),
        QStringLiteral(" Unique_bol[") + boolText(m_unique) + QLatin1Char(']'),
        QStringLiteral(" cViewName_str[") + m_viewName + QLatin1Char(']'),
        QStringLiteral(" cMustInput_bol[") + boolText(m_mustInput) + QLatin1Char(']'),
        QStringLiteral(" cSelecr_Prompt_str[") + m_promptSql + QLatin1Char(']'),
        QStringLiteral("Field_State[") + QString::number(m_state) + QLatin1Char(']'),
        QStringLiteral("|+|"),
    };
    QString text;
    for (const QString &item : items)
        text += item + kCrLf;
    return text;
}

bool TField::WriteToSysTable(const QString &pTableName, bool DotChangeOld)
{
    try {
        switch (m_state) {
        case 2:
        case 3:
        case 5:
        case 12:
        case 18: {
            const ado::ConnectionPtr conn = catalogue::connection();
            const ado::RecordsetPtr rows = catalogue::openFieldRows(conn, pTableName, m_name);
            if (rows->Eof())
                catalogue::insertFieldRow(*rows, pTableName, *this);
            else if (DotChangeOld)
                return true;
            else
                catalogue::updateFieldRow(*rows, *this);
            rows->UpdateBatch();
            return true;
        }
        case 7: {
            const ado::ConnectionPtr conn = catalogue::connection();
            conn->Execute(QStringLiteral("DELETE FROM TSysFields WHERE Tablename=") + catalogue::sqlText(pTableName)
                          + QStringLiteral(" AND SysFiledName=") + catalogue::sqlText(m_name));
            return true;
        }
        default:
            return true;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:WriteToSysTable],TableName=[") + pTableName
                                         + QStringLiteral("],pTableCaption=[],Fields=[]"),
                                     5);
        return false;
    }
}
