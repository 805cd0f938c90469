/*
 * Lets a user build a WHERE text from up to five rows of field, operator and value. An entry
 * method (SetMode, SetMode2, SetMode3 or SetModeByRemind) runs Load to empty the rows, fills the
 * field lists through AddTableFields and ends with Layout. From then on signals drive a row: its
 * field fills the operators, its operator decides what the value box offers, and a relation shows
 * or hides the rows below. QvButFind_Click gathers the widgets into a ConditionInput, has
 * BuildConditionText make the text and passes it on. m_loading silences the field and operator
 * handlers while code changes the lists.
 */
#include "query/windows/Frm_SelWhere.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "rights/CUser_cls.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTextEdit>

using namespace conditiontext;

namespace {

// Tops of the five rows in twips, 360 apart. The relation list of row i borrows the top of row i -
// 1, so the one of index 3 stands at 1200.
constexpr int kSelWhereRowTops[5] = {480, 840, 1200, 1560, 1920};
constexpr int kSelWhereFrameHeight = 2295;
constexpr int kSelWhereOldTop = 2400;
constexpr int kSelWhereOldHeight = 1095;
constexpr int kSelWhereBarHeight = 615;
constexpr qint32 kSelWhereExclamation = 48;
const QString kSelWhereTableMark = QStringLiteral("Table");
const QString kSelWhereApplyPlace = QStringLiteral(" in [frm_selwher:QvButFind_Click] ");

// Names the widget and places it, taking twips and converting them with tw. It returns the widget
// in its own type, so a control can be made, placed and stored in one expression.
template<typename W>
W *selWherePlaced(W *widget, const QString &name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(tw(left), tw(top), tw(width), tw(height));
    return widget;
}

// The picture that marks every field item.
QIcon selWhereFieldPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 90, 160));
    painter.setBrush(QColor(120, 180, 230));
    painter.drawRect(2, 3, 11, 9);
    painter.drawLine(2, 6, 13, 6);
    return QIcon(pixmap);
}

// Position of the item whose key equals the given one without regard to case, or -1.
// AddTableFields uses it to keep a column from being listed twice.
int selWhereKeyIndex(const QComboBox &list, const QString &key)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.itemData(i, Qt::UserRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// The signal goes out before the base class opens the list, so the connected FillValueList has
// already replaced the items when the popup is measured and drawn.
void SelWhereValueBox::showPopup()
{
    emit aboutToDrop();
    QComboBox::showPopup();
}

Frm_SelWhere::Frm_SelWhere(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_SelWhere"));
    setWindowTitle(QStringLiteral("查询条件设置"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(tw(9150), tw(4080));
    ImageList1 << selWhereFieldPicture();

    Fr2 = selWherePlaced(new QGroupBox(QStringLiteral("条件设置"), this), QStringLiteral("Fr2"), 0, 0, 9135,
                         kSelWhereFrameHeight);
    selWherePlaced(new QLabel(QStringLiteral("1.选择栏目名称："), Fr2), QStringLiteral("Label1"), 45, 240, 2535, 240);
    selWherePlaced(new QLabel(QStringLiteral("2.选择条件："), Fr2), QStringLiteral("Label2"), 2610, 240, 1695, 240);
    selWherePlaced(new QLabel(QStringLiteral("3.输入值："), Fr2), QStringLiteral("Label3"), 4335, 240, 3375, 240);
    for (int i = 0; i < 5; ++i) {
        const int top = kSelWhereRowTops[i];
        const QString n = QString::number(i);
        cbo_Field[size_t(i)] = selWherePlaced(new QComboBox(Fr2), QStringLiteral("cbo_Field_") + n, 45, top, 2535, 315);
        cbo_Con[size_t(i)] = selWherePlaced(new QComboBox(Fr2), QStringLiteral("cbo_Con_") + n, 2610, top, 1695, 315);
        auto *value = selWherePlaced(new SelWhereValueBox(Fr2), QStringLiteral("cbo_SearchValue_") + n, 4335, top, 3375, 315);
        value->setEditable(true);
        value->setInsertPolicy(QComboBox::NoInsert);
        cbo_SearchValue[size_t(i)] = value;
        // The list on row n's line joins row n with row n+1; the one of index 0 stands above row 1.
        cbo_Relation[size_t(i)] =
            selWherePlaced(new QComboBox(Fr2), QStringLiteral("cbo_Relation_") + n, 7740, i == 0 ? 120 : kSelWhereRowTops[i - 1], 1380, 315);
        // The handlers take the row number by value, since the loop variable is gone when they
        // run. They are connected before Load is called, so a handler may run during any later
        // Load as well.
        connect(cbo_Field[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] { FieldChosen(i); });
        connect(cbo_Con[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] { OperatorChosen(i); });
        connect(value, &SelWhereValueBox::aboutToDrop, this, [this, i] { FillValueList(i); });
        connect(cbo_Relation[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] { ApplyRelation(i); });
    }
    selWherePlaced(new QLabel(QStringLiteral("关系↑"), Fr2), QStringLiteral("Label4"), 7740, 1950, 1380, 255);
    Txt_oldSQL = selWherePlaced(new QTextEdit(this), QStringLiteral("Txt_oldSQL"), 0, kSelWhereOldTop, 9135, kSelWhereOldHeight);
    Txt_oldSQL->setReadOnly(true);
    Txt_oldSQL->hide();
    Pic1 = selWherePlaced(new QWidget(this), QStringLiteral("Pic1"), 0, kSelWhereFrameHeight + 20, 9135, kSelWhereBarHeight);
    QvButFind = selWherePlaced(new QvButton(Pic1), QStringLiteral("QvButFind"), 6120, 120, 1215, 375);
    QvButFind->setCaption(QStringLiteral("应用"));
    QvButClose = selWherePlaced(new QvButton(Pic1), QStringLiteral("QvButClose"), 7560, 120, 1215, 375);
    QvButClose->setCaption(QStringLiteral("关闭"));
    connect(QvButFind, &QvButton::clicked, this, &Frm_SelWhere::QvButFind_Click);
    // Closing without applying lets go of the opener and the bound configuration, so neither is
    // called or kept alive by this window afterwards.
    connect(QvButClose, &QvButton::clicked, this, [this] {
        m_farthForm = nullptr;
        m_boundFunForm.reset();
        reject();
    });
    // Load needs all five rows and the old-condition box to exist, because ApplyRelation walks
    // through every row. Layout follows, since it places the bar by whether that box is hidden.
    Load();
    Layout();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Frm_SelWhere::~Frm_SelWhere() = default;

// m_farthForm turns null by itself when the opener is deleted. The property is then asked, and a
// window without that property yields null, which callers have to check.
QObject *Frm_SelWhere::FarthForm() const
{
    if (m_farthForm)
        return m_farthForm.data();
    return property("FatherForm").value<QObject *>();
}

// Brings the rows back to their empty state and shows the first one alone. It drops the bound
// configuration and the second table, so an entry must set these after calling Load, not before.
void Frm_SelWhere::Load()
{
    // Clearing and refilling the lists emits index changes. The flag stops FieldChosen and
    // OperatorChosen from reacting; ApplyRelation does not look at it and may run here, which only
    // recomputes visibility.
    m_loading = true;
    m_boundFunForm.reset();
    m_secondTable.clear();
    for (int i = 0; i < 5; ++i) {
        cbo_Field[size_t(i)]->clear();
        cbo_Con[size_t(i)]->clear();
        cbo_SearchValue[size_t(i)]->clear();
        cbo_SearchValue[size_t(i)]->setEditText(QString());
        m_operatorMark[size_t(i)].clear();
        QComboBox *relation = cbo_Relation[size_t(i)];
        relation->clear();
        relation->addItems({kRelAnd, kRelOr, kRelXor, kRelNone});
        // Index 3 is kRelNone, which joins nothing, so the rows below the first start hidden.
        relation->setCurrentIndex(3);
    }
    Txt_oldSQL->clear();
    Txt_oldSQL->hide();
    m_loading = false;
    // The first row has no row above it to join. Its relation is set to kRelAnd only so that
    // ApplyRelation, which treats all five rows alike, finds it joined and shows it.
    cbo_Relation[0]->setCurrentIndex(0);
    ApplyRelation(0);
    m_isSaveSW = false;
}

// Recomputes the visibility of all rows, whichever relation changed, so the index is not used.
// With relations And, Or, None, And, And, rows 0 and 1 show together with relation list 2, while
// rows 2 to 4 stay hidden although the last two relations do join.
void Frm_SelWhere::ApplyRelation(int)
{
    // A row shows while every relation above it joins; a row hidden keeps its choices, and so do
    // the rows below it, hidden with it.
    bool joined = true;
    cbo_Relation[0]->hide();
    for (int i = 0; i < 5; ++i) {
        // Once false, this stays false for the remaining rows. The relation list of the next row
        // follows the current row, so the user can always extend the chain by exactly one row.
        joined = joined && cbo_Relation[size_t(i)]->currentText() != kRelNone;
        cbo_Field[size_t(i)]->setVisible(joined);
        cbo_Con[size_t(i)]->setVisible(joined);
        cbo_SearchValue[size_t(i)]->setVisible(joined);
        if (i < 4)
            cbo_Relation[size_t(i + 1)]->setVisible(joined);
    }
}

// Looks a table up by name and gives null for an empty or unknown name or without a database. The
// entries depend on that null: some skip the table, others refuse to open.
std::shared_ptr<TTable_Cls> Frm_SelWhere::UserTable(const QString &name) const
{
    if (!gDBBase || !gDBBase->UserTable || name.isEmpty() || !gDBBase->UserTable->HasTable(name))
        return nullptr;
    return gDBBase->UserTable->Item(name);
}

// Resolves the row's selected item to its field from the two values stored with it, column name
// and table name. Null means that nothing is selected or that no such field was found.
std::shared_ptr<TField> Frm_SelWhere::RowField(int row) const
{
    const QComboBox *list = cbo_Field[size_t(row)];
    if (list->currentIndex() < 0)
        return nullptr;
    const QString key = list->currentData(Qt::UserRole).toString();
    const QString tag = list->currentData(Qt::UserRole + 1).toString();
    // Items from the configuration's own column set carry an empty table name, so SelTable is
    // passed along for resolving them. QvButFind_Click passes the same table, which keeps both
    // lookups in step.
    return ConditionServices::fromGlobals(m_boundFunForm ? m_boundFunForm->SelTable : nullptr).field(key, tag);
}

// Appends the table's fields to all five lists alike, which is why checking the first list for
// duplicates is enough. Call order matters: if two tables share a column name, the one added first
// keeps it, along with its tag. An empty filter function admits every field.
void Frm_SelWhere::AddTableFields(const TTable_Cls &table, bool tagged, const std::function<bool(const TField &)> &allowed)
{
    // Adding the first item to an empty combo box selects it, which would otherwise run
    // FieldChosen for a choice nobody made.
    m_loading = true;
    for (const std::shared_ptr<TField> &field : table.Fields_()) {
        // A column already listed keeps the item of the first table that listed it.
        if (!field || selWhereKeyIndex(*cbo_Field[0], field->Name_Str()) >= 0 || (allowed && !allowed(*field)))
            continue;
        for (QComboBox *list : cbo_Field) {
            list->addItem(ImageList1.value(0), field->cViewName_str());
            list->setItemData(list->count() - 1, field->Name_Str(), Qt::UserRole);
            list->setItemData(list->count() - 1, tagged ? table.TableName_str : QString(), Qt::UserRole + 1);
        }
    }
    for (QComboBox *list : cbo_Field)
        list->setCurrentIndex(-1);
    m_loading = false;
}

// A new field makes the old operator and value meaningless, so both are emptied before the type is
// looked at. If the field is missing or its type is refused, the operator list simply stays empty.
void Frm_SelWhere::FieldChosen(int row)
{
    if (m_loading || cbo_Field[size_t(row)]->currentIndex() < 0)
        return;
    QComboBox *ops = cbo_Con[size_t(row)];
    // Clearing emits an index change to -1, which OperatorChosen ignores.
    ops->clear();
    cbo_SearchValue[size_t(row)]->clear();
    cbo_SearchValue[size_t(row)]->setEditText(QString());
    const std::shared_ptr<TField> field = RowField(row);
    if (!field)
        return;
    const qint16 type = field->Type_int();
    if (type == -4) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("该字段不支持查询。"), kSelWhereExclamation);
        return;
    }
    // The message shows the type number, so an unsupported column can be identified from what the
    // user reports.
    if (!IsKnownType(type)) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("未知类型：") + cbo_Field[size_t(row)]->currentText()
                                        + QStringLiteral("[type=") + QString::number(type) + QStringLiteral("]"),
                                    kSelWhereExclamation);
        return;
    }
    // Filling the list chooses nothing, so the operator mark stays as it was.
    const QSignalBlocker quiet(ops);
    ops->addItems(OperatorsForType(type));
    ops->setCurrentIndex(-1);
}

// Remembers whether the operator is kOpIn. The mark is read only when the value list drops down,
// where it switches the offers from field values to the names of saved queries.
void Frm_SelWhere::OperatorChosen(int row)
{
    if (m_loading || cbo_Con[size_t(row)]->currentIndex() < 0)
        return;
    m_operatorMark[size_t(row)] = cbo_Con[size_t(row)]->currentText() == kOpIn ? kSelWhereTableMark : QString();
}

// Rebuilds the offers of one value box each time it opens, as they depend on the field, the
// operator and the text typed so far.
void Frm_SelWhere::FillValueList(int row)
{
    SelWhereValueBox *box = cbo_SearchValue[size_t(row)];
    if (cbo_Field[size_t(row)]->currentIndex() < 0)
        return;
    // Clearing an editable combo box also wipes its text, so what the user typed is kept here and
    // put back on each path that clears the list.
    const QString typed = box->currentText();
    try {
        const std::shared_ptr<TField> field = RowField(row);
        if (!field)
            return;
        if (m_operatorMark[size_t(row)] == kSelWhereTableMark) {
            box->clear();
            if (gReminds) {
                for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
                    box->addItem(query->RemindName);
            }
            box->setEditText(typed);
            return;
        }
        // Fetched before the box is cleared: if the lookup throws, the previous offers are still
        // there. The typed text is passed on as the starting point for the lookup.
        const ado::RecordsetPtr prompt = field->GetPromptData(typed.trimmed());
        box->clear();
        if (field->Type_int() == -5)
            box->addItems({kToday, kMonth, kYear});
        // In mode 3 a value may be another column instead of a constant. Such offers read
        // "caption.field", built from the display names of the second table.
        if (m_builderMode == 3 && !m_secondTable.isEmpty()) {
            if (const std::shared_ptr<TTable_Cls> second = UserTable(m_secondTable)) {
                for (const std::shared_ptr<TField> &f : second->Fields_())
                    box->addItem(second->TableCaption() + QStringLiteral(".") + f->cViewName_str());
            }
        }
        if (prompt) {
            for (; !prompt->Eof(); prompt->MoveNext())
                box->addItem(vb::CStr(prompt->Field(0).Value()));
        }
        box->setEditText(typed);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral(" in [frm_selwher:cbo_SearchValue_DropDown] "), 1, true);
        box->setEditText(typed);
    }
}

// Callers must run Layout afterwards, because showing the box moves the button bar down and makes
// the window taller.
void Frm_SelWhere::ShowOldCondition(const QString &condition, const QList<std::shared_ptr<TTable_Cls>> &tables)
{
    Txt_oldSQL->setPlainText(ReadableCondition(condition, tables));
    Txt_oldSQL->show();
}

// The configuration's own columns go in first and without a table name, so a related table cannot
// replace them. An error leaves the fields added up to that point, and Layout runs either way.
void Frm_SelWhere::SetMode(std::shared_ptr<FunForm_cls> config)
{
    Load();
    try {
        if (config) {
            // Has to follow Load, which resets this member, and is needed before a field is
            // chosen, as RowField reads SelTable through it.
            m_boundFunForm = config;
            if (config->SelTable)
                AddTableFields(*config->SelTable, false);
            CUser_cls *user = gCurrUser;
            // Without a current user no rights can be asked, and all fields are offered.
            const bool everything = !user || user->IsSupMan();
            // The main table goes only into the list used to make the stored condition readable;
            // its fields are not added to the rows here. The related names are split at "|", and
            // unknown ones are passed over.
            QList<std::shared_ptr<TTable_Cls>> shown{UserTable(config->MainTable())};
            for (const QString &name : config->ElseTables.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                const std::shared_ptr<TTable_Cls> table = UserTable(name);
                if (!table)
                    continue;
                shown << table;
                // An ordinary user is offered only the fields they may see.
                AddTableFields(*table, true, [&](const TField &field) {
                    return everything || user->HasUserFieldRight(table->TableName_str, field.Name_Str());
                });
            }
            const QString stored = config->DesignerWhere().trimmed();
            if (!stored.isEmpty())
                ShowOldCondition(stored, shown);
        }
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    Layout();
}

// An unknown table throws after Load, so the caller gets the error and the window stays emptied.
void Frm_SelWhere::SetMode2(const QString &table, const QString &condition)
{
    Load();
    const std::shared_ptr<TTable_Cls> ledger = UserTable(table);
    if (!ledger)
        throw TrappedError::invalidCall();
    AddTableFields(*ledger, true);
    if (!condition.trimmed().isEmpty()) {
        // Shown as it was passed in, without the translation into display names that
        // ShowOldCondition does.
        Txt_oldSQL->setPlainText(condition.trimmed());
        Txt_oldSQL->show();
    }
    Layout();
}

void Frm_SelWhere::SetMode3(const QString &table, const QString &tableList)
{
    Load();
    const std::shared_ptr<TTable_Cls> ledger = UserTable(table);
    if (!ledger)
        throw TrappedError::invalidCall();
    AddTableFields(*ledger, true);
    // Only the first name counts: "A,B,C" gives "A". It is set after Load, which clears it.
    if (!tableList.isEmpty())
        m_secondTable = tableList.section(QLatin1Char(','), 0, 0);
    m_builderMode = 3;
    Layout();
}

// A missing query and an unknown main table raise different errors, while an unknown related table
// is merely skipped. The main table's fields are added first and win over related columns of the
// same name.
void Frm_SelWhere::SetModeByRemind(std::shared_ptr<RemindSub_Cls> query)
{
    Load();
    if (!query)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> main = UserTable(query->rMainTable);
    if (!main)
        throw TrappedError::invalidCall();
    AddTableFields(*main, true);
    QList<std::shared_ptr<TTable_Cls>> shown{main};
    for (const QString &name : query->RSQLRela.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (const std::shared_ptr<TTable_Cls> table = UserTable(name)) {
            shown << table;
            AddTableFields(*table, true);
        }
    }
    if (!query->RSQlWhere.isEmpty())
        ShowOldCondition(query->RSQlWhere, shown);
    Layout();
}

// Copies the widgets into plain data, so that building the text needs no window. Hidden rows are
// copied too, marked by their shown flag.
ConditionInput Frm_SelWhere::Input() const
{
    ConditionInput input;
    for (int i = 0; i < 5; ++i) {
        ConditionRow &row = input.rows[size_t(i)];
        const QComboBox *list = cbo_Field[size_t(i)];
        // isHidden tells the row's own state. isVisible would be false for every row while the
        // dialog itself is not on screen.
        row.shown = !list->isHidden();
        if (list->currentIndex() >= 0) {
            row.key = list->currentData(Qt::UserRole).toString();
            row.tag = list->currentData(Qt::UserRole + 1).toString();
        }
        row.op = cbo_Con[size_t(i)]->currentIndex() >= 0 ? cbo_Con[size_t(i)]->currentText() : QString();
        row.value = cbo_SearchValue[size_t(i)]->currentText();
        input.relations[size_t(i)] = cbo_Relation[size_t(i)]->currentText();
    }
    input.builderMode = m_builderMode;
    input.secondTable = m_secondTable;
    input.dbType = gDBBase ? gDBBase->DB_ISType_ : 1;
    return input;
}

// Builds the text, hands it out and closes the window. An empty result leaves the window open with
// nothing handed on.
void Frm_SelWhere::QvButFind_Click()
{
    try {
        const ConditionResult result =
            BuildConditionText(Input(), ConditionServices::fromGlobals(m_boundFunForm ? m_boundFunForm->SelTable : nullptr));
        if (result.stopped()) {
            // A stopped build applies nothing: the rows before the stop alone would be a wider
            // condition than the one the user set.
            if (result.reason == StopReason::MissingValue) {
                MessageHandler::current().showTip(QStringLiteral("请在设置的第[") + QString::number(result.stopRow)
                                                      + QStringLiteral("]行输入查询条件与查询值"),
                                                  0, QStringLiteral("查询时输入错误"));
                // stopRow counts from 1 as the user does, the array from 0: a stop in row 3 puts
                // the focus into box 2.
                cbo_SearchValue[size_t(result.stopRow - 1)]->setFocus();
            }
            return;
        }
        m_returnSqlStr = result.text;
        if (!result.text.isEmpty()) {
            // The configuration receives the text before the opener is called back, so the
            // opener's handler can already rely on it.
            if (m_boundFunForm)
                m_boundFunForm->SetDesignerWhere(result.text);
            if (QObject *opener = FarthForm())
                CallByName(opener, "BackWhereValue", {result.text});
        }
        if (!result.text.trimmed().isEmpty()) {
            // Set only after the callback has returned. If the callback throws a TrappedError, the
            // flag stays false and the window stays open with the rows intact. It must precede
            // accept, after which the opener reads it.
            m_isSaveSW = true;
            m_farthForm = nullptr;
            m_boundFunForm.reset();
            accept();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kSelWhereApplyPlace, 1);
    }
}

// Places the bar and fits the height. Without the old condition the bar stands at 2295 + 20 = 2315
// and the window is 2315 + 615 + 300 = 3230 twips high; with it the figures are 3515 and 4430.
void Frm_SelWhere::Layout()
{
    // In twips, from the design sizes: the bar under the old-condition box or the frame.
    const int barTop = (Txt_oldSQL->isHidden() ? kSelWhereFrameHeight : kSelWhereOldTop + kSelWhereOldHeight) + 20;
    Pic1->move(0, tw(barTop));
    const int height = tw(barTop + kSelWhereBarHeight + 300);
    // Resizing leads back here through resizeEvent. The comparison ends that loop, since the
    // second pass finds the height already right.
    if (this->height() != height)
        resize(width(), height);
}

// Keeps the height tied to the content: a height dragged by the user is set back, while the width
// is left alone.
void Frm_SelWhere::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Layout();
}
