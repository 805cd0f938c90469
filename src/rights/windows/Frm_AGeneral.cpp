/*
 * Shows the facts about one function: its kind, creation time, creator, number of records and
 * name. DataKeyA stores the key and LoadPage does the reading, so the key has to be set first.
 * LoadPage derives the kind from the key, and the kind selects the text, the picture, the
 * definition row and the way records are counted. Nothing is written back.
 */
#include "rights/windows/Frm_AGeneral.h"

#include "base/Globals.h"
#include "common/FunctionKinds.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "query/FunForm_cls.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/WindowOpeners.h"
#include "records/grid/Frm_GridSetup.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "rights/windows/FunctionKeys.h"
#include "stats/AnalyzeData_Cls.h"
#include "stats/AnlySumData.h"
#include "widgets/TwipsPlacement.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>

#include <memory>

namespace {

// The four values must stay consecutive and in this order, because LoadPage subtracts the first
// from the kind to get an index into its texts and pictures.
constexpr qint16 kGeneralLedger = 8;
constexpr qint16 kGeneralQuery = 9;
constexpr qint16 kGeneralStatistic = 10;
constexpr qint16 kGeneralReport = 11;

// A name line of this length or longer is set a size smaller, so that it keeps to one line.
constexpr int kGeneralLongNameLine = 20;

// Left edge and width are shared by the frames, so a caller gives top and height. The frames stand
// 105 twips apart: the first ends at 120 + 735 = 855 and the second starts at 960.
QGroupBox *generalFrame(QWidget *parent, const char *name, const QString &caption, int top, int height)
{
    auto *frame = twipsplace::placed(new QGroupBox(caption, parent), name, QRect(120, top, 5415, height));
    return frame;
}

QLabel *generalLabel(QWidget *parent, const char *name, const QRect &twips)
{
    return twipsplace::placed(new QLabel(parent), name, twips);
}

// The definition row of the function: its creation time and creator.
std::shared_ptr<RemindSub_Cls> generalDefinitionRow(const QString &key, qint16 kind)
{
    // Saved queries hand out the object held in the list, while the other kinds fill a fresh one
    // from its row. Treat the result as read-only, since changing it could change the listed
    // query.
    switch (kind) {
    case kGeneralLedger: {
        auto row = std::make_shared<RemindSub_Cls>();
        row->ReadByTableKeyType(key, 9); // a ledger without its view row keeps the defaults
        return row;
    }
    case kGeneralQuery:
        return gReminds->Item(key.mid(3));
    case kGeneralStatistic: {
        auto row = std::make_shared<RemindSub_Cls>();
        // The statistic's own id leads to the row, so the statistic has to be found in its list
        // first.
        row->ReadByID(gAnlySumData->Item(key)->id);
        return row;
    }
    case kGeneralReport: {
        const std::shared_ptr<Report_Cls> report = gReports->Item(key.mid(3));
        if (!report)
            throw TrappedError::objectNotSet();
        auto row = std::make_shared<RemindSub_Cls>();
        // The report stores the row's number, and ReadByID takes text, hence the conversion.
        row->ReadByID(QString::number(report->rID));
        return row;
    }
    default:
        throw TrappedError::objectNotSet(); // no definition to show
    }
}

// The rows the user may see: a ledger's or a saved query's under the user's row filter, 0 for others.
qint32 generalRecordCount(const QString &key, qint16 kind)
{
    // Stays null for statistics and reports, which gives the count 0 below.
    std::shared_ptr<FunForm_cls> form;
    if (kind == kGeneralLedger) {
        // A ledger no longer in the catalogue counts as 0 records instead of raising.
        if (!gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(key))
            return 0;
        PublicFunction_Bas::FunFormFromTable(key, form);
    } else if (kind == kGeneralQuery) {
        PublicFunction_Bas::FunFormFromRemind(key.mid(3), form, false);
    }
    if (!form)
        return 0;
    // Must come before GetDataCount, otherwise the count would not be narrowed to the rows this
    // user may see.
    form->GetUserCondisionSql(key); // the user's row filter, as his window joins it
    return form->GetDataCount();
}

} // namespace

Frm_AGeneral::Frm_AGeneral(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_AGeneral"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(tw(5670), tw(5385));

    QStyle *style = QApplication::style();
    for (QStyle::StandardPixmap kind :
         {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView,
          QStyle::SP_FileIcon})
        Imglist << style->standardPixmap(kind);

    FrameTime = generalFrame(this, "FrameTime", QStringLiteral("建立时间"), 120, 735);
    LabTime = generalLabel(FrameTime, "LabTime", QRect(240, 330, 4935, 300));
    FrameCreator = generalFrame(this, "FrameCreator", QStringLiteral("创建人"), 960, 735);
    LabCreatMan = generalLabel(FrameCreator, "LabCreatMan", QRect(240, 330, 4935, 300));
    FrameCount = generalFrame(this, "FrameCount", QStringLiteral("数据量"), 1800, 735);
    LabDataCount = generalLabel(FrameCount, "LabDataCount", QRect(240, 330, 4935, 300));
    FrameType = generalFrame(this, "FrameType", QStringLiteral("类型"), 2640, 1035);
    PicType = generalLabel(FrameType, "PicType", QRect(240, 330, 540, 540));
    LabType = generalLabel(FrameType, "LabType", QRect(960, 450, 4215, 300));
    FrameName = generalFrame(this, "FrameName", QStringLiteral("数据名称"), 3780, 1035);
    PicDataName = generalLabel(FrameName, "PicDataName", QRect(240, 330, 540, 540));
    LabDataName = generalLabel(FrameName, "LabDataName", QRect(960, 450, 4215, 360));
    // The name label gets its own font here; LoadPage replaces the point size for long names.
    QFont nameFont(QStringLiteral("宋体"));
    nameFont.setPointSizeF(10.5);
    LabDataName->setFont(nameFont);
}

Frm_AGeneral::~Frm_AGeneral() = default;

void Frm_AGeneral::DataKeyA(const QString &keyText)
{
    m_dataKey = PublicFunction_Bas::GetAfterLast(keyText, QStringLiteral(","));
}

void Frm_AGeneral::LoadPage()
{
    const QString &key = m_dataKey;
    const qint16 kind = PublicFunction_Bas::GetFunType(key);
    static const QString kindTexts[] = {QStringLiteral("基本台帐"), QStringLiteral("数据查询"),
                                        QStringLiteral("数据统计"), QStringLiteral("数据报表")};
    // Kind 10, for example, gives 10 - 8 = 2, the entry for statistics in both lists. A kind
    // outside 8 to 11 gives -1, which skips the two labels, and generalDefinitionRow then raises.
    const int kindIndex = kind >= kGeneralLedger && kind <= kGeneralReport ? kind - kGeneralLedger : -1;
    if (kindIndex >= 0) {
        LabType->setText(kindTexts[kindIndex]);
        // value returns an empty pixmap if the index lies outside the list, where operator[] would
        // not be allowed.
        PicType->setPixmap(Imglist.value(kindIndex));
    }

    // Fetched after the kind labels are set, so on a missing function those are already visible
    // when the exception leaves.
    const std::shared_ptr<RemindSub_Cls> row = generalDefinitionRow(key, kind);
    if (!row)
        throw TrappedError::objectNotSet();
    LabTime->setText(QStringLiteral("创建时间:") + vb::Format(row->RCreatTime, QStringLiteral("General Date")));
    LabCreatMan->setText(QStringLiteral("创建用户:") + row->RSQlUser);
    LabDataCount->setText(QStringLiteral("共有数据:【") + QString::number(generalRecordCount(key, kind))
                          + QStringLiteral("】条"));

    // The last two characters of the kind text start the line: "基本台帐" gives "台帐名称: ". That lead is
    // six characters long and counts in the length test below, so a caption of 14 characters
    // reaches the limit of 20.
    const QString nameLine =
        LabType->text().right(2) + QStringLiteral("名称: ") + PublicFunction_Bas::GetFunCaptionByKey(key);
    if (nameLine.size() >= kGeneralLongNameLine) {
        QFont font = LabDataName->font();
        font.setPointSizeF(11);
        LabDataName->setFont(font);
    }
    LabDataName->setText(nameLine);
    // Repeats the kind picture beside the name, so PicType has to be set earlier in this method.
    PicDataName->setPixmap(PicType->pixmap());
}
