#pragma once

// The settings of new child records (target=source pairs kept in the settings store): reading them for
// a key of three parts, and giving every pair its value. A source is a typed text ("输入....." + text),
// a date or user placeholder ("系统....." + placeholder) or the name of a parent field. The record
// editors and the related-record windows all go through here, so a setting means the same wherever a
// child record is added.

#include "platform/ado/Recordset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DefuleValue_Cls;
class TTable_Cls;

namespace NewRecordSettings {

// The two source markers, each exactly seven characters long.
extern const QString kLiteralMarker;
extern const QString kSystemMarker;
constexpr int kMarkerLength = 7;

// Whether the source starts with one of the two markers.
bool IsMarked(const QString &source);

// Reads the settings of the key made of the three parts into settings (made when null): again only
// when the key changed; an empty setting is then looked for by the key's ending (parts 2 and 3).
void Read(std::shared_ptr<DefuleValue_Cls> &settings, const QStringList &parts);

// What a source that names no field of the parent table becomes.
enum class UnknownSource
{
    TextPair,   // a text pair with the value the resolver gave
    ObjectPair, // an object pair: nothing is written for it
};

// The value of a marked source (the typed text, or the placeholder resolved now); for any other source
// the field's text from fieldValue. Errors give empty text.
QString SourceValue(const QString &source, const std::function<QString(const QString &)> &fieldValue);

// The text of the field in the record set's current record: Null, a missing field, no set or no
// current record give empty text.
QString CurrentRecordText(const ado::RecordsetPtr &records, const QString &field);

// Gives every pair its Value (resolve of its source) and vISObject: a parent field of the binary type,
// and with UnknownSource::ObjectPair also a source naming no parent field, makes an object pair whose
// Value is the source. An error skips that step of the pair only. True when an object pair was met.
bool Evaluate(DefuleValue_Cls *settings, const std::shared_ptr<TTable_Cls> &parentTable,
              const std::function<QString(const QString &)> &resolve, UnknownSource unknown);

} // namespace NewRecordSettings
