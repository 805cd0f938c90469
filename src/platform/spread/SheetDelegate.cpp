/*
 * Draws the sheet's cells, opens and reads their editors, and handles clicks and keys in them. The
 * model counts columns and rows from 1 and the view from 0, so each entry point converts its index
 * first. paint() layers background, selection, content, grid line, borders and focus frame, and
 * also draws the part of a left neighbour's text that runs into an empty cell. An edit goes from
 * createEditor() and setEditorData() to setModelData(), which may refuse the text before the model
 * sees it. The view's private data holds the open editor, the entry check and the actions for
 * clicks and moves.
 */
#include "platform/spread/SheetDelegate_p.h"

#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "platform/spread/SheetView_p.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QRegularExpressionValidator>

namespace spread {

namespace {

// How far left an empty cell looks for text that runs into it.
constexpr int kOverflowReach = 32;

// The patterns limit what can be typed. Alpha takes word characters without digits and underscore,
// so "ab" passes and "a1" does not. Digits takes a sign, commas, one point and an exponent written
// with e or d, as in "-1,234.5E+10". An empty pattern means no limit, and createEditor() then sets
// no validator.
QRegularExpression charSetPattern(EditCharSet set)
{
    switch (set) {
    case EditCharSet::Alpha: return QRegularExpression(QStringLiteral("[^\\d\\W_]*"));
    case EditCharSet::AlphaNumeric: return QRegularExpression(QStringLiteral("[^\\W_]*"));
    case EditCharSet::Digits:
        return QRegularExpression(QStringLiteral("[-+]?[\\d,]*\\.?\\d*(?:[eEdD][-+]?\\d*)?"));
    case EditCharSet::All: break;
    }
    return QRegularExpression();
}

// NoPen tells paint() to skip the side; a style not named here is drawn as a solid line.
Qt::PenStyle penStyle(BorderStyle s)
{
    switch (s) {
    case BorderStyle::Dash: return Qt::DashLine;
    case BorderStyle::Dot: return Qt::DotLine;
    case BorderStyle::DashDot: return Qt::DashDotLine;
    case BorderStyle::DashDotDot: return Qt::DashDotDotLine;
    case BorderStyle::None:
    case BorderStyle::Blank: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

bool isMultiLineEditor(const QWidget *editor) { return qobject_cast<const QPlainTextEdit *>(editor) != nullptr; }

} // namespace

SheetDelegate::SheetDelegate(SheetView *view) : QStyledItemDelegate(view), m_view(view) {}

SheetModel *SheetDelegate::sheet() const { return m_view->sheet(); }

// Widens the cell's rectangle to the right over empty cells until the text fits, or until a value,
// a joined block or a check box stands in the way. With columns 50 wide, a text of 120 starting in
// column 1 takes columns 2 and 3 and ends at a width of 150. Hidden columns are stepped over.
QRect SheetDelegate::overflowRect(int col, int row, const QRect &rect, int textWidth) const
{
    QRect r = rect;
    SheetModel *m = sheet();
    for (int c = col + 1; c <= m->maxCols() && r.width() < textWidth; ++c) {
        if (m->isColHidden(c))
            continue;
        if (!m->value(c, row).isNull() || m->isInSpan(c, row) || m->cellType(c, row) == CellType::CheckBox)
            break;
        r.setRight(m_view->columnViewportPosition(c - 1) + m_view->columnWidth(c - 1) - 1);
    }
    return r;
}

// Draws one cell's content. `rect` is the cell that owns the content, while option.rect is the
// area text may be drawn in; they differ when paint() draws a neighbour's text into an empty cell.
// Check boxes, buttons and pictures finish in their own case, and the other types fall through to
// the text below.
void SheetDelegate::paintContent(QPainter *painter, const QStyleOptionViewItem &option, int col, int row,
                                 QRect rect) const
{
    SheetModel *m = sheet();
    const CellType type = m->cellType(col, row);
    const QRect inner = rect.adjusted(2, 1, -2, -1);
    const QColor fore = m->foreColor(col, row);
    painter->setPen(fore.isValid() ? fore : option.palette.color(QPalette::Text));
    painter->setFont(m->font(col, row));
    const auto align = Qt::Alignment(m->data(m->index(row - 1, col - 1), Qt::TextAlignmentRole).toInt());

    switch (type) {
    case CellType::CheckBox: {
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (m->value(col, row).toInt() != 0 ? QStyle::State_On : QStyle::State_Off);
        const QSize sz(m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth),
                       m_view->style()->pixelMetric(QStyle::PM_IndicatorHeight));
        const Qt::Alignment h = m->hAlign(col, row) == HAlign::Center ? Qt::AlignHCenter
                                : m->hAlign(col, row) == HAlign::Right ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
        box.rect = QStyle::alignedRect(Qt::LeftToRight, h | Qt::AlignVCenter, sz, inner);
        m_view->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_view);
        const QString boxText = m->checkText(col, row);
        if (!boxText.isEmpty()) {
            // The text starts 4 pixels after the box, wherever the alignment has put the box.
            const QRect textRect = inner.adjusted(box.rect.right() - inner.left() + 4, 0, 0, 0);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, boxText);
        }
        return;
    }
    case CellType::Button: {
        QStyleOptionButton button;
        button.rect = rect.adjusted(1, 1, -1, -1);
        button.text = m->buttonText(col, row);
        // A button may carry a picture instead of (or beside) its text.
        const QPixmap pix = m->picture(col, row);
        if (!pix.isNull()) {
            button.icon = QIcon(pix);
            // A picture larger than the button is limited to the button's size.
            button.iconSize = pix.size().boundedTo(button.rect.size());
        }
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        if (const QColor face = m->buttonColor(col, row); face.isValid())
            button.palette.setColor(QPalette::Button, face);
        m_view->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_view);
        return;
    }
    case CellType::Picture: {
        const QPixmap pix = m->picture(col, row);
        if (pix.isNull() && m->value(col, row).typeId() != QMetaType::QString)
            return; // raw bound data (e.g. a file's bytes) is not text to show
        if (!pix.isNull()) {
            // Stretching wins over keeping the proportion. With the proportion kept, a 200 x 100
            // picture in a 100 x 80 space becomes 100 x 50. With neither flag it keeps its own
            // size and the clip cuts what sticks out.
            const int flags = m->pictureFlags(col, row);
            QSize size = pix.size();
            if (flags & PictureStretch)
                size = inner.size();
            else if (flags & PictureKeepProportion)
                size = pix.size().scaled(inner.size(), Qt::KeepAspectRatio);
            const QRect target = QStyle::alignedRect(
                Qt::LeftToRight, (flags & PictureCenter) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop), size, inner);
            painter->save();
            painter->setClipRect(rect);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, pix);
            painter->restore();
            return;
        }
        // Without a picture, a string value is drawn as ordinary text.
        break;
    }
    default:
        break;
    }

    const QString text = m->text(col, row);
    if (text.isEmpty())
        return;
    const bool wrap = m->isEditMultiLine(col, row) && type == CellType::Edit;
    QRect textRect = inner;
    Qt::Alignment textAlign = align;
    // Only left-aligned text that does not wrap may run on to the right. The 4 added pixels make
    // up for the margins of 2 on each side that are taken off again.
    if (!wrap && m->settings().overflow && !(align & (Qt::AlignRight | Qt::AlignHCenter)))
        textRect = overflowRect(col, row, rect, painter->fontMetrics().horizontalAdvance(text) + 4).adjusted(2, 1, -2, -1);
    // A number or a date is never shown cut, which would read as another value: a date whose time
    // does not fit shows its day, and what still does not fit fills its cell with "#" marks.
    QString shown = text;
    const QFontMetrics metrics = painter->fontMetrics();
    if ((type == CellType::Number || type == CellType::Date) && metrics.horizontalAdvance(shown) > textRect.width()) {
        // Ten characters hold a day written with a four-digit year, two-digit month and day, and
        // two separators.
        if (type == CellType::Date && shown.size() > 10)
            shown = shown.left(10);
        // A space of 46 pixels with marks 8 wide gets five of them. The inner bound prevents a
        // division by zero, and the outer one leaves at least one mark in a very narrow cell.
        if (metrics.horizontalAdvance(shown) > textRect.width())
            shown = QString(std::max(1, textRect.width() / std::max(1, metrics.horizontalAdvance(QLatin1Char('#')))),
                            QLatin1Char('#'));
    }
    painter->save();
    // Each cell draws only its own part of an overflowing text. The parts join up because every
    // cell works out the same text rectangle from the owning cell.
    painter->setClipRect(option.rect);
    const bool lines = wrap || text.contains(QLatin1Char('\n'));
    if (lines && painter->fontMetrics().boundingRect(textRect, int(align) | (wrap ? Qt::TextWordWrap : 0), text).height()
                     > textRect.height()) {
        // Higher than the cell: its first line is shown whole (centred, the block would lose the top
        // of it) and, in a wrapping cell of several lines, a scroll bar beside the text tells there
        // is more (the cell's editor scrolls it).
        textAlign = (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        // The returned value is the left edge of the bar, so the text is wrapped again to end two
        // pixels before it.
        if (wrap && textRect.height() >= kScrolledTextLines * painter->fontMetrics().lineSpacing())
            textRect.setRight(paintTextScrollBar(painter, option, rect, textRect, text) - 2);
    }
    painter->drawText(textRect, int(textAlign) | (wrap ? Qt::TextWordWrap : 0), shown);
    painter->restore();
}

// Draws a picture of a scroll bar at the cell's right side and returns its left edge. The bar is a
// temporary widget that is never shown; it is only given a range and size and rendered into a
// pixmap.
int SheetDelegate::paintTextScrollBar(QPainter *painter, const QStyleOptionViewItem &option, const QRect &cell,
                                      const QRect &textRect, const QString &text) const
{
    // A scroll bar of the view's own look, drawn where the cell's editor shows its real one.
    QScrollBar bar(Qt::Vertical);
    if (option.widget)
        bar.setStyle(option.widget->style());
    const int extent = bar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    const QRect area(cell.right() - extent, cell.top() + 1, extent, cell.height() - 2);
    const QRect narrower = textRect.adjusted(0, 0, -extent - 2, 0);
    // Measured at the width left beside the bar, since narrower text may wrap into more lines. If
    // it needs 120 pixels and 50 are visible, the range is 0 to 70 with a page step of 50, so the
    // handle takes about 50 / 120 of the groove.
    const int needed = painter->fontMetrics().boundingRect(narrower, Qt::TextWordWrap, text).height();
    bar.setRange(0, std::max(1, needed - narrower.height()));
    bar.setPageStep(std::max(1, narrower.height()));
    bar.setValue(0);
    bar.resize(area.size());
    // The pixmap has device pixels: an area of 16 x 40 on a screen with ratio 2 needs 32 x 80, and
    // the ratio set on it brings it back to 16 x 40 when drawn.
    QPixmap picture(area.size() * painter->device()->devicePixelRatio());
    picture.setDevicePixelRatio(painter->device()->devicePixelRatio());
    // A new pixmap has undefined content, and rendering without the window background may leave
    // parts unpainted.
    picture.fill(Qt::transparent);
    bar.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(area.topLeft(), picture);
    return area.left();
}

// The order of the steps matters, as later ones cover earlier ones: borders lie over the grid
// line, and the focus frame over both. The outer save and restore keep pens, fonts and brushes
// from leaking into the next cell.
void SheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    SheetModel *m = sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    const QRect rect = option.rect;
    painter->save();

    const QColor back = m->backColor(col, row);
    if (back.isValid())
        painter->fillRect(rect, back);
    if ((option.state & QStyle::State_Selected) && !(option.state & QStyle::State_HasFocus)) {
        QColor hl = option.palette.color(QPalette::Highlight);
        // An alpha of 70 out of 255 lets the cell's own colour show through. The focused cell gets
        // no tint, only its frame.
        hl.setAlpha(70);
        painter->fillRect(rect, hl);
    }

    // Check boxes, buttons and pictures have something to draw even without a value, so they never
    // count as empty.
    const bool empty = m->value(col, row).isNull() && m->cellType(col, row) != CellType::CheckBox
                       && m->cellType(col, row) != CellType::Button && m->cellType(col, row) != CellType::Picture;
    if (!empty) {
        paintContent(painter, option, col, row, rect);
    } else if (m->settings().overflow && !m->isInSpan(col, row)) {
        // Text of a cell to the left may run into this empty cell: draw our part of it.
        for (int c = col - 1; c >= 1 && c >= col - kOverflowReach; --c) {
            if (m->isColHidden(c))
                continue;
            if (m->value(c, row).isNull())
                continue;
            const QRect srcRect(m_view->columnViewportPosition(c - 1), rect.top(), m_view->columnWidth(c - 1),
                                rect.height());
            QStyleOptionViewItem o = option;
            o.rect = rect; // clip to this cell
            if (m->cellType(c, row) != CellType::CheckBox && !m->isInSpan(c, row))
                paintContent(painter, o, c, row, srcRect);
            break;
        }
    }

    // The view draws the grid when both kinds of lines show; one kind alone is drawn here.
    const SheetSettings &grid = m->settings();
    if (grid.gridShown && grid.gridHorizontal != grid.gridVertical) {
        QPen pen(option.palette.color(QPalette::Mid), 1, grid.gridDotted ? Qt::DotLine : Qt::SolidLine);
        // A cosmetic pen stays one pixel wide under any scaling of the painter.
        pen.setCosmetic(true);
        painter->setPen(pen);
        if (grid.gridHorizontal)
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        else
            painter->drawLine(rect.topRight(), rect.bottomRight());
    }

    // A joined block is painted once, over its whole rectangle: each side of it is drawn piece by
    // piece from the borders of the cells along that edge, as they were set cell by cell.
    const SheetRange span = m->spanAt(col, row);
    for (BorderSide side : {BorderLeft, BorderRight, BorderTop, BorderBottom}) {
        // The left and right sides are walked row by row, the top and bottom ones column by
        // column.
        const bool vertical = side == BorderLeft || side == BorderRight;
        const int first = vertical ? span.row : span.col;
        const int last = vertical ? span.lastRow() : span.lastCol();
        for (int i = first; i <= last; ++i) {
            // The fixed coordinate is the block's outer column or row on this side; the other one
            // runs along the edge.
            const int c = vertical ? (side == BorderLeft ? span.col : span.lastCol()) : i;
            const int r = vertical ? i : (side == BorderTop ? span.row : span.lastRow());
            const CellBorder b = m->border(c, r, side);
            const Qt::PenStyle ps = penStyle(b.style);
            if (ps == Qt::NoPen)
                continue;
            QPen pen(b.color, 1, ps);
            pen.setCosmetic(true);
            painter->setPen(pen);
            // With one cell along the edge the piece is the whole rectangle. Otherwise it is
            // offset by the difference of two viewport positions, in which the scroll position
            // cancels out: in a block starting at row 3 with rows 20 high, the piece for row 5
            // starts 40 pixels below the block's top.
            QRect piece = rect;
            if (first != last && vertical)
                piece = QRect(rect.left(), rect.top() + m_view->rowViewportPosition(r - 1)
                                                - m_view->rowViewportPosition(span.row - 1),
                              rect.width(), m_view->rowHeight(r - 1));
            else if (first != last)
                piece = QRect(rect.left() + m_view->columnViewportPosition(c - 1)
                                  - m_view->columnViewportPosition(span.col - 1),
                              rect.top(), m_view->columnWidth(c - 1), rect.height());
            switch (side) {
            case BorderLeft: painter->drawLine(piece.topLeft(), piece.bottomLeft()); break;
            case BorderRight: painter->drawLine(piece.topRight(), piece.bottomRight()); break;
            case BorderTop: painter->drawLine(piece.topLeft(), piece.topRight()); break;
            default: painter->drawLine(piece.bottomLeft(), piece.bottomRight()); break;
            }
        }
    }

    if (option.state & QStyle::State_HasFocus) {
        QPen pen(option.palette.color(QPalette::WindowText), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The frame is 2 pixels wide, and the inset keeps it inside the cell. Without the empty
        // brush set above, the rectangle could be filled over the content.
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
}

// Builds the editor that fits the cell's type. Types without one, such as check boxes and buttons,
// return null, and the view then opens nothing; editorEvent() handles clicks on those two. The new
// editor is noted in the view's private data, and the view installs this delegate as its event
// filter, which brings its keys to eventFilter().
QWidget *SheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    SheetModel *m = sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    QWidget *editor = nullptr;
    switch (m->cellType(col, row)) {
    case CellType::Edit: {
        if (m->isEditMultiLine(col, row)) {
            // A text box over the cell, and the text where the cell draws it; a cell of several lines
            // scrolls a longer text (in a cell of one line the arrows would fill it).
            auto *e = new QPlainTextEdit(parent);
            e->setFrameShape(QFrame::NoFrame);
            const bool tall = option.rect.height() >= kScrolledTextLines * QFontMetrics(m->font(col, row)).lineSpacing();
            e->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The document's default margin would shift the text away from where the cell draws
            // it.
            e->document()->setDocumentMargin(0);
            editor = e;
            break;
        }
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        // A length of 0 or less means no limit.
        if (m->editMaxLength(col, row) > 0)
            e->setMaxLength(m->editMaxLength(col, row));
        const QRegularExpression re = charSetPattern(m->editCharSet(col, row));
        // The validator is a child of the editor and goes with it.
        if (!re.pattern().isEmpty())
            e->setValidator(new QRegularExpressionValidator(re, e));
        editor = e;
        break;
    }
    case CellType::Number: {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        // A checked sheet tells what it refuses; an unchecked one lets no other key in.
        if (!m_view->d->entryCheck)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d*\\.?\\d*")), e));
        editor = e;
        break;
    }
    case CellType::Date: {
        // A date is typed as text in any of its common forms and read when the editor closes.
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        editor = e;
        break;
    }
    case CellType::ComboBox: {
        auto *e = new QComboBox(parent);
        e->addItems(m->comboList(col, row));
        e->setFrame(false);
        editor = e;
        break;
    }
    default:
        return nullptr;
    }
    editor->setFont(m->font(col, row));
    // Filling the background keeps the cell's own drawing from showing through the editor.
    editor->setAutoFillBackground(true);
    m_view->d->editor = editor;
    return editor;
}

// Fills the editor from the model. What opened the editor decides where typing starts in a text
// box of several lines.
void SheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    SheetModel *m = sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        const QVariant v = m->value(col, row);
        // A number edits as its plain value, not with its shown decimals; an empty date cell
        // edits as empty.
        e->setText(m->cellType(col, row) == CellType::Number && v.isValid() ? QString::number(v.toDouble(), 'g', 15)
                                                                           : m->text(col, row));
    } else if (auto *e = qobject_cast<QPlainTextEdit *>(editor)) {
        e->setPlainText(m->text(col, row));
        const QAbstractItemView::EditTrigger opening = m_view->d->openingTrigger;
        if (opening == QAbstractItemView::AnyKeyPressed)
            e->selectAll(); // the typed character takes the text's place
        else if (opening == QAbstractItemView::EditKeyPressed || opening == QAbstractItemView::DoubleClicked)
            e->moveCursor(QTextCursor::End);
    } else if (auto *e = qobject_cast<QComboBox *>(editor)) {
        e->setCurrentIndex(e->findText(m->text(col, row)));
    }
}

// Takes the editor's text back into the model in steps that can each end the work: no change, a
// refusal by the entry check, or a write the model rejects. Only a write that really alters the
// stored value is passed on to userChanged().
void SheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    SheetModel *m = sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    QVariant v;
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        v = e->text();
    else if (auto *e = qobject_cast<QPlainTextEdit *>(editor))
        v = e->toPlainText();
    else if (auto *e = qobject_cast<QComboBox *>(editor))
        v = e->currentIndex() >= 0 ? e->currentText() : QString();
    else
        return;
    // Kept from before the write, both to detect a change and to hand on to userChanged().
    const QVariant old = m->value(col, row);
    // Closed without a change (a date cell compares its shown day: bound values carry a time).
    if (v.typeId() == QMetaType::QString ? v.toString() == m->text(col, row)
                                         : (old.isValid() && old.toDate() == v.toDate()))
        return;
    if (m_view->d->entryCheck && v.typeId() == QMetaType::QString) {
        // An empty reason means the entry is accepted. A refused one never reaches the model; the
        // typed text is passed on together with the reason.
        const QString reason = m_view->d->entryCheck(col, row, v.toString());
        if (!reason.isEmpty()) {
            m_view->d->refuseEntry(col, row, v.toString(), reason);
            return;
        }
    }
    if (!m->setData(index, v, Qt::EditRole))
        return;
    // The text test above is not enough. A number shown with decimals as 1234.50 edits as 1234.5,
    // so the texts differ although nothing was changed; comparing the stored values keeps that
    // from being reported.
    if (m->value(col, row) != old)
        m_view->d->userChanged(col, row, old);
}

void SheetDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // One pixel is left free on each side, so the edge of the cell stays visible around the
    // editor.
    editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
}

// Check boxes and buttons act when the left mouse button is released inside their cell; a release
// outside does nothing. Returning true marks the event as handled, and false leaves it to the
// view.
bool SheetDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    // The cast is valid because the type was tested first.
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
        return false;
    SheetModel *m = sheet();
    const int col = index.column() + 1, row = index.row() + 1;
    switch (m->cellType(col, row)) {
    case CellType::CheckBox:
        m_view->d->toggleCheck(col, row);
        return true;
    case CellType::Button:
        m_view->d->pressButton(col, row);
        return true;
    default:
        return false;
    }
}

// Sees the keys of an open editor before the editor does. Keys that leave the cell are handled
// here in a fixed order: commitData first, while the editor still holds the text, then
// closeEditor, then the move. Everything else, such as Escape or a loss of focus, goes to the base
// class.
bool SheetDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // Tab and Shift+Tab leave a cell of several lines as they leave any other cell (its Enter makes a
        // new line); the text typed so far is the cell's.
        const Qt::KeyboardModifiers held = keyEvent->modifiers() & ~Qt::KeypadModifier;
        if (isMultiLineEditor(editor) && (key == Qt::Key_Backtab || key == Qt::Key_Tab)
            && (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift held, so both count as going
            // back.
            const bool back = key == Qt::Key_Backtab || held == Qt::ShiftModifier;
            emit commitData(editor);
            emit closeEditor(editor, back ? QAbstractItemDelegate::EditPreviousItem
                                          : QAbstractItemDelegate::EditNextItem);
            return true;
        }
        // Enter always leaves an editor of one line or a list. In a text box of several lines it
        // does so only if the view is set that way and no modifier is held; the keypad flag was
        // masked out, so the keypad's Enter counts as plain.
        const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter)
                           && (!isMultiLineEditor(editor)
                               || (m_view->d->returnLeavesMultiLine && held == Qt::NoModifier));
        // Only line editors give up their arrow keys: a list uses them to change its choice, and a
        // text box to move between lines.
        const bool arrow = (key == Qt::Key_Up || key == Qt::Key_Down) && sheet()->settings().arrowsExitEditMode
                           && qobject_cast<QLineEdit *>(editor);
        if (enter || arrow) {
            emit commitData(editor);
            // NoHint keeps the view from choosing a next cell itself, as the move follows below.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (enter)
                m_view->d->moveByEnter();
            else
                m_view->d->moveBy(0, key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace spread
