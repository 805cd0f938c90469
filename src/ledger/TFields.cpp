/*
 * Builds and files the fields of a table. New fields come from single properties, from a
 * record-set column or from another field; AddField shares the given object while AddItem makes a
 * separate copy. A taken key raises an error in Add and AddByField, but AddField and AddItem test
 * for it first and leave the collection as it is.
 */
#include "ledger/TFields.h"

#include "base/Globals.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "platform/ado/Field.h"

#include <QStringList>

#include <functional>

namespace {

// Applies the given text function to each field in collection order; the two public methods differ
// only in the function they pass.
QString joined(const TFields &fields, const std::function<QString(const TField &)> &text)
{
    QStringList items;
    for (const std::shared_ptr<TField> &field : fields)
        items << text(*field);
    return items.join(QLatin1Char(','));
}

} // namespace

QString TFields::ViewsToStr() const
{
    return joined(*this, [](const TField &field) { return field.cViewName_str(); });
}

QString TFields::NamesToStr() const
{
    return joined(*this, [](const TField &field) { return field.Name_Str(); });
}

std::shared_ptr<TField> TFields::Add(const QString &Name_Str, const QString &cViewName_str, qint16 Type_int,
                                     qint32 Size_Int, bool IsKey_bol, const QString &DefaultValue_string,
                                     bool NotNull_bol, bool Bullable_bol, bool Unique_bol, bool cMustInput_bol,
                                     const QString &cSelecr_Prompt_str, qint32 Field_State, const QString &sKey,
                                     const QString &pFatherName)
{
    auto field = std::make_shared<TField>();
    field->setName_Str(Name_Str);
    field->setcViewName_str(cViewName_str);
    field->setType_int(Type_int);
    field->setSize_Int(Size_Int);
    field->setIsKey_bol(IsKey_bol);
    field->setDefaultValue_string(DefaultValue_string);
    field->setNotNull_bol(NotNull_bol);
    field->setBullable_bol(Bullable_bol);
    field->setUnique_bol(Unique_bol);
    field->setcMustInput_bol(cMustInput_bol);
    field->setcSelecr_Prompt_str(cSelecr_Prompt_str);
    field->setField_State(Field_State);
    field->FatherTable = pFatherName;
    // Filed last, so a taken key raises its error with the collection unchanged and the new field
    // is simply released.
    m_items.Add(field, sKey.isEmpty() ? Name_Str : sKey);
    return field;
}

void TFields::AddByField(const ado::Field &pField)
{
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    // The provider may give no value for this property; a null then counts as "not a key".
    const QVariant key = pField.Property(QStringLiteral("KeyColUMN"));
    // The empty key files the field under its column name. Caption, default and owner table stay
    // empty, and the state is 1.
    Add(pField.Name(), QString(), qint16(gDBEdit->toSysType(qint32(pField.Type()), pField.DefinedSize())),
        pField.DefinedSize(), !key.isNull() && key.toBool(), QString(), false, false, false, false, QString(), 1,
        QString(), QString());
}

void TFields::AddField(const std::shared_ptr<TField> &Field_pm)
{
    // The object is shared: a later change to the field shows in every collection that holds it.
    if (!m_items.Exists(Field_pm->Name_Str()))
        m_items.Add(Field_pm, Field_pm->Name_Str());
}

bool TFields::AddItem(const TField &Field_pm, const QString &sKey, const QString &pTableName)
{
    const QString key = sKey.isEmpty() ? Field_pm.Name_Str() : sKey;
    if (m_items.Exists(key))
        return false;
    // Copied member by member, so a new member of TField reaches the copy only when a line is
    // added here.
    auto copy = std::make_shared<TField>();
    copy->setName_Str(Field_pm.Name_Str());
    copy->setType_int(Field_pm.Type_int());
    copy->setSize_Int(Field_pm.Size_Int());
    copy->setIsKey_bol(Field_pm.IsKey_bol());
    copy->Unique_Str = Field_pm.Unique_Str;
    copy->Exp_str = Field_pm.Exp_str;
    copy->SQLpara = Field_pm.SQLpara;
    copy->SameGroup = Field_pm.SameGroup;
    copy->setDefaultValue_string(Field_pm.DefaultValue_string());
    copy->setNotNull_bol(Field_pm.NotNull_bol());
    copy->setBullable_bol(Field_pm.Bullable_bol());
    copy->setUnique_bol(Field_pm.Unique_bol());
    copy->setcViewName_str(Field_pm.cViewName_str());
    copy->setcMustInput_bol(Field_pm.cMustInput_bol());
    copy->setcSelecr_Prompt_str(Field_pm.cSelecr_Prompt_str());
    copy->setField_State(Field_pm.Field_State());
    copy->FatherTable = pTableName.isEmpty() ? Field_pm.FatherTable : pTableName;
    // The copy's value is its own: it starts empty, whatever the source holds.
    copy->setValue(TFieldValue());
    m_items.Add(copy, key);
    return true;
}
