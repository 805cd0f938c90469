/*
 * Collects a search word, an optional replacement and an optional column, and passes them to the
 * record window by calling its FindWord and ReplaceWord by name. ApplyMode decides which controls
 * are shown and enabled, and LayoutWindow then stacks the visible ones and fits the window height.
 * SetShowMode supplies the mode and the column captions, whose order gives the column numbers sent
 * with a call. The searching itself is done by the window that FatherFrm returns.
 */
#include "records/dialogs/Frm_ReplaceWord.h"

#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using GridControls::placed;

Frm_ReplaceWord::Frm_ReplaceWord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ReplaceWord"));
    setWindowTitle(QStringLiteral("查找/替换"));
    resize(tw(6180), tw(2600));
    Frame1 = placed(new QGroupBox(this), "Frame1", 60, 0, 6060, 1600);
    Lab1 = placed(new QLabel(QStringLiteral("查找内容:"), Frame1), "Lab1", 100, 230, 900, 255);
    CombText = placed(new QComboBox(Frame1), "CombText", 1000, 200, 4900, 315);
    CombText->setEditable(true);
    CombText->setInsertPolicy(QComboBox::NoInsert);
    // The find words keep their case: typing "ABC" must not complete to an entry "abc".
    if (CombText->completer())
        CombText->completer()->setCaseSensitivity(Qt::CaseSensitive);
    Lab2 = placed(new QLabel(QStringLiteral("替换为:"), Frame1), "Lab2", 100, 730, 900, 255);
    CombValue = placed(new QComboBox(Frame1), "CombValue", 1000, 700, 4900, 315);
    CombValue->setEditable(true);
    CombValue->setInsertPolicy(QComboBox::NoInsert);
    QvChk_COL = placed(new QCheckBox(QStringLiteral("指定列"), Frame1), "QvChk_COL", 100, 1130, 900, 255);
    CombColS = placed(new QComboBox(Frame1), "CombColS", 1000, 1100, 4900, 315);
    CombColS->setEditable(true);
    CombColS->setInsertPolicy(QComboBox::NoInsert);

    PicTab1 = placed(new QWidget(this), "PicTab1", 60, 1620, 6060, 500);
    QvChkReplace = placed(new QCheckBox(QStringLiteral("使用替换"), PicTab1), "QvChkReplace", 100, 120, 1100, 255);
    QvButFind = placed(new QvButton(PicTab1), "QvButFind", 1260, 60, 1140, 375);
    QvButFind->setCaption(QStringLiteral("查找(&F)"));
    QvButReplace = placed(new QvButton(PicTab1), "QvButReplace", 2460, 60, 1140, 375);
    QvButReplace->setCaption(QStringLiteral("替换(&R)"));
    QvButAllReplace = placed(new QvButton(PicTab1), "QvButAllReplace", 3660, 60, 1140, 375);
    QvButAllReplace->setCaption(QStringLiteral("替换全部"));
    QvButClose = placed(new QvButton(PicTab1), "QvButClose", 4860, 60, 1140, 375);
    QvButClose->setCaption(QStringLiteral("关闭"));

    connect(QvButFind, &QvButton::clicked, this, &Frm_ReplaceWord::QvButFind_Click);
    connect(QvButReplace, &QvButton::clicked, this, &Frm_ReplaceWord::QvButReplace_Click);
    connect(QvButAllReplace, &QvButton::clicked, this, &Frm_ReplaceWord::QvButAllReplace_Click);
    connect(QvButClose, &QvButton::clicked, this, &QWidget::close);
    // Checked shows the replacement line; unchecked hides it.
    connect(QvChkReplace, &QCheckBox::toggled, this, [this](bool checked) { ApplyMode(checked ? 2 : 1); });
    // The column list can be used only while its box is checked; it starts disabled below to match
    // the unchecked box.
    connect(QvChk_COL, &QCheckBox::toggled, CombColS, &QWidget::setEnabled);
    // The combo box and its editor are separate objects, so both are watched for the Enter key.
    CombText->installEventFilter(this);
    if (CombText->lineEdit())
        CombText->lineEdit()->installEventFilter(this);

    // Form_Load
    CombText->setEditText(QString());
    CombValue->setEditText(QString());
    CombColS->setEditText(QString());
    CombColS->setEnabled(false);
    FindWordHistory::LoadInto(*CombText);
    // Starts in find mode with the replacement line hidden. This also does the first layout, so
    // the controls must all exist by now.
    ApplyMode(1);
}

// A window set explicitly comes first. If none was set, or it has since been destroyed, the
// dynamic property decides; the result is null when that is missing too.
QObject *Frm_ReplaceWord::FatherFrm() const
{
    if (m_fatherFrm)
        return m_fatherFrm;
    return property("FatherForm").value<QObject *>();
}

bool Frm_ReplaceWord::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the search box works like the find button. It acts on the release of the
            // key, and returning true ends the handling of that event.
            QvButFind_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The captions must be in grid order starting with column 1, because ChosenColumn derives the
// column number from the position in this list. An unknown mode still replaces the list.
void Frm_ReplaceWord::SetShowMode(int mode, const QStringList &pIndexsas)
{
    ApplyMode(mode);
    CombColS->clear();
    CombColS->addItems(pIndexsas);
    // Adding items to an empty combo box selects the first one; this takes that back, so no column
    // is preset.
    CombColS->setCurrentIndex(-1);
    CombColS->setEditText(QString());
    LayoutWindow();
}

void Frm_ReplaceWord::ApplyMode(int mode)
{
    // An unknown mode changes nothing, so the controls keep their last valid state.
    if (mode < 1 || mode > 3)
        return;
    Lab1->show();
    CombText->show();
    QvChk_COL->show();
    CombColS->show();
    QvButFind->show();
    QvButClose->show();
    QvChkReplace->setVisible(mode != 3);
    Lab2->setVisible(mode == 2);
    CombValue->setVisible(mode == 2);
    QvButReplace->setEnabled(mode == 2);
    QvButAllReplace->setEnabled(mode == 2);
    {
        // The box follows the mode without asking for it again.
        QSignalBlocker quiet(QvChkReplace);
        // Going from mode 2 to mode 3 unchecks the box. Unblocked, its signal would call
        // ApplyMode(1), which would show the box that mode 3 has just hidden.
        QvChkReplace->setChecked(mode == 2);
    }
    LayoutWindow();
}

// Places the lines from top to bottom, with top as the running position in the frame. With boxes
// 315 twips high the column line starts at 695, or at 1190 when the replacement line is shown, and
// the frame becomes 1190 or 1685 high.
void Frm_ReplaceWord::LayoutWindow()
{
    Lab1->move(tw(100), tw(230));
    CombText->move(Lab1->width() + tw(100), tw(200));
    int top = CombText->height() + tw(380);
    // This asks isHidden because isVisible is false for a child of a window not yet shown, and the
    // first layout happens in the constructor.
    if (!CombValue->isHidden()) {
        Lab2->move(Lab1->x(), top + tw(30));
        CombValue->move(Lab2->width() + tw(100), top);
        top += CombValue->height() + tw(180);
    }
    QvChk_COL->move(QvChk_COL->x(), top + tw(30));
    CombColS->move(CombColS->x(), top);
    Frame1->resize(Frame1->width(), CombColS->height() + top + tw(180));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge below
    // it.
    PicTab1->move(PicTab1->x(), Frame1->geometry().bottom() + 1 + tw(20));
    resize(width(), PicTab1->y() + PicTab1->height() + tw(300));
}

int Frm_ReplaceWord::ChosenColumn() const
{
    const QString text = CombColS->currentText().trimmed();
    if (text.isEmpty())
        return 0;
    const int index = CombColS->currentIndex();
    // The index can still point to an item after the user has typed something else, so it counts
    // only if the text agrees; the third caption then gives 3. Otherwise the typed text is looked
    // up without regard to case, and a miss of -1 becomes 0.
    if (index >= 0 && CombColS->itemText(index) == CombColS->currentText())
        return index + 1;
    // A column typed rather than chosen counts when it names one.
    return CombColS->findText(text, Qt::MatchFixedString) + 1;
}

void Frm_ReplaceWord::TellWhenNotFound(const QVariant &answer)
{
    // An answer of false, zero or no value at all counts as not found.
    if (!answer.toBool())
        DialogText::ShowBalloon(QStringLiteral("没有找到匹配的文字．"), 2);
}

void Frm_ReplaceWord::QvButFind_Click()
{
    try {
        const QString word = CombText->currentText().trimmed();
        // A column limits the search only while its box is checked. With 0 the argument is left
        // out of the call altogether.
        const int column = QvChk_COL->isChecked() ? ChosenColumn() : 0;
        TellWhenNotFound(column > 0 ? CallByName(FatherFrm(), "FindWord", {word, column})
                                    : CallByName(FatherFrm(), "FindWord", {word}));
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_ReplaceWord:QvButFind_Click]"));
    }
}

void Frm_ReplaceWord::QvButReplace_Click()
{
    try {
        const QString word = CombText->currentText().trimmed();
        // The replacement is not trimmed, unlike the search word, so leading and trailing spaces
        // can be inserted; an empty text is passed on as it is.
        const QString replacement = CombValue->currentText();
        const int column = ChosenColumn();
        TellWhenNotFound(column > 0 ? CallByName(FatherFrm(), "ReplaceWord", {word, replacement, column})
                                    : CallByName(FatherFrm(), "ReplaceWord", {word, replacement}));
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_ReplaceWord:QvButReplace_Click]"));
    }
}

void Frm_ReplaceWord::QvButAllReplace_Click()
{
    try {
        const QString word = CombText->currentText().trimmed();
        const QString replacement = CombValue->currentText();
        const int column = ChosenColumn();
        // The final true is the fourth argument, so the column cannot be left out as in the single
        // replacement; -1 takes its place when there is none.
        TellWhenNotFound(CallByName(FatherFrm(), "ReplaceWord", {word, replacement, column > 0 ? column : -1, true}));
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_ReplaceWord:QvButAllReplace_Click]"));
    }
}
