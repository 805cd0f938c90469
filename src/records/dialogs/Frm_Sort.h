#pragma once

// The sort dialog "排序": up to four fields of a saved query (or of a ledger's stored view), each
// ascending or descending, written into the query's RSQlSort as "T.[BH] DESC,T.[RQ] ASC" and,
// unless the opener asks otherwise, saved at once. Modal; each opening works on its own query
// object.

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;
class RemindSub_Cls;
class TTable_Cls;

class Frm_Sort : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool IsSaveSt READ IsSaveSt WRITE setIsSaveSt)
    Q_PROPERTY(QString ReturnStr READ ReturnStr WRITE setReturnStr)
public:
    explicit Frm_Sort(QWidget *parent = nullptr);
    ~Frm_Sort() override;

    // Set when OK has saved the query; cleared at every load.
    bool IsSaveSt() const { return m_isSaveSt; }
    void setIsSaveSt(bool value) { m_isSaveSt = value; }
    // The sort text of the last OK.
    QString ReturnStr() const { return m_returnStr; }
    void setReturnStr(const QString &value) { m_returnStr = value; }

    // Edits the given query itself; with pNotSaveToDb OK only changes the object.
    Q_INVOKABLE void INitRemind(std::shared_ptr<RemindSub_Cls> Premind, bool pNotSaveToDb);
    // Reads the stored row of that number into a query of the dialog's own and fills the rows;
    // "读取配置意外" when there is none.
    Q_INVOKABLE void GetRemindByKEy(const QString &pKey);

    // The sort text of the four rows.
    QString SortText() const;
    void QvBut_Ok_Click();

    QGroupBox *Frame4 = nullptr;
    QComboBox *ImgComSort_0 = nullptr, *ImgComSort_1 = nullptr, *ImgComSort_2 = nullptr, *ImgComSort_3 = nullptr;
    QComboBox *ImgSort_0 = nullptr, *ImgSort_1 = nullptr, *ImgSort_2 = nullptr, *ImgSort_3 = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;
    QLabel *Label1 = nullptr;

    std::array<QComboBox *, 4> ImgComSort{};
    std::array<QComboBox *, 4> ImgSort{};

private:
    void FillRows();
    void AddTableFields(const TTable_Cls &table);
    void ShowStoredSort(const QString &sortText);

    std::shared_ptr<RemindSub_Cls> m_query;
    bool m_notSaveToDb = false;
    bool m_isSaveSt = false;
    QString m_returnStr;
};
