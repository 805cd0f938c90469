#pragma once

// The item properties dialog: the general page, the data items page and, for the super user, the
// item rights page of one function, on the tabs of one modeless dialog.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

class Frm_ADataItem;
class Frm_AGeneral;
class Frm_ARightWinXP;
class QTabWidget;
class QvButton;

class Frm_AttributeC : public QDialog, public UnsavedWork
{
    Q_OBJECT
    Q_PROPERTY(QString RightKeyAT READ RightKeyAT WRITE setRightKeyAT)
    Q_PROPERTY(qint32 ItemIndexAC READ ItemIndexAC WRITE setItemIndexAC)

public:
    explicit Frm_AttributeC(QWidget *parent = nullptr);
    ~Frm_AttributeC() override;

    // The function key as the main window passes it (other items before it, separated by ",").
    QString RightKeyAT() const { return m_rightKey; }
    void setRightKeyAT(const QString &key);
    // The tab to bring to the front: 0 or 2 general, 1 data items, 3 rights (super user only).
    qint32 ItemIndexAC() const { return m_itemIndex; }
    void setItemIndexAC(qint32 index);

    // Loads when shown from the closed state, and again when shown for another item or tab.
    void setVisible(bool visible) override;

    Frm_AGeneral *GeneralPage() const;
    Frm_ADataItem *DataItemPage() const;
    Frm_ARightWinXP *RightsPage() const;

    // The data items page holds a reading setting or an index field that its "应用" has not stored:
    // Escape, the title bar's close and "退  出" ask first; 是 runs that "应用".
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }
    void done(int result) override;

    // Named controls.
    QTabWidget *TControls = nullptr;
    QList<QIcon> imlTabControl;
    QvButton *QvButton1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadDialog();
    void InitControlItems();
    void releasePages();
    QString dataItemInputs() const;
    void markClean();

    QString m_rightKey;
    qint32 m_itemIndex = 0;
    bool m_changed = false;
    QPointer<Frm_AGeneral> m_general;
    QPointer<Frm_ADataItem> m_dataItem;
    QPointer<Frm_ARightWinXP> m_rights;
    QString m_cleanDataItem; // the data items page as loaded or last stored
};
