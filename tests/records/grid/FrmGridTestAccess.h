/*
 * Lets tests call the inner methods of a Frm_Grid and read or set its state without going through
 * clicks, timers or events. Nearly every method takes the window and passes the call straight on,
 * so the result is whatever the window itself does. What comes back by reference is the window's
 * own member, and a test that writes to it changes the window; what comes back by value is a
 * snapshot. The window is dereferenced unchecked, so it must be alive for the call and for as long
 * as a returned reference is used.
 */
#pragma once

// Reaches the record window's inner steps and state for its tests.

#include "records/grid/Frm_Grid.h"
#include "records/grid/Frm_GridFilter.h"

#include "common/UIFont_Cls.h"
#include "ledger/FieldInput.h"
#include "ledger/TFieldUIProper.h"

#include <QComboBox>

class FrmGridTestAccess
{
public:
    static GridPaging &paging(Frm_Grid *w) { return w->m_paging; }
    static GridDisplay &display(Frm_Grid *w) { return w->m_display; }
    static GridEvents &events(Frm_Grid *w) { return w->m_events; }
    static bool &sortChanged(Frm_Grid *w) { return w->SortChanged; }
    static bool &formulaRunning(Frm_Grid *w) { return w->FormulaRunning; }
    static QVariant &activeCellOldValue(Frm_Grid *w) { return w->ActiveCellOldValue; }
    // Runs the tick's handler at once, so a test need not wait for Timer1's interval or depend on
    // the event loop.
    static void timerTick(Frm_Grid *w) { w->Timer1_Timer(); }
    static void buildCommandBars(Frm_Grid *w) { w->InitCommandBars(); }
    static qint16 setViewMode(Frm_Grid *w, qint32 mode) { return w->SetViewMode(mode); }
    static void dataFill(Frm_Grid *w, int col, int row, const QVariant &value) { w->fpSpd_Grid_DataFill(col, row, value); }
    static bool openRecordEditor(Frm_Grid *w, qint32 state) { return w->OpenRecordEditor(state); }
    static QString keyCellText(Frm_Grid *w, const QString &field) { return w->GetKeyCellText(field); }

    // Paging.
    static qint32 &pageSize(Frm_Grid *w) { return w->m_pageSize; }
    // Dereferences the window's pointer, so UIFont must be set before this is called.
    static UIFont_Cls &uiFont(Frm_Grid *w) { return *w->UIFont; }

    // --- view modes and filter value lists ---
    static std::shared_ptr<TTable_Cls> &filterFields(Frm_Grid *w) { return w->FilterFields; }
    // A value list for the column `tag`, as the panel's build gives one: element 0 while it has no
    // tag, then a new element.
    static QComboBox *addValueList(Frm_Grid *w, const QString &tag)
    {
        // Needs at least one list in CMBList. With one untagged list, a call with "A" tags element
        // 0, a call with "B" then appends CMBList_1 and a third call appends CMBList_2.
        QComboBox *list = w->CMBList.first();
        if (list->property("Tag").isValid()) {
            // The first Pic_Field becomes the parent and so deletes the list. The object name is
            // made before the append, while size() is still the index the list is about to get.
            auto *valueList = new FilterValueList(w->Pic_Field.first());
            valueList->setObjectName(QStringLiteral("CMBList_%1").arg(w->CMBList.size()));
            w->CMBList.append(valueList);
            // A list made here has to be handed to the window itself; element 0 is used as it
            // stands and does not pass through this step.
            w->watchValueList(valueList);
            list = valueList;
        }
        // This also marks element 0 as taken. Even an empty string makes a valid QVariant, so
        // after one call with any tag the next call appends a new list.
        list->setProperty("Tag", tag);
        return list;
    }

    // --- grid display and grid events ---
    static std::shared_ptr<Command_Cls> &positionEntry(Frm_Grid *w) { return w->PositionEntry; }
    static QWidget *recordEditor(Frm_Grid *w) { return w->m_recordEditor; }
    static const QPixmap &groupOpenPicture(Frm_Grid *w) { return w->GroupOpenPicture; }
    static const QPixmap &groupClosedPicture(Frm_Grid *w) { return w->GroupClosedPicture; }
    static void leaveRow(Frm_Grid *w) { w->fpSpd_Grid_LeaveRow(); }

    // --- in-place editing ---
    static void cellChanged(Frm_Grid *w, int col, int row) { w->fpSpd_Grid_Change(col, row); }
    static void editMode(Frm_Grid *w, int col, int row, bool entered) { w->fpSpd_Grid_EditMode(col, row, entered); }
    static QString calcFieldFormula(Frm_Grid *w, const FieldInput &input) { return w->CalcFieldFormula(input); }
    static void showCellDropDown(Frm_Grid *w, int col) { w->ShowCellDropDown(col); }
    static QRect getCellRect(Frm_Grid *w, int col, int row) { return w->GetCellRect(col, row); }
    // Gives the rectangle the window has stored, while getCellRect asks the window for that of a
    // given column and row.
    static QRect activeCellRect(Frm_Grid *w) { return w->ActiveCellRect; }
    static std::shared_ptr<TFieldUIProper> currentCellPro(Frm_Grid *w) { return w->CurrentCellPro; }
    static std::shared_ptr<TField> columnField(Frm_Grid *w, int col) { return w->GetColumnField(col); }
    static QWidget *inputList(Frm_Grid *w) { return w->InputList; }

    // --- command bar and closing ---
    static void initCommandBars(Frm_Grid *w) { w->InitCommandBars(); }
    static qint32 reloadUserButtons(Frm_Grid *w) { return w->ReLoadUserButtons(); }
    static void initPopuRala(Frm_Grid *w) { w->InitPopuRala(); }
    static xtp::CommandBars *cmdBars(Frm_Grid *w) { return w->CmdBars; }
    static xtp::CommandBar *buttonBar(Frm_Grid *w) { return w->ButtonBar; }
    static xtp::CommandBar *popuBar(Frm_Grid *w) { return w->PopuBar; }
    static xtp::CommandBar *tabPopup(Frm_Grid *w) { return w->TabPopup; }
    static xtp::CommandBar *indexPopup(Frm_Grid *w) { return w->IndexPopup; }
    static qint32 &uiFontState(Frm_Grid *w) { return w->UIFontState; }
    static void formUnload(Frm_Grid *w) { w->Form_Unload(); }
    // Tells only whether a configuration is held, so a test can check its release without getting
    // hold of it.
    static bool holdsFormConfig(Frm_Grid *w) { return w->m_formConfig != nullptr; }

    // --- commands and single rows ---
    static bool &busyFlag(Frm_Grid *w) { return w->BusyFlag; }
    static qint32 printCount(Frm_Grid *w) { return w->PrintCount; }
    static QString lastButtonCaption(Frm_Grid *w) { return w->LastButtonCaption; }
    // Goes straight to the command handler, so the control need not be visible or clickable.
    static void execute(Frm_Grid *w, xtp::CommandControl *control) { w->CmdBars_Execute(control); }
    static bool deleteCurrentRecord(Frm_Grid *w) { return w->DeleteCurrentRecord(); }
    static void refreshActiveRow(Frm_Grid *w) { w->RefreshActiveRow(); }

    // --- related data, sub-views and the palette ---
    static void buildSubViews(Frm_Grid *w) { w->BuildSubViews(); }
    static void refreshShownSubView(Frm_Grid *w) { w->RefreshShownSubView(); }
    static QString shownSubTable(Frm_Grid *w) { return w->GetShowSubTable(); }
    static QString subViewSQL(Frm_Grid *w, const QString &table) { return w->GetSubViewSQL(table); }
    // The list is a copy and misses sub-views added later, but its QPointers still turn null when
    // their widgets are deleted.
    static QList<QPointer<QWidget>> subViewLists(Frm_Grid *w) { return w->SubViewLists; }
    static const QPixmap &palettePicture(Frm_Grid *w) { return w->PalettePicture; }

    // --- grouped cards and layout settings ---
    static QString getUIFrmStr(Frm_Grid *w) { return w->GetUIFrmStr(); }
    static void applyUIFrmStr(Frm_Grid *w, const QString &value) { w->ApplyUIFrmStr(value); }
    static bool &subViewTabsShown(Frm_Grid *w) { return w->SubViewTabsShown; }
    static void readColorSet(Frm_Grid *w) { w->ReadColorSet(); }

    // --- columns, export, font and index items ---
    static QStringList visibleColumnCaptions(Frm_Grid *w) { return w->VisibleColumnCaptions(); }
    // The one method here that needs no window, since the function it calls is static.
    static qint16 funKeyDataType(const QString &key) { return Frm_Grid::FunKeyDataType(key); }
    static std::shared_ptr<VMFieldDrive_cls> &vmFieldDrive(Frm_Grid *w) { return w->VMFieldDrive; }

    // --- index tree ---
    static void initIndexCombo(Frm_Grid *w) { w->InitIndexCombo(); }
    static void showDataByFieldValue(Frm_Grid *w, const QString &field, const QString &value)
    {
        w->ShowDataByFieldValue(field, value);
    }
    static QHash<QString, QString> &nodeTexts(Frm_Grid *w) { return w->NodeTexts; }
    static QString parentWhere(Frm_Grid *w, QTreeWidgetItem *node) { return w->GetParentWhere(node); }
    static QString replaceTopText(Frm_Grid *w, QTreeWidgetItem *node, const QString &text)
    {
        return w->ReplaceTopText(node, text);
    }
    // ReplaceCurrText changes the string it is given, so the text is taken by value: the caller's
    // string stays as it was and the changed copy is returned.
    static QString replaceCurrText(Frm_Grid *w, QString text, const QString &value)
    {
        w->ReplaceCurrText(text, value);
        return text;
    }
    static QString lastNodeKey(Frm_Grid *w) { return w->LastNodeKey; }
    static bool vmFieldNodeSelected(Frm_Grid *w) { return w->VMFieldNodeSelected; }

    // --- filter panel, panel layout and view buttons ---
    static void buildFilterPanel(Frm_Grid *w, const QString &fields) { w->BuildFilterPanel(fields); }
    static void arrangeFilterInputs(Frm_Grid *w) { w->ArrangeFilterInputs(); }
    static QString buildFilterCondition(Frm_Grid *w) { return w->BuildFilterCondition(); }
    // Calls the panel's resize handler directly, so the layout can be tested without a real change
    // of size.
    static void layoutGridPanel(Frm_Grid *w) { w->Pic_right_Resize(); }
    static void setupInputSettingBox(Frm_Grid *w) { w->SetupInputSettingBox(); }
    static void placeInputSettingBox(Frm_Grid *w, int col) { w->PlaceInputSettingBox(col); }

    // --- script actions ---
    static void setLastButtonCaption(Frm_Grid *w, const QString &caption) { w->LastButtonCaption = caption; }
    // A QPointer, so a test that keeps it can see the pane's deletion as null.
    static QPointer<xtp::DockingPane> batchEditPane(Frm_Grid *w) { return w->BatchEditPane; }

    // --- script field access ---
    static std::shared_ptr<TFieldUIProper> fieldPro(Frm_Grid *w, const QString &field) { return w->GetFieldPro(field); }
};
