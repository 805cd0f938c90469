#pragma once

// The report designer control: the bands of a report under their captions with their boxes as
// printed, a property list of the selected box, the data-source editor (the query) and a view
// switch to a preview of page 1. Edits stay in the control until post() writes them into the
// report; reload() takes the report's state again.
//
// Boxes are selected with the mouse, moved by dragging and resized by their lower right corner,
// both in steps of 0.1 cm; Delete removes the selected box; the context menu adds a box of each
// kind at the point or a band the report lacks. A click in a band beside its boxes selects the band:
// the property list then edits its height and, for a group band, the field it groups by.
//
// Drags from other widgets are told by dragOver and dragDrop with the point in twips of the
// control. Unscrolled, the point (550, 820) twips is the top left of the detail band, so a drop
// point turns into centimetres in that band as ((x - 550) / 567, (y - 820) / 567).

#include "platform/report/PrintViewer.h"
#include "platform/report/Report.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Designer;

// The band editor inside the designer.
class BandEditor : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kOriginXTwips = 550;
    static constexpr int kOriginYTwips = 820;
    static constexpr int kCaptionPixels = 18;

    explicit BandEditor(Designer *designer);

    // Pixels to a hundredth of a centimetre.
    static double pixelsPerHundredth();
    // The band body's top in content pixels (0 at the detail band's top); no band: 0.
    int bandTop(int band) const;
    // The box rectangle in viewport pixels.
    QRect boxRect(int band, int box) const;
    // The band body's rectangle (under its caption) in viewport pixels, as wide as the page's print
    // width.
    QRect bandRect(int band) const;
    // Recomputes the scroll range after the bands changed.
    void relayout();
    // Scrolls the band's caption and body into view (the caption first when both cannot be seen).
    void showBand(int band);
    // The context menu at a viewport point: a box of each kind in the band there, and each band
    // the report lacks (the caller owns it).
    QMenu *contextMenuAt(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The band under a viewport point (-1: none) and the point in hundredths within its body.
    int bandAt(const QPoint &point, QPoint *inBand) const;
    int originY() const; // the detail band's top in viewport pixels when unscrolled
    QPoint twipsOfDesigner(const QPoint &viewportPoint) const;

    Designer *m_designer;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_pressAt;
    ReportBox m_before;
};

class Designer : public QWidget
{
    Q_OBJECT
public:
    // The option that shows or hides the data-source editor.
    static constexpr qint32 kDataSourceEditor = 67108864;
    static constexpr int kPageSetupCommand = 12;

    explicit Designer(QWidget *parent = nullptr);
    ~Designer() override;

    // The report designed (not owned); its state is loaded into the control.
    void setReport(Report *report);
    Report *report() const { return m_report; }
    // Writes the pending edits (bands, boxes, page, query) into the report.
    void post();
    // Takes the report's state again, dropping pending edits.
    void reload();
    // 12: the page set-up dialog; other commands do nothing. True when the command ran.
    bool runCommand(int command);
    // On: a preview of page 1 of the edits; off: the band editor.
    void setViewMode(bool preview);
    bool viewMode() const { return m_preview; }
    // Only kDataSourceEditor: shows (true) or hides (false) the data-source editor.
    void setOption(qint32 option, bool on);
    void takeFocus();

    // The edited layout and the selected box (band, box; -1 when none).
    ReportLayout &editedLayout() { return m_edit; }
    int selectedBand() const { return m_selBand; }
    int selectedBox() const { return m_selBox; }
    void select(int band, int box);
    ReportBox *selected();
    // The band selected by a click beside its boxes (null while a box, or nothing, is selected).
    ReportBand *selectedBandOnly();
    // Adds a box of a kind at a place (hundredths) in a band and selects it.
    void addBox(int band, int kind, const QPoint &at);
    void removeSelected();
    // A band of that kind, added when missing.
    void addBand(BandKind kind);
    // Called after a box changed through the mouse or the property list.
    void boxChanged();

    BandEditor *bandEditor() const { return m_editor; }
    QTreeWidget *propertyList() const { return m_properties; }
    PrintViewer *previewViewer() const { return m_viewer; }
    QWidget *dataSourceEditor() const { return m_dataSource; }

signals:
    // A drag from another widget over the band editor, and its drop; the point in twips of the
    // control.
    void dragOver(QObject *source, QPoint twips);
    void dragDrop(QObject *source, QPoint twips);

private:
    // The summary scope's row: a list of the scopes the report knows in place of free text.
    void addScopeChoice(QTreeWidgetItem *item, const QString &scope);
    void fillProperties();
    void propertyEdited(QTreeWidgetItem *item, int column);
    void refreshPreview();

    QPointer<Report> m_report;
    ReportLayout m_edit;
    int m_selBand = -1;
    int m_selBox = -1;
    bool m_preview = false;
    bool m_filling = false;
    BandEditor *m_editor;
    QTreeWidget *m_properties;
    QWidget *m_dataSource;
    QPlainTextEdit *m_sql;
    QStackedWidget *m_stack;
    PrintViewer *m_viewer;
    std::unique_ptr<Report> m_previewReport;
};

} // namespace report
