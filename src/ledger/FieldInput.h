#pragma once

#include <QString>
#include <memory>

class InputList_Cls;

// The input settings of one ledger column, stored as one row of TSysInputMsg (found by table and
// column name): the prompt query offered while the column is entered, the key of its fixed prompt
// content, a calculation formula and the flags that switch them on.
//
// State: 0 the object matches its stored row; 5 no row is stored yet; 6 changed since it was read.
// Every property set except State's marks the object changed; the public variables mark nothing.
//
// The four flags are stored as one number, InputFlagProduct: the product of 3 (CanInput), 5
// (CanSelect), 7 (CanAccount) and 11 (CanRUpdata) over the flags that are set, 1 for none.
class FieldInput
{
public:
    QString InputID;   // key of the stored row as text; empty while no row is stored
    QString FunID;     // key of the column's fixed prompt content (TSysInputData.Rela)
    QString TurnValue; // stored and copied only
    qint16 tVersion = 0; // the stored InputFlagProduct
    QString TableName; // the ledger that owns the column
    QString FieldName; // the column

    FieldInput();
    ~FieldInput();
    FieldInput(const FieldInput &) = delete;
    FieldInput &operator=(const FieldInput &) = delete;

    // The stored flag code of the four flags.
    static qint16 InputFlagProduct(bool canInput, bool canSelect, bool canAccount, bool canRUpdata);

    // Clears the four flags and saves (a new column gets a row with code 1; the texts stay). The
    // save's result is not passed on.
    void ClearSetting();
    // The columns of the ledger TableName whose bracketed name ("[name]", without regard to case)
    // occurs in the formula (pAccount, or Accountstr when that is empty), in the ledger's field
    // order, joined by ","; empty without TableName. A ledger missing from the user-table
    // catalogue raises an error.
    QString GetAccountFields(const QString &pAccount) const;
    // A new object with this one's values and state; the list of further settings is not copied.
    [[nodiscard]] std::unique_ptr<FieldInput> CloneMe() const;
    // The list of further settings, made empty on first use.
    ::InputList_Cls &InputList_Cls();
    void setInputList_Cls(std::shared_ptr<::InputList_Cls> list) { m_list = std::move(list); }
    // Writes the column's TSysInputMsg row when the object is new (5: a row is added and its key
    // read back into InputID) or changed (6: the row of InputID gets the settings; table and
    // column names stay). On success the connection is closed, State becomes 0 and the answer is
    // true. In any other state nothing is written. A failure (also an InputID that is not a whole
    // number, or one whose row is gone) is logged and shown, answers false and keeps State.
    bool SaveSetting();
    // Reads the first TSysInputMsg row of the column. Without one (or when the query fails, which
    // is reported), only TableName and FieldName are set, State becomes 5 and the result is false.
    // A stored code above 0 sets the four flags; 0 or below leaves them. Errors while the row's
    // columns are taken reach the caller.
    bool ReadSetting(const QString &pFieldName, const QString &pTableName);

    QString IExpand() const { return m_expand; } // stored and copied only
    void setIExpand(const QString &value);
    qint32 State() const { return m_state; }
    void setState(qint32 value) { m_state = value; }
    bool CanAccount() const { return m_canAccount; } // the value is computed by Accountstr
    void setCanAccount(bool value);
    // Whether the column's after-input command runs: the flag that was read or set.
    bool CanRUpdata() const { return m_canRUpdata; }
    void setCanRUpdata(bool value);
    bool CanSelect() const { return m_canSelect; } // the prompt list offers SQlstr
    void setCanSelect(bool value);
    bool CanInput() const { return m_canInput; } // stored, decoded and copied only
    void setCanInput(bool value);
    QString Accountstr() const { return m_account; } // calculation formula, columns as "[name]"
    void setAccountstr(const QString &value);
    QString SQlstr() const { return m_promptSql; } // prompt query; its first column is the value taken
    void setSQlstr(const QString &value);

private:
    // State becomes 6, unless the object is new (5) or already changed.
    void MarkChanged();
    // Sets the four flags from a stored code above 0.
    void applyFlagProduct(qint16 product);

    QString m_expand;
    qint32 m_state = 0;
    bool m_canAccount = false;
    bool m_canRUpdata = false;
    bool m_canSelect = false;
    bool m_canInput = false;
    QString m_account;
    QString m_promptSql;
    std::shared_ptr<::InputList_Cls> m_list;
};
