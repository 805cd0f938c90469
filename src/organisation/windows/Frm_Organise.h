#pragma once

#include "organisation/windows/ChartTreeMirror.h"

#include "platform/spread/SheetModel.h"

#include <QWidget>

#include <memory>

class CheckBoxArray;
class KeyedTree;
class OrganiseState;
class QComboBox;
class QTreeWidget;
class QvButton;
class SysButton;

namespace spread {
class SheetView;
}
namespace xtp {
class CommandBars;
}

// The organisation chart window: the chart on the sheet above, the rights panel below. The chart
// and the pending changes live in the program's OrganiseState; closing destroys this widget and the
// next opening builds a new one on the same state, reading the database only when no chart is held.
class Frm_Organise : public QWidget, public ChartTreeMirror
{
    Q_OBJECT

public:
    explicit Frm_Organise(QWidget *parent = nullptr);
    Frm_Organise(OrganiseState &state, QWidget *parent);
    ~Frm_Organise() override;

    spread::SheetView *fpSpread1 = nullptr;
    QWidget *PicRightSet = nullptr;
    QTreeWidget *TVRightType = nullptr;
    QComboBox *ComRefuse = nullptr;
    QComboBox *ComDataCon = nullptr;
    QComboBox *ComSort = nullptr;
    QComboBox *ComTable = nullptr;
    CheckBoxArray *CheRight = nullptr;
    QvButton *QvButSave = nullptr;
    QvButton *QvButWhere = nullptr;
    QvButton *QvButSetRight = nullptr;
    xtp::CommandBars *CmdBarsOR = nullptr;

    OrganiseState &state() const { return m_state; }
    spread::SheetModel &sheet() { return m_sheet; }
    KeyedTree &tree() const { return *m_tree; }

    // Opens or closes the node's branch on the chart.
    void SetExpand(SysButton &node);
    // Writes every pending change in its fixed order; each piece that succeeds is announced and
    // its flag cleared, a failed one is logged and keeps its flag.
    void Apply();
    // Places the controls for the present size; a placement that fails is skipped.
    void Relayout();

    // ChartTreeMirror
    bool hasEntry(const QString &key) const override;
    void setExpanded(const QString &key, bool expanded) override;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void load();
    void setUp();
    void panelAtRest();
    void fillTreeRoles();
    void showChart();
    void addTreeBranch(SysButton &node, const QString &parentKey);

    OrganiseState &m_state;
    spread::SheetModel m_sheet;
    std::unique_ptr<KeyedTree> m_tree;
    bool m_loaded = false;
};
