/*
 * Enters a factory for each of the records windows and controls into WindowRegistry, so that they
 * can be made from a name held as text. Registering creates no window: each lambda runs only when
 * it is called, with the parent it is given. Most factories construct a new object on every call,
 * while three go through the class's static instance(parent) and leave it to the class which
 * object comes back.
 */
#include "records/RecordsWindows.h"

#include "records/Uc_InputList.h"
#include "records/batch/Frm_EditRows.h"
#include "records/dialogs/Frm_FindRecord.h"
#include "records/dialogs/Frm_GridView.h"
#include "records/dialogs/Frm_GroupSetting.h"
#include "records/dialogs/Frm_ReplaceWord.h"
#include "records/dialogs/Frm_SelValueColor.h"
#include "records/dialogs/Frm_SelectField.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "records/dialogs/Frm_Sort.h"
#include "records/related/Frm_EditGridList.h"
#include "records/related/Frm_RalaValue.h"
#include "records/related/frm_RaleData.h"
#include "records/dialogs/Frm_TreeView.h"
#include "records/editor/Frm_DBEdit.h"
#include "records/editor/Frm_EditGrid.h"
#include "records/entry/Frm_EditRecord.h"
#include "records/excel/ExcelOptions.h"
#include "records/excel/Frm_DataInput.h"
#include "records/grid/Frm_Grid.h"
#include "widgets/WindowRegistry.h"

namespace records {

// The name is plain text that the compiler does not check against the class, so renaming a class
// means changing both. A new window needs its include above and a line here.
void RegisterWindows()
{
    // This is the small control placed on a host window. The pop-up it opens, Frm_UCInputList, has
    // no entry here, because the control gets it from Frm_UCInputList::shared().
    WindowRegistry::Register(QStringLiteral("Uc_InputList"), [](QWidget *parent) { return new Uc_InputList(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Grid"), [](QWidget *parent) { return new Frm_Grid(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_EditGrid"), [](QWidget *parent) { return new Frm_EditGrid(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_EditRecord"), [](QWidget *parent) { return new Frm_EditRecord(parent); });
    // Obtained through instance(), as are Frm_RalaValue and Frm_EditRows below; using new here
    // would bypass whatever object the class hands out.
    WindowRegistry::Register(QStringLiteral("Frm_DBEdit"), [](QWidget *parent) { return Frm_DBEdit::instance(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_DataInput"), [](QWidget *parent) { return new Frm_DataInput(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_FindRecord"), [](QWidget *parent) { return new Frm_FindRecord(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ReplaceWord"), [](QWidget *parent) { return new Frm_ReplaceWord(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_GroupSetting"), [](QWidget *parent) { return new Frm_GroupSetting(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_Sort"), [](QWidget *parent) { return new Frm_Sort(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_EditGridList"), [](QWidget *parent) { return new Frm_EditGridList(parent); });
    // The name starts with a small f, exactly as the class is spelled, unlike its neighbours.
    WindowRegistry::Register(QStringLiteral("frm_RaleData"), [](QWidget *parent) { return new frm_RaleData(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_RalaValue"), [](QWidget *parent) { return Frm_RalaValue::instance(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_TreeView"), [](QWidget *parent) { return new Frm_TreeView(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_ShowHidtField"),
                             [](QWidget *parent) { return new Frm_ShowHidtField(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SelectField"), [](QWidget *parent) { return new Frm_SelectField(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_SelValueColor"), [](QWidget *parent) { return new Frm_SelValueColor(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_GridView"), [](QWidget *parent) { return new Frm_GridView(parent); });
    WindowRegistry::Register(QStringLiteral("Frm_EditRows"), [](QWidget *parent) { return Frm_EditRows::instance(parent); });
    WindowRegistry::Register(QStringLiteral("ExcelOptions"), [](QWidget *parent) { return new ExcelOptions(parent); });
}

} // namespace records
