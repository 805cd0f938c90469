/*
 * Builds an SQL condition from the user's input and applies it to the window that opened the
 * dialog. SetMode binds a function object or a table data set and fills the field lists from its
 * table. BuildCondition reads the five rows, or only the fuzzy word when the advanced frame is
 * hidden. QvButFind_Click stores the result in the InputWhere of the bound object and calls
 * ShowData on the opening window. Form_Unload saves a changed word list and drops the bindings,
 * after an accepted close or at the latest in the destructor.
 */
#include "records/dialogs/Frm_FindRecord.h"

#include "base/Messages.h"
#include "base/UnsavedChanges.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "query/DB_TableData.h"
#include "query/FunForm_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/grid/GridControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDynamicPropertyChangeEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using GridControls::placed;

namespace {

// Marks the end of the rows. cbo_Relation_Click and AdvancedCondition compare the box text with it
// exactly, trailing space included.
const QString kFindNoFurtherRow = QStringLiteral("添加 ");

// The order is fixed: Form_Load selects items 3 and 0 by index, and AdvancedCondition reads items
// 0, 1 and 2 as And, OR and XOR.
const QStringList &findRelationItems()
{
    static const QStringList items{QStringLiteral("and(并且)"), QStringLiteral("or(或者)"),
                                   QStringLiteral("xor(两者居一)"), kFindNoFurtherRow};
    return items;
}

// The operator items and the SQL operator each stands for.
struct FindOperator
{
    QString item;
    QString sql;
};

// The order matters because findOperatorCount offers a leading part of this list: equality first,
// then the four comparisons, then the two like forms. AdvancedCondition finds the SQL operator
// again by the exact item text, blanks included.
const std::vector<FindOperator> &findOperators()
{
    static const std::vector<FindOperator> operators{
        {QStringLiteral(" = (等于)"), QStringLiteral(" = ")},
        {QStringLiteral(" <> (不等于)"), QStringLiteral(" <> ")},
        {QStringLiteral(" < (小于)"), QStringLiteral(" < ")},
        {QStringLiteral(" >= (不小于)"), QStringLiteral(" >= ")},
        {QStringLiteral(" >  (大于)"), QStringLiteral(" > ")},
        {QStringLiteral(" <=  (不大于)"), QStringLiteral(" <= ")},
        {QStringLiteral(" like (包含)"), QStringLiteral(" like ")},
        {QStringLiteral("not like(不包含)"), QStringLiteral(" not like ")},
    };
    return operators;
}

// How many of the operators (from the first) a field type offers; -1 for a type never searched.
int findOperatorCount(qint16 type)
{
    // Type -7 gets only = and <>, the six-operator types add the comparisons, and only -2 and -3
    // reach the like forms. Type -4 lands in the default too, but cbo_Field_Click answers it with
    // its own message.
    switch (type) {
    case -2:
    case -3:
        return 8;
    case 0:
    case -1:
    case -6:
    case -5:
        return 6;
    case -7:
        return 2;
    default:
        return -1;
    }
}

// The flag literal of a typed flag value; empty for a text that is no flag value.
QString findFlagLiteral(const QString &value)
{
    // 1 and -1 give True, 0 gives False, and 2 gives an empty text, which AdvancedCondition
    // reports as an error in the row.
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1") || v == QLatin1String("1"))
        return QStringLiteral("True");
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
        return QStringLiteral("False");
    return QString();
}

QString findLiteral(const QString &value, qint16 type)
{
    return GridControls::schemaEditor().toSQLstrByType(value, type);
}

} // namespace

Frm_FindRecord::Frm_FindRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_FindRecord"));
    setWindowTitle(QStringLiteral("查找/过滤"));
    resize(tw(7140), tw(2400));

    Fr1 = placed(new QGroupBox(this), "Fr1", 60, 0, 7020, 620);
    Label1 = placed(new QLabel(QStringLiteral("模糊查找:"), Fr1), "Label1", 120, 250, 900, 255);
    CombSelTxt = placed(new QComboBox(Fr1), "CombSelTxt", 1080, 200, 5280, 315);
    CombSelTxt->setEditable(true);
    CombSelTxt->setInsertPolicy(QComboBox::NoInsert);
    // The word list tells "abc" from "ABC": typing one must not complete to the other.
    if (CombSelTxt->completer())
        CombSelTxt->completer()->setCaseSensitivity(Qt::CaseSensitive);
    QvClear = placed(new QvButton(Fr1), "QvClear", 6480, 200, 360, 315);
    QvClear->setCaption(QString());
    QvClear->setToolTip(QStringLiteral("清除下拉内容"));

    Fr2 = placed(new QGroupBox(QStringLiteral("高级条件设置"), this), "Fr2", 60, 680, 7020, 2880);
    Label4 = placed(new QLabel(QStringLiteral("1.选择栏目名称："), Fr2), "Label4", 120, 260, 1800, 255);
    Label5 = placed(new QLabel(QStringLiteral("2.选择条件："), Fr2), "Label5", 2040, 260, 1500, 255);
    Label6 = placed(new QLabel(QStringLiteral("3.输入值："), Fr2), "Label6", 3660, 260, 1500, 255);
    static const char *const fieldNames[] = {"cbo_Field_0", "cbo_Field_1", "cbo_Field_2", "cbo_Field_3", "cbo_Field_4"};
    static const char *const conNames[] = {"cbo_Con_0", "cbo_Con_1", "cbo_Con_2", "cbo_Con_3", "cbo_Con_4"};
    static const char *const valueNames[] = {"cbo_SearchValue_0", "cbo_SearchValue_1", "cbo_SearchValue_2",
                                             "cbo_SearchValue_3", "cbo_SearchValue_4"};
    static const char *const relationNames[] = {"cbo_Relation_0", "cbo_Relation_1", "cbo_Relation_2",
                                                "cbo_Relation_3", "cbo_Relation_4"};
    for (int i = 0; i < 5; ++i) {
        // Rows are 420 apart: row 0 starts at 560 and row 4 at 2240. Relation box 1 gets 980 - 420
        // = 560 and so stands level with row 0.
        const int top = 560 + i * 420;
        cbo_Field[i] = placed(new QComboBox(Fr2), fieldNames[i], 120, top, 1800, 315);
        cbo_Con[i] = placed(new QComboBox(Fr2), conNames[i], 2040, top, 1500, 315);
        cbo_SearchValue[i] = placed(new QComboBox(Fr2), valueNames[i], 3660, top, 1980, 315);
        cbo_SearchValue[i]->setEditable(true);
        cbo_SearchValue[i]->setInsertPolicy(QComboBox::NoInsert);
        // The list offers the stored values; what is typed stays as typed ("5" is not completed to "500").
        cbo_SearchValue[i]->setCompleter(nullptr);
        // The relation box i stands at the end of row i - 1; box 0 is never shown.
        cbo_Relation[i] = placed(new QComboBox(Fr2), relationNames[i], 5760, top - 420, 1140, 315);
        connect(cbo_Field[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0)
                cbo_Field_Click(i);
        });
        connect(cbo_Relation[i], &QComboBox::currentIndexChanged, this, [this, i] { cbo_Relation_Click(i); });
    }
    cbo_Field_0 = cbo_Field[0], cbo_Field_1 = cbo_Field[1], cbo_Field_2 = cbo_Field[2], cbo_Field_3 = cbo_Field[3],
    cbo_Field_4 = cbo_Field[4];
    cbo_Con_0 = cbo_Con[0], cbo_Con_1 = cbo_Con[1], cbo_Con_2 = cbo_Con[2], cbo_Con_3 = cbo_Con[3], cbo_Con_4 = cbo_Con[4];
    cbo_SearchValue_0 = cbo_SearchValue[0], cbo_SearchValue_1 = cbo_SearchValue[1], cbo_SearchValue_2 = cbo_SearchValue[2],
    cbo_SearchValue_3 = cbo_SearchValue[3], cbo_SearchValue_4 = cbo_SearchValue[4];
    cbo_Relation_0 = cbo_Relation[0], cbo_Relation_1 = cbo_Relation[1], cbo_Relation_2 = cbo_Relation[2],
    cbo_Relation_3 = cbo_Relation[3], cbo_Relation_4 = cbo_Relation[4];
    Label13 = placed(new QLabel(QStringLiteral("关系↑"), Fr2), "Label13", 5760, 560 + 4 * 420 + 380, 1140, 255);

    Pic1 = placed(new QWidget(this), "Pic1", 60, 3620, 7020, 500);
    QvButAdvanced = placed(new QvButton(Pic1), "QvButAdvanced", 120, 60, 1215, 375);
    QvButAdvanced->setCaption(QStringLiteral("高级查找"));
    QvButFind = placed(new QvButton(Pic1), "QvButFind", 4320, 60, 1215, 375);
    QvButFind->setCaption(QStringLiteral("查找/过滤"));
    QvButClose = placed(new QvButton(Pic1), "QvButClose", 5700, 60, 1215, 375);
    QvButClose->setCaption(QStringLiteral("关闭"));

    connect(QvClear, &QvButton::clicked, this, &Frm_FindRecord::QvClear_Click);
    connect(QvButAdvanced, &QvButton::clicked, this, &Frm_FindRecord::QvButAdvanced_Click);
    connect(QvButFind, &QvButton::clicked, this, &Frm_FindRecord::QvButFind_Click);
    connect(QvButClose, &QvButton::clicked, this, &QWidget::close);
    CombSelTxt->installEventFilter(this);
    if (CombSelTxt->lineEdit())
        CombSelTxt->lineEdit()->installEventFilter(this);

    Form_Load();
}

// Covers a dialog destroyed without being closed. The child controls are deleted only after this
// body, so the word list can still be read.
Frm_FindRecord::~Frm_FindRecord()
{
    Form_Unload();
}

void Frm_FindRecord::Form_Load()
{
    CombSelTxt->setEditText(QString());
    for (int i = 0; i < 5; ++i) {
        // Adding items to an empty box selects the first one and would run cbo_Relation_Click with
        // a relation nobody chose; the slot is called by hand instead, once the end marker is
        // selected.
        QSignalBlocker quiet(cbo_Relation[i]);
        cbo_Relation[i]->addItems(findRelationItems());
        cbo_Relation[i]->setCurrentIndex(3);
        cbo_Relation_Click(i);
    }
    // This change from item 3 to item 0 does send the signal, which shows row 0 and relation box
    // 1. Box 0 itself is then hidden because no row precedes it.
    cbo_Relation[0]->setCurrentIndex(0);
    cbo_Relation[0]->hide();
    LayoutWindow();
}

// Only FarthForm is a declared property. FatherForm is a dynamic one, so setting it arrives as
// this event and not through setFarthForm.
bool Frm_FindRecord::event(QEvent *event)
{
    // The record window names itself in "FatherForm" at every opening: that window is the one to
    // refresh from now on.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "FatherForm")
        m_farthForm = property("FatherForm").value<QObject *>();
    return QDialog::event(event);
}

bool Frm_FindRecord::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QvButFind_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Frm_FindRecord::closeEvent(QCloseEvent *event)
{
    // The base class may refuse the close, so nothing is released until the event is accepted.
    // deleteLater lets the handler of the close button finish first; an opener must not rely on a
    // plain pointer to the dialog afterwards.
    QDialog::closeEvent(event);
    if (event->isAccepted()) {
        Form_Unload();
        deleteLater();
    }
}

// m_unloaded turns the destructor's call after a close into a no-op; SetMode clears the flag for
// the next binding.
void Frm_FindRecord::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The destructor also comes through here, and an exception leaving a destructor ends the
    // program.
    try {
        if (m_wordsChanged) {
            const QStringList words = FindWordHistory::Entries(*CombSelTxt);
            // An emptied list is not written because QvClear_Click has already stored the empty
            // text. New words enter at the top, so the cut to 220 characters falls on the oldest.
            if (!words.join(QLatin1Char(',')).isEmpty())
                FindWordHistory::Write(words, 220);
        }
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_FindRecord:Form_Unload]"));
    }
    m_farthForm = nullptr;
    m_funConfig.reset();
    m_dbTable.reset();
}

// The layout comes last because it depends on whether Fr2 is hidden. Without a field source the
// field and word lists stay as they were.
void Frm_FindRecord::SetMode(int pMode, std::shared_ptr<FunForm_cls> pFunconfig, std::shared_ptr<DB_TableData> pDBTable)
{
    if (pMode == 1)
        Fr2->hide();
    else if (pMode == 2)
        Fr2->show();
    m_funConfig = std::move(pFunconfig);
    m_dbTable = std::move(pDBTable);
    m_unloaded = false;
    // Form_Unload clears the pointer but not the dynamic property, so the window can be taken from
    // there again.
    if (!m_farthForm)
        m_farthForm = property("FatherForm").value<QObject *>();
    if (FieldSource()) {
        FillFieldLists();
        FindWordHistory::LoadInto(*CombSelTxt);
    }
    LayoutWindow();
}

// The function object wins when both are bound, the same precedence as in QvButFind_Click. If its
// SelTable is null the result is null; the data set is not tried.
std::shared_ptr<TTable_Cls> Frm_FindRecord::FieldSource()
{
    if (m_funConfig)
        return m_funConfig->SelTable;
    if (m_dbTable)
        return m_dbTable->tTable();
    return nullptr;
}

// Needs a table from FieldSource, which SetMode checks first. m_fieldItems and the five lists grow
// together, so item n of each list stands for m_fieldItems[n]; RowField depends on that.
void Frm_FindRecord::FillFieldLists()
{
    // Filled anew at every opening: a field list never holds a key twice.
    m_fieldItems.clear();
    for (QComboBox *list : cbo_Field) {
        QSignalBlocker quiet(list);
        list->clear();
    }
    for (int i = 0; i < 5; ++i) {
        cbo_Con[i]->clear();
        cbo_SearchValue[i]->clear();
        cbo_SearchValue[i]->setEditText(QString());
    }
    const std::shared_ptr<TTable_Cls> table = FieldSource();
    for (const std::shared_ptr<TField> &field : table->Fields_()) {
        // Checking the first list is enough because all five get the same items. Keys compare
        // without case, so after "Code" a field named "CODE" is skipped.
        if (!field || field->cViewName_str().isEmpty() || DialogCombos::indexOfKey(*cbo_Field[0], field->Name_Str()) >= 0)
            continue;
        m_fieldItems.push_back(field);
        for (QComboBox *list : cbo_Field) {
            QSignalBlocker quiet(list);
            DialogCombos::addKeyed(*list, field->Name_Str(), field->cViewName_str());
            list->setCurrentIndex(-1);
        }
    }
}

std::shared_ptr<TField> Frm_FindRecord::RowField(int i) const
{
    const int index = cbo_Field[i]->currentIndex();
    return index >= 0 && index < int(m_fieldItems.size()) ? m_fieldItems[size_t(index)] : nullptr;
}

void Frm_FindRecord::LayoutWindow()
{
    try {
        // isHidden tells the frame's own state even before the dialog is on screen, when isVisible
        // would be false for both frames.
        const QGroupBox *above = Fr2->isHidden() ? Fr1 : Fr2;
        Pic1->move(Pic1->x(), above->geometry().bottom() + 1 + tw(20));
        resize(width(), Pic1->y() + Pic1->height() + tw(300));
    } catch (...) {
    }
}

void Frm_FindRecord::QvButAdvanced_Click()
{
    Fr2->setHidden(!Fr2->isHidden());
    LayoutWindow();
}

void Frm_FindRecord::QvClear_Click()
{
    m_wordsChanged = true;
    // QComboBox::clear also empties the edit text, so the typed word is kept aside and put back.
    const QString text = CombSelTxt->currentText();
    CombSelTxt->clear();
    CombSelTxt->setEditText(text);
    try {
        FindWordHistory::Write({}, 220);
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_FindRecord:QvClear_Click]"));
    }
}

// Choosing a relation in box 1 shows row 1 and box 2, through which row 2 can be opened; the end
// marker hides them again. Box 4 has no successor, hence the limit of 3.
void Frm_FindRecord::cbo_Relation_Click(int k)
{
    const bool shown = cbo_Relation[k]->currentText() != kFindNoFurtherRow;
    cbo_Field[k]->setVisible(shown);
    cbo_Con[k]->setVisible(shown);
    cbo_SearchValue[k]->setVisible(shown);
    if (k <= 3)
        cbo_Relation[k + 1]->setVisible(shown);
}

void Frm_FindRecord::cbo_Field_Click(int i)
{
    const std::shared_ptr<TField> field = RowField(i);
    if (!field)
        return;
    // Cleared before the type is checked, so a field that cannot be searched leaves the row
    // without operators, and AdvancedCondition rejects it instead of using those of the previous
    // field.
    cbo_Con[i]->clear();
    cbo_SearchValue[i]->clear();
    cbo_SearchValue[i]->setEditText(QString());
    const qint16 type = field->Type_int();
    const int count = findOperatorCount(type);
    if (type == -4) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("该字段不支持查询。"), 48);
        return;
    }
    if (count < 0) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("未知类型：") + cbo_Field[i]->currentText() + QStringLiteral("[type=")
                                        + QString::number(type) + QLatin1Char(']'),
                                    48);
        return;
    }
    for (int k = 0; k < count; ++k)
        cbo_Con[i]->addItem(findOperators()[size_t(k)].item);
    cbo_Con[i]->setCurrentIndex(-1);
    // The value list offers the field's stored values, as far as the user may read them; a list
    // that cannot be read leaves the value to be typed.
    try {
        if (const ado::RecordsetPtr values = field->GetPromptData(QString())) {
            for (; !values->Eof(); values->MoveNext())
                cbo_SearchValue[i]->addItem(vb::CStr(values->Field(0).Value()));
        }
    } catch (const TrappedError &) {
    }
    cbo_SearchValue[i]->setCurrentIndex(-1);
    cbo_SearchValue[i]->setEditText(QString());
}

QString Frm_FindRecord::BuildCondition()
{
    return Fr2->isHidden() ? SimpleCondition() : AdvancedCondition();
}

// Joins the rows from top to bottom without brackets, so SQL operator precedence decides how a mix
// of relations groups. One wrong row gives up the whole condition and returns an empty text.
QString Frm_FindRecord::AdvancedCondition()
{
    QString condition;
    for (int i = 0; i < 5; ++i) {
        // A relation box that says no further row ends the rows: what stands below it is not read.
        if (i > 0 && cbo_Relation[i]->currentText() == kFindNoFurtherRow)
            break;
        const std::shared_ptr<TField> field = RowField(i);
        // A row without a chosen field is left out together with the relation after it: with row 1
        // empty, rows 0 and 2 are joined by box 1.
        if (cbo_Field[i]->isHidden() || !field)
            continue;
        const QString operatorText = cbo_Con[i]->currentText();
        const QString value = cbo_SearchValue[i]->currentText();
        const auto rowError = [&] {
            DialogText::ShowBalloon(QStringLiteral("请在设置的第[%1]行输入查询条件与查询值").arg(i + 1), 0,
                                    QStringLiteral("查询时输入错误"));
            cbo_SearchValue[i]->setFocus();
            return QString();
        };
        if (operatorText.trimmed().isEmpty() || value.trimmed().isEmpty())
            return rowError();
        if (!PublicFunction_Bas::ValidateFieldInput(*field, value))
            return QString();

        QString part;
        const qint16 type = field->Type_int();
        const QString reference = DialogText::FieldReference(*field);
        const auto op = std::find_if(findOperators().begin(), findOperators().end(),
                                     [&](const FindOperator &o) { return o.item == operatorText; });
        if (op == findOperators().end())
            return rowError();
        // A like value matches literally: its wildcards and quotes are the user's text.
        if (op->sql == QLatin1String(" like ")) {
            part = PublicFunction_Bas::ContainsCondition(reference, value);
        } else if (op->sql == QLatin1String(" not like ")) {
            part = QStringLiteral("NOT (") + PublicFunction_Bas::ContainsCondition(reference, value) + QLatin1Char(')');
        } else if (type == -7) {
            const QString flag = findFlagLiteral(value);
            if (flag.isEmpty())
                return rowError();
            part = reference + op->sql + flag;
        } else {
            part = reference + op->sql + findLiteral(value, type);
        }

        QString relation = QStringLiteral("    ");
        // The relation to the next row is read from box i + 1. Row 4 has no next box and keeps the
        // four blanks.
        if (i < 4) {
            const QString next = cbo_Relation[i + 1]->currentText();
            if (next == findRelationItems()[0])
                relation = QStringLiteral(" And ");
            else if (next == findRelationItems()[1])
                relation = QStringLiteral("  OR ");
            else if (next == findRelationItems()[2])
                relation = QStringLiteral(" XOR ");
        }
        condition += part + relation;
    }
    // The four blanks after a last row vanish whole. If box 1 holds the and relation but row 1 has
    // no field, the text ends in " And ", five characters, and the cut leaves one blank.
    condition.chop(4);
    return condition;
}

// The word is tried as a date only if it is no number. 12 gives an equality term for types 0 and
// -1 and a contains term for -2 and -3; a date gives an equality term for -5 besides the contains
// terms. Other types add nothing.
QString Frm_FindRecord::SimpleCondition()
{
    const QString word = CombSelTxt->currentText().trimmed();
    const std::shared_ptr<TTable_Cls> table = FieldSource();
    if (word.isEmpty() || !table)
        return QString();
    const bool numeric = vb::IsNumeric(word);
    const bool date = !numeric && vb::IsDate(word);
    QString condition;
    for (const std::shared_ptr<TField> &field : table->Fields_()) {
        if (!field || field->NotView)
            continue;
        const QString reference = DialogText::FieldReference(*field);
        QString term;
        switch (field->Type_int()) {
        case 0:
        case -1:
            if (numeric)
                term = reference + QLatin1Char('=') + findLiteral(word, field->Type_int());
            break;
        case -2:
        case -3:
            term = PublicFunction_Bas::ContainsCondition(reference, word);
            break;
        case -5:
            if (date)
                term = reference + QLatin1Char('=') + findLiteral(word, -5);
            break;
        default:
            break;
        }
        if (!term.isEmpty())
            condition += term + QStringLiteral(" OR ");
    }
    condition.chop(4);
    return condition;
}

void Frm_FindRecord::QvButFind_Click()
{
    try {
        const QString condition = BuildCondition();
        // An empty condition ends here, so searching with no input leaves the InputWhere already
        // set in place.
        if (condition.isEmpty())
            return;
        // The window reads its rows again under the condition: what is typed there is settled first.
        if (!UnsavedChanges::settleWindow(m_farthForm))
            return;
        if (m_funConfig)
            m_funConfig->InputWhere = condition;
        else if (m_dbTable)
            m_dbTable->InputWhere = condition;
        else
            return;
        // m_farthForm is a QPointer and turns null when its window is destroyed; the condition is
        // then stored but nothing is read again.
        if (m_farthForm)
            CallByName(m_farthForm, "ShowData", {});
        // The word is remembered only after ShowData has returned, so a search that throws adds
        // none; a search by rows adds none either.
        const QString word = CombSelTxt->currentText().trimmed();
        if (Fr2->isHidden() && !word.isEmpty())
            AddWordToList(word);
    } catch (...) {
        DialogText::LogQuietly(QStringLiteral("in [Frm_FindRecord:QvButFind_Click]"));
    }
}

void Frm_FindRecord::AddWordToList(const QString &word)
{
    // A word already listed keeps its place and does not by itself cause a write at unload.
    if (FindWordHistory::AddWord(*CombSelTxt, word))
        m_wordsChanged = true;
}
