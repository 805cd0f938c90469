/*
 * Opens a saved sheet file in a window with a row of picture buttons above the sheet. A table
 * gives each button a command number, which travels as the button's tag; a click sends it through
 * QvBut_Out_Click to runCommand, which acts on the sheet. OpenSheetFile loads the file, hands over
 * the storage key and runs the window modally. The constructor must make the first button, the
 * sheet and the pictures before Form_Load, which uses them.
 */
#include "services/Frm_GridAView.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/BlobStore.h"
#include "platform/spread/SheetFile.h"
#include "platform/spread/SheetModel.h"
#include "platform/spread/SheetView.h"
#include "rights/CUser_cls.h"
#include "widgets/GridExport.h"
#include "widgets/GridPrintSettings.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"

#include <QFileDialog>

#include <cmath>

namespace {

constexpr int kViewerWidthTwips = 10620;
constexpr int kViewerHeightTwips = 8880;
constexpr int kViewerButtonTwips = 345;
const QString kViewerSizeKey = QStringLiteral("VyrByK");

// The commands of the button row: name, caption, picture, command.
struct ViewerCommand
{
    const char *name;
    const char *caption;
    int picture;
    int command;
};

// The order here is the order of the buttons from the left. A picture number needs an entry in
// viewerPictures and a command number a case in runCommand: "PrintRecords" shows picture 17 and
// runs case 59.
const ViewerCommand kViewerCommands[] = {
    {"ExportFile", "导出到文件", 16, 58},  {"PrintRecords", "打印", 17, 59},       {"SaveToData", "保存", 12, 75},
    {"RowAndColNo", "行号和列号", 19, 143}, {"DataEditGAV", "编辑数据", 11, 160},
};

// The pictures of the button row, by picture number.
xtp::ImageList viewerPictures()
{
    xtp::ImageList pictures;
    pictures.SetIcon(11, xtp::ImageList::TileIcon(0x3b7ea1, QStringLiteral("编")));
    pictures.SetIcon(12, xtp::ImageList::TileIcon(0x217346, QStringLiteral("存")));
    pictures.SetIcon(16, xtp::ImageList::TileIcon(0x6b4fa3, QStringLiteral("出")));
    pictures.SetIcon(17, xtp::ImageList::TileIcon(0x4a5866, QStringLiteral("印")));
    pictures.SetIcon(19, xtp::ImageList::TileIcon(0xd9822b, QStringLiteral("#")));
    return pictures;
}

} // namespace

Frm_GridAView::Frm_GridAView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_GridAView"));
    setWindowTitle(QStringLiteral("查看表单文件"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(tw(kViewerWidthTwips), tw(kViewerHeightTwips));

    // buildButtons reuses this button as number 0 and copies its size to the others, and
    // Form_Resize places the sheet below it, so it has to exist before both.
    auto *first = new QvButton(this);
    first->setObjectName(QStringLiteral("QvBut_Out_0"));
    first->setGeometry(tw(1), tw(1), tw(kViewerButtonTwips), tw(kViewerButtonTwips));
    connect(first, &QvButton::Click, this, [this] { QvBut_Out_Click(0); });
    QvBut_Out << first;

    fpSpread1 = new spread::SheetView(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));

    CmDlg1 = new QFileDialog(this);
    CmDlg1->setObjectName(QStringLiteral("CmDlg1"));
    CmDlg1->setOption(QFileDialog::DontUseNativeDialog);

    Imglist = viewerPictures();
    Form_Load();
    centreOnScreen(this);
}

Frm_GridAView::~Frm_GridAView() = default;

void Frm_GridAView::Form_Load()
{
    if (gCurrUser) {
        try {
            const int width = PublicFunction_Bas::StoredWindowSize(gCurrUser->GetPameStr(kViewerSizeKey, QStringLiteral("WIDTH")));
            const int height = PublicFunction_Bas::StoredWindowSize(gCurrUser->GetPameStr(kViewerSizeKey, QStringLiteral("HEIGHT")));
            // Each side falls back on its own: a width of 9000 with a height of 0 changes the
            // width and keeps the present height.
            resize(width > 0 ? tw(width) : this->width(), height > 0 ? tw(height) : this->height());
        } catch (...) {
            // A size that cannot be read keeps the designed one.
        }
    }
    buildButtons();
    Form_Resize();
}

void Frm_GridAView::buildButtons()
{
    if (!m_commands) {
        m_commands = std::make_shared<SysButtons>();
        for (const ViewerCommand &row : kViewerCommands)
            m_commands->Add(QString::fromLatin1(row.name), QString::fromUtf8(row.caption), SysButton::FunctionItem,
                            QString::number(row.picture), row.command, 0);
    }
    int index = 0;
    for (const SysButtons::Ptr &node : *m_commands) {
        // value() gives null past the end of the list, which is the sign that this command has no
        // button yet. Button 0 comes from the constructor.
        QvButton *button = QvBut_Out.value(index);
        if (!button) {
            button = new QvButton(this);
            button->setObjectName(QStringLiteral("QvBut_Out_%1").arg(index));
            button->resize(QvBut_Out.constFirst()->size());
            connect(button, &QvButton::Click, this, [this, index] { QvBut_Out_Click(index); });
            QvBut_Out << button;
        }
        button->setPictureNormal(Imglist.Icon(node->bPic.toInt()).pixmap(16, 16));
        button->setCaption(QString());
        button->setToolTip(node->bCaption);
        button->setProperty("Tag", QString::number(node->Action_Fun()));
        const QvButton *previous = index == 0 ? nullptr : QvBut_Out.at(index - 1);
        const int left = previous ? previous->x() + previous->width() + tw(1) : tw(1);
        button->move(left, tw(1));
        button->show();
        ++index;
    }
}

void Frm_GridAView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void Frm_GridAView::Form_Resize()
{
    if (!fpSpread1 || QvBut_Out.isEmpty())
        return;
    const QvButton *first = QvBut_Out.constFirst();
    const int left = tw(10);
    const int top = first->y() + first->height();
    fpSpread1->setGeometry(left, top, std::max(0, width() - left - tw(100)), std::max(0, height() - top - tw(500)));
}

void Frm_GridAView::INitLoad(const QString &path)
{
    m_path = path;
    QString error;
    if (!spread::SheetFile::load(path, fpSpread1->sheet(), &error))
        PublicFunction_Bas::WriteErrLog(QStringLiteral("表单文件[") + path + QStringLiteral("]无法读取:") + error,
                                        QStringLiteral("in [Frm_GridAView:INitLoad]"), 1);
}

void Frm_GridAView::QvBut_Out_Click(int index)
{
    const QvButton *button = QvBut_Out.value(index);
    // An unknown index is ignored, and a tag that is no number becomes 0, which has no case in
    // runCommand.
    if (button)
        runCommand(button->property("Tag").toString().toInt());
}

void Frm_GridAView::runCommand(int command)
{
    spread::SheetModel &sheet = *fpSpread1->sheet();
    switch (command) {
    case 58:
        PublicFunction_Bas::ExportSheetToExcelFile(*CmDlg1, *fpSpread1);
        break;
    case 59:
        PublicFunction_Bas::ShowGridPrint(*fpSpread1, QString());
        break;
    case 160:
        switchEditing();
        break;
    case 75:
        MessageHandler::current().showNotice(SaveToData() ? QStringLiteral("保存成功") : QStringLiteral("保存失败"), 2,
                                             QString(), false, QString());
        break;
    case 143:
        // Each kind of header flips from its own state, so if just one of the two is shown, the
        // press swaps them.
        sheet.setColHeadersShown(!sheet.settings().colHeadersShown);
        sheet.setRowHeadersShown(!sheet.settings().rowHeadersShown);
        break;
    default:
        break;
    }
}

// Each cell's lock flips, so a second press gives every cell its own state back; the protection
// is turned on so that the locks take effect.
void Frm_GridAView::switchEditing()
{
    spread::SheetModel &sheet = *fpSpread1->sheet();
    // Cells count from 1, and the column comes before the row in setLocked and isLocked. The
    // update bracket spans the whole walk, so an early return between beginUpdate and endUpdate
    // would leave it open.
    sheet.beginUpdate();
    for (int row = 1; row <= sheet.maxRows(); ++row)
        for (int col = 1; col <= sheet.maxCols(); ++col)
            sheet.setLocked(col, row, !sheet.isLocked(col, row));
    sheet.setProtect(true);
    sheet.endUpdate();
}

bool Frm_GridAView::SaveToData()
{
    if (m_path.isEmpty() || FileKeyView.isEmpty())
        return false;
    if (!spread::SheetFile::save(*fpSpread1->sheet(), m_path))
        return false;
    // The stored copy is made from the bytes of the file just written, not from the sheet, so the
    // file must be saved first. If a step fails from here on, the file already holds the new
    // sheet.
    QByteArray data;
    if (!PublicFunction_Bas::ReadFileBytesWithExt(m_path, data))
        return false;
    return PublicFunction_Bas::SaveFileObject(FileKeyView, data, true);
}

void Frm_GridAView::Form_Unload()
{
    // Set before anything else, so done() runs this once per window, also when there is no user.
    m_unloaded = true;
    if (!gCurrUser)
        return;
    try {
        // Stored in twips, the unit Form_Load passes to tw() when it restores the size.
        gCurrUser->SetPameStr(kViewerSizeKey, QStringLiteral("WIDTH"), QString::number(twipsOf(width())));
        gCurrUser->SetPameStr(kViewerSizeKey, QStringLiteral("HEIGHT"), QString::number(twipsOf(height())));
    } catch (...) {
        // The size is a convenience; failing to keep it changes nothing else.
    }
}

// QDialog sends accept, reject and the closing of a visible dialog through done(), so the size is
// taken here whichever way the window ends.
void Frm_GridAView::done(int result)
{
    if (!m_unloaded)
        Form_Unload();
    QDialog::done(result);
}

void Frm_GridAView::OpenSheetFile(const QString &path, const QString &fileKey)
{
    auto viewer = std::make_unique<Frm_GridAView>();
    viewer->INitLoad(path);
    viewer->FileKeyView = fileKey;
    // Ownership moves to execModalOnce, so viewer must not be used after this line.
    execModalOnce(std::move(viewer));
}
