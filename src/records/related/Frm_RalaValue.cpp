/*
 * Lets the user choose, for each field of a child table, where the value of a new record comes
 * from: a field of the parent table, typed text or a system placeholder. InsertObject or
 * InsertValue fills the sheet with one row per child field, and edits in the source column then go
 * through fpSpr_View_Change, which either tags the cell at once or opens one of two small panels
 * to finish the choice. The cell tags, not the captions on show, decide what a row means, and
 * GetSetting joins them into one "target=source;target=source" string. OK stores that string
 * through the settings object, or hands it over in gSysParmValue if BackStrToSysparm was called
 * for this showing. Since one dialog instance is reused, done clears the state of each showing.
 */
#include "records/related/Frm_RalaValue.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/TrappedError.h"
#include "core/VbColor.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "platform/spread/SheetView.h"
#include "records/grid/GridControls.h"
#include "widgets/FormConst_Bas.h"
#include "widgets/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

using GridControls::placed;
using GridControls::tolerant;

namespace {

// Source markers: two characters and five full stops, seven in all.
const QString kRalaInputMarker = QStringLiteral("输入.....");
// Both markers play three parts: a choice in the source list, the tag of a row so filled, and the
// prefix of the value in the setting string. Changing their text would stop presetRow from
// recognising settings stored earlier.
const QString kRalaSystemMarker = QStringLiteral("系统.....");
// presetRow cuts stored sources at this length, so both markers must stay equally long and this
// number must follow them.
constexpr int kRalaMarkerLength = 7;
const QString kRalaNone = QStringLiteral("<无>");
const QString kRalaChoose = QStringLiteral("----<请选择>----");

// Sheet columns count from 1, and the order must match the header table in setUpSheet. The tags of
// RalaTarget and RalaSource carry the data; the other columns are decoration.
enum RalaColumn { RalaPicture = 1, RalaTarget = 2, RalaArrowText = 3, RalaArrow = 4, RalaSource = 5 };

// The QPointer turns null when the dialog is deleted, for instance along with its parent, so
// instance can tell that it has to build a new one.
QPointer<Frm_RalaValue> &ralaValueWindow()
{
    static QPointer<Frm_RalaValue> window;
    return window;
}

// The two pictures of the rows: a field and an arrow pointing at it.
QPixmap ralaPicture(bool arrow)
{
    QPixmap picture(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The arrow's tip lies at x = 3, the left end, because values flow from the source in column 5
    // to the target in column 2.
    if (arrow) {
        painter.setPen(QPen(QColor(0, 96, 160), 2));
        painter.drawLine(14, 8, 3, 8);
        painter.drawLine(3, 8, 7, 4);
        painter.drawLine(3, 8, 7, 12);
    } else {
        painter.setPen(QColor(90, 90, 90));
        painter.setBrush(QColor(255, 236, 160));
        painter.drawRect(2, 3, 12, 10);
        painter.drawLine(2, 7, 14, 7);
    }
    return picture;
}

// Gives a null pointer when the variant is empty or holds another type, so callers test the result
// before using it.
template <typename T>
std::shared_ptr<T> ralaObject(const QVariant &value)
{
    return value.value<std::shared_ptr<T>>();
}

} // namespace

Frm_RalaValue::Frm_RalaValue(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_RalaValue"));
    setWindowTitle(QStringLiteral("设定新加记录的值"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(7080), tw(5400));
    m_fieldPicture = ralaPicture(false);
    m_arrowPicture = ralaPicture(true);

    fpSpr_View = placed(new spread::SheetView(this), "fpSpr_View", 60, 60, 6960, 4560);
    // The filter sees the grid regain the focus, which is the sign to put away an open panel.
    fpSpr_View->installEventFilter(this);
    connect(fpSpr_View, &spread::SheetView::cellChanged, this, &Frm_RalaValue::fpSpr_View_Change);

    PicInput = placed(new QFrame(this), "PicInput", 2400, 1800, 3600, 500);
    PicInput->setFrameShape(QFrame::Box);
    Txt_Input = placed(new QLineEdit(PicInput), "Txt_Input", 60, 60, 2400, 360);
    Txt_Input->installEventFilter(this);
    QvButInputOK = placed(new QvButton(PicInput), "QvButInputOK", 2520, 60, 1000, 360);
    QvButInputOK->setCaption(QStringLiteral("确定"));
    connect(QvButInputOK, &QvButton::clicked, this, &Frm_RalaValue::QvButInputOK_Click);
    PicInput->hide();

    // Takes the same place as PicInput, so fpSpr_View_Change hides one before it shows the other.
    Picdef = placed(new QFrame(this), "Picdef", 2400, 1800, 3600, 500);
    Picdef->setFrameShape(QFrame::Box);
    Txt_Defule = placed(new QComboBox(Picdef), "Txt_Defule", 60, 60, 3480, 360);
    Txt_Defule->setPlaceholderText(QStringLiteral("请下拉选择"));
    Txt_Defule->setCurrentIndex(-1);
    // The activated signal comes only from a user's choice, so setCurrentIndex(-1) writes nothing
    // to a cell. It also comes when the same entry is picked again, which lets two rows in
    // succession take the same placeholder.
    connect(Txt_Defule, &QComboBox::activated, this, &Frm_RalaValue::Txt_Defule_Click);
    Picdef->hide();

    QvBut_Ok = placed(new QvButton(this), "QvBut_Ok", 4320, 4800, 1215, 375);
    QvBut_Ok->setCaption(QStringLiteral("应 用"));
    QvBut_Colse = placed(new QvButton(this), "QvBut_Colse", 5700, 4800, 1215, 375);
    QvBut_Colse->setCaption(QStringLiteral("关 闭"));
    connect(QvBut_Ok, &QvButton::clicked, this, &Frm_RalaValue::QvBut_Ok_Click);
    connect(QvBut_Colse, &QvButton::clicked, this, &QDialog::reject);
    setUpSheet();
    centreOnOwner(this);
}

Frm_RalaValue::~Frm_RalaValue() = default;

// Returns the one shared dialog, moved under the given parent if that differs; a null parent
// leaves an existing dialog where it is. The window flags are passed on because setParent without
// them would turn the dialog into an embedded child widget.
Frm_RalaValue *Frm_RalaValue::instance(QWidget *parent)
{
    QPointer<Frm_RalaValue> &window = ralaValueWindow();
    if (!window)
        window = new Frm_RalaValue(parent);
    else if (parent && window->parentWidget() != parent)
        window->setParent(parent, window->windowFlags());
    return window;
}

// Holds for one showing only, as done resets it; call it again before each showing whose result
// should go to gSysParmValue.
void Frm_RalaValue::BackStrToSysparm()
{
    m_returnMode = true;
}

// Empties the sheet to zero rows and sets its five headings. Both Insert methods call it before
// adding rows, so nothing of an earlier showing remains.
void Frm_RalaValue::setUpSheet()
{
    spread::SheetModel &sheet = *fpSpr_View->sheet();
    sheet.reset(5, 0);
    sheet.setMaxCols(5);
    sheet.setMaxRows(0);
    sheet.setRowHeadersShown(false);
    static const struct
    {
        const char *header;
        double width;
    } columns[] = {{"　", 3}, {"子栏目名称", 18}, {"传", 4}, {"递 ", 3}, {"栏目值来源", 18}};
    // Row 0 is the heading row. Columns count from 1 but the array from 0, hence col - 1.
    for (int col = 1; col <= 5; ++col) {
        sheet.setText(col, 0, QString::fromUtf8(columns[col - 1].header));
        sheet.setColWidth(col, columns[col - 1].width);
    }
}

// Edits an existing settings object, whose pairs preset the rows. The settings and the child table
// are required; without a parent table the rows offer no parent fields. With pFieldFatherPart "A"
// a child field "F" becomes the target "A.F"; pFullName makes the source tags carry the parent's
// index key in the same way. A TrappedError is logged here and not passed on, so the caller gets
// no sign of it.
void Frm_RalaValue::InsertObject(const QVariant &pdefule, const QVariant &pMainTanle, const QVariant &pSubTable,
                                 const QString &pFieldFatherPart, bool pFullName)
{
    try {
        m_keyPart = pFieldFatherPart;
        m_fullName = pFullName;
        m_settings = ralaObject<DefuleValue_Cls>(pdefule);
        if (!m_settings)
            throw TrappedError::objectNotSet();
        m_settingsKey = m_settings->KeyStr;
        m_rowCount = 0;
        setUpSheet();
        m_parent = ralaObject<TTable_Cls>(pMainTanle);
        m_child = ralaObject<TTable_Cls>(pSubTable);
        if (!m_child)
            throw TrappedError::objectNotSet();
        fpSpr_View->sheet()->setMaxRows(m_child->Fields_().Count());
        for (const std::shared_ptr<TField> &field : m_child->Fields_())
            AddField(*field, pFieldFatherPart);
        // Trims the sheet to the rows really added, in case the count used above was larger.
        fpSpr_View->sheet()->setMaxRows(m_rowCount);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Run SubRecort AddValue  by object"), 2);
    }
}

// Works from the two tables alone, and both must be present. The key is the plain joining of PKEy,
// parent table name and child table name; QvBut_Ok_Click gives it to a new settings object when
// none is held. With no settings the rows start without a preset.
void Frm_RalaValue::InsertValue(const QString &PKEy, const QVariant &pMainTanle, const QVariant &pSubTable)
{
    try {
        m_parent = ralaObject<TTable_Cls>(pMainTanle);
        m_child = ralaObject<TTable_Cls>(pSubTable);
        if (!m_parent || !m_child)
            throw TrappedError::objectNotSet();
        m_settingsKey = PKEy + m_parent->TableName_str + m_child->TableName_str;
        m_rowCount = 0;
        setUpSheet();
        fpSpr_View->sheet()->setMaxRows(m_child->Fields_().Count());
        for (const std::shared_ptr<TField> &field : m_child->Fields_())
            AddField(*field, QString());
        fpSpr_View->sheet()->setMaxRows(m_rowCount);
        fpSpr_View->viewport()->update();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Run SubRecort AddValue "), 2);
    }
}

// Appends one row: the first call after m_rowCount is set to 0 fills row 1. The target's tag holds
// the field name used in the setting string, while the cell shows the field's caption.
void Frm_RalaValue::AddField(const TField &pField, const QString &pFieldFatherKey)
{
    const int row = ++m_rowCount;
    spread::SheetModel &sheet = *fpSpr_View->sheet();
    if (sheet.maxRows() < row)
        sheet.setMaxRows(row);
    const QString target =
        pFieldFatherKey.isEmpty() ? pField.Name_Str() : pFieldFatherKey + QLatin1Char('.') + pField.Name_Str();
    tolerant([&] {
        sheet.setCellType(RalaPicture, row, spread::CellType::Picture);
        sheet.setPicture(spread::SheetRange(RalaPicture, row), m_fieldPicture);
        sheet.setCellType(RalaTarget, row, spread::CellType::StaticText);
        sheet.setText(RalaTarget, row, pField.cViewName_str());
        // Visual Basic colours are in blue-green-red order, so 0x8080FF means red FF, green 80,
        // blue 80: a light red.
        sheet.setForeColor(RalaTarget, row, vb::colorFromVb(0x8080FF));
        sheet.setTag(RalaTarget, row, target);
        sheet.setCellType(RalaArrowText, row, spread::CellType::StaticText);
        sheet.setText(RalaArrowText, row, QStringLiteral("<--------"));
        sheet.setCellType(RalaArrow, row, spread::CellType::Picture);
        sheet.setPicture(spread::SheetRange(RalaArrow, row), m_arrowPicture);
        // fpSpr_View_Change recognises a choice by its text, so the brackets around parent
        // captions and the fixed entries must match what it tests for.
        QStringList choices{kRalaNone};
        if (m_parent) {
            for (const std::shared_ptr<TField> &field : m_parent->Fields_())
                choices << QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']');
        }
        choices << kRalaInputMarker << kRalaSystemMarker;
        sheet.setCellType(RalaSource, row, spread::CellType::ComboBox);
        sheet.setComboList(spread::SheetRange(RalaSource, row), choices);
        sheet.setText(RalaSource, row, kRalaChoose);
        // An empty tag means that no source is chosen, and GetSetting leaves such a row out.
        sheet.setTag(RalaSource, row, QString());
    });
    // Must follow the filling of the row, because it replaces the prompt text and the empty tag
    // set above.
    tolerant([&] { presetRow(row, target); });
}

// Shows the stored source of one target, taking the first pair whose goal equals it. A row without
// a pair keeps its prompt.
void Frm_RalaValue::presetRow(int row, const QString &target)
{
    if (!m_settings || !m_settings->ValuesEt)
        return;
    std::shared_ptr<Correspond_Cls> pair;
    for (const std::shared_ptr<Correspond_Cls> &item : *m_settings->ValuesEt) {
        if (item->Egoal() == target) { // letter case counts here
            pair = item;
            break;
        }
    }
    if (!pair)
        return;
    spread::SheetModel &sheet = *fpSpr_View->sheet();
    const QString source = pair->EResource();
    const QString marker = source.left(kRalaMarkerLength);
    // A stored "输入.....5" is split after seven characters: the cell shows "5" and the tag keeps
    // the marker. GetSetting joins the two again in the same order.
    if (marker == kRalaInputMarker || marker == kRalaSystemMarker) {
        sheet.setText(RalaSource, row, source.mid(kRalaMarkerLength));
        sheet.setTag(RalaSource, row, marker);
        return;
    }
    // A source without a marker names a parent field, which cannot be resolved without the parent
    // table.
    if (!m_parent)
        throw TrappedError::objectNotSet();
    const QString column = m_fullName ? PublicFunction_Bas::GetFieldPart(source) : source;
    const std::shared_ptr<TField> field = m_parent->Fields_().Item(column);
    const QString caption = QLatin1Char('[') + field->cViewName_str() + QLatin1Char(']');
    // In full-name mode the tag is rebuilt with the present parent's index key instead of the
    // prefix found in the stored source.
    const QString tag = m_fullName ? m_parent->GetMyIndexKey() + QLatin1Char('.') + column : column;
    sheet.setText(RalaSource, row, caption);
    sheet.setTag(RalaSource, row, tag);
}

// Builds the setting string from the tags. A target "F" with the typed value 5 gives "F=输入.....5";
// with the parent field "G" it gives "F=G", or "F=P.G" if pFatherPart is "P". Marker rows never
// get that prefix. Rows without a source are skipped, so the result is empty when nothing is
// chosen.
QString Frm_RalaValue::GetSetting(const QString &pFatherPart) const
{
    const spread::SheetModel &sheet = *fpSpr_View->sheet();
    QStringList items;
    for (int row = 1; row <= sheet.maxRows(); ++row) {
        const QString tag = sheet.tag(RalaSource, row);
        if (tag.isEmpty())
            continue;
        const QString target = sheet.tag(RalaTarget, row);
        if (tag == kRalaSystemMarker || tag == kRalaInputMarker)
            items << target + QLatin1Char('=') + tag + sheet.text(RalaSource, row);
        else
            items << target + QLatin1Char('=') + (pFatherPart.isEmpty() ? tag : pFatherPart + QLatin1Char('.') + tag);
    }
    return items.join(QLatin1Char(';'));
}

// Turns a choice in the source column into a tag. The two marker choices only open a panel and
// remember the row; the tag is written when that panel is answered.
void Frm_RalaValue::fpSpr_View_Change(int col, int row)
{
    if (col != RalaSource || row < 1 || !m_parent)
        return;
    tolerant([&] {
        spread::SheetModel &sheet = *fpSpr_View->sheet();
        const QString text = sheet.text(col, row);
        if (text == kRalaInputMarker) {
            m_panelRow = row;
            Picdef->hide();
            PicInput->show();
            PicInput->raise();
            Txt_Input->setFocus();
        } else if (text == kRalaSystemMarker) {
            m_panelRow = row;
            PicInput->hide();
            // The dialog outlives a showing, so the list is filled once; filling it each time
            // could repeat the entries. Index -1 then leaves nothing selected and the placeholder
            // text visible.
            if (!m_placeholdersFilled) {
                FormConst_Bas::FillDatePlaceholders(*Txt_Defule);
                Txt_Defule->setCurrentIndex(-1);
                m_placeholdersFilled = true;
            }
            Picdef->show();
            Picdef->raise();
            // The list takes the focus, as the input panel's box does: the cell's editor closing
            // would otherwise hand it back to the grid, which hides the panel at once.
            Txt_Defule->setFocus();
        } else if (text == kRalaNone) {
            // Clearing the tag is what removes the pair from the setting; the text in the cell has
            // no effect there.
            sheet.setTag(col, row, QString());
        } else {
            // Takes the brackets off: "[Name]" has six characters, so mid(1, 4) gives "Name". Text
            // without an opening bracket is looked up as it stands.
            const QString caption = text.startsWith(QLatin1Char('[')) ? text.mid(1, text.size() - 2) : text;
            const std::shared_ptr<TField> field = m_parent->GetFieldByView(caption);
            if (!field)
                return;
            // The tag stores the column name, not the caption the user picked, because the setting
            // string works with column names. A text that matches no field has returned above,
            // leaving the earlier tag.
            sheet.setTag(col, row,
                         m_fullName ? m_parent->GetMyIndexKey() + QLatin1Char('.') + field->Name_Str() : field->Name_Str());
        }
    });
}

// Writes the typed text into the row that opened the panel. The marker goes into the tag only, so
// the cell shows the plain value.
void Frm_RalaValue::QvButInputOK_Click()
{
    tolerant([&] {
        if (m_panelRow < 1)
            return;
        spread::SheetModel &sheet = *fpSpr_View->sheet();
        sheet.setText(RalaSource, m_panelRow, Txt_Input->text());
        sheet.setTag(RalaSource, m_panelRow, kRalaInputMarker);
        PicInput->hide();
    });
}

// Like the input panel's OK, but with the system marker, so that GetSetting writes the chosen
// entry behind that prefix.
void Frm_RalaValue::Txt_Defule_Click(int index)
{
    tolerant([&] {
        if (m_panelRow < 1 || index < 0)
            return;
        spread::SheetModel &sheet = *fpSpr_View->sheet();
        sheet.setText(RalaSource, m_panelRow, Txt_Defule->itemText(index));
        sheet.setTag(RalaSource, m_panelRow, kRalaSystemMarker);
        Picdef->hide();
    });
}

// The setting is read first, because accept runs done, which drops the tables and the settings. No
// prefix is passed, as in full-name mode the tags already carry it.
void Frm_RalaValue::QvBut_Ok_Click()
{
    const QString setting = GetSetting(QString());
    if (m_returnMode) {
        gSysParmValue = setting;
        accept();
        return;
    }
    bool stored = false;
    try {
        // Only a showing without a settings object gets a new one under the prepared key;
        // otherwise the object shared with InsertObject's caller is itself changed.
        if (!m_settings) {
            m_settings = std::make_shared<DefuleValue_Cls>();
            m_settings->KeyStr = m_settingsKey;
        }
        m_settings->InitByStr(setting);
        stored = m_settings->WriteByKey();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Frm_RalaValue.QvBut_Ok"), 2);
    }
    // If writing reports failure or throws, the dialog stays open with the choices intact, so the
    // user can try again or close it.
    if (stored)
        accept();
}

void Frm_RalaValue::hidePanels()
{
    PicInput->hide();
    Picdef->hide();
}

bool Frm_RalaValue::eventFilter(QObject *watched, QEvent *event)
{
    // Going back to the grid abandons an open panel, and the row's tag stays as it was.
    if (watched == fpSpr_View && event->type() == QEvent::FocusIn) {
        hidePanels();
    } else if (watched == Txt_Input && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!Txt_Input->text().trimmed().isEmpty())
                QvButInputOK_Click();
            // Enter is consumed even when the box is blank, since the line edit would otherwise
            // let it pass on to the dialog's own key handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accept, reject and closing the window all come through here, so handlers must take what they
// need before they call accept.
void Frm_RalaValue::done(int result)
{
    // Closing forgets what this showing was set up with; the next opener sets it again.
    m_rowCount = 0;
    m_settingsKey.clear();
    m_parent.reset();
    m_child.reset();
    m_settings.reset();
    m_returnMode = false;
    m_panelRow = 0;
    hidePanels();
    QDialog::done(result);
}
