/*
 * Stores one ledger relation as a row of TSysTableRelation and translates rule names into numbers.
 * Saving deletes the row of the same name and adds a new one inside a single transaction, so both
 * steps take effect or neither does.
 */
#include "ledger/DB_TbaleKey.h"

#include "base/Messages.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/DB_TbaleKeys.h"

// The constructor and destructor are defined here because the unique_ptr member needs the complete
// DB_TbaleKeys type, which the header only declares.
DB_TbaleKey::DB_TbaleKey() = default;
DB_TbaleKey::~DB_TbaleKey() = default;

bool DB_TbaleKey::SavetoDB()
{
    namespace catalogue = ledger::catalogue;
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        catalogue::inTransaction(conn, [&] {
            if (!Name.isEmpty())
                conn->Execute(QStringLiteral("Delete from  TSysTableRelation Where RKey=") + catalogue::sqlText(Name));
            // The condition 1=2 matches no row: the record set brings just the columns that AddNew
            // needs.
            const ado::RecordsetPtr row =
                catalogue::openForEdit(conn, QStringLiteral("Select * from TSysTableRelation Where 1=2"));
            row->AddNew();
            row->Field(QStringLiteral("SubField")).setValue(Fkfield);
            row->Field(QStringLiteral("MainField")).setValue(PKfield);
            row->Field(QStringLiteral("SubTable")).setValue(FkTable);
            row->Field(QStringLiteral("MainTable")).setValue(PkTable);
            const QString name = Name.trimmed();
            row->Field(QStringLiteral("RKey")).setValue(name.isEmpty() ? PKfield + QLatin1Char('_') + FkTable : name);
            row->UpdateBatch();
        });
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In KeyRalaSave ]"), 1);
        return false;
    }
}

void DB_TbaleKey::SelReleBystr(const QString &pRule, bool IsUpdate)
{
    static const struct
    {
        const char *name;
        qint32 rule;
    } kRules[] = {{"Cascade", 1}, {"None", 0}, {"SetDefault", 3}, {"SetNull", 2}};
    // The preset 0 remains for an unknown name, the same result as "None"; "cascade" in any letter
    // case gives 1.
    qint32 rule = 0;
    for (const auto &r : kRules) {
        if (pRule.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) {
            rule = r.rule;
            break;
        }
    }
    (IsUpdate ? UPDATE_RULE : DELETE_RULE) = rule;
}

DB_TbaleKeys &DB_TbaleKey::DB_TbaleKeys_()
{
    if (!m_keys)
        m_keys = std::make_unique<DB_TbaleKeys>();
    return *m_keys;
}

void DB_TbaleKey::setDB_TbaleKeys_(std::unique_ptr<DB_TbaleKeys> keys)
{
    // The former set is destroyed, so references obtained from DB_TbaleKeys_() become invalid.
    // Passing null makes the next call there create an empty set.
    m_keys = std::move(keys);
}
