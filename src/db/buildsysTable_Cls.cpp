#include "db/buildsysTable_Cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"

#include <memory>

namespace {

constexpr qint16 kAutonumber = -6;
constexpr qint16 kInteger = 0;
constexpr qint16 kText = -2;
constexpr qint16 kMemo = -3;
constexpr qint32 kNew = 5;
constexpr qint32 kChanged = 6;
constexpr qint32 kSystemTable = 1;

// A column of a table the builders create: no flag but the key's, no default and no prompt.
void addColumn(TTable_Cls &table, const QString &name, const QString &caption, qint16 type, bool key = false)
{
    table.Fields_().Add(name, caption, type, 0, key, QString(), false, false, false, false, QString(), kNew,
                        QString(), table.TableName_str);
}

} // namespace

bool buildsysTable_Cls::UpdateTable_SysUserUIConfig()
{
    if (!gDBBase || !gDBBase->SysTables)
        return true;
    const QString name = QStringLiteral("TSysUserUIConfig");
    if (const std::shared_ptr<TTable_Cls> table = gDBBase->SysTables->Item(name)) {
        const TFields &fields = table->Fields_();
        for (const auto &field : fields) {
            if (field->Name_Str().compare(QLatin1String("UIC_Value1"), Qt::CaseInsensitive) != 0)
                continue;
            if (field->Type_int() != kMemo) {
                field->setType_int(kMemo);
                field->setField_State(kChanged);
                table->TableState_ = kChanged;
                table->SaveFieldsToDB();
            }
            break;
        }
        return true;
    }

    auto table = std::make_shared<TTable_Cls>();
    table->TableState_ = kNew;
    table->TableName_str = name;
    table->setTableCaption(QStringLiteral("用户界面配置表"));
    table->TableType_int = kSystemTable;
    addColumn(*table, QStringLiteral("UIC_XH"), QStringLiteral("序号"), kAutonumber, true);
    addColumn(*table, QStringLiteral("UIC_Type"), QStringLiteral("类型"), kInteger);
    addColumn(*table, QStringLiteral("UIC_KeyIndex"), QStringLiteral("标记"), kText);
    addColumn(*table, QStringLiteral("UIC_User"), QStringLiteral("用户"), kText);
    addColumn(*table, QStringLiteral("UIC_Value1"), QStringLiteral("值一"), kMemo);
    addColumn(*table, QStringLiteral("UIC_Value2"), QStringLiteral("值二"), kMemo);
    if (table->SaveFieldsToDB())
        gDBBase->SysTables->AddItem(table);
    return true;
}
