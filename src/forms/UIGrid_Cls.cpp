/*
 * Loads a form from its TSysUIMode row and builds its parts on first use: areas, unlock ranges and
 * relation rules from the setting text, cell properties by FatherKey_, and the sheet layout from
 * the stored bytes by way of a temporary file. ClearTmpValue drops the built parts, so the next
 * access builds them from the row then loaded. LoadByGridReset alone replaces the fields but keeps
 * parts already built, which is why ReLoadByGridID clears first. The getters hand out the form's
 * own lists, so changes made to them stay with the form.
 */
#include "forms/UIGrid_Cls.h"

#include "base/Globals.h"
#include "base/LoggedFiles.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbColor.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "forms/UIGridArea.h"
#include "forms/UIGrids_Cls.h"
#include "ledger/TFieldUIProS.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetView.h"
#include "query/DBRESets_Cls.h"
#include "query/DBRaleNodes.h"

#include <QApplication>
#include <QDomDocument>

#include <functional>
#include <QFile>

namespace {

QString formRowText(const ado::RecordsetPtr &reset, const char *column)
{
    return vb::CStr(PublicFunction_Bas::NzValue(reset->Field(QString::fromLatin1(column)).Value()));
}

// The part of the setting text that a list is read from: the child of the root UIGridSetting, or
// the root itself when the text holds that one element alone. Null when the text is no XML.
QDomElement formSettingPart(const QString &setting, const QString &partName, bool *isXml)
{
    QDomDocument document;
    *isXml = !setting.isEmpty() && bool(document.setContent(setting));
    // An empty text counts as no XML too, which lets a form without settings pass quietly.
    if (!*isXml)
        return QDomElement();
    const QDomElement root = document.documentElement();
    if (root.tagName() == QLatin1String("UIGridSetting")) {
        const QDomElement part = root.firstChildElement(partName);
        // Under a UIGridSetting root the part has to be present, even if it has no children. A
        // missing one raises, and the Refalsh methods catch it.
        if (part.isNull())
            throw TrappedError::objectNotSet();
        return part;
    }
    return root;
}

// Reads the areas of one list of the setting text, each stamped with the form's key, into add;
// raises what the setting text raises so that each caller reports as it must.
void readFormAreas(const QString &setting, const QString &partName, const QString &formKey,
                   const std::function<void(const std::shared_ptr<UIGridArea> &)> &add)
{
    bool isXml = false;
    const QDomElement part = formSettingPart(setting, partName, &isXml);
    if (!isXml)
        return;
    // Each child element becomes an area whatever its tag. Areas go to add one by one, so those
    // read before a raise are already in the caller's list.
    for (QDomElement item = part.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        auto area = std::make_shared<UIGridArea>();
        area->GetInitByXMLNode(item);
        area->GridKEy = formKey;
        add(area);
    }
}

} // namespace

UIGrid_Cls::UIGrid_Cls() = default;
UIGrid_Cls::~UIGrid_Cls() = default;

std::shared_ptr<UIGrids_Cls> UIGrid_Cls::UIGrids_Cls_()
{
    if (std::shared_ptr<UIGrids_Cls> list = m_list.lock())
        return list;
    // m_list is weak, so a list made here needs m_madeList to keep it alive. The form is not
    // entered in that list.
    m_madeList = std::make_shared<UIGrids_Cls>();
    m_list = m_madeList;
    return m_madeList;
}

void UIGrid_Cls::setUIGrids_Cls(const std::shared_ptr<UIGrids_Cls> &list)
{
    // The list holds its forms; a form only points back at it.
    m_madeList.reset();
    m_list = list;
}

spread::SheetView *UIGrid_Cls::GridObje() const
{
    return m_gridObje.data();
}

void UIGrid_Cls::setGridObje(spread::SheetView *grid)
{
    m_gridObje = grid;
}

// Reads the row the recordset stands on and does not move it or test for its end; the caller makes
// sure there is a row.
UIGrid_Cls &UIGrid_Cls::LoadByGridReset(const ado::RecordsetPtr &reset)
{
    m_id = vb::CStr(reset->Field(QStringLiteral("UIM_XH")).Value());
    m_name = formRowText(reset, "UIM_Name");
    m_setting = formRowText(reset, "UIM_Setting");
    User_ = formRowText(reset, "UIM_CUser");
    // A day number as the file database stored it, or a date (text) as another row may hold it.
    const QVariant date = reset->Field(QStringLiteral("UIM_Date")).Value();
    // A null date gives an invalid QDateTime, not a day zero.
    CreatDate_ = date.isNull() ? QDateTime() : vb::CDate(date);
    Type_ = qint16(PublicFunction_Bas::NzValue(reset->Field(QStringLiteral("UIM_Type")).Value(), 0).toInt());
    FatherKey_ = vb::CStr(reset->Field(QStringLiteral("UIM_Tag")).Value());
    InputConfig = formRowText(reset, "UIm_INputConfig");
    GridFieldKeys = formRowText(reset, "UISeceltKey");
    // The layout is not copied out here: every layout load reads it from the row anyway.
    ElseExp = formRowText(reset, "uim_elseExp");
    State_ = StateLoaded;
    return *this;
}

void UIGrid_Cls::ReLoadByGridID(const QVariant &id)
{
    // Clearing comes before the query, so an id without a row leaves the form emptied instead of
    // showing the earlier one.
    ClearTmpValue();
    const QString sql = PublicFunction_Bas::FormatPlaceholdersFlat(
        QStringLiteral("Select * from TSysUIMode Where UIM_XH={1}"),
        {PublicFunction_Bas::SqlRowNumber(vb::CStr(id))});
    const ado::RecordsetPtr reset = gSQLAction->SQLBakReSet(sql, true);
    if (reset && !reset->Eof())
        LoadByGridReset(reset);
}

// Resetting the pointers, not just emptying the lists, is what makes the getters load again.
// Anyone sharing the old cell list keeps it unchanged.
void UIGrid_Cls::ClearTmpValue()
{
    m_name.clear();
    m_id.clear();
    m_setting.clear();
    FatherKey_.clear();
    // Has to go through this call, since clearing the path alone would leave the file on disk.
    dropSheetTempFile();
    m_gridObje = nullptr;
    m_dbSets.reset();
    m_cellDBPros.reset();
    m_areas.reset();
    m_dbRale.reset();
    m_unlockAreas.reset();
    NotDb = false;
}

void UIGrid_Cls::dropSheetTempFile()
{
    if (!m_sheetTempPath.isEmpty())
        QFile::remove(m_sheetTempPath);
    m_sheetTempPath.clear();
}

// Fetches the layout bytes anew and writes them to a temporary file, whose path the form keeps
// until dropSheetTempFile. A row without a layout gives an empty path.
QString UIGrid_Cls::ReFalshTempPath()
{
    // The old file goes first, so a failed query cannot leave the path of an outdated layout
    // behind.
    dropSheetTempFile();
    const ado::RecordsetPtr reset = gSQLAction->SQLBakReSet(
        QStringLiteral("   select UIM_Grid from  TSysUIMode where UIM_XH=") + PublicFunction_Bas::SqlRowNumber(m_id),
        true);
    if (!reset)
        throw TrappedError::objectNotSet(); // the query's failure has been shown
    const QVariant blob = reset->Field(QStringLiteral("UIM_Grid")).Value();
    if (!blob.isNull())
        m_sheetTempPath = PublicFunction_Bas::SaveBufferToTempFile(QStringLiteral("ss7"), blob.toByteArray());
    return m_sheetTempPath;
}

// Leaves the sheet's content as it was when the row holds no layout. The cell colours are read in
// either case.
void UIGrid_Cls::LoadGridMode(spread::SheetView &grid)
{
    // Always from the row: a layout saved through another object of the form shows at once.
    ReFalshTempPath();
    const QCursor wait(Qt::WaitCursor);
    // The override cursor belongs to the GUI application, so it is left out when the program runs
    // on a plain QCoreApplication.
    const bool cursorSet = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    if (cursorSet)
        QApplication::setOverrideCursor(wait);
    MessageHandler::current().showNotice(QStringLiteral("正在打开【") + m_name + QStringLiteral("】表单,请稍后。。。。"), 2,
                                         QString(), true, QString());
    // The destructor puts the cursor back also when reading the layout or the cell properties
    // raises.
    struct RestoreCursor
    {
        bool set;
        ~RestoreCursor()
        {
            if (set)
                QApplication::restoreOverrideCursor();
        }
    } restore{cursorSet};

    if (!m_sheetTempPath.isEmpty()) {
        QFile file(m_sheetTempPath);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        file.close();
        // The bytes are in memory now, so the file need not outlast a failed read below.
        dropSheetTempFile();
        // The stored bytes end in the one zero byte the store adds to a file.
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        QString why;
        // An unreadable layout is logged with the reader's reason and the sheet is cleared, but
        // loading goes on to the cell properties.
        if (!spread::SheetFile::read(bytes, grid.sheet(), &why)) {
            grid.sheet()->clear(spread::SheetRange(-1, -1));
            PublicFunction_Bas::LogError(TrappedError::runtime(5, why), QStringLiteral("LoadGridMode"), 1, true);
        }
    }
    CellDBPros();
    // Must follow the layout, because the colours are taken from the sheet.
    LoadcellsBackColor(grid);
}

// Keeps each field cell's laid-out colour in CellColor, from which
// UIGridArea::ClearArearValueIOnGrid repaints an emptied block.
void UIGrid_Cls::LoadcellsBackColor(spread::SheetView &grid)
{
    const std::shared_ptr<TFieldUIProS> cells = CellDBPros();
    for (const std::shared_ptr<TFieldUIProper> &cell : *cells) {
        // Moves the sheet's active cell, which ends on the last cell of the list.
        grid.setActiveCell(cell->Col_, cell->Row_);
        const QColor color = grid.sheet()->backColor(cell->Col_, cell->Row_);
        // A cell without a colour of its own shows the window colour.
        cell->CellColor = color.isValid() ? qint32(vb::vbFromColor(color)) : qint32(0x80000005u);
    }
}

UIGridAreas &UIGrid_Cls::Areas()
{
    if (!m_areas) {
        // The list must exist before the text is read: RefalshGridArea adds through AddDBArea,
        // which calls Areas() again and would otherwise recurse without end.
        m_areas = std::make_unique<UIGridAreas>();
        if (!m_setting.isEmpty())
            RefalshGridArea(m_setting);
    }
    return *m_areas;
}

UIGridAreas &UIGrid_Cls::unlockAreas()
{
    if (!m_unlockAreas) {
        // Made before reading for the same reason as in Areas(), here with AddUnlock calling back.
        m_unlockAreas = std::make_unique<UIGridAreas>();
        if (!m_setting.isEmpty())
            RefalshUnlockArea(m_setting);
    }
    return *m_unlockAreas;
}

std::shared_ptr<TFieldUIProS> UIGrid_Cls::CellDBPros()
{
    if (!m_cellDBPros)
        m_cellDBPros = std::make_shared<TFieldUIProS>();
    // Tests the count, not just the pointer, so a list that is still empty is read again on each
    // call. A form without stored properties therefore repeats the read every time.
    if (m_cellDBPros->Count() == 0) {
        m_cellDBPros->GridKEy = FatherKey_;
        m_cellDBPros->ReadAllByFieldKey(FatherKey_);
    }
    return m_cellDBPros;
}

// Adds to the present list without emptying it. Text that is no XML adds nothing and still returns
// true; a raise is logged and returns false, with the areas read so far kept.
bool UIGrid_Cls::RefalshGridArea(const QString &setting)
{
    try {
        readFormAreas(setting, QStringLiteral("GridArears"), FatherKey_,
                      [this](const std::shared_ptr<UIGridArea> &area) { AddDBArea(area); });
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("RefalshGridArea"), 1);
        return false;
    }
}

bool UIGrid_Cls::RefalshUnlockArea(const QString &setting)
{
    try {
        readFormAreas(setting, QStringLiteral("GridUnlockArears"), FatherKey_,
                      [this](const std::shared_ptr<UIGridArea> &area) { AddUnlock(area); });
        return true;
    } catch (const TrappedError &) {
        return false; // the ranges read so far stay; nothing is reported
    }
}

bool UIGrid_Cls::RefalshDBRaleByXML(const QString &setting)
{
    try {
        bool isXml = false;
        const QDomElement part = formSettingPart(setting, QStringLiteral("DataRaleList"), &isXml);
        if (!isXml)
            return false;
        for (QDomElement item = part.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            auto rule = std::make_shared<DBRaleNode>();
            rule->SetSettingByXML(item);
            // Goes straight to m_dbRale, which must already exist; DbRale() creates it before
            // calling here.
            m_dbRale->AddItem(rule);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("RefalshDBRaleByXML"), 1);
    }
    return false;
}

// Needs no test for an empty setting text, as the reader stops at it. After a failed read the
// rules gathered up to then stay, and later calls do not try again.
DBRaleNodes &UIGrid_Cls::DbRale()
{
    if (!m_dbRale) {
        m_dbRale = std::make_shared<DBRaleNodes>();
        RefalshDBRaleByXML(m_setting);
    }
    return *m_dbRale;
}

void UIGrid_Cls::AddDBArea(const std::shared_ptr<UIGridArea> &area)
{
    // The areas of the setting text come first: an area added before they were read would leave
    // them out of the list and out of the next save.
    Areas().Add(area, area->GetKey());
}

// Going through unlockAreas() reads the ranges of the setting text before the new one is added.
void UIGrid_Cls::AddUnlock(const std::shared_ptr<UIGridArea> &area)
{
    unlockAreas().Add(area, area->GetKey());
}

bool UIGrid_Cls::DelDBArea(const QString &key)
{
    if (!m_areas)
        m_areas = std::make_unique<UIGridAreas>();
    else
        m_areas->Remove(key);
    return true;
}

bool UIGrid_Cls::DelDBUnlockArea(const QString &key)
{
    if (!m_unlockAreas)
        m_unlockAreas = std::make_unique<UIGridAreas>();
    else
        m_unlockAreas->Remove(key);
    return true;
}

// Ignores case in the key and returns the first area that matches, or null when none does.
// FindAreaByName, in contrast, compares exactly.
std::shared_ptr<UIGridArea> UIGrid_Cls::FindAreaBySelKEy(const QString &selKey)
{
    for (const std::shared_ptr<UIGridArea> &area : Areas())
        if (area->BoundSelKey.compare(selKey, Qt::CaseInsensitive) == 0)
            return area;
    return nullptr;
}

std::shared_ptr<UIGridArea> UIGrid_Cls::FindAreaByName(const QString &name)
{
    for (const std::shared_ptr<UIGridArea> &area : Areas())
        if (area->GetViewName1() == name)
            return area;
    return nullptr;
}

// Takes the column first, while IncludeCell takes the row first. Where areas overlap, the earlier
// one in the list wins.
std::shared_ptr<UIGridArea> UIGrid_Cls::FindAreaByRowCol(qint32 col, qint32 row)
{
    for (const std::shared_ptr<UIGridArea> &area : Areas())
        if (area->IncludeCell(row, col))
            return area;
    return nullptr;
}

std::shared_ptr<UIGridArea> UIGrid_Cls::FindAreaByCell(const TFieldUIProper &cell)
{
    return FindAreaByRowCol(cell.Col_, cell.Row_);
}

// Besides resetting each area, this detaches its change collector, so unsaved changes recorded
// there can no longer be saved through the area.
bool UIGrid_Cls::BackAreasInit()
{
    for (const std::shared_ptr<UIGridArea> &area : Areas()) {
        area->BackIniValue();
        area->setWorkZor(nullptr);
    }
    return true;
}

void UIGrid_Cls::GetChanges(spread::SheetView &)
{
}

void UIGrid_Cls::AddDBAreaFieldPro(TFieldUIProper &)
{
}

bool UIGrid_Cls::WriteToDB()
{
    return false;
}

bool UIGrid_Cls::ReadGridByID(const QString &)
{
    return false;
}
