/*
 * Builds the title band and converts between a menu's comma-joined number list and the check boxes
 * of a flat tree. AddFunction puts an "S" before each number to form the node key, and ApplyList
 * and TickedList strip that one letter again, so the three must agree on the prefix.
 */
#include "desktop/MenuFunctionTree.h"

#include "core/Twips.h"
#include "core/VbColor.h"
#include "desktop/MenuEditPictures.h"
#include "widgets/KeyedTree.h"
#include "widgets/WindowFonts.h"
#include "widgets/WindowHelpers.h"

#include <QLabel>
#include <QStringList>
#include <QTreeWidget>

namespace {

QLabel *menuFunctionTreeTitle(QWidget *band, const char *name, int top, double pointSize, std::int64_t colour)
{
    auto *title = new QLabel(QStringLiteral("设置查询、统计、台帐存放位置"), band);
    title->setObjectName(QLatin1String(name));
    title->setGeometry(tw(180), tw(top), tw(4875), tw(375));
    title->setFont(designFont(QStringLiteral("MS Sans Serif"), pointSize, true));
    title->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, vb::colorFromVb(colour));
    title->setPalette(palette);
    return title;
}

} // namespace

namespace MenuFunctionTree {

QWidget *AddTitleBand(QWidget *window, int left, double pointSize, QLabel *&light, QLabel *&dark)
{
    auto *band = new QWidget(window);
    band->setObjectName(QStringLiteral("Picture1"));
    band->setGeometry(tw(left), 0, tw(8535), tw(495));
    setBackColor(band, vb::colorFromVb(0x00FF8080));
    // Sibling widgets stack in order of creation, so the dark label made second lies over the
    // light one.
    light = menuFunctionTreeTitle(band, "Label8", 60, pointSize, 0x00E0E0E0);
    dark = menuFunctionTreeTitle(band, "Label7", 70, pointSize, 0x00404040);
    return band;
}

QTreeWidgetItem *AddFunction(KeyedTree &nodes, const QString &number, const QString &name, int kind)
{
    // The kind is tested before the tree is touched, so an unlisted kind leaves no node behind.
    const int picture = MenuEditPictures::numberOfKind(kind);
    if (!picture)
        return nullptr;
    QTreeWidgetItem *node =
        nodes.AddTop(QStringLiteral("S") + number, name, QString(), MenuEditPictures::picture(picture));
    if (node) {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
    }
    return node;
}

void ApplyList(QTreeWidget *tree, const QString &list)
{
    // Splitting an empty string would give one empty item rather than none.
    const QStringList listed = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        // Whole items are compared, so the list "1,12" ticks S1 and S12 but not S2. Listed numbers
        // without a node are passed over.
        node->setCheckState(0, listed.contains(KeyedTree::Key(node).mid(1)) ? Qt::Checked : Qt::Unchecked);
    }
}

QString TickedList(const QTreeWidget *tree)
{
    // The stored order is not kept: with nodes S3 and S12 in that order, applying "12,3,99" reads
    // back as "3,12".
    QStringList numbers;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = tree->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked)
            numbers << KeyedTree::Key(node).mid(1);
    }
    return numbers.join(QLatin1Char(','));
}

} // namespace MenuFunctionTree
