#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;
class QvCheck;

// The designer's dialog that deletes one user ledger for good (its table, catalogue rows, the
// views, queries, statistics and reports built on it, and its relations) or deletes all of its
// records. It stays open after OK; a deleted ledger stays in the list with the deleted picture.
class Frm_Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Frm_Dialog(QWidget *parent = nullptr);

    // The list's item pictures.
    enum Picture { PicLedger = 1, PicDeleted = 2, PicCleared = 3 };

    QGroupBox *Fr1;
    QLabel *Lab_Info1;
    QComboBox *Cob_Tables; // item text the caption, Qt::UserRole the table name
    QGroupBox *Fr2;
    QvCheck *QvChe_DelTble;
    QvCheck *QvChe_ClearTable;
    QvButton *QvBut_Ok;
    QvButton *QvBut_Colse;
    // Pictures 1 to 3 of the list's items, at index 0 to 2.
    const QList<QIcon> ImageList1;

    // The picture number an item shows (0 when none of the three).
    int itemPicture(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillLedgers();
    void showHint(const QString &text);
    void QvBut_Ok_Click();
    bool deleteLedger(const QString &table, const QString &caption);
    void setItemPicture(int index, Picture picture);

    QStringList m_texts;
};
