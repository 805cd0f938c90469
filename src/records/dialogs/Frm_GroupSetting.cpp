/*
 * Lets the user pick up to four grouping fields and hands them to the calling window as one
 * comma-separated list. SetGroupView has to run before the dialog is used: it remembers the
 * caller, fills the four lists and selects the current grouping. The apply button joins the
 * choices through GroupFieldList, calls GroupSettingBack by name and closes the dialog only if the
 * caller agrees.
 */
#include "records/dialogs/Frm_GroupSetting.h"

#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

using GridControls::placed;

namespace {
// Serves as both key and caption of the "no field" entry, and GroupFieldList recognises the entry
// by this key.
const QString kGroupNoField = QStringLiteral("[无]");
} // namespace

Frm_GroupSetting::Frm_GroupSetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GroupSetting"));
    setWindowTitle(QStringLiteral("显示分组"));
    setModal(true);
    resize(tw(4800), tw(3000));
    Frame1 = placed(new QGroupBox(QStringLiteral("分组设计"), this), "Frame1", 120, 60, 4560, 2160);
    static const char *const labelNames[] = {"Label1_0", "Label1_1", "Label1_2", "Label1_3"};
    static const char *const listNames[] = {"ImgCom_Input_0", "ImgCom_Input_1", "ImgCom_Input_2", "ImgCom_Input_3"};
    static const QString captions[] = {QStringLiteral("第一分组(主要分组)"), QStringLiteral("第二分组"),
                                       QStringLiteral("第三分组"), QStringLiteral("第四分组")};
    std::array<QLabel *, 4> labels{};
    for (int i = 0; i < 4; ++i) {
        // The rows are 460 twips apart, at 300, 760, 1220 and 1680; the labels sit 30 lower to
        // line up with the text in the boxes.
        const int top = 300 + i * 460;
        labels[size_t(i)] = placed(new QLabel(captions[i], Frame1), labelNames[i], 120, top + 30, 1800, 255);
        ImgCom_Input[size_t(i)] = placed(new QComboBox(Frame1), listNames[i], 1980, top, 2400, 315);
    }
    // The single names point to the same widgets as the array, so either way of access reaches the
    // same control.
    Label1_0 = labels[0], Label1_1 = labels[1], Label1_2 = labels[2], Label1_3 = labels[3];
    ImgCom_Input_0 = ImgCom_Input[0], ImgCom_Input_1 = ImgCom_Input[1], ImgCom_Input_2 = ImgCom_Input[2],
    ImgCom_Input_3 = ImgCom_Input[3];
    QvBut_cancel = placed(new QvButton(this), "QvBut_cancel", 3480, 2340, 1215, 375);
    QvBut_cancel->setCaption(QStringLiteral(" 关 闭"));
    QvBut_Find = placed(new QvButton(this), "QvBut_Find", 2160, 2340, 1215, 375);
    QvBut_Find->setCaption(QStringLiteral(" 应 用"));
    connect(QvBut_Find, &QvButton::clicked, this, &Frm_GroupSetting::QvBut_Find_Click);
    connect(QvBut_cancel, &QvButton::clicked, this, &QDialog::reject);
}

void Frm_GroupSetting::SetGroupView(std::shared_ptr<TTable_Cls> pTable, const QString &pSetStr, QObject *pFaform)
{
    // Held as a QPointer, so it turns null if the calling window is destroyed while the dialog is
    // open.
    m_caller = pFaform;
    for (QComboBox *list : ImgCom_Input) {
        list->clear();
        DialogCombos::addKeyed(*list, kGroupNoField, kGroupNoField);
        if (pTable) {
            for (const std::shared_ptr<TField> &field : pTable->Fields_()) {
                if (field)
                    DialogCombos::addKeyed(*list, field->GetFullName(), field->cViewName_str());
            }
        }
        // Clears the selection, so a row that gets no key below counts as not chosen.
        list->setCurrentIndex(-1);
    }
    if (pSetStr.isEmpty())
        return;
    const QStringList pieces = pSetStr.split(QLatin1Char(','));
    // "T.A,T.B" selects T.A in the first row and T.B in the second and leaves the other two empty.
    // Pieces after the fourth are ignored.
    for (int k = 0; k < pieces.size() && k < 4; ++k)
        DialogCombos::selectKey(*ImgCom_Input[size_t(k)], pieces[k]);
}

QString Frm_GroupSetting::GroupFieldList() const
{
    QStringList keys;
    for (const QComboBox *list : ImgCom_Input) {
        const QString key = DialogCombos::selectedKey(*list);
        // Empty rows leave no gap: T.A, nothing, T.B gives "T.A,T.B", so T.B appears in the second
        // row next time.
        if (!key.isEmpty() && key != kGroupNoField)
            keys << key;
    }
    return keys.join(QLatin1Char(','));
}

void Frm_GroupSetting::QvBut_Find_Click()
{
    // Stays false when the caller is gone, throws or answers false. In each of these cases the
    // dialog remains open with the message, and the choices can be changed.
    bool taken = false;
    try {
        if (m_caller)
            taken = CallByName(m_caller, "GroupSettingBack", {GroupFieldList()}).toBool();
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_GroupSetting:QvBut_Find_Click]"));
    }
    if (taken) {
        accept();
        return;
    }
    DialogText::ShowBalloon(QStringLiteral("分组设置不成功！"), 2);
}
