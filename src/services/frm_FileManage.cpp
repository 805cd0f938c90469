/*
 * Shows a document store as a folder tree, the list of what lies in the chosen folder on disk, and
 * the details kept in the database for one file. loadStore builds the tree from the folder rows
 * and makes the folders on disk; choosing a node fills the list, and choosing a file there looks
 * up its row or adds one. The cursor of m_files, m_rowState and the list's "Tag" property together
 * decide which row a save writes and to which folder it belongs, so they must be set before
 * SaveFileInfoToDB runs.
 */
#include "services/frm_FileManage.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "services/DocStoreFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

constexpr int kStoreKeyRole = Qt::UserRole;      // a node's or a list row's key
constexpr int kStoreNameRole = Qt::UserRole + 1; // a node's name as stored, for renaming
constexpr int kStoreRootPicture = 1;
constexpr int kStoreFolderPicture = 5;
constexpr int kStoreOpenFolderPicture = 7;
constexpr int kStoreSliderPixels = 4;
constexpr int kStoreDetailHeight = 3800; // twips

// Caption i goes to cmd_File[i], and the button constants index the same array, so a caption moved
// here would stand on another button's action.
const char *const kStoreCaptions[] = {"增加子目录", "删除目录", "增加文件", "删除文件", "打开", "保存", "查找...", "帮助"};
// Indexed by box number like txt_Field; a further box needs a further label.
const char *const kStoreLabels[] = {"序号", "文件编号", "文件名", "添加时间", "目录", "文件说明"};

// The tree's pictures: 1 the root (a cabinet), 5 a closed folder, 7 an open one.
QPixmap storeTreePicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 70, 30), 1));
    if (number == kStoreRootPicture) {
        p.setBrush(QColor(120, 150, 200));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else {
        p.setBrush(number == kStoreOpenFolderPicture ? QColor(250, 225, 130) : QColor(235, 190, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    }
    return pixmap;
}

QString storeText(ado::Recordset &rows, const char *column)
{
    return PublicFunction_Bas::NzValue(rows.Field(QString::fromUtf8(column)).Value()).toString();
}

// "1.5 KB": kilobytes rounded to at most two decimals.
QString storeSizeText(qint64 bytes)
{
    // 200000 bytes are 195.3125 and give "195.31 KB". Halves go to the even digit: 128 bytes are
    // 0.125 and give "0.12 KB".
    return vb::CStr(vb::RoundBankers(double(bytes) / 1024.0, 2)) + QStringLiteral(" KB");
}

// The names of the node's folders as stored, from the root down.
QStringList storeNodeNames(const QTreeWidgetItem *node)
{
    QStringList names;
    // Reads the stored name and not the shown text, so an edit of the node's text does not change
    // the path until the stored name is changed too.
    for (; node; node = node->parent())
        names.prepend(node->data(0, kStoreNameRole).toString());
    return names;
}

bool storeRowIsOpen(const ado::RecordsetPtr &rows)
{
    return rows && rows->State() == ado::adStateOpen;
}

} // namespace

// Child widgets take their parent from an earlier member. Members are initialised in the order of
// their declaration in the class, so the parents must stay declared first.
frm_FileManage::frm_FileManage(QWidget *parent)
    : QWidget(parent)
    , pic_Tree(new QWidget(this))
    , trv_File(new QTreeWidget(pic_Tree))
    , pic_Slider(new QWidget(this))
    , pic_Content(new QWidget(this))
    , Frm_FileList(new QGroupBox(QStringLiteral("文件列表"), pic_Content))
    , lw_Right(new QTreeWidget(Frm_FileList))
    , fra_Content(new QGroupBox(QStringLiteral("文件信息"), pic_Content))
    , txt_Description(new QTextEdit(fra_Content))
    , Pic_Button(new QWidget(pic_Content))
    , pic_Icon(new QLabel(this))
{
    // Must come before loadStore, which needs the tree's pictures and the signal connections'
    // target widgets.
    buildControls();
    // Errors of the load are reported inside; the window shows what was built so far.
    loadStore();
    setWindowState(windowState() | Qt::WindowMaximized);
}

frm_FileManage::~frm_FileManage()
{
    for (const ado::RecordsetPtr &rows : {m_folders, m_files}) {
        // Each recordset has its own try, so a failing first Close does not keep the second open,
        // and no TrappedError leaves the destructor.
        try {
            if (storeRowIsOpen(rows))
                rows->Close();
        } catch (const TrappedError &) {
            // closing is best effort
        }
    }
}

// Creates, names and connects the controls once. The sizes given here are starting values:
// resizeEvent and the event filters installed here lay the panels out again whenever sizes change.
void frm_FileManage::buildControls()
{
    setObjectName(QStringLiteral("frm_FileManage"));
    setWindowTitle(QStringLiteral("文件管理"));
    resize(tw(12000), tw(8400));
    ils_Tree.SetIcon(kStoreRootPicture, QIcon(storeTreePicture(kStoreRootPicture)));
    ils_Tree.SetIcon(kStoreFolderPicture, QIcon(storeTreePicture(kStoreFolderPicture)));
    ils_Tree.SetIcon(kStoreOpenFolderPicture, QIcon(storeTreePicture(kStoreOpenFolderPicture)));
    img_ListView2 = FileIconList::Preloaded();

    pic_Tree->setObjectName(QStringLiteral("pic_Tree"));
    trv_File->setObjectName(QStringLiteral("trv_File"));
    trv_File->setHeaderHidden(true);
    // Renaming starts with the edit key only, since a double click lists the folder.
    trv_File->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would
    // miss the right click.
    trv_File->viewport()->installEventFilter(this);
    pic_Slider->setObjectName(QStringLiteral("pic_Slider"));
    pic_Slider->setCursor(Qt::SplitHCursor);
    pic_Slider->installEventFilter(this);
    pic_Content->setObjectName(QStringLiteral("pic_Content"));
    pic_Content->installEventFilter(this);
    Frm_FileList->setObjectName(QStringLiteral("Frm_FileList"));
    lw_Right->setObjectName(QStringLiteral("lw_Right"));
    lw_Right->setRootIsDecorated(false);
    lw_Right->setColumnCount(3);
    lw_Right->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
    lw_Right->setColumnWidth(0, tw(4000));
    lw_Right->setColumnWidth(1, tw(1000));
    lw_Right->setColumnWidth(2, tw(1200));
    lw_Right->setIconSize(QSize(16, 16));
    lw_Right->setProperty("Tag", QString());
    fra_Content->setObjectName(QStringLiteral("fra_Content"));
    for (int i = 0; i < BoxCount; ++i) {
        // Box 0 is hidden, so the visible boxes start at the top of the frame.
        const int row = std::max(0, i - 1);
        lbl_Field[i] = new QLabel(QString::fromUtf8(kStoreLabels[i]), fra_Content);
        lbl_Field[i]->setObjectName(QStringLiteral("lbl_Field_%1").arg(i));
        // Box 3 stands in row 2, so its label starts at 300 + 800 = 1100 twips and its box at
        // 1060.
        lbl_Field[i]->setGeometry(tw(120), tw(300 + 400 * row), tw(900), tw(300));
        QWidget *box = i == DescriptionBox ? static_cast<QWidget *>(txt_Description) : new QLineEdit(fra_Content);
        // The description box gets no txt_Field entry here, as its text lives in txt_Description;
        // boxText and setBoxText choose between the two.
        if (i != DescriptionBox)
            txt_Field[i] = static_cast<QLineEdit *>(box);
        box->setObjectName(QStringLiteral("txt_Field_%1").arg(i));
        box->setGeometry(tw(1100), tw(260 + 400 * row), tw(4000), tw(330));
        box->installEventFilter(this);
    }
    // Box 0 holds the row number only.
    lbl_Field[NumberBox]->hide();
    txt_Field[NumberBox]->hide();
    txt_Field[NumberBox]->setEnabled(false);
    // Pasted text loses its formatting at once, which fits boxText reading plain text.
    txt_Description->setAcceptRichText(false);
    txt_Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Pic_Button->setObjectName(QStringLiteral("Pic_Button"));
    Pic_Button->installEventFilter(this);
    for (int i = 0; i < ButtonCount; ++i) {
        cmd_File[i] = new QvButton(Pic_Button);
        cmd_File[i]->setObjectName(QStringLiteral("cmd_File_%1").arg(i));
        cmd_File[i]->setCaption(QString::fromUtf8(kStoreCaptions[i]));
        cmd_File[i]->resize(tw(1000), tw(375));
        connect(cmd_File[i], &QvButton::clicked, this, [this, i] { cmd_File_Click(i); });
    }
    pic_Icon->setObjectName(QStringLiteral("pic_Icon"));
    pic_Icon->setFixedSize(16, 16);
    pic_Icon->hide();

    // The width of pic_Tree holds the position of the split; resizeEvent reads it back from there.
    pic_Tree->setGeometry(0, 0, tw(3000), height());
    pic_Slider->setGeometry(pic_Tree->width(), 0, kStoreSliderPixels, height());
    connect(trv_File, &QTreeWidget::itemClicked, this, [this] { listSelectedFolder(); });
    connect(trv_File, &QTreeWidget::itemDoubleClicked, this, [this] { listSelectedFolder(); });
    // itemChanged comes for any change of a node's data, not only for a finished edit, so code
    // that sets up nodes has to block the tree's signals.
    connect(trv_File, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { FinishRename(node); });
    connect(lw_Right, &QTreeWidget::itemClicked, this, [this] { listRowClicked(); });
}

void frm_FileManage::loadStore()
{
    QTreeWidgetItem *root = new QTreeWidgetItem(trv_File, {DocStoreFolder::RootName()});
    root->setData(0, kStoreKeyRole, DocStoreFolder::FolderKey(DocStoreFolder::RootNumber));
    root->setData(0, kStoreNameRole, DocStoreFolder::RootName());
    root->setIcon(0, ils_Tree.Icon(kStoreRootPicture));
    // The root must be registered before the rows are read, because rows directly below it find
    // their parent node through this entry.
    m_nodes.insert(DocStoreFolder::FolderKey(DocStoreFolder::RootNumber), root);
    // An existing root folder is left as it is.
    QDir().mkpath(DocStoreFolder::RootFolder());
    DocStoreFolder::EnsureRootRow();
    if (!gSQLAction)
        return;
    m_folders = gSQLAction->SQLOpenReSet(DocStoreFolder::FolderQuery(), false);
    m_files = gSQLAction->SQLOpenReSet(DocStoreFolder::FileQuery(), true);
    if (!m_folders)
        return;
    // Keeps the building of nodes from reaching FinishRename as if the user had renamed them; it
    // holds until the function returns.
    const QSignalBlocker quiet(trv_File);
    try {
        for (m_folders->MoveFirst(); !m_folders->Eof(); m_folders->MoveNext()) {
            const qint32 number = vb::CLng(m_folders->Field(QStringLiteral("序号")).Value());
            const qint32 parentNumber = vb::CLng(m_folders->Field(QStringLiteral("父序号")).Value());
            QTreeWidgetItem *parentNode = folderNode(DocStoreFolder::FolderKey(parentNumber));
            // Rows must arrive with parents before children. A row whose parent has no node yet
            // raises here, the catch below logs it, and the remaining rows are not loaded; nodes
            // added so far stay.
            if (!parentNode)
                throw TrappedError::runtime(35601, QStringLiteral("找不到上级目录。"));
            QTreeWidgetItem *node = addFolderNode(parentNode, number, storeText(*m_folders, "目录名称"));
            const QString folder = DocStoreFolder::NativePath(treePath(node));
            // The folder names come from the database, so the path is tested before anything is
            // made on disk. A refused path is only logged: its node stays in the tree and the loop
            // goes on.
            if (DocStoreFolder::LiesInStore(folder, false))
                QDir().mkpath(folder); // an existing folder is left as it is
            else
                PublicFunction_Bas::LogError(TrappedError::runtime(75, QStringLiteral("路径或文件访问错误。")),
                                             QStringLiteral("Form_Load"), 1);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Form_Load"), 1);
    }
    root->setExpanded(true);
}

// The tree owns the new node and m_nodes only points to it, so code that deletes a node must take
// its key out of m_nodes as well.
QTreeWidgetItem *frm_FileManage::addFolderNode(QTreeWidgetItem *parent, qint32 number, const QString &name)
{
    auto *node = new QTreeWidgetItem(parent, {name});
    const QString key = DocStoreFolder::FolderKey(number);
    node->setData(0, kStoreKeyRole, key);
    node->setData(0, kStoreNameRole, name);
    QIcon icon = ils_Tree.Icon(kStoreFolderPicture);
    // Added to a copy of the list's icon. Qt then shows the open folder for the selected node by
    // itself, with no code swapping pictures.
    icon.addPixmap(storeTreePicture(kStoreOpenFolderPicture), QIcon::Selected);
    node->setIcon(0, icon);
    // Set on folder nodes only; the root made in loadStore lacks the flag and cannot be edited in
    // place.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_nodes.insert(key, node);
    return node;
}

QTreeWidgetItem *frm_FileManage::folderNode(const QString &key) const
{
    // Null when the key is unknown, which loadStore relies on to notice a missing parent.
    return m_nodes.value(key);
}

QString frm_FileManage::treePath(const QTreeWidgetItem *node) const
{
    // Joined with backslashes for NativePath, "A\B", while shownPath gives "A/B" for the folder
    // box.
    return storeNodeNames(node).join(u'\\');
}

QString frm_FileManage::shownPath(const QTreeWidgetItem *node) const
{
    return storeNodeNames(node).join(u'/');
}

qint32 frm_FileManage::selectedFolderNumber() const
{
    const QTreeWidgetItem *node = trv_File->currentItem();
    // Drops the key's first character and reads the rest, so a key ending in 12 after one letter
    // gives 12. The result is 0 when no node is current.
    return node ? node->data(0, kStoreKeyRole).toString().mid(1).toInt() : 0;
}

QString frm_FileManage::selectedListKey() const
{
    const QTreeWidgetItem *row = lw_Right->currentItem();
    return row ? row->data(0, kStoreKeyRole).toString() : QString();
}

QString frm_FileManage::boxText(int box) const
{
    return box == DescriptionBox ? txt_Description->toPlainText() : txt_Field[box]->text();
}

void frm_FileManage::setBoxText(int box, const QString &text)
{
    if (box == DescriptionBox)
        txt_Description->setPlainText(text);
    else
        txt_Field[box]->setText(text);
}

void frm_FileManage::clearBoxes()
{
    for (int i = 0; i < BoxCount; ++i)
        setBoxText(i, QString());
}

void frm_FileManage::enableFileButtons(bool file)
{
    cmd_File[DeleteFileButton]->setEnabled(file);
    cmd_File[SaveButton]->setEnabled(file);
}

// Lists what lies on disk, not what the database knows; files without a row get one when their
// details are shown.
void frm_FileManage::listSelectedFolder()
{
    QTreeWidgetItem *node = trv_File->currentItem();
    if (!node)
        return;
    lw_Right->clear();
    clearBoxes();
    m_rowState = RowState::None;
    const QString folder = DocStoreFolder::NativePath(treePath(node));
    // writeBoxes stores this number as the row's folder. It must be set before the first row is
    // chosen below, as that can save a new row at once.
    lw_Right->setProperty("Tag", QString::number(selectedFolderNumber()));
    if (DocStoreFolder::LiesInStore(folder, true)) {
        // Folders and files come mixed in one order by name, because no flag puts folders first.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir()) {
                // Folder rows take picture 1 and size 0, so their size column reads "0 KB".
                addListRow(DocStoreFolder::SubFolderRowKey(entry.fileName()), entry.fileName(), 1, 0, entry.lastModified());
            } else {
                // The last three characters in capitals: "plan.txt" gives "TXT". It is a variable
                // because the call below takes it by a reference that may be written to.
                QString type = entry.fileName().right(3).toUpper();
                const int picture = Icon_AddToImageList(entry.absoluteFilePath(), type, img_ListView2);
                addListRow(DocStoreFolder::FileRowKey(entry.fileName()), entry.fileName(), picture, entry.size(),
                           entry.lastModified());
            }
        }
    }
    if (lw_Right->topLevelItemCount() > 0) {
        // Setting the current item emits no itemClicked, so the click handler is called by hand.
        lw_Right->setCurrentItem(lw_Right->topLevelItem(0));
        listRowClicked();
    } else {
        enableFileButtons(false);
    }
}

QTreeWidgetItem *frm_FileManage::addListRow(const QString &key, const QString &name, int picture, qint64 bytes,
                                            const QDateTime &modified)
{
    auto *row = new QTreeWidgetItem(lw_Right, {name, storeSizeText(bytes), modified.toString(QStringLiteral("yyyy-MM-dd"))});
    row->setData(0, kStoreKeyRole, key);
    row->setIcon(0, img_ListView2.Icon(picture));
    // The size and date columns keep their set widths unless a text needs more ("195.31 KB" was cut).
    const int margin = 2 * (lw_Right->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lw_Right) + 1) + 4;
    // Widths only grow, also from one folder to the next. The margin covers the cell's inner space
    // on both sides: a style value of 2 gives 2 * 3 + 4 = 10 pixels.
    for (int column : {1, 2}) {
        const int needed = lw_Right->fontMetrics().horizontalAdvance(row->text(column)) + margin;
        if (needed > lw_Right->columnWidth(column))
            lw_Right->setColumnWidth(column, needed);
    }
    return row;
}

void frm_FileManage::listRowClicked()
{
    const QString key = selectedListKey();
    if (key.isEmpty())
        return;
    // The key's first letter tells files from folders and the rest is the name: "fplan.txt" is the
    // file "plan.txt". Keys of subfolder rows must therefore not start with "f".
    const bool file = key.startsWith(u'f');
    if (file) {
        showFileDetails(key.mid(1));
        for (int button : {AddFolderButton, DeleteFolderButton, AddFileButton, OpenButton})
            cmd_File[button]->setEnabled(true);
    } else {
        clearBoxes();
        m_rowState = RowState::None;
    }
    enableFileButtons(file);
}

void frm_FileManage::showFileDetails(const QString &fileName)
{
    clearBoxes();
    m_rowState = RowState::None;
    if (!trv_File->currentItem())
        return;
    if (!filesOpen())
        return;
    // Takes off the filter of the previous click, so that the count covers all rows read. An empty
    // recordset ends here with blank boxes.
    m_files->setFilter(QString());
    if (m_files->RecordCount() == 0)
        return;
    m_files->setFilter(DocStoreFolder::FolderFilter(selectedFolderNumber()));
    if (m_files->RecordCount() > 0) {
        // Find searches from the current row onwards, so the cursor goes to the first one before
        // it. Without a match it ends at Eof, which the test below reads.
        m_files->MoveFirst();
        m_files->Find(DocStoreFolder::FileNameCriterion(fileName));
    }
    if (m_files->RecordCount() > 0 && !m_files->Eof()) {
        // The cursor stays on the found row, and a later save writes to the row it stands on;
        // moving it in between would change another file's row.
        m_rowState = RowState::Existing;
        fillBoxes(fileName);
        return;
    }
    // A file put into the folder by other means gets its row now, whether or not the folder has rows.
    m_rowState = RowState::New;
    // The boxes must be filled first, because the save copies the new row's values from them.
    fillBoxes(fileName);
    SaveFileInfoToDB(false);
}

bool frm_FileManage::filesOpen()
{
    // A recordset that failed to open or was closed is opened again on demand, so later clicks can
    // still work.
    if (!storeRowIsOpen(m_files) && gSQLAction)
        m_files = gSQLAction->SQLOpenReSet(DocStoreFolder::FileQuery(), true);
    return storeRowIsOpen(m_files);
}

void frm_FileManage::fillBoxes(const QString &fileName)
{
    const QString path = shownPath(trv_File->currentItem());
    // Without a current row, or for a row not yet added, only the given name and the folder are
    // known. Otherwise everything but the folder path comes from the row and fileName is ignored.
    if (!storeRowIsOpen(m_files) || m_files->RecordCount() == 0 || m_files->Eof() || m_files->Bof()
        || m_rowState == RowState::New) {
        setBoxText(NameBox, fileName);
        setBoxText(FolderBox, path);
        return;
    }
    setBoxText(NumberBox, storeText(*m_files, "序号"));
    setBoxText(DocNumberBox, storeText(*m_files, "文件编号"));
    setBoxText(NameBox, storeText(*m_files, "文件名"));
    // Shown as text that writeBoxes reads back through IsDate and CDate, so both conversions must
    // understand the same form.
    setBoxText(AddedBox, vb::CStr(m_files->Field(QStringLiteral("添加时间")).Value()));
    setBoxText(FolderBox, path);
    setBoxText(DescriptionBox, storeText(*m_files, "文件说明"));
}

// Copies the boxes into the current row without sending anything; SaveFileInfoToDB sends it. The
// number and folder boxes are not written, the folder being taken from the list's "Tag".
void frm_FileManage::writeBoxes()
{
    if (m_files->Eof() || m_files->Bof())
        return;
    m_files->Field(QStringLiteral("文件编号")).setValue(boxText(DocNumberBox).trimmed());
    m_files->Field(QStringLiteral("文件名")).setValue(boxText(NameBox).trimmed());
    const QString added = boxText(AddedBox).trimmed();
    // An empty or unreadable date becomes the present time, which is how a newly found file gets
    // its added time.
    m_files->Field(QStringLiteral("添加时间"))
        .setValue(vb::IsDate(added) ? vb::CDate(added) : QDateTime::currentDateTime());
    m_files->Field(QStringLiteral("文件说明")).setValue(boxText(DescriptionBox).trimmed());
    const QString tag = lw_Right->property("Tag").toString();
    // A "Tag" that is no number, such as the empty one set in buildControls, gives folder number
    // 1.
    m_files->Field(QStringLiteral("目录序号")).setValue(vb::IsNumeric(tag) ? vb::CLng(tag) : 1);
}

bool frm_FileManage::SaveFileInfoToDB(bool saveOnly)
{
    try {
        // AddNew moves the cursor to the new row, so writeBoxes below fills that one. The state is
        // reset at once, so that an error further on does not lead the next save to add a second
        // row.
        if (m_rowState == RowState::New) {
            m_files->AddNew();
            m_rowState = RowState::None;
        }
        // With saveOnly set the boxes are left out and only changes already pending in m_files are
        // sent.
        if (!saveOnly)
            writeBoxes();
        const bool saved = gSQLAction && gSQLAction->SaveReset(m_files, qint32(ado::adAffectAll));
        if (!saved) {
            MessageHandler::current().showTip(QStringLiteral("保存文件信息失败。"), 2, QString());
            // Nothing stays pending for a later save to send by surprise.
            m_files->CancelBatch(ado::adAffectAll);
        }
        m_rowState = saved ? RowState::Existing : RowState::None;
        // Shows the values as the row now holds them, trimmed for example. The empty name counts
        // only when there is no current row to read.
        fillBoxes(QString());
        return saved;
    } catch (const TrappedError &e) {
        // Cancelling can itself raise; catching that here lets the first error still be logged and
        // false be returned.
        try {
            m_files->CancelUpdate();
        } catch (const TrappedError &) {
            // nothing pending
        }
        PublicFunction_Bas::LogError(e, QStringLiteral("in [frm_FileManage:SaveFileInfoToDB]"), 1);
        return false;
    }
}

// Keeps the tree's width and gives the change to the right panel. Resizing pic_Content sends it a
// resize event of its own, through which eventFilter calls layoutRightPanel.
void frm_FileManage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pic_Tree->resize(pic_Tree->width(), height());
    pic_Slider->setGeometry(pic_Tree->width(), 0, kStoreSliderPixels, height());
    const int left = pic_Tree->width() + kStoreSliderPixels;
    pic_Content->setGeometry(left, 0, std::max(0, width() - pic_Tree->width() - tw(120)), height());
    trv_File->setGeometry(0, 0, std::max(0, pic_Tree->width() - tw(50)), std::max(0, pic_Tree->height() - tw(100)));
}

void frm_FileManage::layoutRightPanel()
{
    const int panelWidth = pic_Content->width();
    // The list takes what the details and buttons leave, but at least 600 twips. A panel of 8400
    // gives it 8400 - 3800 - 800 = 3800; the details then start at 3900 and the buttons at 7750.
    const int listFrameHeight = std::max(tw(600), pic_Content->height() - tw(kStoreDetailHeight) - tw(800));
    Frm_FileList->setGeometry(0, 0, std::max(0, panelWidth - tw(150)), listFrameHeight);
    lw_Right->setGeometry(tw(50), tw(250), std::max(0, Frm_FileList->width() - tw(100)),
                          std::max(0, listFrameHeight - tw(300)));
    fra_Content->setGeometry(0, listFrameHeight + tw(100), std::max(0, panelWidth - tw(150)), tw(kStoreDetailHeight));
    Pic_Button->setGeometry(0, fra_Content->y() + fra_Content->height() + tw(50), fra_Content->width(), tw(400));
    // Starts after the hidden number box. Boxes stretch to the frame's right edge, and only the
    // description also grows downwards.
    for (int i = DocNumberBox; i < BoxCount; ++i) {
        QWidget *box = i == DescriptionBox ? static_cast<QWidget *>(txt_Description) : txt_Field[i];
        const int boxWidth = std::max(0, fra_Content->width() - box->x() - tw(240));
        if (i == DescriptionBox)
            box->setGeometry(box->x(), box->y(), boxWidth, std::max(tw(300), fra_Content->height() - box->y() - tw(240)));
        else
            box->resize(boxWidth, box->height());
    }
}

void frm_FileManage::layoutButtonStrip()
{
    // A strip of 8300 twips gives eight buttons 1000 each. The division rounds down, so a few
    // pixels may stay free at the right.
    const int each = std::max(0, (Pic_Button->width() - tw(300)) / ButtonCount);
    int x = 0;
    for (QvButton *button : cmd_File) {
        button->setGeometry(x, 0, each, tw(375));
        x += each;
    }
}

bool frm_FileManage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The layout follows the panels' own resize events and not the window's, since dragging the
    // slider changes their sizes while the window keeps its own.
    if (watched == pic_Content && type == QEvent::Resize) {
        layoutRightPanel();
    } else if (watched == Pic_Button && type == QEvent::Resize) {
        layoutButtonStrip();
    } else if (watched == pic_Slider && type == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // For a move event button() names no button; the ones held down are in buttons().
        if (mouse->buttons() & Qt::LeftButton) {
            // Measured in window coordinates, because the slider moves along under the mouse.
            // std::clamp needs its upper bound not below the lower: at a window width of 1500
            // twips, 1500 - 1200 = 300 would be, so the inner max raises it to 600.
            const int x = std::clamp(mapFromGlobal(mouse->globalPosition().toPoint()).x(), tw(600), std::max(tw(600), width() - tw(1200)));
            pic_Tree->resize(x, height());
            pic_Slider->move(x, 0);
            pic_Content->setGeometry(x + kStoreSliderPixels, 0,
                                     std::max(0, width() - x - kStoreSliderPixels - tw(120)), height());
            // No layout manager resizes the tree with its panel, so it is done by hand here as in
            // resizeEvent.
            trv_File->resize(std::max(0, x - tw(50)), trv_File->height());
        }
    } else if (watched == trv_File->viewport() && type == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The event is not eaten: control goes on to the base filter below, and the tree still
        // gets the release.
        ShowFolderPopup();
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool readOnlyBox = watched == txt_Field[AddedBox] || watched == txt_Field[FolderBox];
        const bool detailBox = readOnlyBox || watched == txt_Description
                               || std::find(std::begin(txt_Field), std::end(txt_Field), watched) != std::end(txt_Field);
        // The added time and folder boxes take no key at all; the other detail boxes refuse only
        // the apostrophe.
        if (detailBox && (readOnlyBox || key->text() == QLatin1String("'"))) {
            // Accepting a ShortcutOverride makes Qt deliver the key as a KeyPress instead of using
            // it for a shortcut. That KeyPress then comes here again and is eaten by returning
            // true.
            event->accept();
            return type == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frm_FileManage::LetsfKey(const QString &key)
{
    m_sfKey = key;
}

int frm_FileManage::Icon_AddToImageList(const QString &fileName, const QString &fileType)
{
    // The overload below takes the type by a reference that may be written to; the copy keeps the
    // caller's text unchanged.
    QString type = fileType;
    return Icon_AddToImageList(fileName, type, img_ListView2);
}

int frm_FileManage::Icon_AddToImageList(const QString &fileName, QString &fileType, FileIconList &imageList)
{
    // The hidden 16 by 16 label pic_Icon is handed over as the picture box, so it must exist
    // before any file is listed.
    return FileIcons::AddToImageList(fileName, fileType, imageList, *pic_Icon);
}

void frm_FileManage::Icon_Extract(const QString &fileName, QLabel *pictureBox)
{
    // A null box means the window's own hidden label receives the icon.
    FileIcons::Extract(fileName, pictureBox ? *pictureBox : *pic_Icon);
}
