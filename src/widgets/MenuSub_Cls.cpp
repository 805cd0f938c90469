#include "widgets/MenuSub_Cls.h"

#include "base/BmpTOJpg_Cls.h"
#include "base/Globals.h"
#include "base/Messages.h"
#include "common/MDXor_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "widgets/Menus_Cls.h"

#include <QFile>
#include <QPainter>

namespace {

constexpr qint32 kJpegQuality = 80;

// The row number as SQL text; a text that is no number finds no row.
QString rowNumber(const QString &id)
{
    bool ok = false;
    const qlonglong number = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : QStringLiteral("-1");
}

// The picture as JPEG bytes with the extension tail, through a file of its own in the private
// temporary folder (so no other save and no other user can swap it), removed afterwards. False
// when the picture could not be written or read back; the failure has been shown or logged.
bool jpegBytesWithExt(const QPixmap &picture, QByteArray &data)
{
    const QString path = PublicFunction_Bas::MakeTempFileName(QStringLiteral("jpg"));
    BmpTOJpg_Cls().SavePic(picture.toImage(), path, QStringLiteral(".jpg"), kJpegQuality, 0, 0);
    // A failed save leaves the reserved file empty: no picture to store.
    const bool read = QFile(path).size() > 0 && PublicFunction_Bas::ReadFileBytesWithExt(path, data);
    QFile::remove(path);
    return read;
}

QPixmap drawDefaultMenuPic()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A folder with three lines of a list on its front.
    p.setPen(QPen(QColor(150, 105, 20), 1));
    p.setBrush(QColor(240, 190, 70));
    p.drawRoundedRect(QRectF(2.5, 6.5, 12, 6), 1.5, 1.5);
    p.setBrush(QColor(252, 214, 110));
    p.drawRoundedRect(QRectF(2.5, 9.5, 27, 19), 2, 2);
    p.setPen(QPen(QColor(120, 80, 10), 2, Qt::SolidLine, Qt::RoundCap));
    for (int y : {15, 19, 23})
        p.drawLine(QPointF(8, y), QPointF(24, y));
    return pixmap;
}

} // namespace

MenuSub_Cls::MenuSub_Cls() = default;
MenuSub_Cls::~MenuSub_Cls() = default;

::Menus_Cls &MenuSub_Cls::Menus_Cls()
{
    if (!m_children)
        m_children = std::make_unique<::Menus_Cls>();
    return *m_children;
}

const QPixmap &MenuSub_Cls::DefaultMenuPic()
{
    static const QPixmap picture = drawDefaultMenuPic();
    return picture;
}

bool MenuSub_Cls::SavetoDB()
{
    if (State != New && State != Changed && State != ToDelete)
        return false;
    try {
        const ado::ConnectionPtr conn = OpenedProgramConnection();
        if (!conn)
            throw TrappedError::objectNotSet();
        if (State == ToDelete) {
            if (!id.isEmpty())
                conn->Execute(QStringLiteral("  Delete from   TSysViewMenu Where Men_XH =") + rowNumber(id));
            gDBBase->CloseConnection();
            return true;
        }
        const ado::RecordsetPtr row = ado::Recordset::create();
        row->Open(State == New ? QStringLiteral("  Select * From TSysViewMenu Where 1=2")
                               : QStringLiteral("  Select * From TSysViewMenu Where Men_XH =") + rowNumber(id),
                  conn, ado::adOpenStatic, ado::adLockBatchOptimistic);
        if (row->Eof())
            row->AddNew();
        row->Field(QStringLiteral("MName")).setValue(Name_Str);
        row->Field(QStringLiteral("MViewName")).setValue(MDXor_Cls().Encrypt(ViewName_str));
        row->Field(QStringLiteral("MType")).setValue(FunType);
        row->Field(QStringLiteral("MFather")).setValue(Father_Str);
        row->Field(QStringLiteral("MPos")).setValue(Pos);
        QByteArray picture;
        if (!MenuPic.isNull() && jpegBytesWithExt(MenuPic, picture))
            row->Field(QStringLiteral("MPic")).setValue(picture);
        row->Field(QStringLiteral("MEXP")).setValue(EXPStr);
        row->Field(QStringLiteral("Mextend")).setValue(Tag);
        row->Field(QStringLiteral("MDrawGragh")).setValue(mvarLineDrawG);
        row->UpdateBatch();
        id = row->Field(QStringLiteral("Men_XH")).Value().toString();
        State = Saved;
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN SubMenu Save]"), 1);
        return false;
    }
}

bool MenuSub_Cls::SaveBackPic(const QPixmap &pPic, const QString &pPath)
{
    // Without a row there is nothing to store the picture in.
    if (id.isEmpty())
        return false;
    BackPic = pPic;
    const ado::RecordsetPtr row =
        gSQLAction->SQLOpenReSet1(QStringLiteral("  Select * From TSysViewMenu Where Men_XH =") + rowNumber(id), false);
    if (!row)
        throw TrappedError::objectNotSet();
    if (pPic.isNull()) {
        // Empty rather than Null: the row says it has no background on purpose.
        row->Field(QStringLiteral("MBackPic")).setValue(QByteArray(""));
    } else {
        QByteArray picture;
        const bool read = pPath.isEmpty() ? jpegBytesWithExt(pPic, picture)
                                          : PublicFunction_Bas::ReadFileBytesWithExt(pPath, picture);
        if (read)
            row->Field(QStringLiteral("MBackPic")).setValue(picture);
    }
    row->UpdateBatch();
    return true;
}
