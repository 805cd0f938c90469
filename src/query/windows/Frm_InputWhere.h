#pragma once

// The filter input chooser "显示筛选窗口": up to six fields of one table whose values a user fills in
// to narrow the records of a window. Apply turns the choice into a filter-input list
// ("table.column" joined by ","), written into the bound saved query's row or handed to the opener
// through BackInputWhere, and kept in ReturnWhere for the opener to read once the window has closed.
// One instance serves every opener; each opening starts with one of the three entries.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class InputSample;
class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;
class RemindSub_Cls;
class TTable_Cls;

class Frm_InputWhere : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ReturnWhere READ ReturnWhere WRITE setReturnWhere)
public:
    // The item roles of the six lists.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;
    // The key of every list's first entry, which chooses no field.
    static const QString NoFieldKey;

    explicit Frm_InputWhere(QWidget *parent = nullptr);
    ~Frm_InputWhere() override;

    // The program's one window, made again when an opener has deleted it; given to the parent, when
    // there is one, so that it goes with its opener.
    static Frm_InputWhere *instance(QWidget *parent);

    // The list of the last Apply of this opening; kept after the window has closed.
    QString ReturnWhere() const { return m_returnWhere; }
    void setReturnWhere(const QString &value) { m_returnWhere = value; }

    // Offers the table's fields, nothing selected; Apply hands the list to the opener. Always false.
    Q_INVOKABLE bool SetTableBackStr(std::shared_ptr<TTable_Cls> table, QObject *backForm);
    // Reads the stored row of that number (any kind) into the window's query, offers its ledger's
    // fields and selects its stored ones; Apply writes into that row. "读取配置意外" when it cannot
    // be read. Always false.
    Q_INVOKABLE bool GetRemindByKEy(const QString &id);
    // Offers the fields of the user table of that name (when given) and selects those the list
    // names: "T.A", "T.[A]", "[A]" and "A" all name A.
    Q_INVOKABLE void SetInputFieldByKey(const QString &table, const QString &inputFieldTemp);

    // The choice of the six lists as a filter-input list.
    QString BuildInputList() const;
    // A pick in list `index`: the example of its field.
    void ImgCom_Input_Click(int index);
    void QvBut_Apply_Click();

    std::shared_ptr<TTable_Cls> ConfigTable() const { return m_configTable; }
    QObject *BackForm() const { return m_backForm; }
    std::shared_ptr<RemindSub_Cls> BoundQuery() const { return m_query; }

    QGroupBox *Fr_Input = nullptr;
    std::array<QComboBox *, 6> ImgCom_Input{};
    QLabel *Lab_Sample = nullptr;
    QWidget *Pic_Date = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_Match = nullptr;
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    QComboBox *CMBList = nullptr;
    QLabel *Lab_Note = nullptr;
    QvButton *QvBut_Apply = nullptr;
    QvButton *QvBut_cancel = nullptr;

protected:
    // The window unloads: the query, the opener and the table are let go and the lists emptied;
    // ReturnWhere stays.
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    // Every list gets the empty entry and then the table's fields (none without a table).
    void FillLists(const TTable_Cls *table);
    // Name i selects the entry of that key in list i; the first name no entry has ends the selection.
    void SelectNames(const QStringList &names);

    QString m_returnWhere;
    std::shared_ptr<TTable_Cls> m_configTable;
    QPointer<QObject> m_backForm;
    std::shared_ptr<RemindSub_Cls> m_query;
    std::unique_ptr<InputSample> m_sample;
};
