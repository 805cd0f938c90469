// The rights panels of a right record: the check boxes of a rights window laid out in columns, and
// filled from the record's hidden-field list or level.

#include "rights/RightVar_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "rights/CheckBoxArray.h"
#include "rights/UserKey.h"

namespace {

constexpr qint32 kDefaultPlace = 100; // the all box's left and top when none is given
constexpr qint32 kBoxWidth = 2300;
constexpr qint32 kGap = 20;           // between boxes and between columns
constexpr qint32 kColumnLength = 10;  // a new column at every tenth box without a bottom limit
constexpr qint32 kSourceOwn = 3;
constexpr qint32 kSourceRefuse = 4;

template <typename T>
T &required(T *object)
{
    if (!object)
        throw TrappedError::objectNotSet();
    return *object;
}

// Box i (from 1) after box i - 1: under it, or at the head of the next column.
void placeBox(CheckBoxArray &boxes, qint32 i, qint32 bottomLimit)
{
    const qint32 rowHeight = boxes.Height(0);
    const bool newColumn = bottomLimit == 0 ? i % kColumnLength == 0
                                            : boxes.Top(i - 1) >= bottomLimit - 3 * rowHeight;
    qint32 left = boxes.Left(i - 1);
    qint32 top = boxes.Top(i - 1) + rowHeight + kGap;
    if (newColumn) {
        left = boxes.Left(i - 1) + boxes.Width(i - 1) + kGap;
        top = bottomLimit == 0 ? boxes.Top(1) : boxes.Top(0);
    }
    boxes.move(i, left, top, boxes.Width(0), boxes.Height(i));
    boxes.setVisible(i, true);
}

void showBox(CheckBoxArray &boxes, qint32 index, const QString &caption)
{
    boxes.setCaption(index, caption);
    boxes.setVisible(index, true);
}

} // namespace

void RightVar_Cls::LoadCheRight(CheckBoxArray *CheBoxVar, qint16 iCount, qint32 FirstLeft, qint32 FirstTop,
                                qint32 ButtonCount)
{
    try {
        CheckBoxArray &boxes = required(CheBoxVar);
        boxes.move(0, FirstLeft == 0 ? kDefaultPlace : FirstLeft, FirstTop == 0 ? kDefaultPlace : FirstTop, kBoxWidth,
                   boxes.Height(0));
        boxes.setEnabled(0, true);
        boxes.setCaption(0, QStringLiteral("全选"));

        // A growing array places only its new boxes; a long enough one has its first iCount placed.
        qint32 first = 1;
        if (boxes.Count() <= iCount) {
            first = boxes.Count();
            for (qint32 i = first; i <= iCount; ++i)
                boxes.Load(i);
        }
        for (qint32 i = first; i <= iCount; ++i)
            placeBox(boxes, i, ButtonCount);

        // The caller captions and shows the boxes it needs.
        for (qint32 i = 0; i < boxes.Count(); ++i) {
            boxes.setEnabled(i, true);
            boxes.setVisible(i, false);
            boxes.setValue(i, 0);
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("LoadCheRight"), 1);
    }
}

QString RightVar_Cls::ShowDataCheck(CheckBoxArray *CheBoxVar, const QString &tTableKey, qint32 FirstLeft,
                                    qint32 FirstTop, qint32 ButtonCount, qint32 RefuseOrSelf)
{
    if (!CheBoxVar || tTableKey.isEmpty())
        return QString();
    try {
        const std::shared_ptr<TTable_Cls> ledger = required(required(gDBBase).UserTable.get()).Item(tTableKey);
        if (!ledger)
            throw TrappedError::invalidCall();
        const TFields &fields = ledger->Fields_();
        LoadCheRight(CheBoxVar, qint16(fields.Count()), FirstLeft, FirstTop, ButtonCount);
        qint32 i = 0;
        for (const auto &field : fields) {
            ++i;
            CheBoxVar->setTag(i, field->Name_Str());
            showBox(*CheBoxVar, i, field->cViewName_str());
            CheBoxVar->setValue(i, GetCheckValue(RefuseOrSelf, !HiddenListHas(RRightSQLTxt, field->Name_Str())));
        }
        showBox(*CheBoxVar, 0, QStringLiteral("选择所有字段"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("ShowDataCheck"), 1);
    }
    return QString();
}

qint32 RightVar_Cls::GetCheckValue(qint32 source, bool notListed)
{
    if (source == kSourceOwn)
        return notListed ? 1 : 0;
    if (source == kSourceRefuse)
        return notListed ? 0 : 1;
    return 0;
}

qint32 RightVar_Cls::SetValueByLevel(CheckBoxArray *CheRight, qint32 FirstLeft, qint32 FirstTop, qint32 ButtonCount,
                                     bool LoadState)
{
    try {
        CheckBoxArray &boxes = required(CheRight);
        if (LoadState) {
            LoadCheRight(CheRight, 4, FirstLeft, FirstTop, ButtonCount);
            showBox(boxes, 0, QStringLiteral("选择权限级别"));
            showBox(boxes, 1, QStringLiteral("查看"));
            showBox(boxes, 2, QStringLiteral("修改"));
            showBox(boxes, 4, QStringLiteral("添加"));
            showBox(boxes, 3, QStringLiteral("删除"));
        }
        const qint32 level = RRightLevel();
        // Modify, delete and operate each bring view with them.
        const auto tick = [&boxes, level](qint32 index, qint32 bit, bool bringsView) {
            const bool held = (level & bit) != 0;
            boxes.setValue(index, held ? 1 : 0);
            if (held && bringsView)
                boxes.setValue(1, 1);
        };
        tick(1, 1, false);
        tick(2, 2, true);
        tick(3, 4, true);
        tick(4, 8, false);
        if (boxes.Count() < 6)
            return 0;
        tick(5, 16, true);
        return level;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("Set Chebox Value By Level"), 1);
    }
    return 0;
}
