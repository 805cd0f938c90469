/*
 * Builds a strip of operator buttons for composing formulas and splices formula text into a plain
 * text box. BuildOperatorPalette walks the tree from OperatorTree, fixes the text each button
 * inserts while making it, and hands that text to the caller's callback on a press. The palette
 * never touches a text box itself, so the callback decides where the text goes. InsertAtCaret does
 * the insertion for a box and leaves the string work to InsertedAt, which needs no widget.
 */
#include "records/FormulaPalette.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "widgets/SysButtons.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace FormulaPalette {

namespace {

constexpr int kPaletteGapTwips = 10;
constexpr int kPaletteTailTwips = 30;

struct PaletteOperator
{
    const char *key;
    const char *caption;
};

// The order of the buttons in the strip.
const PaletteOperator kPaletteOperators[] = {
    {"add", "+"},   {"decrease", "-"}, {"multiply", "ⅹ"}, {"except", "÷"}, {"and", "和"},
    {"blank", "   "}, {"Year", "年"},   {"Month", "月"},    {"Day", "日"},
};

} // namespace

std::shared_ptr<SysButtons> OperatorTree()
{
    auto tree = std::make_shared<SysButtons>();
    const SysButtons::Ptr root =
        tree->Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0);
    for (const PaletteOperator &item : kPaletteOperators)
        root->SysButtons_().Add(QString::fromUtf8(item.key), QString::fromUtf8(item.caption), SysButton::FunctionItem,
                                QString(), 0, 0);
    return tree;
}

// The key is matched without regard to case and picks the rule; only the caption can reach the
// formula. So "multiply" gives " ⅹ ", "Year" gives a bare "年", and the three blanks of "blank"
// become five.
QString InsertedText(const QString &key, const QString &caption)
{
    if (key.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" & ");
    if (key.compare(QLatin1String("Year"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Month"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("Day"), Qt::CaseInsensitive) == 0)
        return caption;
    return QLatin1Char(' ') + caption + QLatin1Char(' ');
}

QList<QvButton *> BuildOperatorPalette(QWidget *strip, const QvButton *model,
                                       const std::function<void(const QString &)> &insert)
{
    QList<QvButton *> buttons;
    if (!strip || !model)
        return buttons;
    int left = tw(kPaletteGapTwips);
    const std::shared_ptr<SysButtons> tree = OperatorTree();
    for (const SysButtons::Ptr &root : *tree) {
        if (root->bType != SysButton::MainMenu || !root->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : root->SysButtons_()) {
            auto *button = new QvButton(strip);
            button->setObjectName(model->objectName() + QLatin1Char('_') + QString::number(buttons.size() + 1));
            button->resize(model->size());
            button->setCaption(child->bCaption);
            button->setToolTip(child->bCaption);
            button->move(left, model->y());
            left = button->x() + button->width() + tw(kPaletteGapTwips);
            const QString text = InsertedText(child->bName, child->bCaption);
            // The lambda keeps its own copies of insert and text, because both are out of scope by
            // the time of a press. With strip as context, the connection ends when the strip is
            // destroyed.
            QObject::connect(button, &QvButton::Click, strip, [insert, text] {
                if (insert)
                    insert(text);
            });
            button->show();
            buttons << button;
        }
    }
    if (!buttons.isEmpty()) {
        const QvButton *last = buttons.last();
        strip->resize(last->x() + last->width() + tw(kPaletteTailTwips), strip->height());
    }
    return buttons;
}

QString InsertedAt(const QString &boxText, const QString &text, qint32 pos)
{
    // Position 0 means the end, not the front: with "abcd" and "X", pos 2 gives "abXcd", while 0,
    // 4 and 9 all give "abcdX".
    if (pos <= 0 || pos >= boxText.size())
        return boxText + text;
    return boxText.left(pos) + text + boxText.mid(pos);
}

void InsertAtCaret(QPlainTextEdit *box, const QString &text, qint32 pos)
{
    if (!box)
        return;
    QTextCursor cursor = box->textCursor();
    const int caret = cursor.position();
    // The caret is read before the text is replaced, since setPlainText resets it along with the
    // undo history. A caret at 0 passes 0 on, so the text lands at the end.
    const qint32 at = pos > 0 ? pos : caret;
    box->setPlainText(InsertedAt(box->toPlainText(), text, at));
    // Replacing the text puts the caret at the start; it stays there, as it always has.
    cursor = box->textCursor();
    cursor.setPosition(0);
    box->setTextCursor(cursor);
}

} // namespace FormulaPalette
