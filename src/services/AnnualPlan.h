#pragma once

// The annual inspection plan of one customer's ledgers: which instruments are due in a month, how
// many are in each state, and marking a month in the year's plan for every due instrument. The
// ledger and column names are settings (the row "InJHZQSetting") with the customer's defaults.

#include <QString>

class AnnualPlan
{
public:
    static const QString kSettingKey;
    // The value the settings row gets when it is missing or empty.
    static QString DefaultSettingText();

    // The ledgers and columns, as the settings name them.
    QString MTableName;  // the instrument ledger
    QString BMField;     // its department column
    QString JHTableName; // the plan ledger
    QString JLBH1Field;  // the plan's instrument-number column
    QString MJLBHField;  // the instrument ledger's instrument-number column
    QString YearField;   // the plan's year column
    QString DateWherePart;
    QString YQZTField;
    QString ZTTJSql;

    // Reads the settings row, writing the default value first when it is missing or empty.
    void ReadSettings();

    // The condition on the instrument ledger for the month of the year: on the date column when one
    // is set, else on the plan period; empty for a month outside 1 to 12.
    QString MonthCondition(int year, int month) const;
    // The department column equal to the department, as a literal.
    QString DepartmentCondition(const QString &department) const;
    // " Where " and the month condition (month above 0) and the department condition (when one is
    // given), joined by " AND "; empty when there is neither.
    QString Filter(int year, int month, const QString &department) const;
    QString StateCountSql(const QString &filter) const;
    QString DueCountSql(const QString &filter) const;
    // The report lines for the month and department, or false (nothing to add) after a database
    // error, which is explained when it is a known one.
    bool Report(int year, int month, const QString &department, QString &text) const;

    // Marks the month in the year's plan for every due instrument (of the department, when one is
    // given): a new plan row for an instrument without one, the month's flag on an existing row.
    // All rows land or none. False when the month is not 1 to 12 or any read or write failed.
    bool AddMonth(int year, int month, const QString &department) const;

    // The names as they are written into the program's SQL.
    QString stateColumn() const;
    QString inUseStates() const;
    // " where " and the conditions of the instruments due in the month (of the department).
    QString dueInstrumentsWhere(int year, int month, const QString &department) const;
};
