#pragma once

// The advanced right settings dialog: the data right one holder (a user's own or refused right, or a
// role's right) has on one function: the fields it hides (or refuses) and its row condition. The
// item rights page opens it modally on the holder object it owns; "应用" writes the right shown.

#include "rights/RightsGuardedDialog.h"

#include <memory>

class CUser_cls;
class CheckBoxArray;
class QComboBox;
class QLabel;
class QScrollArea;
class QvButton;
class QvToolTip;
class RightVar_Cls;
class Role_Cls;

class Frm_ARightHeightSet : public RightsGuardedDialog
{
    Q_OBJECT
    Q_PROPERTY(qint32 URType MEMBER URType)
    Q_PROPERTY(QString tTableKey MEMBER tTableKey)

public:
    static constexpr qint32 HolderUser = 4;
    static constexpr qint32 HolderRole = 5;

    explicit Frm_ARightHeightSet(QWidget *parent = nullptr);
    ~Frm_ARightHeightSet() override;

    // Set by the opener before the window is shown.
    qint32 URType = 0;
    std::shared_ptr<CUser_cls> UserRHS;
    std::shared_ptr<Role_Cls> RoleRHS;
    QString tTableKey;

    // Each showing starts afresh from the holder's stored right. The super user's window alone,
    // however it is opened; anyone else is told why.

    // The condition builder hands back a confirmed condition here.
    Q_INVOKABLE void BackWhereValue(const QString &condition);

    void LoadHolderRight();
    // Asks whether to apply a change not yet applied: true when it was applied (the window closed).
    bool AskSaveChanges();
    void ShowConditionTip();
    void SetCondition();
    void Apply();

    // Window state.
    QString WorkFieldList;
    QString WorkCondition;
    bool RightChanged = false;

    // Named controls.
    QLabel *LabURName = nullptr;
    QLabel *LabTableName = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *ComboRefuseSelf = nullptr;
    QvButton *QvButCondisitonSet = nullptr;
    QvButton *QvButSave = nullptr;
    QScrollArea *PicFields = nullptr;
    CheckBoxArray *CheRight = nullptr;
    QvToolTip *TipSql = nullptr;

protected:
    // Each coming up starts from the holder's stored rights.
    void aboutToShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Kind { None, Own, Refuse, Role };

    void kindChosen(int index);
    void boxClicked(qint32 index);
    // The right of the kind, added empty to the holder when missing; null without a holder.
    std::shared_ptr<RightVar_Cls> rightOf(Kind kind);
    void showFields(Kind kind);
    // Writes the right of the kind; true when the write reported success.
    bool writeRight(Kind kind);
    QString mainTable() const;
    static qint32 ruleOf(Kind kind);

    Kind m_shown = Kind::None;
    bool m_loadedForShow = false;
};
