/*
 * Shows a modal list of forms and leaves the picked one in FTUIGrid, or null when the user backs
 * out. FTType and FTCol have to be set before the window is shown, because showEvent fills the
 * tree from them. A click only looks the form up; confirm marks the choice as final, and done,
 * through which accept and reject both pass, drops a choice that was not confirmed.
 */
#include "forms/Frm_Temp.h"

#include "base/Messages.h"
#include "core/Twips.h"
#include "widgets/WindowHelpers.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

Frm_Temp::Frm_Temp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Temp"));
    setWindowTitle(QStringLiteral("表单选择"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    setFixedSize(tw(4320), tw(3720));

    TVShowVar = new QTreeWidget(this);
    TVShowVar->setObjectName(QStringLiteral("TVShowVar"));
    TVShowVar->setHeaderHidden(true);
    TVShowVar->setRootIsDecorated(false);
    TVShowVar->setGeometry(tw(120), tw(120), tw(3975), tw(2655));

    PushButOK = new QPushButton(QStringLiteral("确认"), this);
    PushButOK->setObjectName(QStringLiteral("PushButOK"));
    PushButOK->setGeometry(tw(720), tw(3000), tw(1095), tw(495));
    PushButExit = new QPushButton(QStringLiteral("取消"), this);
    PushButExit->setObjectName(QStringLiteral("PushButExit"));
    PushButExit->setGeometry(tw(2160), tw(3000), tw(1215), tw(495));

    connect(TVShowVar, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { nodeClicked(node); });
    connect(PushButOK, &QPushButton::clicked, this, &Frm_Temp::confirm);
    connect(PushButExit, &QPushButton::clicked, this, &Frm_Temp::cancel);
}

void Frm_Temp::showEvent(QShowEvent *event)
{
    // Reset on each showing, so a confirmation from an earlier use does not count for this one.
    m_chosen = false;
    fillTree();
    centreOnOwner(this);
    QDialog::showEvent(event);
}

void Frm_Temp::fillTree()
{
    // For another type the tree is left as it stands, not emptied.
    if (FTType != 1)
        return;
    TVShowVar->clear();
    if (!FTCol)
        return;
    const QIcon picture = ImgOragenise.value(9);
    for (const auto &form : *FTCol) {
        auto *node = new QTreeWidgetItem(TVShowVar, {form->Name_()});
        // The ID is kept with the node because a click finds the form in FTCol by it, not by the
        // shown name.
        node->setData(0, kKeyRole, form->ID_str());
        node->setIcon(0, picture);
    }
}

void Frm_Temp::nodeClicked(QTreeWidgetItem *node)
{
    try {
        const QString key = node ? node->data(0, kKeyRole).toString() : QString();
        // A node without a key, or a missing collection, clears the choice. If the lookup throws,
        // the assignment does not happen and the previous choice stands.
        FTUIGrid = key.isEmpty() || !FTCol ? nullptr : FTCol->Item(key);
    } catch (const TrappedError &) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("Err on TVShowVar_NodeClick"), 64);
    }
}

void Frm_Temp::confirm()
{
    if (!FTUIGrid) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("你还没有选择相应的表单，请选择表单！"), 64);
        return;
    }
    // Must be set before accept(), which runs done() and would otherwise clear the form just
    // chosen.
    m_chosen = true;
    accept();
}

void Frm_Temp::cancel()
{
    // Any answer but 6 keeps the window open with the choice untouched. Escape and the title bar's
    // close button go to reject() directly, without this question.
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("取消操作将不显示任何表单文件，是否取消？"), 4) != 6)
        return;
    FTUIGrid = nullptr;
    reject();
}

void Frm_Temp::done(int result)
{
    // Every way of closing without a confirmed choice is a cancel.
    if (!m_chosen)
        FTUIGrid = nullptr;
    QDialog::done(result);
}
