#include "widgets/SysButton.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SignedInUser.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"

#include <QStringList>

#include <array>
#include <optional>

namespace {

// The level a super user holds on every function.
constexpr qint32 kSuperUserLevel = 9;

// One flow line read from its FlowLineList item: the tag and fields 2 to 9.
struct LineItem
{
    QString tag;
    std::array<qint32, 8> values{}; // colour, width, start x, start y, end x, end y, arrow, arrow-head width
};

// An item of fewer than eight fields or with a field that is no number is left out and logged, so
// one damaged line does not cost the menu its other lines.
std::optional<LineItem> readFlowLine(const QString &item)
{
    QStringList fields = item.split(QLatin1Char(','));
    try {
        if (fields.size() < 8)
            throw TrappedError::runtime(5, QStringLiteral("A flow line needs at least eight fields"));
        if (fields.size() < 9)
            fields << QStringLiteral("0");
        LineItem line;
        line.tag = fields.at(0);
        for (int i = 0; i < 8; ++i)
            line.values[size_t(i)] = vb::CLng(fields.at(i + 1));
        return line;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[SysButton GetSubButtons] FlowLineList item [") + item
                                            + QLatin1Char(']'),
                                     1, true);
        return std::nullopt;
    }
}

// The Sel_XH numbers of a menu's function list; an item that is no whole number names nothing.
QStringList functionNumbers(const QString &list)
{
    QStringList numbers;
    for (const QString &item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 number = item.trimmed().toInt(&ok);
        if (ok)
            numbers << QString::number(number);
    }
    return numbers;
}

struct FunctionKind
{
    QString name;
    QString pic;
    qint32 actionFun = 0;
};

// Name, picture and command of a TSysDBSelect row by its SType; nothing for the kinds a menu does
// not show.
std::optional<FunctionKind> functionKind(ado::Recordset &row)
{
    const QString selXH = row.Field(QStringLiteral("Sel_XH")).Value().toString();
    switch (row.Field(QStringLiteral("SType")).Value().toInt()) {
    case 9:
        return FunctionKind{row.Field(QStringLiteral("SMainTable")).Value().toString(), QStringLiteral("1"), 87};
    case 11: {
        const bool writable = row.Field(QStringLiteral("SExtend1")).Value().toString() == QLatin1String("1");
        return FunctionKind{QStringLiteral("Sel") + selXH, writable ? QStringLiteral("29") : QStringLiteral("2"), 82};
    }
    case 8:
        return FunctionKind{QStringLiteral("Sum") + row.Field(QStringLiteral("SName")).Value().toString(),
                            QStringLiteral("27"), 100};
    case 12:
        return FunctionKind{QStringLiteral("Rep") + selXH, QStringLiteral("30"), 108};
    default:
        return std::nullopt;
    }
}

} // namespace

SysButton::SysButton() = default;
SysButton::~SysButton() = default;

void SysButton::setAction_Fun(qint32 id)
{
    if (id == 0)
        m_actionFun = gCommandIdCounter++;
    else
        m_actionFun = id;
}

SysButtons &SysButton::SysButtons_()
{
    if (!m_children)
        m_children = std::make_unique<SysButtons>();
    return *m_children;
}

bool SysButton::hasChildren() const
{
    return m_children && m_children->Count() > 0;
}

QString SysButton::GetDrawArrConfigStr() const
{
    const auto point = [](float value) { return QString::number(double(value), 'g', 7); };
    return QStringList{bName,
                       QString::number(bLineColor),
                       QString::number(bLineWidth),
                       point(bLineStartX),
                       point(bLineStartY),
                       point(bLineEndX),
                       point(bLineEndY),
                       QString::number(bLineArr),
                       QString::number(bArrowWid)}
        .join(QLatin1Char(','));
}

void SysButton::GetSubButtons()
{
    GetSubButtons(ProgramMenus());
}

void SysButton::GetSubButtons(const Menus_Cls &menus)
{
    const Menus_Cls::Ptr menu = menus.Item(bCaption);
    if (menu->Tag.isEmpty())
        return;
    SysButtons &children = SysButtons_();

    const QStringList numbers = functionNumbers(menu->Tag);
    if (!numbers.isEmpty()) {
        const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(
            QStringLiteral("Select TSysDBSelect.*,TSysViewElseMenu.eMFather,TSysViewElseMenu.eMen_XH,"
                           "TSysViewElseMenu.eMName,TSysViewElseMenu.Emleft,TSysViewElseMenu.emTop from TSysDBSelect "
                           "left join  TSysViewElseMenu on (TSysViewElseMenu.EMFunID =TSysDBSelect.Sel_XH And eMFather = ")
                + PublicFunction_Bas::SqlTextLiteral(QStringLiteral("MEN") + menu->id)
                + QStringLiteral(")  Where Sel_XH in (") + numbers.join(QLatin1Char(',')) + QStringLiteral(") "),
            true, false);
        if (!rows)
            return;
        SignedInUser *user = CurrentSignedInUser();
        // The super user holds every function at the top level; only other users are looked up
        // (a lookup can read the database).
        const bool superUser = user && user->IsSupMan();
        for (; !rows->Eof(); rows->MoveNext()) {
            const std::optional<FunctionKind> kind = functionKind(*rows);
            if (!kind)
                continue;
            auto node = std::make_shared<SysButton>();
            node->SelFunID = rows->Field(QStringLiteral("Sel_XH")).Value().toInt();
            node->bLeft = rows->Field(QStringLiteral("EMLeft")).Value().toFloat();
            node->bTop = rows->Field(QStringLiteral("EMTop")).Value().toFloat();
            node->bElseXH = rows->Field(QStringLiteral("eMen_XH")).Value().toInt();
            node->bName = kind->name;
            node->bPic = kind->pic;
            node->setAction_Fun(kind->actionFun);
            node->bType = FunctionItem;
            node->pPow = superUser ? kSuperUserLevel : user ? user->GetUserLevelByKey(node->bName) : 0;
            // A function the user may not use keeps its place on the desktop, without a caption.
            const bool shown = superUser || node->pPow > 0;
            node->bCaption = shown ? rows->Field(QStringLiteral("SName")).Value().toString() : QString();
            children.AddItem(node);
        }
    }

    for (const QString &item : menu->mvarLineDrawG.split(QStringLiteral("-R-"), Qt::SkipEmptyParts)) {
        const std::optional<LineItem> line = readFlowLine(item);
        if (!line)
            continue;
        const auto &v = line->values;
        children.Add(line->tag, line->tag, FlowLine, QString(), 0, 1, line->tag, QString(), 0, 0, 0, v[0], v[1], v[2],
                     v[3], v[4], v[5], v[6], v[7]);
    }
}
