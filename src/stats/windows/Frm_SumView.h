#pragma once

// The statistic window "统计窗口": one statistic as a cross table on a sheet grid, a condition frame
// with a date or value filter panel for each of the statistic's input fields, and a strip of
// command buttons below it. The grid's right-click menu offers the records behind a cell and the
// three kinds of totals. The main window's dispatcher opens it by name (LetsfKey, SetConfig) and
// shows it in a workspace tab.
//
// One class in four files: Frm_SumView.cpp (controls, load, commands, font, print, export and
// unload), Frm_SumViewFilter.cpp (the filter bar and its condition text),
// Frm_SumViewDetail.cpp (the records behind the active cell) and Frm_SumViewRights.cpp (what a
// user who is not the super user may see of the statistic).

#include "platform/ado/Recordset.h"
#include "platform/xtp/ImageList.h"
#include "widgets/DropDownCombo.h"
#include "widgets/FilterBarPanels.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class AnalyzeData_Cls;
class QGroupBox;
class QLabel;
class QvButton;
class SysButtons;
class TField;
class TTable_Cls;
class UIFont_Cls;

namespace spread {
class SheetView;
}
namespace xtp {
class CommandBar;
class CommandBars;
} // namespace xtp

class Frm_SumView : public QWidget
{
    Q_OBJECT
public:
    // The window's command ids.
    enum SumViewAction {
        ActionCount = 75,
        ActionSum = 112,
        ActionExport = 58,
        ActionFont = 111,
        ActionPrint = 59,
        ActionMail = 60,
        ActionFrame = 117,
        ActionHelp = 200,
        ActionDetail = 118,
        ActionTotals = 113,
        ActionAverages = 114,
        ActionShares = 115,
    };

    // One date filter panel: year and month lists.
    using DatePanel = filterbar::YearMonthPanel;
    // One value filter panel: an editable list of the field's values.
    using ValuePanel = filterbar::ValueListPanel;

    explicit Frm_SumView(QWidget *parent = nullptr);
    ~Frm_SumView() override;

    // Keeps the function key the main window opened the statistic under (for the help page).
    Q_INVOKABLE void LetsfKey(const QString &lKey);
    // Binds the statistic (shared with the global list), names the window after it and runs the
    // load steps; false, binding nothing, without a statistic.
    Q_INVOKABLE bool SetConfig(std::shared_ptr<AnalyzeData_Cls> statistic);

    // Runs a command id of the strip or the popup; errors are shown and logged.
    void RunAction(int id);

    // The condition text of the filter panels as they stand now.
    QString GetFilterWhere();
    // Reads the cross table again under the current filter: a count, or a sum (isSum).
    void RefreshCrossTable(bool isSum);
    // The records behind the active cell, in the window's one detail view.
    void ShowDetailRows();
    // Opens the font chooser seeded with the grid's font; the answer (or the seed, when cancelled)
    // becomes the window's font, applied to every cell and stored when the window closes.
    void ChooseFont();
    void ApplyFont(const UIFont_Cls &font);
    void ExportToFile();
    void PrintGrid();
    // Lays the window out again, as a resize does.
    void relayout();

    QString FunKey() const { return m_funKey; }
    std::shared_ptr<AnalyzeData_Cls> Statistic() const { return m_statistic; }
    const std::vector<DatePanel> &datePanels() const { return m_dates; }
    const std::vector<ValuePanel> &valuePanels() const { return m_values; }
    int dateCount() const { return m_dateCount; }
    int valueCount() const { return m_valueCount; }
    TTable_Cls *fieldTable() const { return m_fieldTable.get(); }
    xtp::CommandBar *popupBar() const { return m_popup; }
    const UIFont_Cls *font() const { return m_font.get(); }
    int fontState() const { return m_fontState; }
    QWidget *detailView() const { return m_detailView; }

    QGroupBox *Fr1 = nullptr;
    QWidget *Pic_oPTION = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 exists from the start, hidden
    spread::SheetView *fpSpd_grid = nullptr;
    xtp::CommandBars *CommandBars = nullptr;
    xtp::ImageList ImgList;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void InitOptionButtons();
    void BuildFilterBar();
    void AddFilterPanel(const TField &field);
    void loadDatePanel(int n);
    void loadValuePanel(int m);
    void fillValueList(int m);
    void gridLoaded();
    void gridMouseReleased(Qt::MouseButton button, const QPoint &pos);
    void sendMail();
    void showFrame();
    void showHelp();
    void layoutPanels(bool dates);
    // The signed-in user's rights on the statistic (Frm_SumViewRights.cpp). Hands the statistic
    // his row condition and answers why he may not see the cross table asked for (a field of it
    // that he may not see, a faulty condition); empty when he may.
    QString takeUserRights(bool isSum);
    // The caption of the first field of the "," separated references that the user may not see;
    // empty when he may see them all (and for the super user).
    QString hiddenCaption(const QString &references);
    // The select list of the records behind a cell: every field for the super user ("" reads
    // them all), the fields he may see for any other user; a refusal when he may see none.
    QString detailSelectList(QString *refusal);
    // The values a filter list offers: those of the rows the user may see; none when his rights
    // leave him no statistic.
    ado::RecordsetPtr readFilterValues(TField &field);

    QString m_funKey;
    std::shared_ptr<AnalyzeData_Cls> m_statistic;
    std::unique_ptr<SysButtons> m_commands;
    xtp::CommandBar *m_popup = nullptr;
    std::shared_ptr<TTable_Cls> m_fieldTable;
    std::vector<DatePanel> m_dates;
    std::vector<ValuePanel> m_values;
    int m_dateCount = 0;
    int m_valueCount = 0;
    std::unique_ptr<UIFont_Cls> m_font;
    int m_fontState = 0; // 6 once the user chose a font here
    QPointer<QWidget> m_detailView;
    bool m_loaded = false; // the load steps ran
    bool m_unloaded = false;
};
