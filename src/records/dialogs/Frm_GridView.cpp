/*
 * Shows the rows of a DB_TableData in a locked grid below a bar of command buttons. SetConfig
 * stores the data set, and showing the window runs Form_Activate, which sets the heading and calls
 * LoadRows. LoadRows lets the data set read its rows and binds them to fpSpd_Grid, whose signals
 * lead back into ColumnConfigured and the row locking. The flags m_loaded and m_activated let one
 * window be closed and shown again: closing drops the data set and the button tree but keeps
 * m_columns, so SetConfig has to come before each new showing.
 */
#include "records/dialogs/Frm_GridView.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/FieldDecimals.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "records/dialogs/Frm_ShowHidtField.h"
#include "records/grid/GridControls.h"
#include "widgets/FieldSheet.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>

#include <exception>

using GridControls::placed;
using GridControls::tolerant;

namespace {

// The bar's height and the buttons' size, in twips.
constexpr int kGridViewBarHeight = 540;
constexpr int kGridViewButtonWidth = 420;

} // namespace

// The order matters: BuildButtons, reached through Form_Load at the end, needs the icons, PicTop
// and the first option button to exist already.
Frm_GridView::Frm_GridView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridView"));
    setWindowTitle(QStringLiteral("明细信息"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    // The slot numbers are the ones BuildButtons names as picture texts: the "5" of ExportFile
    // finds the save icon set here.
    QStyle *style = QApplication::style();
    Imglist.SetIcon(3, style->standardIcon(QStyle::SP_DialogYesButton));
    Imglist.SetIcon(4, style->standardIcon(QStyle::SP_FileDialogDetailedView));
    Imglist.SetIcon(5, style->standardIcon(QStyle::SP_DialogSaveButton));
    Imglist.SetIcon(8, style->standardIcon(QStyle::SP_FileDialogListView));
    Imglist.SetIcon(9, style->standardIcon(QStyle::SP_FileDialogInfoView));

    PicTop = placed(new QWidget(this), "PicTop", 20, 0, 9000, kGridViewBarHeight);
    Lab_Exp = new QLabel(QStringLiteral("说明"), PicTop);
    Lab_Exp->setObjectName(QStringLiteral("Lab_Exp"));
    QFont font = Lab_Exp->font();
    font.setPointSize(12);
    Lab_Exp->setFont(font);
    QPalette palette = Lab_Exp->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Lab_Exp->setPalette(palette);
    Lab_Exp->move(tw(120), tw(120));
    Lab_Exp->adjustSize();
    // This button is the pattern for the bar. BuildButtons takes the size of the later buttons
    // from it, and it stays hidden until it has been given a command.
    auto *first = placed(new QvButton(PicTop), "QvBut_Option_0", 0, 60, kGridViewButtonWidth, 420);
    first->setCaption(QString());
    first->hide();
    QvBut_Option << first;

    fpSpd_Grid = placed(new spread::SheetView(this), "fpSpd_Grid", 20, kGridViewBarHeight + 60, 8900, 5000);
    // Both grid signals are connected before any data source is set, so the first load is
    // captioned and locked like later ones.
    connect(fpSpd_Grid, &spread::SheetView::dataColumnConfigured, this,
            [this](int col, const QString &name, int) { ColumnConfigured(col, name); });
    connect(fpSpd_Grid, &spread::SheetView::dataLoaded, this, [this] {
        spread::SheetModel &sheet = *fpSpd_Grid->sheet();
        // Cutting the sheet to the last data row leaves no empty rows below the records. The lock
        // is set again after each load, so newly read rows are read-only too.
        sheet.setMaxRows(sheet.lastDataRow());
        sheet.setLocked(spread::SheetRange(-1, -1), true);
    });
    QvBut_cancel = placed(new QvButton(this), "QvBut_cancel", 7000, 6000, 1215, 375);
    QvBut_cancel->setCaption(QStringLiteral(" 关 闭"));
    // Closing goes through closeEvent, so this button also releases the data set by way of
    // Form_Unload.
    connect(QvBut_cancel, &QvButton::clicked, this, &QWidget::close);
    resize(tw(9200), tw(7000));
    Form_Load();
}

// Defined here because the header only declares SysButtons, and the unique_ptr member needs the
// complete type to delete it.
Frm_GridView::~Frm_GridView() = default;

void Frm_GridView::Form_Load()
{
    m_loaded = true;
    BuildButtons();
}

// Takes back what Form_Load and Form_Activate set, so the next SetConfig builds the buttons again
// and the next showing reads the rows again. The button widgets themselves stay in the bar until
// BuildButtons deletes all but the first.
void Frm_GridView::Form_Unload()
{
    m_activated = false;
    m_loaded = false;
    m_data.reset();
    m_buttons.reset();
    // The chosen columns stay with the view.
}

// Builds a tree with one root and five commands below it, then gives each child its own button.
// The root gets no button, because the loop below looks at the children of a node and not at the
// node itself.
void Frm_GridView::BuildButtons()
{
    // This runs again after each close. Element 0 is kept because it is reused and supplies the
    // size; deleting the others also ends their connections.
    while (QvBut_Option.size() > 1)
        delete QvBut_Option.takeLast();
    m_buttons = std::make_unique<SysButtons>();
    const SysButtons::Ptr root =
        m_buttons->Add(QStringLiteral("DBOut"), QStringLiteral("记录输出"), SysButton::FunctionItem, QString(), 0, 0);
    struct Spec
    {
        const char *key;
        const char *caption;
        const char *picture;
        int command;
    };
    // The order of this list is the order of the buttons in QvBut_Option. Each entry gives the
    // tooltip, the icon slot and the id for RunCommand, for example slot 8 and CommandColumns for
    // SelectCol.
    for (const Spec &s : {Spec{"ExportFile", "导出到文件", "5", CommandExport}, Spec{"PrintRecords", "打印", "4", CommandPrint},
                          Spec{"SendMail", "发送Mail", "3", CommandMail}, Spec{"SelectFont", "字体设定", "9", CommandFont},
                          Spec{"SelectCol", "栏目设定", "8", CommandColumns}})
        root->SysButtons_().Add(QLatin1String(s.key), QString::fromUtf8(s.caption), SysButton::FunctionItem,
                                QLatin1String(s.picture), s.command, 0);

    int element = 0;
    for (const SysButtons::Ptr &node : *m_buttons) {
        if (node->bType != SysButton::FunctionItem || !node->hasChildren())
            continue;
        for (const SysButtons::Ptr &child : node->SysButtons_()) {
            QvButton *button = nullptr;
            if (element == 0) {
                button = QvBut_Option.first();
            } else {
                button = new QvButton(PicTop);
                button->setObjectName(QStringLiteral("QvBut_Option_%1").arg(element));
                button->setCaption(QString());
                button->resize(QvBut_Option.first()->size());
                QvBut_Option << button;
            }
            button->setToolTip(child->bCaption);
            bool numeric = false;
            const int picture = child->bPic.toInt(&numeric);
            // A picture text that is not a number sets no icon, and the button still works.
            if (numeric)
                button->setPictureNormal(Imglist.Icon(picture).pixmap(16, 16));
            const QString tag = QString::number(child->Action_Fun());
            button->setProperty("Tag", tag);
            // Element 0 survives a rebuild with its old connection. Without this, one click after
            // the second build would run its command twice.
            disconnect(button, &QvButton::clicked, this, nullptr);
            // The id is read from the tag at the time of the click. "58" runs command 58, "0" runs
            // nothing, and a text that is not a number converts to 0, which RunCommand ignores.
            connect(button, &QvButton::clicked, this, [this, button] {
                bool number = false;
                const double id = button->property("Tag").toString().toDouble(&number);
                if (!number || qint64(id) != 0)
                    RunCommand(int(id));
            });
            button->show();
            ++element;
        }
    }
    LayOutButtons();
}

void Frm_GridView::LayOutButtons()
{
    tolerant([&] {
        // From the bar's right edge leftwards: export, print, mail, font, columns.
        const int barWidth = PicTop->width();
        // One button width is added in advance because the loop subtracts it before placing. The
        // first button therefore starts 500 twips from the bar's right edge, and with buttons 420
        // wide the second starts at 920 and the fifth at 2180.
        int right = barWidth - tw(500) + QvBut_Option.first()->width();
        for (QvButton *button : std::as_const(QvBut_Option)) {
            right -= button->width();
            button->move(right, tw(60));
        }
    });
}

void Frm_GridView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    tolerant([&] {
        // The bar is sized first, since the grid's position and the button layout read its
        // measures. In a window 7000 twips high the grid runs from 600 to 5860 and the close
        // button sits at 6000. The lower limits of 0 keep a very small window from giving negative
        // sizes.
        PicTop->setGeometry(tw(20), 0, std::max(0, width() - tw(40)), tw(kGridViewBarHeight));
        const int gridWidth = std::max(0, width() - tw(160));
        fpSpd_Grid->setGeometry(tw(20), PicTop->height() + tw(60), gridWidth,
                                std::max(0, height() - tw(1200) - PicTop->height()));
        QvBut_cancel->move(std::max(0, gridWidth - tw(2000)), std::max(0, height() - tw(1000)));
        LayOutButtons();
    });
}

// Only stores the data set; the rows are read when the window is activated or LoadRows is called.
// After a close the buttons have to be built again, which happens here first.
void Frm_GridView::SetConfig(std::shared_ptr<DB_TableData> pData)
{
    if (!m_loaded)
        Form_Load();
    m_data = std::move(pData);
}

void Frm_GridView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimized window, and
    // must not move the window. The flag has to be tested before Form_Activate sets it.
    if (!event->spontaneous() && !m_activated)
        centreOnOwner(this);
    Form_Activate();
}

void Frm_GridView::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // A refused close leaves the window open, so its data set and buttons must stay.
    if (event->isAccepted())
        Form_Unload();
}

void Frm_GridView::Form_Activate()
{
    if (m_activated)
        return;
    // Set before the loading starts, so a further show event returns at once instead of reading
    // the rows a second time.
    m_activated = true;
    if (!m_loaded)
        Form_Load();
    if (!m_data)
        return;
    // A data set whose table is not a ledger is named by its table.
    QString caption = m_data->MainTable();
    // The caption is replaced only when the whole lookup succeeds; otherwise the table name
    // assigned above stays.
    tolerant([&] {
        if (gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(m_data->MainTable()))
            caption = gDBBase->UserTable->Item(m_data->MainTable())->TableCaption();
    });
    Lab_Exp->setText(caption + QStringLiteral(" 明细信息 "));
    // The label is in no layout, so it has to be fitted to each new text by hand.
    Lab_Exp->adjustSize();
    LoadRows();
}

void Frm_GridView::LoadRows()
{
    if (!m_data)
        return;
    // With the columns "T.[A],T.[B]" and the main table T this gives "Select T.[A],T.[B] From T".
    // Without chosen columns the text stays empty, and GetData is called with no statement of the
    // view's own.
    const QString sql =
        m_columns.isEmpty() ? QString() : QStringLiteral("Select ") + m_columns + QStringLiteral(" From ") + m_data->MainTable();
    m_data->GetData(sql, false, false, QString());
    fpSpd_Grid->setDataSource(m_data->DataSource);
}

// Sets up one grid column from the table field of the same name. Without a data set there is no
// table to ask, and column numbers below 1 hold no data.
void Frm_GridView::ColumnConfigured(int col, const QString &fieldName)
{
    if (col <= 0 || !m_data)
        return;
    spread::SheetModel &sheet = *fpSpd_Grid->sheet();
    std::shared_ptr<TField> field;
    tolerant([&] {
        const std::shared_ptr<TTable_Cls> mirror = m_data->tTable();
        if (mirror && mirror->Fields_().Exists(fieldName))
            field = mirror->Fields_().Item(fieldName);
    });
    // A column that the table does not know is hidden like one marked NotView. The other branch
    // shows the column explicitly, because the grid is reused and an earlier data set may have
    // hidden the same position.
    if (!field || field->NotView) {
        sheet.setColHidden(col, true);
    } else {
        sheet.setColHidden(col, false);
        sheet.setText(col, 0, field->cViewName_str());
    }
    // A hidden column keeps its stored width too, for when it is shown again.
    if (field)
        tolerant([&] { sheet.setColWidth(col, field->Width()); });
    // Numbers show the places of their column, as the record grid shows them.
    if (field)
        FieldDecimals::showNumbers(sheet, spread::SheetRange(col, -1), field->Type_int());
}

// The table list is not needed, since LoadRows names the main table itself. An empty pSelect
// brings back all columns; without a data set the choice is just kept for the next one.
bool Frm_GridView::SaveSelectSQL(const QString &pSelect, const QString &pTables)
{
    Q_UNUSED(pTables)
    m_columns = pSelect;
    LoadRows();
    return true;
}

void Frm_GridView::RunCommand(int id)
{
    // Errors are caught here so that they do not travel out through the button's signal. Other
    // standard exceptions are wrapped as a TrappedError, so both kinds are logged in the same form
    // with the command id.
    try {
        switch (id) {
        case CommandExport:
            ExportToFile();
            break;
        case CommandPrint:
            // An empty key: printing from the view stores no print settings.
            PublicFunction_Bas::ShowGridPrint(*fpSpd_Grid, QString());
            break;
        case CommandMail:
            if (QWidget *mail = WindowRegistry::Create(QStringLiteral("Frm_SendMail"), this)) {
                // Ownership is taken before the call by name, so the window is deleted even if
                // that call throws.
                std::unique_ptr<QWidget> owned(mail);
                mail->setWindowFlag(Qt::Window, true);
                // The mail window receives a pointer to the live grid, not a copy of its rows.
                CallByName(mail, "SetData", {QVariant::fromValue<QObject *>(fpSpd_Grid)});
                execModalOnce(std::move(owned));
            }
            break;
        case CommandFont:
            PublicFunction_Bas::ChooseFont(*fpSpd_Grid, nullptr);
            break;
        case CommandColumns: {
            // A chooser of the view's own, for this choice only.
            auto chooser = std::make_unique<Frm_ShowHidtField>(this);
            chooser->setWindowFlag(Qt::Window, true);
            // Naming this view as the calling window is what brings the choice back to
            // SaveSelectSQL.
            chooser->setFartherForm(this);
            chooser->SetViewFieldByTableData(m_data);
            execModalOnce(std::move(chooser));
            break;
        }
        default:
            break;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_GridView:QvBut_Option_Click] id=") + QString::number(id), 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())),
                                     QStringLiteral("in [Frm_GridView:QvBut_Option_Click] id=") + QString::number(id), 1);
    }
}

void Frm_GridView::ExportToFile()
{
    PublicFunction_Bas::RecordsExportSource source;
    source.owner = this;
    source.grid = fpSpd_Grid;
    source.records = m_data ? m_data->DataSource : nullptr;
    // This is a bare pointer, so the table has to stay owned elsewhere while the export runs.
    // Without a data set both records and table are null and the grid alone is passed.
    source.table = m_data ? m_data->tTable().get() : nullptr;
    source.logBesideFile = true;
    PublicFunction_Bas::ExportRecordsToFile(source);
}
