/*
 * Walks through the widgets below a window and joins the state of each input control into one
 * text, to be compared with a text taken earlier. Each control adds its object name, "=" and its
 * state; widgets that hold no input add nothing. The texts are meant for comparison only and are
 * not parsed back.
 */
#include "widgets/InputFingerprint.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

namespace {

void addTreeItem(QString &out, const QTreeWidgetItem *item)
{
    // A ticked item "Pens" without user data and with one unticked child "Red" gives
    // "<Pens||2<Red||0>>". The closing bracket comes after the children, so moving a child out to
    // its parent's level changes the text.
    out += QLatin1Char('<') + item->text(0) + QLatin1Char('|') + item->data(0, Qt::UserRole).toString()
           + QLatin1Char('|') + QString::number(int(item->checkState(0)));
    for (int i = 0; i < item->childCount(); ++i)
        addTreeItem(out, item->child(i));
    out += QLatin1Char('>');
}

void addControl(QString &out, const QWidget *w)
{
    const QString name = w->objectName();
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        // What is chosen, not where it stands: a list filled again keeps its choice.
        out += name + QLatin1Char('=') + combo->currentData().toString() + QLatin1Char(':') + combo->currentText();
    } else if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
        // A list's or a number box's own line is told through its owner.
        if (qobject_cast<const QComboBox *>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox *>(w->parentWidget()))
            return;
        out += name + QLatin1Char('=') + line->text();
    } else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
        out += name + QLatin1Char('=') + spin->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        // A plain push button holds no state, so it adds no entry.
        if (!button->isCheckable())
            return;
        out += name + QLatin1Char('=') + QString::number(button->isChecked());
    } else if (const auto *text = qobject_cast<const QTextEdit *>(w)) {
        out += name + QLatin1Char('=') + text->toPlainText();
    } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
        out += name + QLatin1Char('=') + plain->toPlainText();
    } else if (const auto *tree = qobject_cast<const QTreeWidget *>(w)) {
        out += name + QLatin1Char('=');
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            addTreeItem(out, tree->topLevelItem(i));
    } else if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        out += name + QLatin1Char('=');
        for (int i = 0; i < list->count(); ++i)
            out += QLatin1Char('<') + list->item(i)->text() + QLatin1Char('|')
                   + QString::number(int(list->item(i)->checkState())) + QLatin1Char('>');
    } else {
        // The skinned check and option boxes keep their state in Value.
        const QMetaObject *meta = w->metaObject();
        // Property names are case-sensitive: the "value" of a Qt scroll bar does not match, so
        // scrolling leaves the text as it is.
        const int value = meta->indexOfProperty("Value");
        if (value < 0)
            return;
        const QVariant held = meta->property(value).read(w);
        out += name + QLatin1Char('=') + (held.canConvert<QString>() ? held.toString() : QString::number(held.toInt()));
    }
    // Ends the entry, keeping one control's text apart from the next one's name.
    out += QChar(0x1f);
}

} // namespace

QString InputFingerprint(const QWidget *root)
{
    QString out;
    if (!root)
        return out;
    // Takes in nested and hidden controls, but not root itself. The entries follow the order of
    // the child objects, so only texts of the same window with the same controls can be compared.
    for (const QWidget *w : root->findChildren<QWidget *>())
        addControl(out, w);
    return out;
}
