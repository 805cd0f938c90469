#pragma once

// The find and replace dialog "查找/替换" of a record window: it looks for a word in the grid's
// cells and replaces it in one or all matching cells by calling the record window's FindWord and
// ReplaceWord by name. Each record window keeps its own instance, shown modeless.

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;

class Frm_ReplaceWord : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FatherFrm READ FatherFrm WRITE setFatherFrm)
public:
    explicit Frm_ReplaceWord(QWidget *parent = nullptr);

    // The record window called; the window that made this one ("FatherForm") until one is set.
    QObject *FatherFrm() const;
    void setFatherFrm(QObject *window) { m_fatherFrm = window; }

    // 1 find with replacing possible, 2 find and replace, 3 find only; other modes keep what is
    // shown. The column list becomes the given captions.
    Q_INVOKABLE void SetShowMode(int mode, const QStringList &pIndexsas);

    void QvButFind_Click();
    void QvButReplace_Click();
    void QvButAllReplace_Click();

    QGroupBox *Frame1 = nullptr;
    QLabel *Lab1 = nullptr;
    QComboBox *CombText = nullptr;
    QLabel *Lab2 = nullptr;
    QComboBox *CombValue = nullptr;
    QCheckBox *QvChk_COL = nullptr;
    QComboBox *CombColS = nullptr;
    QWidget *PicTab1 = nullptr;
    QCheckBox *QvChkReplace = nullptr;
    QvButton *QvButFind = nullptr;
    QvButton *QvButReplace = nullptr;
    QvButton *QvButAllReplace = nullptr;
    QvButton *QvButClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyMode(int mode);
    void LayoutWindow();
    // The 1-based column of the chosen column item; 0 without one.
    int ChosenColumn() const;
    void TellWhenNotFound(const QVariant &answer);

    QPointer<QObject> m_fatherFrm;
};
