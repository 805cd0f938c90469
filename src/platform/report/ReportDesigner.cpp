/*
 * Builds the design view of a report: a scrollable canvas that paints bands and boxes, beside a
 * property list, a query editor and a preview. The canvas holds no layout of its own; it reads and
 * changes the designer's working copy through editedLayout() and selected(), and asks the designer
 * to select, add or remove. Loading copies the report's layout into that working copy, and post()
 * writes it back. Mouse changes refill the property list, while property edits repaint the canvas.
 * After bands or the page change, relayout() must run so that the scroll ranges fit the new
 * content.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/report/ReportServices.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace report {

namespace {

// Pixels to twips and back, 15 twips to a pixel.
constexpr int designerPixels(int twips)
{
    // Adding 7 before the integer division rounds to the nearest pixel for the positive offsets
    // used here: 550 twips give 557 / 15 = 37 pixels, and 820 give 827 / 15 = 55.
    return (twips + 7) / 15;
}

// Indexed by the band kind less one, so the order must follow the BandKind values 1 to 8.
constexpr std::array<const char *, 8> kDesignerBandCaptions{"报表头", "页眉", "列标题", "分组头",
                                                            "明细",   "分组尾", "页脚", "报表尾"};
// Indexed by the box kind less one, for kinds 1 to 9. The context menu, the picture and sub-report
// placeholders and the starting text of a new text box all read from it.
constexpr std::array<const char *, 9> kDesignerBoxNames{"静态文本", "直线", "矩形", "字段",    "参数",
                                                        "统计",     "系统变量", "图片", "子报表"};

QString designerBandCaption(BandKind kind)
{
    // There is no range check: a kind outside 1 to 8 would read past the array.
    return QString::fromUtf8(kDesignerBandCaptions[size_t(int(kind) - 1)]);
}

// What a bound box shows while designed: its binding in place of a value.
ReportLayout designerShownLayout(const ReportLayout &edit)
{
    // The changes go into a copy, so the placeholders reach the painter but not the edited layout
    // that post() writes to the report.
    ReportLayout shown = edit;
    for (ReportBand &band : shown.bands) {
        for (ReportBox &box : band.boxes) {
            QString binding;
            switch (box.kind) {
            case bkField:
                binding = QStringLiteral("[") + box.field + QStringLiteral("]");
                break;
            case bkParameter:
                binding = QStringLiteral("#") + box.parameter;
                break;
            case bkSummary:
                binding = box.summary + QStringLiteral("(") + box.field + QStringLiteral(")");
                break;
            case bkSystem:
                binding = QStringLiteral("<") + box.system + QStringLiteral(">");
                break;
            case bkPicture:
            case bkSubReport:
                // Pictures and sub-reports have no binding text to show, so they appear as a
                // bordered box with the name of their kind. The name is looked up before the kind
                // is overwritten below.
                box.border = 1;
                binding = QString::fromUtf8(kDesignerBoxNames[size_t(box.kind - 1)]);
                break;
            default:
                // Kinds without a binding, such as plain text and lines, skip the rewrite below
                // and are painted as they are.
                continue;
            }
            // Turning the box into a text box makes the painter print the binding literally: a
            // field box on price shows [price], and a Sum over amount shows Sum(amount). Position,
            // font and the other attributes stay as set.
            box.kind = bkText;
            box.text = binding;
        }
    }
    return shown;
}

} // namespace

// Only stores the designer pointer and sets up widgets. The designer is still being constructed
// when this runs, so its other child widgets must not be used here.
BandEditor::BandEditor(Designer *designer) : QAbstractScrollArea(designer), m_designer(designer)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    // A step of the arrows or of the wheel moves by a band's caption, not by a pixel.
    verticalScrollBar()->setSingleStep(kCaptionPixels);
    horizontalScrollBar()->setSingleStep(kCaptionPixels);
}

double BandEditor::pixelsPerHundredth()
{
    // An inch is 96 pixels here and 254 hundredths of a centimetre, so 100 hundredths (1 cm) come
    // to about 37.8 pixels.
    return 96.0 / 254.0;
}

int BandEditor::bandTop(int band) const
{
    // Stacks the bands from the top, each as a caption followed by its body, then shifts
    // everything so that the detail body starts at 0. With a band 100 hundredths high above the
    // detail band, the raw tops are 18 and 18 + 38 + 18 = 74, so the results are -56 and 0. Bands
    // above the detail band therefore have negative tops.
    const auto &bands = m_designer->editedLayout().bands;
    int y = 0;
    int detailTop = -1;
    std::vector<int> tops;
    for (const ReportBand &b : bands) {
        y += kCaptionPixels;
        tops.push_back(y);
        if (b.kind == BandKind::Detail)
            detailTop = y;
        // Each height is rounded on its own before it is added. The painting and hit-testing code
        // rounds a band's height the same way, so bodies and captions meet without gaps.
        y += qRound(b.height * pixelsPerHundredth());
    }
    if (band < 0 || size_t(band) >= tops.size())
        return 0;
    // Without a detail band the first band's body serves as the zero point instead.
    if (detailTop < 0)
        detailTop = tops.empty() ? 0 : tops.front();
    return tops[size_t(band)] - detailTop;
}

int BandEditor::originY() const
{
    // The origin is fixed in the designer's coordinates, so the editor's own offset within the
    // designer is taken off. This keeps the detail band at the documented twips point wherever the
    // layout puts the editor.
    return designerPixels(kOriginYTwips) - mapTo(m_designer, QPoint(0, 0)).y();
}

QRect BandEditor::boxRect(int band, int box) const
{
    // Both indexes are checked by at(), which throws when one is out of range, so callers pass a
    // band and box that exist.
    const ReportBox &b = m_designer->editedLayout().bands.at(size_t(band)).boxes.at(size_t(box));
    const double px = pixelsPerHundredth();
    const int x0 = designerPixels(kOriginXTwips) - mapTo(m_designer, QPoint(0, 0)).x() - horizontalScrollBar()->value();
    const int y0 = originY() + bandTop(band) - verticalScrollBar()->value();
    return QRect(x0 + qRound(b.left * px), y0 + qRound(b.top * px), qRound(b.width * px), qRound(b.height * px));
}

QRect BandEditor::bandRect(int band) const
{
    const ReportLayout &layout = m_designer->editedLayout();
    // An invalid index gives a null rectangle, which showBand() tests for.
    if (band < 0 || size_t(band) >= layout.bands.size())
        return QRect();
    const double px = pixelsPerHundredth();
    const int x0 = designerPixels(kOriginXTwips) - mapTo(m_designer, QPoint(0, 0)).x() - horizontalScrollBar()->value();
    const int y0 = originY() + bandTop(band) - verticalScrollBar()->value();
    const int width = qRound((layout.page.paperWidth() - layout.page.left - layout.page.right) * px);
    return QRect(x0, y0, width, qRound(layout.bands[size_t(band)].height * px));
}

void BandEditor::relayout()
{
    const ReportLayout &layout = m_designer->editedLayout();
    const double px = pixelsPerHundredth();
    int first = 0;
    int last = 0;
    for (size_t i = 0; i < layout.bands.size(); ++i) {
        // The extent starts at each caption, not at the body, so that the topmost caption can be
        // scrolled to. Tops above the detail band are negative, hence the minimum.
        first = std::min(first, bandTop(int(i)) - kCaptionPixels);
        last = std::max(last, bandTop(int(i)) + qRound(layout.bands[i].height * px));
    }
    const int top = originY();
    // The vertical minimum can be negative, because the detail band has a fixed place and the
    // bands above it may not fit over it. With the origin at 55 and the first caption at -74 the
    // range starts at -19. The lower end leaves 20 pixels of space below the last band. Zero stays
    // within the range, so the unscrolled position can be reached.
    verticalScrollBar()->setRange(std::min(0, top + first), std::max(0, top + last + 20 - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    const int width = designerPixels(kOriginXTwips) + qRound(layout.page.paperWidth() * px) + 20;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

void BandEditor::showBand(int band)
{
    const QRect body = bandRect(band);
    if (body.isNull())
        return;
    // The rectangle covers the body only; going up by the caption's height includes the caption in
    // what is scrolled to.
    const int top = body.top() - kCaptionPixels;
    // A band that starts above the view, or is too tall for it, is aligned by its caption to the
    // top edge. One that only runs out below is moved just far enough: in a view 400 pixels high,
    // a body whose last row is 449 scrolls by 50, to end at row 399. A band already in view stays
    // put.
    QScrollBar *bar = verticalScrollBar();
    if (top < 0 || body.height() + kCaptionPixels > viewport()->height())
        bar->setValue(bar->value() + top);
    else if (body.bottom() >= viewport()->height())
        bar->setValue(bar->value() + body.bottom() + 1 - viewport()->height());
}

void BandEditor::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport's size, so they are worked out again on each
    // resize.
    relayout();
}

void BandEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const ReportLayout &layout = m_designer->editedLayout();
    const double px = pixelsPerHundredth();
    const int x0 = designerPixels(kOriginXTwips) - mapTo(m_designer, QPoint(0, 0)).x() - horizontalScrollBar()->value();
    const int width = qRound((layout.page.paperWidth() - layout.page.left - layout.page.right) * px);

    // A temporary report is used so that the boxes are drawn by the same paintBand() the report
    // class offers, fed with the placeholder layout. Its bands keep the order of the edited ones,
    // so one index serves both.
    Report shown;
    shown.layout() = designerShownLayout(layout);
    for (size_t i = 0; i < layout.bands.size(); ++i) {
        const ReportBand &band = layout.bands[i];
        const int top = originY() + bandTop(int(i)) - verticalScrollBar()->value();
        const int height = qRound(band.height * px);
        // The caption strip starts at 0 and spans the viewport, so it stays in place when the view
        // scrolls sideways; the white body below it starts at x0 and moves.
        const QRect caption(0, top - kCaptionPixels, viewport()->width(), kCaptionPixels);
        painter.fillRect(caption, QColor(0xD6, 0xE4, 0xF5));
        painter.setPen(Qt::black);
        painter.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         designerBandCaption(band.kind) + (band.by.isEmpty() ? QString() : QStringLiteral("：") + band.by));
        painter.fillRect(QRect(x0, top, width, height), Qt::white);
        painter.save();
        painter.translate(x0, top);
        // The painter is switched to points, 72 to an inch, on the 96-pixel inch used for the
        // geometry here.
        painter.scale(96.0 / 72.0, 96.0 / 72.0);
        // Takes the page's left margin back out, so that boxes line up with the body's left edge
        // at x0. A margin of 254 hundredths is 72 points, which is 96 pixels after the scaling.
        painter.translate(-layout.page.left * 72.0 / 254.0, 0);
        shown.paintBand(painter, shown.layout().bands[i], 0, 0, -1, 1);
        painter.restore();
    }
    if (m_designer->selectedBandOnly()) {
        painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline drawn by drawRect() reaches one pixel beyond the rectangle's width
        // and height. Moving only the top left corner out by one therefore puts the frame just
        // outside the body on all four sides.
        painter.drawRect(bandRect(m_designer->selectedBand()).adjusted(-1, -1, 0, 0));
    }
    if (ReportBox *box = m_designer->selected()) {
        Q_UNUSED(box);
        const QRect rect = boxRect(m_designer->selectedBand(), m_designer->selectedBox());
        painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
        painter.fillRect(QRect(rect.bottomRight() - QPoint(3, 3), QSize(6, 6)), QColor(0, 90, 200));
    }
}

int BandEditor::bandAt(const QPoint &point, QPoint *inBand) const
{
    const ReportLayout &layout = m_designer->editedLayout();
    const double px = pixelsPerHundredth();
    const int x0 = designerPixels(kOriginXTwips) - mapTo(m_designer, QPoint(0, 0)).x() - horizontalScrollBar()->value();
    // Only bodies count, with the top row included and the row after the last excluded; a point on
    // a caption or below the bands gives -1 and leaves inBand untouched.
    for (size_t i = 0; i < layout.bands.size(); ++i) {
        const int top = originY() + bandTop(int(i)) - verticalScrollBar()->value();
        if (point.y() >= top && point.y() < top + qRound(layout.bands[i].height * px)) {
            // The horizontal position is not tested, so a point left of the print area yields a
            // negative x, which addBox() raises to 0. A point 19 pixels right of the edge gives 19
            // / 0.378, or 50 hundredths.
            if (inBand)
                *inBand = QPoint(qRound((point.x() - x0) / px), qRound((point.y() - top) / px));
            return int(i);
        }
    }
    return -1;
}

void BandEditor::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    // Any earlier drag ends here; only a press that hits a box starts a new one below.
    m_drag = Drag::None;
    const auto &bands = m_designer->editedLayout().bands;
    const int band = bandAt(event->position().toPoint(), nullptr);
    if (band < 0) {
        m_designer->select(-1, -1);
        return;
    }
    // The last box drawn is on top.
    for (int box = int(bands[size_t(band)].boxes.size()) - 1; box >= 0; --box) {
        const QRect rect = boxRect(band, box);
        // The grip is nine pixels square and centred on the lower right corner, so it reaches four
        // pixels beyond the box and is larger than the mark painted there. It takes precedence
        // over moving where the two overlap.
        const QRect handle(rect.bottomRight() - QPoint(4, 4), QSize(9, 9));
        if (handle.contains(event->position().toPoint()) || rect.contains(event->position().toPoint())) {
            m_designer->select(band, box);
            m_drag = handle.contains(event->position().toPoint()) ? Drag::Resize : Drag::Move;
            m_pressAt = event->position().toPoint();
            // The box must be selected first, because selected() returns null without a valid
            // selection. The copy keeps the starting geometry from which mouseMoveEvent() works
            // out each step.
            m_before = *m_designer->selected();
            return;
        }
    }
    // A click beside the boxes selects the band itself: its height and, for a group band, the
    // field whose change starts a group.
    m_designer->select(band, -1);
}

void BandEditor::mouseMoveEvent(QMouseEvent *event)
{
    ReportBox *box = m_designer->selected();
    if (m_drag == Drag::None || !box || !(event->buttons() & Qt::LeftButton))
        return;
    // Steps of 0.1 cm.
    const QPoint moved = event->position().toPoint() - m_pressAt;
    // The distance is measured from the press and added to the starting geometry, so rounding does
    // not build up over many move events. A drag of 40 pixels is about 106 hundredths and becomes
    // 110. The step applies to the distance, so a box at 103 moves to 213 and not onto a grid.
    const int dx = qRound(moved.x() / pixelsPerHundredth() / 10.0) * 10;
    const int dy = qRound(moved.y() / pixelsPerHundredth() / 10.0) * 10;
    if (m_drag == Drag::Move) {
        box->left = m_before.left + dx;
        box->top = m_before.top + dy;
    } else {
        // A box cannot be dragged smaller than 10 hundredths (0.1 cm) either way, even when the
        // pointer passes its opposite corner.
        box->width = std::max(10, m_before.width + dx);
        box->height = std::max(10, m_before.height + dy);
    }
    m_designer->boxChanged();
}

void BandEditor::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

void BandEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        m_designer->removeSelected();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QMenu *BandEditor::contextMenuAt(const QPoint &point)
{
    auto *menu = new QMenu(this);
    QPoint inBand;
    const int band = bandAt(point, &inBand);
    if (band >= 0) {
        // The object name carries the kind's number, so an action can be found without its
        // caption. The band index and the point are captured by value, as the action fires after
        // this method has returned.
        for (int kind = 1; kind <= 9; ++kind) {
            QAction *action = menu->addAction(QStringLiteral("插入") + QString::fromUtf8(kDesignerBoxNames[size_t(kind - 1)]));
            action->setObjectName(QStringLiteral("addBox%1").arg(kind));
            connect(action, &QAction::triggered, this, [this, band, kind, inBand] { m_designer->addBox(band, kind, inBand); });
        }
        menu->addSeparator();
    }
    for (int k = 1; k <= 8; ++k) {
        const BandKind kind = BandKind(k);
        const auto &bands = m_designer->editedLayout().bands;
        // Kinds the layout already holds are left out, so this menu does not offer a second band
        // of the same kind.
        if (std::any_of(bands.begin(), bands.end(), [kind](const ReportBand &b) { return b.kind == kind; }))
            continue;
        QAction *action = menu->addAction(QStringLiteral("插入") + designerBandCaption(kind));
        action->setObjectName(QStringLiteral("addBand%1").arg(k));
        connect(action, &QAction::triggered, this, [this, kind] { m_designer->addBand(kind); });
    }
    return menu;
}

void BandEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is owned here and deleted on return. exec() blocks until the menu closes, so the
    // chosen action has run by then.
    std::unique_ptr<QMenu> menu(contextMenuAt(event->pos()));
    menu->exec(event->globalPos());
}

QPoint BandEditor::twipsOfDesigner(const QPoint &viewportPoint) const
{
    // As if unscrolled: the detail band's origin stays where the twips count from.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Adding the scroll offset makes the result independent of scrolling: a point 10 pixels below
    // the top of the view, scrolled down by 100, counts as 110 pixels, or 1650 twips, plus the
    // editor's offset in the designer.
    const QPoint atDesigner = viewport()->mapTo(m_designer, viewportPoint) + scrolled;
    return QPoint(atDesigner.x() * 15, atDesigner.y() * 15);
}

void BandEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // Every drag is accepted, whatever its source; the signal passes the source on so that the
    // receiver can decide what to do with it. Qt gives a null source for a drag from another
    // application.
    event->acceptProposedAction();
    emit m_designer->dragOver(event->source(), twipsOfDesigner(event->position().toPoint()));
}

void BandEditor::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
    emit m_designer->dragOver(event->source(), twipsOfDesigner(event->position().toPoint()));
}

void BandEditor::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    emit m_designer->dragDrop(event->source(), twipsOfDesigner(event->position().toPoint()));
}

Designer::Designer(QWidget *parent)
    : QWidget(parent), m_editor(new BandEditor(this)), m_properties(new QTreeWidget(this)), m_dataSource(new QWidget(this)),
      m_sql(new QPlainTextEdit(m_dataSource)), m_stack(new QStackedWidget(this)), m_viewer(new PrintViewer(this))
{
    m_editor->setObjectName(QStringLiteral("bandEditor"));
    m_properties->setObjectName(QStringLiteral("propertyList"));
    m_dataSource->setObjectName(QStringLiteral("dataSourceEditor"));
    m_sql->setObjectName(QStringLiteral("querySql"));
    m_viewer->setObjectName(QStringLiteral("designPreview"));

    m_properties->setColumnCount(2);
    m_properties->setHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    m_properties->setRootIsDecorated(false);
    m_properties->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_properties->setMinimumWidth(200);
    m_properties->setMaximumWidth(260);
    // This signal also fires when code changes an item, so fillProperties() raises m_filling while
    // it builds the rows.
    connect(m_properties, &QTreeWidget::itemChanged, this, &Designer::propertyEdited);

    auto *sourceLayout = new QVBoxLayout(m_dataSource);
    sourceLayout->setContentsMargins(2, 2, 2, 2);
    sourceLayout->addWidget(new QLabel(QStringLiteral("数据查询："), m_dataSource));
    sourceLayout->addWidget(m_sql);
    m_sql->setMaximumHeight(80);

    // The first widget added to the stack is its current one, so the control opens on the band
    // editor, in line with m_preview starting as false.
    m_stack->addWidget(m_editor);
    m_stack->addWidget(m_viewer);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_stack, 0, 0);
    grid->addWidget(m_properties, 0, 1);
    grid->addWidget(m_dataSource, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

Designer::~Designer()
{
    // The preview report is a member and is destroyed before the base class deletes the child
    // widgets. Detaching it first keeps the viewer from holding a dangling pointer in between.
    m_viewer->setReport(nullptr);
}

void Designer::setReport(Report *report)
{
    m_report = report;
    reload();
    // A report opens at its top: the bands above the detail band are seen first.
    m_editor->verticalScrollBar()->setValue(m_editor->verticalScrollBar()->minimum());
}

void Designer::reload()
{
    // A null report, or one deleted meanwhile (the QPointer then reads null), leaves an empty
    // layout and query.
    m_edit = m_report ? m_report->layout() : ReportLayout();
    m_sql->setPlainText(m_report ? m_report->detail().querySql() : QString());
    // The old indexes refer to the layout just replaced, so the selection is cleared before the
    // property list is filled from it.
    m_selBand = -1;
    m_selBox = -1;
    fillProperties();
    m_editor->relayout();
    if (m_preview)
        refreshPreview();
}

void Designer::post()
{
    // Without a live report there is nothing to write to, and the edits stay in the control.
    if (!m_report)
        return;
    m_report->layout() = m_edit;
    m_report->detail().setQuerySql(m_sql->toPlainText());
}

bool Designer::runCommand(int command)
{
    if (command != kPageSetupCommand)
        return false;
    // The dialog works on the page of the edited layout, so the report itself is unchanged until
    // post(). A false result skips the refresh and is reported like a command that did not run.
    if (!runPageSetupDialog(m_edit.page, this))
        return false;
    m_editor->relayout();
    if (m_preview)
        refreshPreview();
    return true;
}

void Designer::setViewMode(bool preview)
{
    m_preview = preview;
    // The preview is rebuilt at each switch to it, so it shows the edits made in the band editor
    // since the last time.
    if (preview)
        refreshPreview();
    m_stack->setCurrentWidget(preview ? static_cast<QWidget *>(m_viewer) : m_editor);
}

void Designer::refreshPreview()
{
    auto made = std::make_unique<Report>();
    // The unposted layout travels through the template text into a separate report, so previewing
    // does not alter the designed one. Without a report the preview starts from an empty one.
    if (m_report)
        made->loadFromText(writeReportTemplate(m_edit, m_report->detail()));
    // The template was written with the report's own detail, which may lack query text not yet
    // posted, so the editor's text is set after loading.
    made->detail().setQuerySql(m_sql->toPlainText());
    // The viewer is moved to the new report before the assignment below destroys the old one; the
    // other order would leave it pointing at a deleted report for a moment.
    m_viewer->setReport(made.get());
    m_previewReport = std::move(made);
    m_viewer->start();
}

void Designer::setOption(qint32 option, bool on)
{
    if (option == kDataSourceEditor)
        m_dataSource->setVisible(on);
}

void Designer::takeFocus()
{
    if (m_preview)
        m_viewer->setFocus();
    else
        m_editor->setFocus();
}

ReportBox *Designer::selected()
{
    // The indexes are checked against the current layout at each call, so a stale selection gives
    // null. The pointer leads into the layout's vectors and holds only until boxes or bands are
    // added, removed or reloaded.
    if (m_selBand < 0 || size_t(m_selBand) >= m_edit.bands.size())
        return nullptr;
    auto &boxes = m_edit.bands[size_t(m_selBand)].boxes;
    if (m_selBox < 0 || size_t(m_selBox) >= boxes.size())
        return nullptr;
    return &boxes[size_t(m_selBox)];
}

void Designer::select(int band, int box)
{
    m_selBand = band;
    m_selBox = box;
    fillProperties();
    m_editor->viewport()->update();
}

void Designer::addBox(int band, int kind, const QPoint &at)
{
    if (band < 0 || size_t(band) >= m_edit.bands.size())
        return;
    ReportBand &target = m_edit.bands[size_t(band)];
    ReportBox box;
    box.kind = kind;
    box.name = QStringLiteral("Box%1").arg(target.boxes.size() + 1);
    // Integer division drops to a step of 0.1 cm: 127 becomes 120. Points left of or above the
    // body are raised to 0.
    box.left = std::max(0, at.x() / 10 * 10);
    box.top = std::max(0, at.y() / 10 * 10);
    if (kind == bkText)
        box.text = QString::fromUtf8(kDesignerBoxNames[0]);
    if (kind == bkSystem)
        box.system = QStringLiteral("PageOfCount");
    if (kind == bkSummary)
        box.summary = QStringLiteral("Sum");
    // A box put low in its band makes the band grow to hold it: what lies below a band is cut off
    // on the page.
    target.height = std::min(kMaxHundredths, std::max(target.height, box.top + box.height));
    target.boxes.push_back(box);
    // The new box is the last in its band, so it is painted on top and its index is the size less
    // one.
    select(band, int(target.boxes.size()) - 1);
    m_editor->relayout();
}

void Designer::removeSelected()
{
    if (!selected())
        return;
    auto &boxes = m_edit.bands[size_t(m_selBand)].boxes;
    boxes.erase(boxes.begin() + m_selBox);
    // The erased index would now refer to the following box, or to none, so nothing stays
    // selected.
    select(-1, -1);
}

void Designer::addBand(BandKind kind)
{
    // A scratch report lends its addBand(), which decides where the band goes; the resulting
    // layout is then taken back. The starting height of 100 hundredths is 1 cm.
    Report scratch;
    scratch.layout() = m_edit;
    scratch.addBand(kind, 100);
    m_edit = scratch.layout();
    // Inserting a band can shift the indexes of others, so the selection is dropped. The scroll
    // range is renewed before showBand(), because a scroll bar limits its value to the range it
    // has.
    select(-1, -1);
    m_editor->relayout();
    // The new band is shown where it went, above or below what was in view.
    for (size_t i = 0; i < m_edit.bands.size(); ++i) {
        if (m_edit.bands[i].kind == kind)
            m_editor->showBand(int(i));
    }
}

void Designer::boxChanged()
{
    fillProperties();
    m_editor->viewport()->update();
}

void Designer::fillProperties()
{
    // Building the rows changes items and would otherwise call propertyEdited(), which would write
    // half-built rows back into the selection. The flag must be lowered again at the end, or the
    // user's edits would be ignored.
    m_filling = true;
    m_properties->clear();
    const auto addRow = [this](const char *key, const QString &caption, const QString &value, bool editable) {
        auto *item = new QTreeWidgetItem(m_properties, {caption, value});
        // The row carries its key beside the caption, so propertyEdited() finds the property
        // without depending on the displayed text.
        item->setData(0, Qt::UserRole, QLatin1String(key));
        item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    if (const ReportBand *band = selectedBandOnly()) {
        addRow("band", QStringLiteral("区域"), designerBandCaption(band->kind), false);
        addRow("bandHeight", QStringLiteral("高(厘米)"), centimetreText(band->height), true);
        if (band->kind == BandKind::GroupHeader || band->kind == BandKind::GroupFooter)
            addRow("by", QStringLiteral("分组字段"), band->by, true);
    }
    if (const ReportBox *box = selected()) {
        const struct
        {
            const char *key;
            const char *caption;
            QString value;
        } rows[] = {
            {"kind", "类型", QString::number(box->kind)},
            {"text", "文字", box->text},
            {"field", "字段", box->field},
            {"font", "字体", box->font},
            {"color", "颜色", box->color},
            {"align", "对齐", box->align},
            {"border", "边框", QString::number(box->border)},
            {"format", "格式", box->format},
            {"left", "左(厘米)", centimetreText(box->left)},
            {"top", "上(厘米)", centimetreText(box->top)},
            {"width", "宽(厘米)", centimetreText(box->width)},
            {"height", "高(厘米)", centimetreText(box->height)},
        };
        // These rows are shown for every box kind, whether or not the kind makes use of them.
        for (const auto &row : rows)
            addRow(row.key, QString::fromUtf8(row.caption), row.value, true);
        // What binds the box beyond a field: the function and scope of a summary, the parameter
        // shown, the system value.
        if (box->kind == bkSummary) {
            addRow("summary", QStringLiteral("统计方式"), box->summary, true);
            addScopeChoice(addRow("scope", QStringLiteral("统计范围"), QString(), false), box->scope);
        } else if (box->kind == bkParameter) {
            addRow("parameter", QStringLiteral("参数"), box->parameter, true);
        } else if (box->kind == bkSystem) {
            addRow("system", QStringLiteral("系统变量"), box->system, true);
        }
    }
    m_filling = false;
}

void Designer::addScopeChoice(QTreeWidgetItem *item, const QString &scope)
{
    // Only the scopes the report kit knows; an empty one follows the band the box stands in.
    static const struct
    {
        const char *value;
        const char *caption;
    } scopes[] = {
        {"", "自动（按所在区域）"},
        {"Group", "Group（分组）"},
        {"Report", "Report（整个报表）"},
    };
    auto *choice = new QComboBox(m_properties);
    choice->setObjectName(QStringLiteral("scopeChoice"));
    for (const auto &entry : scopes)
        choice->addItem(QString::fromUtf8(entry.caption), QString::fromLatin1(entry.value));
    // A scope it does not know counts as the empty one, as the report reads it.
    int current = 0;
    // Case and outer spaces are ignored, so " report " selects the third entry. The search starts
    // at 1 because entry 0 is the fallback.
    for (int i = 1; i < choice->count(); ++i) {
        if (choice->itemData(i).toString().compare(scope.trimmed(), Qt::CaseInsensitive) == 0)
            current = i;
    }
    choice->setCurrentIndex(current);
    // activated is emitted for a choice by the user and not by setCurrentIndex() above, so filling
    // the list does not write to the box. The box is looked up when the choice is made, since a
    // pointer kept from now could be out of date.
    connect(choice, &QComboBox::activated, this, [this, choice] {
        if (ReportBox *box = selected()) {
            box->scope = choice->currentData().toString();
            m_editor->viewport()->update();
        }
    });
    m_properties->setItemWidget(item, 1, choice);
}

ReportBand *Designer::selectedBandOnly()
{
    // A box index of 0 or more means that a box is selected, so this and selected() do not both
    // return a result.
    if (m_selBox >= 0 || m_selBand < 0 || size_t(m_selBand) >= m_edit.bands.size())
        return nullptr;
    return &m_edit.bands[size_t(m_selBand)];
}

void Designer::propertyEdited(QTreeWidgetItem *item, int column)
{
    // Only the value column is an edit; changes made while the rows are being filled are ignored.
    if (m_filling || column != 1)
        return;
    const QString key = item->data(0, Qt::UserRole).toString();
    const QString value = item->text(1);
    // With a band selected the edit ends in this branch. The height is kept between 10 hundredths
    // and the maximum, so an entry of 0 becomes 0.1 cm, and relayout() follows because the bands
    // below move with it.
    if (ReportBand *band = selectedBandOnly()) {
        if (key == QLatin1String("bandHeight"))
            band->height = std::clamp(centimetreValue(value), 10, kMaxHundredths);
        else if (key == QLatin1String("by"))
            band->by = value.trimmed();
        m_editor->relayout();
        return;
    }
    ReportBox *box = selected();
    if (!box)
        return;
    // Text that is not a number converts to 0 and is raised to kind 1; 12 becomes 9. This keeps
    // the kind within the range of the name table.
    if (key == QLatin1String("kind"))
        box->kind = std::clamp(value.toInt(), 1, 9);
    else if (key == QLatin1String("text"))
        box->text = value;
    else if (key == QLatin1String("field"))
        box->field = value;
    else if (key == QLatin1String("font"))
        box->font = value;
    else if (key == QLatin1String("color"))
        box->color = value;
    else if (key == QLatin1String("align"))
        box->align = value;
    else if (key == QLatin1String("border"))
        box->border = value.toInt();
    else if (key == QLatin1String("format"))
        box->format = value;
    else if (key == QLatin1String("left"))
        box->left = centimetreValue(value);
    else if (key == QLatin1String("top"))
        box->top = centimetreValue(value);
    else if (key == QLatin1String("width"))
        box->width = std::max(10, centimetreValue(value));
    else if (key == QLatin1String("height"))
        box->height = std::max(10, centimetreValue(value));
    else if (key == QLatin1String("summary"))
        box->summary = value.trimmed();
    else if (key == QLatin1String("scope"))
        box->scope = value.trimmed();
    else if (key == QLatin1String("parameter"))
        box->parameter = value.trimmed();
    else if (key == QLatin1String("system"))
        box->system = value.trimmed();
    // Only the canvas is repainted. Refilling the list here would clear it and delete the item
    // whose change is still being handled.
    m_editor->viewport()->update();
}

} // namespace report
