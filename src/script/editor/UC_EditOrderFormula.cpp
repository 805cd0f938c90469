#include "script/editor/UC_EditOrder.h"

// The formula box and the value input box: a value label's text when no ready value is picked.

#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "script/RunVar_cls.h"
#include "script/RunVars_Cls.h"
#include "script/editor/EditorLayout.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>

namespace {

using editor_layout::place;

const char *const kTagProperty = "Tag";
const QString kFormulaEntry = QStringLiteral("VAut_");
const QString kValueEntry = QStringLiteral("VInput_");
// The key code of Enter, as the input box's key handler receives it.
constexpr int kEnterKey = 13;

// The characters that bound an element's text in a formula.
const QString kSeparators = QStringLiteral(" +-ⅹ÷&");

// The operator buttons: their command tree's entries, in button order.
struct OperatorEntry
{
    const char *key;
    const char *caption;
};
constexpr OperatorEntry kOperators[] = {
    {"add", "+"},   {"decrease", "-"}, {"multiply", "ⅹ"}, {"except", "÷"}, {"and", "和"},
    {"blank", "   "}, {"Year", "年"},  {"Month", "月"},     {"Day", "日"},
};

// The element of the list: what the script stores and what the user reads.
struct Element
{
    QString key;
    QString text;
};

// Whether the place counts as a separator: before the start and past the end do.
bool separatorAt(const QString &text, qsizetype at)
{
    return at < 0 || at >= text.size() || kSeparators.contains(text.at(at));
}

// The formula with the element texts it holds turned into their keys. An occurrence (letters
// compared without case) counts only when separators, or the ends of the formula, bound it on both
// sides; at one place the first element of the list that fits wins. Replaced text is not searched
// again, so a key never has a text replaced inside it.
QString withElementKeys(const QString &formula, const QList<Element> &elements)
{
    QString result;
    qsizetype at = 0;
    while (at < formula.size()) {
        const Element *found = nullptr;
        if (separatorAt(formula, at - 1)) {
            for (const Element &element : elements) {
                const qsizetype n = element.text.size();
                if (n > 0 && at + n <= formula.size() && separatorAt(formula, at + n)
                    && QStringView(formula).mid(at, n).compare(element.text, Qt::CaseInsensitive) == 0) {
                    found = &element;
                    break;
                }
            }
        }
        if (found) {
            result += found->key;
            at += found->text.size();
        } else {
            result += formula.at(at);
            ++at;
        }
    }
    return result;
}

// Whether the text holds one of the marks the script text is cut at; such a text would not read
// back as it was written.
bool holdsScriptMark(const QString &text)
{
    for (const char *mark : {"-R-", "#K", "\\view:"}) {
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Writes a confirmed entry into the editor's current label: the caption as the user reads it, and
// the entry's Tag followed by the stored text. With no current label left the box only closes;
// a text holding a script mark is refused and the box stays open.
void confirmEntry(UC_EditOrder &editor, QWidget *box, const QWidget *entry, const QString &caption,
                  const QString &stored)
{
    EditLabel *lab = editor.CurrLab;
    if (!lab) {
        box->hide();
        return;
    }
    if (holdsScriptMark(caption) || holdsScriptMark(stored)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("输入内容不能包含 -R-、#K 或 \\view:"));
        return;
    }
    lab->setCaption(caption);
    box->hide();
    lab->Tag = entry->property(kTagProperty).toString() + stored;
    if (editor.CurrRow)
        editor.ArrangeRowLabs(*editor.CurrRow);
}

// Shows the box over the label (its Left, its Top less 80 twips, the box keeping its size) and
// gives the entry the focus and the label's token followed by the entry kind as its Tag.
void openOver(const EditLabel &lab, QWidget *box, QWidget *entry, const QString &kind)
{
    const QRectF at = UC_EditOrder::twipsRect(box);
    place(box, lab.Left(), lab.Top() - 80, at.width(), at.height());
    box->show();
    box->raise();
    entry->setFocus();
    entry->setProperty(kTagProperty, UC_EditOrder::TokenOf(lab.Tag) + kind);
}

// Hands the input text's key releases and the clicks on the editing surface to the editor.
class InputBoxEvents : public QObject
{
public:
    explicit InputBoxEvents(UC_EditOrder *editor) : QObject(editor), m_editor(editor) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_editor->Txt_Input
            && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            const int key = keyEvent->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (event->type() == QEvent::KeyPress) {
                // Enter belongs to the box: it goes no further, to the host window's buttons.
                if (enter && !keyEvent->isAutoRepeat())
                    m_enterDown = true;
                return enter;
            }
            // A held key's repeats are not releases of it; an Enter released here after being pressed
            // elsewhere (on a message box shown meanwhile) confirms nothing.
            if (keyEvent->isAutoRepeat() || (enter && !m_enterDown))
                return false;
            m_enterDown = false;
            m_editor->Txt_Input_KeyUp(enter ? kEnterKey : key);
        } else if (watched == m_editor->PicEdit && event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A release that a label or the input box passed on is not a click on the surface.
            QWidget *hit = m_editor->PicEdit->childAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && (!hit || dynamic_cast<EditRowLine *>(hit)))
                m_editor->PicEdit_Click();
        }
        return false;
    }

private:
    UC_EditOrder *m_editor;
    bool m_enterDown = false;
};

QLabel *boxLabel(QWidget *box, const char *name, const QString &text, double left, double top, double width)
{
    auto *label = new QLabel(text, box);
    label->setObjectName(QLatin1String(name));
    place(label, left, top, width, 255);
    return label;
}

} // namespace

void UC_EditOrder::connectInputBoxes()
{
    place(FrA, 600, 1380, 6615, 2535);
    setBackColor(FrA, Qt::white);
    FrA->setFrameShape(QFrame::Box);
    boxLabel(FrA, "FrA_Caption", QStringLiteral("计算公式"), 120, 0, 1200);
    boxLabel(FrA, "Lab_Fields", QStringLiteral("计算元素:"), 120, 210, 1000);
    boxLabel(FrA, "Lab_Operators", QStringLiteral("运算符号："), 120, 2130, 950);

    connect(ImgComb_Fields, &QComboBox::activated, this, [this] { ImgComb_Fields_Click(); });
    connect(QvButAtuOK, &QvButton::Click, this, [this] { QvButAtuOK_Click(); });
    connect(QvButInputOK, &QvButton::Click, this, [this] { QvButInputOK_Click(); });
    auto *events = new InputBoxEvents(this);
    Txt_Input->installEventFilter(events);
    PicEdit->installEventFilter(events);
}

void UC_EditOrder::FillElements()
{
    ImgComb_Fields->clear();
    QSet<QString> keys;
    auto add = [this, &keys](const QString &key, const QString &text, int image) {
        // The list keeps each key once; a second one is the caller's error.
        if (keys.contains(key))
            throw TrappedError::runtime(35602, QStringLiteral("Key is not unique in collection"));
        keys.insert(key);
        ImgComb_Fields->addItem(ChoiceImage(image), text);
        const int item = ImgComb_Fields->count() - 1;
        ImgComb_Fields->setItemData(item, key, NodeKeyRole);
        ImgComb_Fields->setItemData(item, image, NodeImageRole);
    };
    const std::shared_ptr<RunVars_Cls> vars = RunVar ? RunVar->RunVars() : nullptr;
    if (vars) {
        const qint32 line = Rows && CurrRow ? qint32(Rows->indexOf(CurrRow)) + 1 : 0;
        for (const auto &var : *vars) {
            if (!var || var->vType == RunVarType::DataSet)
                continue;
            if (var->vType != RunVarType::SystemGroup) {
                add(var->Vkey, var->VName, 3);
                continue;
            }
            for (const auto &child : *var->RunVars()) {
                if (child)
                    add(child->Vkey, child->VName, 3);
            }
            if (const std::shared_ptr<TTable_Cls> table = CatalogueTable(LoopTable(line))) {
                for (const auto &field : table->Fields_())
                    add(QStringLiteral("TmpField_") + field->Name_Str(), field->cViewName_str(), 10);
            }
        }
    }
    // Filling selects nothing: a click picks the element.
    ImgComb_Fields->setCurrentIndex(-1);
}

void UC_EditOrder::BuildOperatorButtons()
{
    SysButtons tree;
    SysButtons &options =
        tree.Add(QStringLiteral("DBOption"), QStringLiteral("记录操作"), SysButton::MainMenu, QString(), 0, 0)
            ->SysButtons_();
    for (const OperatorEntry &entry : kOperators)
        options.Add(QString::fromUtf8(entry.key), QString::fromUtf8(entry.caption), SysButton::FunctionItem,
                    QString(), 0, 0);

    QvButton *model = QvBut_Aut.first();
    const QRectF size = twipsRect(model);
    for (const SysButtons::Ptr &entry : options) {
        auto *button = new QvButton(PicButtom);
        button->setObjectName(model->objectName());
        button->setProperty("Index", qint32(QvBut_Aut.size()));
        button->setFont(model->font());
        place(button, size.left(), size.top(), size.width(), size.height());
        button->setCaption(entry->bCaption);
        button->setToolTip(entry->bCaption);
        button->show();
        connect(button, &QvButton::Click, this, [this, button] { QvBut_Aut_Click(button); });
        QvBut_Aut << button;
    }

    double x = 10;
    for (qsizetype i = 1; i < QvBut_Aut.size(); ++i) {
        const QRectF at = twipsRect(QvBut_Aut.at(i));
        place(QvBut_Aut.at(i), x, at.top(), at.width(), at.height());
        x = x + at.width() + 10;
    }
    const QRectF strip = twipsRect(PicButtom);
    place(PicButtom, strip.left(), strip.top(), x + 20, strip.height());
}

void UC_EditOrder::InsertAtCaret(const QString &text, qint32 position)
{
    const QString formula = Txt_account->toPlainText();
    const qsizetype at = std::min<qsizetype>(position > 0 ? position : Txt_account->textCursor().position(),
                                             formula.size());
    const QString result = at == 0 ? formula + text : formula.left(at) + text + formula.mid(at);
    Txt_account->setPlainText(result);
    // The caret follows what was inserted, so the next insertion comes after it.
    QTextCursor caret = Txt_account->textCursor();
    caret.setPosition(int(at == 0 ? result.size() : at + text.size()));
    Txt_account->setTextCursor(caret);
}

void UC_EditOrder::OpenFormulaBox()
{
    if (!CurrLab)
        return;
    if (QvBut_Aut.size() < 2)
        BuildOperatorButtons();
    FillElements();
    Txt_account->setPlainText(CurrLab->text());
    openOver(*CurrLab, FrA, Txt_account, kFormulaEntry);
}

void UC_EditOrder::OpenValueInput()
{
    if (!CurrLab)
        return;
    Txt_Input->setText(CurrLab->text());
    openOver(*CurrLab, PicInput, Txt_Input, kValueEntry);
}

void UC_EditOrder::ImgComb_Fields_Click()
{
    const int item = ImgComb_Fields->currentIndex();
    if (item < 0)
        return;
    InsertAtCaret(ImgComb_Fields->itemText(item), 0);
}

void UC_EditOrder::QvBut_Aut_Click(QvButton *button)
{
    const QString caption = button->Caption();
    const QString trimmed = caption.trimmed();
    if (trimmed == QStringLiteral("和"))
        InsertAtCaret(QStringLiteral(" & "), 0);
    else if (trimmed == QStringLiteral("年") || trimmed == QStringLiteral("月") || trimmed == QStringLiteral("日"))
        InsertAtCaret(caption, 0);
    else
        InsertAtCaret(QLatin1Char(' ') + caption + QLatin1Char(' '), 0);
}

void UC_EditOrder::QvButAtuOK_Click()
{
    QList<Element> elements;
    for (int i = 0; i < ImgComb_Fields->count(); ++i)
        elements << Element{ImgComb_Fields->itemData(i, NodeKeyRole).toString(), ImgComb_Fields->itemText(i)};
    const QString typed = vb::Trim(Txt_account->toPlainText());
    confirmEntry(*this, FrA, Txt_account, typed, withElementKeys(typed, elements));
}

void UC_EditOrder::QvButInputOK_Click()
{
    const QString typed = vb::Trim(Txt_Input->text());
    confirmEntry(*this, PicInput, Txt_Input, typed, typed);
}

void UC_EditOrder::Txt_Input_KeyUp(int keyCode)
{
    if (keyCode == kEnterKey)
        QvButInputOK_Click();
}

void UC_EditOrder::PicEdit_Click()
{
    FrA->hide();
    PicInput->hide();
}
