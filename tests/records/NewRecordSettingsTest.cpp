// The values of new child records: what each kind of source gives, and which pairs become object pairs,
// as the record editors (a source naming no parent field stays text) and the related-record windows (it
// becomes an object pair) ask for it.

#include "records/NewRecordSettings.h"

#include "db/DefuleValue_Cls.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using NewRecordSettings::UnknownSource;

// Checks how NewRecordSettings::Evaluate turns the sources of a settings list into values and
// object flags. InitByStr parses "name=source" pairs, Evaluate asks a callback for the plain
// values and writes the results into the same pairs, and its return value tells whether an object
// pair came out. The parent table built here gives the sources something to match: MC is an
// ordinary field, and TP, of type -4, becomes an object pair under both rules.
std::shared_ptr<TTable_Cls> settingsParent()
{
    auto parent = std::make_shared<TTable_Cls>();
    parent->TableName_str = "JZ";
    parent->Fields_().Add("MC", "名称", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "JZ");
    parent->Fields_().Add("TP", "图片", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "JZ");
    return parent;
}

TEST(NewRecordSettingsTest, EachSourceGivesItsValueAndKind)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const struct
    {
        const char *source;
        // The rule matters only for a source that matches nothing: MC gives "<MC>" under both
        // values, while NOFIELD gives "<NOFIELD>" as text or its bare name as an object pair.
        UnknownSource unknown;
        QString value;
        bool object;
    } cases[] = {
        {"输入.....备用", UnknownSource::ObjectPair, "备用", false},
        {"输入.....", UnknownSource::ObjectPair, "", false},
        {"系统.....[当天]", UnknownSource::ObjectPair, today, false},
        {"MC", UnknownSource::ObjectPair, "<MC>", false},
        {"MC", UnknownSource::TextPair, "<MC>", false},
        {"TP", UnknownSource::TextPair, "TP", true},
        {"TP", UnknownSource::ObjectPair, "TP", true},
        {"NOFIELD", UnknownSource::TextPair, "<NOFIELD>", false},
        {"NOFIELD", UnknownSource::ObjectPair, "NOFIELD", true},
        // Six characters of a marker are no marker.
        {"输入....x", UnknownSource::TextPair, "<输入....x>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.source).arg(int(c.unknown)).toStdString());
        DefuleValue_Cls settings;
        settings.InitByStr(QStringLiteral("BZ=") + c.source);
        const bool objects = NewRecordSettings::Evaluate(
            &settings, settingsParent(),
            [](const QString &source) {
                // The brackets mark a value that went through the field lookup. "输入.....备用" comes
                // back as "备用" without them, so the marker is handled before any lookup.
                return NewRecordSettings::SourceValue(source, [](const QString &field) { return "<" + field + ">"; });
            },
            c.unknown);
        // Items count from 1, so this is the single pair parsed above.
        const std::shared_ptr<Correspond_Cls> pair = settings.ValuesEt->Item(1);
        EXPECT_EQ(pair->Value, c.value);
        EXPECT_EQ(pair->vISObject, c.object);
        EXPECT_EQ(objects, c.object);
    }
}

TEST(NewRecordSettingsTest, WithoutAParentTableOnlyTheUnknownRuleDecides)
{
    for (const UnknownSource unknown : {UnknownSource::TextPair, UnknownSource::ObjectPair}) {
        // Evaluate writes into the pairs, so each rule starts from a freshly parsed list.
        DefuleValue_Cls settings;
        // Without a parent, A can match no field and is left to the rule; the marker keeps B a
        // plain value under both.
        settings.InitByStr("A=MC;B=输入.....x");
        // The callback ignores its source, so a "v" in B proves that the value came from here and
        // not from the "x" in the text.
        const bool objects = NewRecordSettings::Evaluate(&settings, nullptr, [](const QString &) { return QString("v"); },
                                                         unknown);
        // One object pair is enough for a true result: B never is one.
        EXPECT_EQ(objects, unknown == UnknownSource::ObjectPair);
        EXPECT_EQ(settings.ValuesEt->Item(1)->vISObject, unknown == UnknownSource::ObjectPair);
        EXPECT_FALSE(settings.ValuesEt->Item(2)->vISObject);
        EXPECT_EQ(settings.ValuesEt->Item(2)->Value, "v");
    }
    // Null settings give false even under the object rule, and with no callback to call.
    EXPECT_FALSE(NewRecordSettings::Evaluate(nullptr, nullptr, nullptr, UnknownSource::ObjectPair));
}

} // namespace
