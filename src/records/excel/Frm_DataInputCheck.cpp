// The import check of the Excel import window: which sheet columns go into which ledger fields,
// the required columns, the header drop-down lists and the check of every value cell.

#include "records/excel/Frm_DataInput.h"

#include "base/Messages.h"
#include "base/MessageHandler.h"
#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvPressBar.h"
#include "core/TextConstants.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "ledger/FieldDecimals.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "db/DB_Base_cls.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "rights/RowLimits.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The right to add records to a ledger, among the levels of the user's rights.
constexpr qint32 kAddRight = 8;

// A header cell's text: blanks at the ends removed, then every CR LF pair.
QString headerText(const QString &cell)
{
    // A caption broken over two lines in its cell still matches: Unit, CR LF, price becomes
    // Unitprice. Blanks inside the text stay.
    return vb::Trim(cell).remove(kCrLf);
}

// The position of the ledger column captioned as the header (case ignored), 0 for none.
int headerFieldPosition(const TFields &fields, const QString &header)
{
    // Without this test, a blank header would match a field whose caption is empty.
    if (header.isEmpty())
        return 0;
    // Fields are counted from 1, which leaves 0 free to mean no match. When two fields share a
    // caption, the first one wins.
    for (int i = 1; i <= fields.Count(); ++i) {
        if (fields.Item(i)->cViewName_str().compare(header, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

} // namespace

// Runs the check from the rights test to the trial write. Missing rights, a missing required
// column or the lack of any matching column end it early and withdraw the import permission; bad
// values are only marked and reported.
void Frm_DataInput::But_check_Click()
{
    try {
        const std::shared_ptr<TTable_Cls> ledger = chosenLedger();
        if (!ledger) {
            MessageHandler::current().showTip(QStringLiteral("请选择台帐,"), 2, QString());
            return;
        }
        // Importing adds records: it takes the add right on the ledger, as 增加 does (on a database
        // that keeps rights).
        const bool keepsRights = gDBBase && gDBBase->SysTables && gDBBase->SysTables->Item(QStringLiteral("TSysUserRights"));
        // The right is one bit of the level: level 9 (8 + 1) contains it, level 7 (4 + 2 + 1) does
        // not. A user for whom IsSupMan() is true needs no such bit.
        if (keepsRights && gCurrUser && !gCurrUser->IsSupMan()
            && !(gCurrUser->GetUserLevelByKey(ledger->TableName_str) & kAddRight)) {
            m_importAllowed = false;
            const QString text = QStringLiteral("您没有台帐[") + ledger->TableCaption() + QStringLiteral("]的增加权限，不能导入。");
            MessageHandler::current().showTip(text, 1, QString());
            AddMessage(text);
            return;
        }
        // The order matters. CheckRequiredColumns compares the lists that the first two steps
        // build, and the header lists are made before it can stop the check, so that the user can
        // pick a missing caption straight from the header row.
        CollectRequiredFields(*ledger);
        MatchHeaderColumns(*ledger);
        ShowFieldDecimals(*ledger);
        MakeHeaderFieldLists(*ledger);
        if (!CheckRequiredColumns())
            return;
        // Unknown headers do not stop the check; their columns are named here and left out.
        if (!m_unmatched.isEmpty()) {
            QString names;
            for (const QString &header : m_unmatched)
                names += QLatin1Char('[') + header + QLatin1Char(']');
            AddMessage(QStringLiteral("存在数据库中不存在的信息栏目，建议先在[") + ledger->TableCaption() +
                       QStringLiteral("]建立该信息栏目再导入 ") + names);
        }
        if (!m_refused.isEmpty())
            AddMessage(QStringLiteral("以下栏目您无权查看，不导入：[") + m_refused.join(QStringLiteral("][")) + QLatin1Char(']'));
        if (m_matched.isEmpty()) {
            // Nothing to import from this sheet, whatever an earlier check allowed.
            m_importAllowed = false;
            AddMessage(QStringLiteral(
                "表格中不存在匹配台帐的栏目，请从示例中第一行获得栏目名称,修正数据表格的栏目. "));
            return;
        }
        // The permission rests on the columns alone. Values that fail below do not take it back.
        m_importAllowed = true;
        ShowProgressBar();
        const bool valuesGood = CheckCellType(*ledger);
        // A row that would fall outside the person's row conditions is refused at the import: it
        // is marked and named now, as a bad value is.
        const QList<qint32> outside = valuesGood ? RowsOutsideRowLimits(ledger) : QList<qint32>();
        // The trial write runs only when every value fits, so this list is empty after a failed
        // cell check and the last branch below reports the bad cells instead.
        if (!outside.isEmpty()) {
            QString places;
            for (qsizetype i = 0; i < outside.size() && i < kNamedPlaces; ++i) {
                cursorRow = outside.at(i);
                SetRowColor(FailedRowColor);
                places += QStringLiteral(" 行号 [") + QString::number(outside.at(i)) + QLatin1Char(']');
            }
            // The rows past the first ten are coloured but not named. With 12 refused rows, ten
            // are listed, rows eleven and twelve of the list are only coloured here, and the
            // message adds the total of 12.
            for (qsizetype i = kNamedPlaces; i < outside.size(); ++i) {
                cursorRow = outside.at(i);
                SetRowColor(FailedRowColor);
            }
            if (outside.size() > kNamedPlaces)
                places += QStringLiteral(" ……共") + QString::number(outside.size()) + QStringLiteral("行");
            const QString text = RowLimits::RefusalOf(ledger->TableName_str);
            MessageHandler::current().showTip(text, 1, QString());
            AddMessage(places.trimmed() + QLatin1Char(' ') + text);
        } else if (valuesGood) {
            AddMessage(QStringLiteral(" 检测成功，未发现错误。"));
        } else {
            const QString text = QStringLiteral(" 数据类型存在错误，请检查红色标记记录 ");
            MessageHandler::current().showTip(text, 1, QString());
            AddMessage(text + BadCellPlaces());
        }
        PgBar->hide();
    } catch (const TrappedError &e) {
        // The error may have come after ShowProgressBar, so the bar is taken down on this path
        // too.
        PgBar->hide();
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_DataInput:But_check_Click]"), 1);
    }
}

void Frm_DataInput::CollectRequiredFields(const TTable_Cls &ledger)
{
    m_required.clear();
    for (const std::shared_ptr<TField> &field : ledger.Fields_()) {
        // A hidden field must not be demanded: MatchHeaderColumns never accepts its column, so no
        // sheet could pass the check.
        if (field->cMustInput_bol() && field->Type_int() != -6 && !hiddenFrom(ledger, *field))
            m_required << field->cViewName_str();
    }
}

bool Frm_DataInput::hiddenFrom(const TTable_Cls &ledger, const TField &field)
{
    return RowLimits::HidesField(ledger.TableName_str, field.Name_Str());
}

// Fields A and B give tab, A, tab, B, tab. Split at the tabs this is blank, A, B, blank, and
// MakeHeaderFieldLists drops the last item.
QString Frm_DataInput::JoinFieldViewNames(const TTable_Cls &ledger) const
{
    QString list;
    for (const std::shared_ptr<TField> &field : ledger.Fields_()) {
        if (!hiddenFrom(ledger, *field))
            list += QLatin1Char('\t') + field->cViewName_str();
    }
    return list + QLatin1Char('\t');
}

// Puts each header that is not empty into one of three lists: matched, unknown to the ledger, or
// refused for lack of rights. The lists are rebuilt from nothing, so a header changed since the
// last check counts with its present text.
void Frm_DataInput::MatchHeaderColumns(const TTable_Cls &ledger)
{
    m_matched.clear();
    m_unmatched.clear();
    m_refused.clear();
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const TFields &fields = ledger.Fields_();
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        const QString header = headerText(sheet.text(col, 1));
        if (header.isEmpty())
            continue;
        const int position = headerFieldPosition(fields, header);
        if (position == 0) {
            m_unmatched << header;
            continue;
        }
        // A field the user's rights hide takes nothing from him.
        if (hiddenFrom(ledger, *fields.Item(position))) {
            m_refused << header;
            continue;
        }
        // Of several columns with exactly the same header text, only the leftmost is kept. The
        // others go into no list, so their values are neither checked nor reported.
        const bool repeated = std::any_of(m_matched.cbegin(), m_matched.cend(),
                                          [&header](const MatchedColumn &m) { return m.header == header; });
        if (!repeated)
            m_matched << MatchedColumn{header, col, position};
    }
    sheet.setBackColor(spread::SheetRange(-1, 1), vb::colorFromVb(HeaderColor));
}

// Changes only how numbers are shown, not the values held, and decides cell by cell, as one column
// may hold whole numbers, fractions and text.
void Frm_DataInput::ShowFieldDecimals(const TTable_Cls &ledger)
{
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const TFields &fields = ledger.Fields_();
    sheet.beginUpdate();
    for (int col = 1; col <= sheet.maxCols(); ++col) {
        const int position = headerFieldPosition(fields, headerText(sheet.text(col, 1)));
        // A column without a field is treated as type -2, the type CellValueFits judges by text
        // length.
        const qint16 type = position > 0 ? fields.Item(position)->Type_int() : qint16(-2);
        const std::optional<int> places = FieldDecimals::ofType(type);
        if (!places)
            continue;
        for (int row = 2; row <= sheet.maxRows(); ++row) {
            const QVariant held = sheet.storedValue(col, row);
            if (held.isNull() || !vb::IsNumeric(held))
                continue;
            // Shown rounded, a fraction would hide what the integer column refuses.
            const double number = vb::CDbl(held);
            // Under an integer column 12 gets the whole number form, while 12.5 is passed over and
            // keeps its decimals in view.
            if (*places == FieldDecimals::kWhole && number != std::trunc(number))
                continue;
            FieldDecimals::showNumbers(sheet, spread::SheetRange(col, row), type);
        }
    }
    sheet.endUpdate();
}

void Frm_DataInput::MakeHeaderFieldLists(const TTable_Cls &ledger)
{
    // The list text ends with a tab after its last name; the empty item before the first name
    // lets the user clear a header.
    QStringList items = JoinFieldViewNames(ledger).split(QLatin1Char('\t'));
    items.removeLast();
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    // A sheet trimmed to no columns has no header row to turn into lists.
    if (sheet.maxCols() < 1)
        return;
    const spread::SheetRange headers(1, 1, sheet.maxCols(), 1);
    sheet.setCellType(headers, spread::CellType::ComboBox);
    sheet.setComboList(headers, items);
}

// Looks for each required caption among the matched headers, ignoring case as the field search
// does. The message lists all required captions as well as the missing ones; a ledger without
// required fields passes at once.
bool Frm_DataInput::CheckRequiredColumns()
{
    QString all;
    QString missing;
    for (const QString &name : m_required) {
        all += QLatin1Char('[') + name + QLatin1Char(']');
        const bool present = std::any_of(m_matched.cbegin(), m_matched.cend(), [&name](const MatchedColumn &m) {
            return m.header.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            missing += QLatin1Char(' ') + name;
    }
    if (missing.isEmpty())
        return true;
    AddMessage(QStringLiteral(" Excel中缺少必要的栏目，您必须添加该栏目才能通过检查。您可以在表格中第一行中添加必要的栏目。") +
               kCrLf + QStringLiteral("必要的栏目: ") + all + QStringLiteral(" 需要添加的栏目: ") + missing);
    // Takes back what an earlier check of the sheet may have allowed.
    m_importAllowed = false;
    return false;
}

void Frm_DataInput::ShowProgressBar()
{
    PgBar->setMax(100);
    const int frameWidth = twipsOf(Frm2_2->width());
    const int frameHeight = twipsOf(Frm2_2->height());
    // The bar spans the frame with 100 twips free on either side and sits a third of the way down,
    // over the sheets.
    PgBar->setGeometry(tw(100), tw(frameHeight / 3), tw(std::max(0, frameWidth - 200)), PgBar->height());
    QApplication::processEvents();
    PgBar->setValue(0);
    PgBar->show();
    // The sheets are children of the same frame and would otherwise be able to cover the bar.
    PgBar->raise();
}

// Goes through the matched columns one after the other, each from row 2 to the last data row. It
// colours the cells that hold a value, and the empty ones under a required field. An error trapped
// on the way is logged and counts as a failed check, and drawing is switched on again in either
// case.
bool Frm_DataInput::CheckCellType(const TTable_Cls &ledger)
{
    spread::SheetModel &sheet = *fpSp_Excel->sheet();
    const int rows = sheet.lastDataRow();
    const int columns = int(m_matched.size());
    fpSp_Excel->setRedraw(false);
    // The user's answer holds for one check only, so the date question comes at most once in each
    // run.
    m_dateCorrection = DateCorrection::NotAsked;
    m_badCells.clear();
    m_badCellCount = 0;
    bool failed = false;
    // The bar moves by whole percents: it is redrawn only when its percent changes.
    qint32 shownPercent = PgBar->Value();
    try {
        for (int k = 1; k <= columns; ++k) {
            const MatchedColumn &matched = m_matched.at(k - 1);
            // Both cursors must be set before a cell is judged: SetCurrCellColor colours the cell
            // they address, and CellValueFits writes a corrected date there.
            cursorCol = matched.column;
            const TField &field = *ledger.Fields_().Item(matched.fieldPosition);
            const bool numberField = IsNumberField(field);
            for (int j = 2; j <= rows; ++j) {
                cursorRow = j;
                // A number cell fits a number field whatever its text, which is never empty.
                const bool heldNumber = numberField && !HeldNumber(cursorCol, j).isNull();
                const QString text = heldNumber ? QString() : vb::Trim(sheet.text(cursorCol, j));
                if (heldNumber || !text.isEmpty()) {
                    // A number held by the cell is tested as it is, and anything else by its
                    // trimmed text. Once the user has agreed to corrections, later dates are
                    // rewritten within this call and raise no question.
                    bool fits = heldNumber ? NumberFitsField(field.Type_int(), HeldNumber(cursorCol, j))
                                           : CellValueFits(field, text, m_dateCorrection == DateCorrection::Correct);
                    // Reached only for the first date that does not fit. After a yes the same cell
                    // is tried again with correction on; if it still is no date, it is marked as
                    // bad like any other.
                    if (!fits && field.Type_int() == -5 && m_dateCorrection == DateCorrection::NotAsked) {
                        if (PublicFunction_Bas::ShowMsg(QStringLiteral("发现日期格式不正确,是否系统修正?"), 1) == 1) {
                            m_dateCorrection = DateCorrection::Correct;
                            fits = CellValueFits(field, text, true);
                        } else {
                            m_dateCorrection = DateCorrection::DoNotCorrect;
                        }
                    }
                    SetCurrCellColor(fits ? GoodCellColor : BadCellColor);
                    if (!fits) {
                        NoteBadCell(cursorCol, j);
                        failed = true;
                    }
                } else if (field.cMustInput_bol()) {
                    // An empty cell is an error only under a required field; elsewhere it passes
                    // uncoloured.
                    SetCurrCellColor(BadCellColor);
                    NoteBadCell(cursorCol, j);
                    failed = true;
                }
                // With 2 columns and 50 rows, row 25 of the second column gives (1 * 50 + 25) /
                // 100, which is 75 percent. Without rows or columns this line is never reached, so
                // it cannot divide by zero.
                const double share = (double(k - 1) * rows + j) / (double(rows) * columns) * 100.0;
                const qint32 percent = qint32(std::lround(share));
                if (percent != shownPercent) {
                    shownPercent = percent;
                    PgBar->setValue(percent);
                }
            }
            // Handled once for each column, which lets the window repaint during a long check
            // without slowing down every cell.
            QApplication::processEvents();
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in Frm_DataInput:CheckCellType]"), 1);
        failed = true;
    }
    fpSp_Excel->setRedraw(true);
    return !failed;
}

// Cells arrive column by column, but the message names the first ones by row, so the list is kept
// sorted by row and then column. If it is full and ends at row 40, a cell in row 12 is put in its
// place and row 40 drops out, while a cell in row 50 is only counted.
void Frm_DataInput::NoteBadCell(int col, int row)
{
    ++m_badCellCount;
    const QPoint cell(col, row);
    const auto before = [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
    // The size is tested first, so the last entry is read only from a full list.
    if (m_badCells.size() == kNamedPlaces && !before(cell, m_badCells.constLast()))
        return;
    m_badCells.insert(std::lower_bound(m_badCells.begin(), m_badCells.end(), cell, before), cell);
    if (m_badCells.size() > kNamedPlaces)
        m_badCells.removeLast();
}

QString Frm_DataInput::BadCellPlaces() const
{
    QString places;
    for (const QPoint &cell : m_badCells) {
        const auto matched = std::find_if(m_matched.cbegin(), m_matched.cend(),
                                          [&cell](const MatchedColumn &m) { return m.column == cell.x(); });
        places += kCrLf + QStringLiteral("行号 [") + QString::number(cell.y()) + QStringLiteral("] 列 [") +
                  PublicFunction_Bas::NumberToLetters(qint16(cell.x())) + QStringLiteral("]");
        if (matched != m_matched.cend())
            places += QStringLiteral(" 栏目 [") + matched->header + QStringLiteral("]");
    }
    // With 25 bad cells, ten places are listed and this line adds the total of 25; with ten or
    // fewer the list is complete and needs no total.
    if (m_badCellCount > m_badCells.size())
        places += kCrLf + QStringLiteral("……共") + QString::number(m_badCellCount) + QStringLiteral("处");
    return places;
}

bool Frm_DataInput::IsNumberField(const TField &field)
{
    // Type 0 is the integer column, for which NumberFitsField asks for a whole number; type -1
    // takes fractions too.
    return field.Type_int() == 0 || field.Type_int() == -1;
}

bool Frm_DataInput::NumberFitsField(qint16 fieldType, const QVariant &number)
{
    if (fieldType != 0)
        return true;
    // A whole number within the column's 32 bits.
    const double value = number.toDouble();
    // 12 fits and 12.5 does not. 2147483647 is the largest value that fits, and 2147483648 is
    // refused, as it would overflow the column. A double holds both limits exactly, so the
    // comparison is sharp.
    return value == std::trunc(value) && value >= double(std::numeric_limits<qint32>::min())
           && value <= double(std::numeric_limits<qint32>::max());
}

// Gives the stored number itself, or a null value that tells CheckCellType to judge the cell by
// its text.
QVariant Frm_DataInput::HeldNumber(int col, int row) const
{
    const QVariant held = fpSp_Excel->sheet()->storedValue(col, row);
    return vb::IsNumberVariant(held) ? held : QVariant();
}

// Judges the text by the field's type. Only the date case can change the sheet, and only with
// correctDates set; it then writes to the cell at the cursors, which must be the one the text came
// from.
bool Frm_DataInput::CellValueFits(const TField &field, const QString &text, bool correctDates)
{
    switch (field.Type_int()) {
    case -5: {
        // Text that already counts as a date passes as written, so its separators are left alone.
        if (vb::IsDate(text))
            return true;
        if (!correctDates)
            return false;
        // 2024.3.5 becomes 2024-3-5 and is then tested again. If the result still is no date, the
        // method returns before it touches the cell.
        QString corrected = text;
        corrected.replace(QLatin1Char('.'), QLatin1Char('-'))
            .replace(QLatin1Char('\\'), QLatin1Char('-'))
            .replace(QLatin1Char('/'), QLatin1Char('-'));
        if (!vb::IsDate(corrected))
            return false;
        spread::SheetModel &sheet = *fpSp_Excel->sheet();
        // The note must be set before the new text, because it reads the old one from the cell.
        sheet.setNote(cursorCol, cursorRow, QStringLiteral("原来的值: ") + sheet.text(cursorCol, cursorRow));
        sheet.setText(cursorCol, cursorRow, corrected);
        return true;
    }
    case 0:
    case -1:
        // The conversion runs only on text that passed as numeric. An integer field also tests the
        // result for fractions and range.
        return vb::IsNumeric(text) && NumberFitsField(field.Type_int(), vb::CDbl(text));
    case -2: {
        // At most 254 characters, a pair of surrogates counting as one.
        qsizetype characters = text.size();
        // size() counts UTF-16 units, never fewer than the characters, so a text of up to 254
        // units fits without counting. One of 300 units with 50 surrogate pairs has 250 characters
        // and fits as well.
        if (characters > 254) {
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
                    --characters;
                    // Steps over the second half of the pair, so that it is not looked at again.
                    ++i;
                }
            }
        }
        return characters <= 254;
    }
    // Types without a rule of their own, such as -3, take any text.
    default:
        return true;
    }
}
