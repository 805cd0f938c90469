#pragma once

// "设定新加记录的值": for each field of a child table, where a newly added child record takes its
// value from: a parent field, a typed text ("输入....." + text), a system value ("系统....." +
// placeholder) or nowhere. The result is a text of target=source pairs joined by ";", stored in
// the settings table under the settings object's key, or handed back through gSysParmValue when
// the opener asked for it (BackStrToSysparm). One window at a time (instance()); closing it
// forgets the tables, the settings and the return mode.

#include <QDialog>
#include <QPixmap>

#include <memory>

class DefuleValue_Cls;
class QComboBox;
class QFrame;
class QLineEdit;
class QvButton;
class TField;
class TTable_Cls;

namespace spread {
class SheetView;
}

class Frm_RalaValue : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_RalaValue(QWidget *parent = nullptr);
    ~Frm_RalaValue() override;

    // The one window of the program: made when there is none.
    static Frm_RalaValue *instance(QWidget *parent = nullptr);

    // The next OK hands the setting back instead of storing it.
    Q_INVOKABLE void BackStrToSysparm();
    // Sets the window up for the settings object (std::shared_ptr<DefuleValue_Cls>), the parent and
    // the child table (std::shared_ptr<TTable_Cls>): one row per child field, preset from the
    // settings' pairs. Targets carry pFieldFatherPart + "." when it is not empty; with pFullName
    // parent fields are written as "<parent's index key>.<column>".
    Q_INVOKABLE void InsertObject(const QVariant &pdefule, const QVariant &pMainTanle, const QVariant &pSubTable,
                                  const QString &pFieldFatherPart, bool pFullName);
    // The same without a settings object: the settings key becomes PKEy + the two table names.
    Q_INVOKABLE void InsertValue(const QString &PKEy, const QVariant &pMainTanle, const QVariant &pSubTable);
    // Appends the row of one child field.
    void AddField(const TField &pField, const QString &pFieldFatherKey);
    // The setting text of the rows: "target=source" joined by ";".
    Q_INVOKABLE QString GetSetting(const QString &pFatherPart) const;

    // Handlers, public so that the window's owner and tests can drive them.
    void fpSpr_View_Change(int col, int row);
    void QvButInputOK_Click();
    void Txt_Defule_Click(int index);
    void QvBut_Ok_Click();

    QString SettingsKey() const { return m_settingsKey; }
    bool ReturnMode() const { return m_returnMode; }

    spread::SheetView *fpSpr_View = nullptr;
    QFrame *PicInput = nullptr;
    QLineEdit *Txt_Input = nullptr;
    QvButton *QvButInputOK = nullptr;
    QFrame *Picdef = nullptr;
    QComboBox *Txt_Defule = nullptr;
    QvButton *QvBut_Ok = nullptr;
    QvButton *QvBut_Colse = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpSheet();
    void presetRow(int row, const QString &target);
    void hidePanels();

    std::shared_ptr<TTable_Cls> m_parent;
    std::shared_ptr<TTable_Cls> m_child;
    std::shared_ptr<DefuleValue_Cls> m_settings;
    QString m_settingsKey;
    QString m_keyPart;
    qint32 m_rowCount = 0;
    int m_panelRow = 0;
    bool m_fullName = false;
    bool m_returnMode = false;
    bool m_placeholdersFilled = false;
    QPixmap m_fieldPicture;
    QPixmap m_arrowPicture;
};
