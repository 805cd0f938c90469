/*
 * Loads the source settings for new child records and turns each source into a value. Read fills
 * the settings object, then Evaluate goes through its pairs, asks the caller's resolver for each
 * value and marks the pairs that stand for objects instead of text. SourceValue and
 * CurrentRecordText are building blocks a resolver can use. Errors of the two caught kinds end as
 * empty text or a skipped step, so one bad pair does not stop the rest.
 */
#include "records/NewRecordSettings.h"

#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DefuleValue_Cls.h"
#include "db/PubLicReadDB_Bas.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"

#include <exception>

namespace NewRecordSettings {

// Two characters and five dots make the seven of kMarkerLength; a marker of another length would
// never match in IsMarked or SourceValue.
const QString kLiteralMarker = QStringLiteral("输入.....");
const QString kSystemMarker = QStringLiteral("系统.....");

namespace {

constexpr qint16 kBinaryType = -4;

template <typename F>
void settingsStep(F &&step)
{
    try {
        step();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
}

} // namespace

bool IsMarked(const QString &source)
{
    const QString marker = source.left(kMarkerLength);
    return marker == kLiteralMarker || marker == kSystemMarker;
}

void Read(std::shared_ptr<DefuleValue_Cls> &settings, const QStringList &parts)
{
    if (!settings)
        settings = std::make_shared<DefuleValue_Cls>();
    // value() gives an empty string for a part that is not in the list, so fewer than three parts
    // are accepted.
    const QString part1 = parts.value(0);
    const QString part2 = parts.value(1);
    const QString part3 = parts.value(2);
    // A setting once read is kept until the key changes; the dialog that edits it edits this object.
    if (settings->KeyStr != part1 + part2 + part3)
        settings->ReadByKey(part1, part2, part3);
    // A setting made for the same tables under another function serves when this one has none.
    if (settings->DefuleStr.isEmpty())
        settings->ReadBylikeKey(part1, part2, part3);
}

QString SourceValue(const QString &source, const std::function<QString(const QString &)> &fieldValue)
{
    try {
        const QString marker = source.left(kMarkerLength);
        // The marker is cut off and the rest is kept as typed, blanks included: "输入.....5" gives
        // "5".
        if (marker == kLiteralMarker)
            return source.mid(kMarkerLength);
        if (marker == kSystemMarker)
            return PubLicReadDB_Bas::ReplaceDateUserMacro(source.mid(kMarkerLength));
        return fieldValue ? fieldValue(source) : QString();
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    return QString();
}

QString CurrentRecordText(const ado::RecordsetPtr &records, const QString &field)
{
    try {
        if (!records || records->Bof() || records->Eof())
            return QString();
        return vb::CStr(PublicFunction_Bas::NzValue(records->Field(field).Value(), QString()));
    } catch (const TrappedError &) {
    } catch (const std::exception &) {
    }
    return QString();
}

bool Evaluate(DefuleValue_Cls *settings, const std::shared_ptr<TTable_Cls> &parentTable,
              const std::function<QString(const QString &)> &resolve, UnknownSource unknown)
{
    if (!settings || !settings->ValuesEt)
        return false;
    bool objects = false;
    for (const std::shared_ptr<Correspond_Cls> &pair : *settings->ValuesEt) {
        const QString source = pair->EResource();
        // If the resolver throws, the pair keeps the Value it had before.
        settingsStep([&] { pair->Value = resolve ? resolve(source) : QString(); });
        // Reset outside the guarded step, so a mark from an earlier run cannot survive an error in
        // the check below.
        pair->vISObject = false;
        settingsStep([&] {
            if (IsMarked(source))
                return;
            const bool known = parentTable && parentTable->Fields_().Exists(source);
            const bool binary = known && parentTable->Fields_().Item(source)->Type_int() == kBinaryType;
            // A known field makes an object pair only when it is binary; an unknown one only under
            // ObjectPair. With no parent table every unmarked source counts as unknown.
            if (!binary && (known || unknown == UnknownSource::TextPair))
                return;
            // The parent record's file is copied into the new record when it is saved.
            objects = true;
            pair->vISObject = true;
            pair->Value = source;
        });
    }
    return objects;
}

} // namespace NewRecordSettings
