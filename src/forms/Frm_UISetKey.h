#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UIGrid_Cls;

// "表单关键字设置": the keywords of a designed form, typed into the keyword boxes or picked from
// the distinct values of a ledger field, saved into the listed form of gUIGrids so that matching
// by keyword uses them at once. The ledger and the field only offer values; neither is stored.
class Frm_UISetKey : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_UISetKey(QWidget *parent = nullptr);

    // The form (its ID_str) chosen in the tree when the window opens, as a click on its node
    // would choose it: the form designer opens the window on the form it designs.
    void setStartForm(const QString &id) { m_startForm = id; }

    QWidget *Picture1;
    QLabel *Label1;
    QComboBox *ComboTable;
    QLabel *LabFields;
    QComboBox *ComboFields;
    QPushButton *PushButAddText;
    QPushButton *PushButSave;
    QWidget *PicLeft;
    QTreeWidget *TVUIList;
    QWidget *PicRight;
    // The keyword boxes: box 0 from the start, the others made on demand. The visible ones are an
    // unbroken run from box 0; hidden ones are reused in index order before a new one is made.
    QList<QLineEdit *> FlatEditUiSetKey;
    QComboBox *ComboFieldValue;
    QList<QIcon> ImageList1; // the tree's pictures 1 to 3

    // The keywords to save: empty when box 0 is, else the visible non-empty boxes joined with ",".
    QString GetUIKeys();
    qint32 GetVisibleEditCount();
    // Box 0 alone, empty; the value list below it showing its prompt.
    void InitPushEdit();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    void Form_Load();
    void InitComboTableItems();
    void InitComboFields();
    void InitTvUIlist();
    void GetFieldValue(const QString &table, const QString &column);
    void ComboTable_Click();
    void ComboFields_Click();
    void ComboFieldValue_Click();
    void PushButAddText_Click();
    void PushButSave_Click();
    void FlatEditUiSetKey_LostFocus(qint32 index);
    void TVUIList_NodeClick(QTreeWidgetItem *node);

    // Box index, made below the previous box (gap in twips) when it does not exist yet.
    QLineEdit *boxAt(qint32 index, qint32 gap);
    // The value list 105 twips below the box.
    void valueListBelow(const QLineEdit *box);

    QHash<QString, QString> m_tables; // folded ledger caption -> table name
    QString m_table;
    QHash<QString, QString> m_fields; // folded field caption -> column name
    QString m_column;
    std::shared_ptr<UIGrid_Cls> m_form;
    qint16 m_sameCount = 0; // duplicates met while the window lives
    QString m_startForm;
    bool m_loaded = false;
};
