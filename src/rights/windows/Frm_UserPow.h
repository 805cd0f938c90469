#pragma once

// The function permissions of one account: the base functions ticked in a tree (and, when the
// permission list holds them, in the application sections of a sheet), turned into the account's
// packed function-permission text and handed back to the window that opened it. Reads and writes no
// database.

#include "rights/RightsGuardedDialog.h"
#include <QPointer>
#include <QString>

class QGroupBox;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QvButton;

namespace spread {
class SheetView;
}

class Frm_UserPow : public RightsGuardedDialog
{
    Q_OBJECT

public:
    explicit Frm_UserPow(QWidget *parent = nullptr);
    ~Frm_UserPow() override;

    // Keeps the text to show and the window its result goes to.
    Q_INVOKABLE void SetInitValue(const QString &text, QObject *opener);
    // Hands the kept text to the opener's BackValue, when there is an opener; true.
    Q_INVOKABLE bool BackValue();

    // The first activation after loading ticks the boxes from the kept text; later ones change
    // nothing.
    void Activate();
    // "应 用": the ticks packed into the kept text, handed back; the window stays open.
    void Apply();

    // The tree node of the key ("T1", "P7"); null when there is none.
    QTreeWidgetItem *Node(const QString &key) const;

    // Named controls.
    QTabWidget *SSTabPow = nullptr;
    QTreeWidget *TrVPowBase = nullptr;
    QGroupBox *Fr1 = nullptr;
    QTextEdit *Text1 = nullptr;
    spread::SheetView *fpSprd = nullptr;
    QWidget *Picture1 = nullptr;
    QvButton *QvBut_Apply = nullptr;
    QvButton *QvBut_Close = nullptr;

    // Window state.
    QString PowText;
    QPointer<QObject> Opener;
    bool Marked = false;

    // Only user administrators see the window, however it is opened; anyone else is told why.

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildTree();
    void buildGrid();
    void apply();
};
