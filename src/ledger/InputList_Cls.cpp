/*
 * Builds column input settings from loose values and files them in a keyed list, where both ways
 * of adding use the same default key, so an entry is found again by its ledger and column name.
 */
#include "ledger/InputList_Cls.h"

void InputList_Cls::AddItem(const Ptr &item)
{
    m_items.Add(item, item->TableName + item->FieldName);
}

InputList_Cls::Ptr InputList_Cls::Add(const QString &SQlstr, bool CanInput, bool CanSelect, bool CanAccount,
                                      qint32 State, const QString &IExpand, const QString &FieldName,
                                      const QString &TableName, qint16 tVersion, const QString &TurnValue,
                                      const QString &FunID, const QString &InputID,
                                      std::shared_ptr<InputList_Cls> list, const QString &sKey)
{
    auto item = std::make_shared<FieldInput>();
    item->setSQlstr(SQlstr);
    item->setCanInput(CanInput);
    item->setCanSelect(CanSelect);
    item->setCanAccount(CanAccount);
    item->setState(State);
    item->setIExpand(IExpand);
    item->FieldName = FieldName;
    item->TableName = TableName;
    // The code is kept as given and sets none of the four flags; those come from the Boolean
    // arguments alone.
    item->tVersion = tVersion;
    item->TurnValue = TurnValue;
    item->FunID = FunID;
    item->InputID = InputID;
    if (list)
        item->setInputList_Cls(std::move(list));
    // Without sKey, table USE1 and column XM are filed under "USE1XM".
    m_items.Add(item, sKey.isEmpty() ? TableName + FieldName : sKey);
    return item;
}
