#pragma once

#include "platform/ado/Recordset.h"

#include <QDateTime>
#include <QString>

#include <memory>

class DBRESets_Cls;
class DBRaleNodes;
class RemindSub_Cls;

// A designed input form as the form list keeps it: the fields of its TSysUIMode row, its data sets
// and its related-data rules. The layout and cell properties of a form are not read here.
class UIGrid_Cls
{
public:
    QString User_;          // UIM_CUser
    QDateTime CreatDate_;   // UIM_Date
    qint16 Type_ = 0;       // UIM_Type: 1 an input form
    QString FatherKey_;     // UIM_Tag: the form's GUID
    QString InputConfig;    // UIm_INputConfig
    QString ElseExp;        // UIm_ElseExp
    QString GridFieldKeys;  // UISeceltKey: the comma list of selection keywords
    qint32 State_ = 0;

    QString ID_() const { return m_id; } // UIM_XH as text; empty for a form never saved
    void setID_(const QString &id) { m_id = id; }
    // The key of the form in the form list: ID_ followed by "U".
    QString IDKey() const { return m_id + QLatin1Char('U'); }
    QString ID_str() const { return IDKey(); }
    QString Name_() const { return m_name; }
    void setName_(const QString &name) { m_name = name; }
    QString SettingStr() const { return m_setting; }
    void setSettingStr(const QString &setting) { m_setting = setting; }

    // Fills the form from the current row of a TSysUIMode record set; State_ becomes 0.
    UIGrid_Cls &LoadByGridReset(const ado::RecordsetPtr &reset);

    // The form's data sets, read by FatherKey_ on first use; null while FatherKey_ is empty.
    std::shared_ptr<DBRESets_Cls> DBSets();
    // The form's related-data rules, read from the setting text on first use. A rule that cannot
    // be read is reported; the rules before it stay.
    DBRaleNodes &DbRale();
    // The selection of the main data set: the one of the first rule read at start, else the first
    // selection. Raises an error when the form has no such selection.
    std::shared_ptr<RemindSub_Cls> GetMainSel();

private:
    QString m_id;
    QString m_name;
    QString m_setting;
    std::shared_ptr<DBRESets_Cls> m_dbSets;
    std::shared_ptr<DBRaleNodes> m_dbRale;
};
