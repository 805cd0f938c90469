#include "records/entry/Frm_EditRecord.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/FunForm_cls.h"
#include "records/Uc_InputList.h"
#include "records/editor/Frm_EditGrid.h"
#include "records/grid/GridControls.h"
#include "reports/ReportIni_Cls.h"
#include "widgets/SharedPictures.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <limits>

using GridControls::placed;
using GridControls::tolerant;

namespace {

constexpr int kRecordTabIndex = 0;
constexpr int kTabsOverEditor = 350; // twips the tab strip adds to the editor's height, at least
constexpr int kButtonsBelowTabs = 1000;
constexpr int kButtonPanelFromBottom = 800;
constexpr int kTabsWidth = 11235;

// The name of the list window of a related ledger.
const QString kRelatedListWindow = QStringLiteral("Frm_EditGridList");

// The button captions as the window is designed; a reused window starts from them again.
const QString kUpdateCaption = QStringLiteral("更新(&A)");
const QString kReportCaption = QStringLiteral("打印(&P)");

// The ledger of that name in the user-table catalogue; error 91 when it is not there.
std::shared_ptr<TTable_Cls> catalogueTable(const QString &name)
{
    std::shared_ptr<TTable_Cls> table = gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(name) : nullptr;
    if (!table)
        throw TrappedError::objectNotSet();
    return table;
}

// The ledger the related tab shows, and the column of the record's own ledger that gives its key.
struct RelatedSide
{
    QString table;
    QString filterField;
    QString keyField;
    bool parent = false;
};

RelatedSide relatedSide(const DB_TbaleKey &relation)
{
    // tType 2: the record's ledger is the child; the tab shows its parent.
    if (relation.tType == 2)
        return {relation.PkTable, relation.PKfield, relation.Fkfield, true};
    return {relation.FkTable, relation.Fkfield, relation.PKfield, false};
}

} // namespace

Frm_EditRecord::Frm_EditRecord(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_EditRecord"));
    setWindowTitle(QStringLiteral("数据录入"));
    // A fixed tool window: no minimise, no maximise, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackColor(this, Qt::white);
    setFixedSize(tw(11250), tw(7845));

    // The tabs stand in an area that scrolls them when the window cannot be as high as they are.
    TabArea = placed(new QScrollArea(this), "TabArea", 0, 0, 11250, 5295);
    TabArea->setFrameShape(QFrame::NoFrame);
    TabArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TabArea->setWidgetResizable(false);
    TabControl = placed(new QTabWidget(this), "TabControl", 0, 0, kTabsWidth, 5295);
    TabControl->setDocumentMode(true);
    TabArea->setWidget(TabControl);
    connect(TabControl, &QTabWidget::currentChanged, this, [this](int index) { tabSelected(index); });
    // The tab widget hands its focus to its tab strip, which therefore sees it arrive.
    TabControl->tabBar()->installEventFilter(this);

    Pic_But = placed(new QWidget(this), "Pic_But", 0, 0, 8415, 435);
    QvBut_Report = placed(new QvButton(Pic_But), "QvBut_Report", 1980, 60, 1215, 375);
    QvBut_Report->setCaption(kReportCaption);
    QvOpt_NotClose = placed(new QvCheck(Pic_But), "QvOpt_NotClose", 3240, 120, 2295, 255);
    QvOpt_NotClose->setCaption(QStringLiteral("更新后 不关闭窗口"));
    QvBut_Update = placed(new QvButton(Pic_But), "QvBut_Update", 5700, 30, 1215, 375);
    QvBut_Update->setCaption(kUpdateCaption);
    QvBut_close = placed(new QvButton(Pic_But), "QvBut_close", 7080, 30, 1215, 375);
    QvBut_close->setCaption(QStringLiteral("关闭(&C)"));
    connect(QvBut_Report, &QvButton::Click, this, [this] { QvBut_Report_Click(); });
    connect(QvBut_Update, &QvButton::Click, this, [this] { QvBut_Update_Click(); });
    connect(QvBut_close, &QvButton::Click, this, [this] { QvBut_close_Click(); });

    InputList = placed(new Uc_InputList(this), "InputList", 720, 5760, 1815, 1215);
    InputList->hide();
    connect(InputList, &Uc_InputList::ActionBack, this, [this](const QString &) { InputList->HietMe(); });
    connect(InputList, &Uc_InputList::KeyUp, this, [this](qint16 key) {
        if (key == 27) // Esc
            InputList->HietMe();
    });
    connect(InputList, &Uc_InputList::OptionalSetting, this, [this](const QString &tag) { optionalSetting(tag); });
}

Frm_EditRecord::~Frm_EditRecord()
{
    unloadOnce();
}

// --- opening ----------------------------------------------------------------------------------------------

void Frm_EditRecord::SetTable(const QVariant &pTableConfig, qint32 pState)
{
    SetTable(pTableConfig.value<std::shared_ptr<FunForm_cls>>(), pState);
}

void Frm_EditRecord::SetTable(const std::shared_ptr<FunForm_cls> &pTableConfig, qint32 pState)
{
    // A window opened again after it was closed loads anew.
    m_unloaded = false;
    m_storedThisOpening = false;
    m_entryConfig = pTableConfig;
    m_entryState = pState;
    if (!m_editor) {
        m_editor = new Frm_EditGrid(this);
        m_editor->hide();
        // The cell editors open on the record sheet's viewport: a number cell's refused key is told.
        m_editor->fpSpd_Edit->viewport()->installEventFilter(this);
        // Where the tabs scroll, the cell typing goes on to is scrolled into view.
        connect(m_editor->fpSpd_Edit->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { tolerant([&] { showActiveCell(); }); });
    }
    m_editor->SetFields(m_entryConfig, m_entryState, this);
    takeInputSnapshot();

    QvBut_Update->setEnabled(m_entryState != 0);
    if (m_entryState == 5 || m_entryState == 19)
        QvBut_Update->setCaption(QStringLiteral("增加(&A)"));
    else if (m_entryState == 6)
        QvBut_Update->setCaption(QStringLiteral("修改(&A)"));
    else
        QvBut_Update->setCaption(kUpdateCaption);

    const std::shared_ptr<ReportIni_Cls> reports = m_entryConfig ? m_entryConfig->ReportInfo : nullptr;
    if (reports && reports->RReport) {
        const QString caption = reports->GetPeportKey(QStringLiteral("RReporttxt"));
        QvBut_Report->setCaption(caption.isEmpty() ? kReportCaption : caption + QStringLiteral("(&P)"));
        QvBut_Report->show();
    } else {
        QvBut_Report->hide();
    }
}

// --- activation and tabs ----------------------------------------------------------------------------------

bool Frm_EditRecord::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        formActivate();
    return QDialog::event(e);
}

void Frm_EditRecord::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The tabs are built, and the window fitted round the editor, before it is centred: centred at the
    // height it had before, it would stand off its owner's centre.
    formActivate();
    tolerant([&] { centreOnOwner(this); });
}

void Frm_EditRecord::formActivate()
{
    // An activation reaching the window after its unload, or before it is shown, is not its first one.
    if (m_unloaded || !isVisible())
        return;
    WaitPointer wait;
    if (!m_tabsBuilt) {
        m_tabsBuilt = true;
        buildTabs();
    }
    if (TabControl->currentIndex() == kRecordTabIndex && TabControl->hasFocus() && m_editor)
        m_editor->setFocus();
}

void Frm_EditRecord::buildTabs()
{
    tolerant([&] {
        if (!m_editor)
            throw TrappedError::objectNotSet();
        TabControl->insertTab(kRecordTabIndex, m_editor, QIcon(gPicView()), QStringLiteral("记录编辑"));
        m_editor->show();
        m_recordTabItem = m_editor;
    });
    tolerant([&] {
        const std::shared_ptr<DB_TbaleKeys> relations = m_entryConfig ? m_entryConfig->Rales() : nullptr;
        if (!relations || relations->Count() == 0 || m_entryState == 5)
            return;
        // Without the list window there is nothing to show a related ledger in.
        if (!WindowRegistry::Has(kRelatedListWindow))
            return;
        for (const std::shared_ptr<DB_TbaleKey> &relation : *relations)
            tolerant([&] { addRelatedTab(relation); });
    });
    tolerant([&] { TabControl->setCurrentIndex(kRecordTabIndex); });
}

void Frm_EditRecord::addRelatedTab(const std::shared_ptr<DB_TbaleKey> &relation)
{
    const RelatedSide side = relatedSide(*relation);
    // A ledger missing from the catalogue still gets its tab, without its caption.
    QString caption;
    tolerant([&] { caption = catalogueTable(side.table)->TableCaption(); });
    caption += side.parent ? QStringLiteral("(父)") : QStringLiteral("(子)");
    QWidget *list = WindowRegistry::Create(kRelatedListWindow, TabControl);
    if (!list)
        return;
    list->setProperty("Tag", side.table);
    // Every related tab goes in right after the record tab.
    const int index = TabControl->insertTab(kRecordTabIndex + 1, list, QIcon(gPicView()), caption);
    // The tab's Tag names its relation: two relations to one ledger keep a list each.
    TabControl->tabBar()->setTabData(index, relation->Name);
    m_relatedLists.insert(relation->Name, {list, relation});
    tolerant([&] {
        CallByName(list, "SetConfig",
                   {side.table, side.filterField, relatedKeyValue(*relation, true), QVariant::fromValue(relation),
                    m_entryConfig->ReadOnly, QVariant()});
    });
}

QString Frm_EditRecord::relatedKeyValue(const DB_TbaleKey &relation, bool checkColumn) const
{
    const QString field = relatedSide(relation).keyField;
    if (checkColumn && !(m_entryConfig->SelTable && m_entryConfig->SelTable->HasFields(field)))
        return QString();
    const ado::RecordsetPtr data = m_entryConfig->DataSet;
    if (!data)
        throw TrappedError::objectNotSet();
    const QVariant value = data->Field(field).Value();
    return value.isNull() ? QString() : value.toString();
}

void Frm_EditRecord::tabSelected(int index)
{
    tolerant([&] {
        const QString tag = TabControl->tabBar()->tabData(index).toString();
        if (!tag.isEmpty()) {
            if (m_relatedLists.isEmpty())
                return;
            if (QWidget *list = m_relatedLists.value(tag).list)
                CallByName(list, "GetData", {});
            return;
        }
        if (index == kRecordTabIndex) {
            fitTabsToEditor();
            if (m_editor)
                m_editor->update();
        }
    });
}

void Frm_EditRecord::tabControlFocused()
{
    tolerant([&] {
        if (!m_editor)
            return;
        const int index = TabControl->currentIndex();
        if (index == kRecordTabIndex)
            m_editor->setFocus();
        if (TabControl->tabBar()->tabData(index).toString().isEmpty()) {
            m_editor->setFocus();
            fitTabsToEditor();
        }
    });
}

bool Frm_EditRecord::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == TabControl->tabBar() && e->type() == QEvent::FocusIn)
        tabControlFocused();
    // A cell editor is complete once it is polished (once), before it is shown and takes a key.
    if (e->type() == QEvent::ChildPolished && m_editor && watched == m_editor->fpSpd_Edit->viewport()) {
        if (auto *edit = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(e)->child()))
            connect(edit, &QLineEdit::inputRejected, this, [this, edit] { numberKeyRefused(edit); });
    }
    return QDialog::eventFilter(watched, e);
}

int Frm_EditRecord::tabsHeightForEditor() const
{
    // The editor's own height: its record sheet, and the related area below it when that is shown. On its
    // tab page the editor is as high as the page: its widget's height would make the tabs grow by the
    // strip at every fitting.
    const Frm_EditGrid *editor = m_editor.data();
    const int content = editor->subAreaShown() && !editor->Fr2->isHidden()
                            ? editor->Fr2->y() + editor->Fr2->height()
                            : editor->fpSpd_Edit->y() + editor->fpSpd_Edit->height();
    // The strip as designed, or as high as the tab bar is drawn here when that is higher.
    return content + std::max(tw(kTabsOverEditor), TabControl->tabBar()->sizeHint().height());
}

void Frm_EditRecord::fitTabsToEditor()
{
    if (m_editor)
        TabControl->resize(TabControl->width(), tabsHeightForEditor());
}

// --- heights ----------------------------------------------------------------------------------------------

void Frm_EditRecord::SetHeight(qint32 pHeight)
{
    tolerant([&] {
        // The editor tells its height; standing on its tab page, it is measured by what it shows.
        fitHeight(m_editor ? tabsHeightForEditor() : tw(pHeight + kTabsOverEditor));
    });
}

void Frm_EditRecord::fitHeight(int tabsHeight)
{
    const int below = tw(kButtonsBelowTabs);
    const int wanted = TabArea->y() + tabsHeight + below;
    const int height = std::max(std::min(wanted, roomOnScreen()), TabArea->y() + tw(kTabsOverEditor) + below);
    const int shown = height - TabArea->y() - below;
    TabArea->setGeometry(TabArea->x(), TabArea->y(), width() - TabArea->x(), shown);
    // Scrolling, the tabs leave the scroll bar its room.
    const int bar = shown < tabsHeight ? TabArea->verticalScrollBar()->sizeHint().width() : 0;
    TabControl->resize(std::min(tw(kTabsWidth), TabArea->width() - bar), tabsHeight);
    setFixedHeight(height);
}

void Frm_EditRecord::showActiveCell()
{
    if (!m_editor || !TabArea->verticalScrollBar()->isVisible())
        return;
    const spread::SheetView *sheet = m_editor->fpSpd_Edit;
    const QRect cell = sheet->cellRect(sheet->activeCol(), sheet->activeRow());
    if (cell.isEmpty() || !TabControl->isAncestorOf(sheet))
        return;
    const QPoint centre = sheet->mapTo(TabControl, cell.center());
    TabArea->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 1, cell.height() / 2 + 1);
}

int Frm_EditRecord::roomOnScreen() const
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner && owner->isVisible() ? owner->screen() : this->screen();
    if (!screen)
        return std::numeric_limits<int>::max();
    // The frame the window system draws round the window: as drawn once it was shown, else a caption's
    // and its borders' worth.
    const int frame = std::max(frameGeometry().height() - geometry().height(),
                               style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8);
    return screen->availableGeometry().height() - frame;
}

void Frm_EditRecord::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    tolerant([&] { Pic_But->move(width() - Pic_But->width(), height() - tw(kButtonPanelFromBottom)); });
}

// --- following the record ---------------------------------------------------------------------------------

void Frm_EditRecord::ResetBEMove()
{
    // The editor shows another record, with no file chosen for it.
    takeInputSnapshot();
    if (m_relatedLists.isEmpty() || !m_entryConfig)
        return;
    const ado::RecordsetPtr data = m_entryConfig->DataSet;
    if (!data || data->Bof() || data->Eof())
        return;
    QString table;
    try {
        for (int i = 0; i < TabControl->count(); ++i) {
            const QString tag = TabControl->tabBar()->tabData(i).toString();
            if (tag.isEmpty())
                continue;
            const RelatedList related = m_relatedLists.value(tag);
            if (!related.relation || !related.list)
                continue;
            if (related.relation->tType != 1 && related.relation->tType != 2)
                continue;
            table = relatedSide(*related.relation).table;
            CallByName(related.list, "ReSetConfigKeyValue", {relatedKeyValue(*related.relation, false)});
        }
    } catch (const std::exception &) {
        // Any failure, of the database or of the list, ends the loop the same way.
        QString caption = table;
        tolerant([&] { caption = catalogueTable(table)->TableCaption(); });
        MessageHandler::current().showTip(QStringLiteral("获取 (") + caption + QStringLiteral(") 数据失败！"), 2,
                                          QString());
    }
}

// --- closing ----------------------------------------------------------------------------------------------

void Frm_EditRecord::QvBut_close_Click()
{
    if (!confirmClosing())
        return;
    tolerant([&] {
        const ado::RecordsetPtr data = m_entryConfig ? m_entryConfig->DataSet : nullptr;
        if (data && data->RecordCount() > 0 && !data->Bof() && !data->Eof())
            data->CancelUpdate();
    });
    m_closingConfirmed = true;
    close();
    m_closingConfirmed = false;
}

void Frm_EditRecord::keyPressEvent(QKeyEvent *e)
{
    // No key is handled at window level: Escape does not close the window; the close button does, and
    // unloads it.
    QWidget::keyPressEvent(e);
}

void Frm_EditRecord::done(int result)
{
    // The opener learns from the answer whether a record was stored, so that it shows it.
    QDialog::done(m_storedThisOpening ? QDialog::Accepted : result);
}

void Frm_EditRecord::closeEvent(QCloseEvent *e)
{
    // The window's own close button, or the program closing: typed text is not dropped unasked.
    if (isVisible() && !m_closingConfirmed && !confirmClosing()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    if (e->isAccepted())
        unloadOnce();
}

void Frm_EditRecord::unloadOnce()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_tabsBuilt = false;
    // The related lists and the editor go with this loading of the window.
    while (TabControl->count() > 0) {
        QWidget *page = TabControl->widget(0);
        TabControl->removeTab(0);
        if (page != m_editor.data())
            delete page;
    }
    if (m_editor) {
        Frm_EditGrid *editor = m_editor.data();
        m_editor.clear();
        tolerant([&] { editor->close(); });
        // Deleted once the events in hand are done: the window may close from inside the editor's
        // own handling, such as the wait for its prompt list.
        editor->deleteLater();
    }
    m_recordTabItem.clear();
    // The window comes back as designed when it is opened again.
    QvBut_Update->setCaption(kUpdateCaption);
    QvBut_Report->setCaption(kReportCaption);
    QvOpt_NotClose->setValue(QvFormControl::State::Unchecked);
    m_entryConfig.reset();
    m_relatedLists.clear();
    m_currentField.reset();
    m_storedFiles.clear();
}
