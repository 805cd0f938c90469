#pragma once

// The record window's dialogs on the ledger USE1 (物品) of the test's engine, with the message boxes
// and balloons of each test recorded, a stand-in opener that records what the dialogs call on it,
// and the screenshots the dialogs leave for a look.

#include "records/grid/RecordWindowMessagesTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "records/RecordsWindows.h"
#include "records/dialogs/DialogHelpers.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QPixmap>
#include <QVariant>

#include <memory>

// An opener that records the members the dialogs call on it by name.
class DialogOpenerStandIn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    Q_INVOKABLE bool ShowData()
    {
        ++showDataCalls;
        return true;
    }
    Q_INVOKABLE bool FindWord(const QString &word)
    {
        calls << QStringLiteral("FindWord(%1)").arg(word);
        return answer;
    }
    Q_INVOKABLE bool FindWord(const QString &word, int column)
    {
        calls << QStringLiteral("FindWord(%1,%2)").arg(word).arg(column);
        return answer;
    }
    Q_INVOKABLE bool ReplaceWord(const QString &word, const QString &replacement)
    {
        calls << QStringLiteral("ReplaceWord(%1,%2)").arg(word, replacement);
        return answer;
    }
    Q_INVOKABLE bool ReplaceWord(const QString &word, const QString &replacement, int column)
    {
        calls << QStringLiteral("ReplaceWord(%1,%2,%3)").arg(word, replacement).arg(column);
        return answer;
    }
    Q_INVOKABLE bool ReplaceWord(const QString &word, const QString &replacement, int column, bool all)
    {
        calls << QStringLiteral("ReplaceWord(%1,%2,%3,%4)").arg(word, replacement).arg(column).arg(all);
        return answer;
    }
    Q_INVOKABLE bool GroupSettingBack(const QString &list)
    {
        calls << QStringLiteral("GroupSettingBack(%1)").arg(list);
        return answer;
    }

    int showDataCalls = 0;
    QStringList calls;
    bool answer = true;
};

class DialogsTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
    }

    // The texts of the balloons shown so far, as "<kind>|<title>|<text>".
    QStringList balloons() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->tips)
            lines << QString::number(tip.kind) + QLatin1Char('|') + tip.title + QLatin1Char('|') + tip.text;
        return lines;
    }

    // A table "T" of one field of each type, a hidden one, one of an unknown type and one without a
    // caption.
    static std::shared_ptr<TTable_Cls> everyTypeTable()
    {
        auto table = std::make_shared<TTable_Cls>();
        table->TableName_str = "T";
        table->setTableCaption("全表");
        struct Spec
        {
            const char *name;
            const char *caption;
            qint16 type;
        };
        for (const Spec &s : {Spec{"a", "整数", 0}, Spec{"b", "小数", -1}, Spec{"t", "文字", -2}, Spec{"m", "备注", -3},
                              Spec{"d", "日期", -5}, Spec{"k", "序号", -6}, Spec{"f", "标记", -7}, Spec{"p", "图片", -4},
                              Spec{"h", "隐藏", -2}, Spec{"x", "其它", 9}, Spec{"n", "", -2}})
            table->Fields_().Add(s.name, s.caption, s.type, 0, false, QString(), false, true, false, false, QString(), 1,
                                 QString(), "T");
        table->Fields_().Item("h")->NotView = true;
        return table;
    }

    // Chooses the item of that key (keyed combos: the key, not the text, tells the item) with the mouse
    // and the arrow keys.
    static bool chooseKey(QComboBox *combo, const QString &key)
    {
        const int index = DialogCombos::indexOfKey(*combo, key);
        if (index < 0) {
            ADD_FAILURE() << "no item of key " << key.toStdString();
            return false;
        }
        return chooseComboIndex(combo, index);
    }

    // Saves a picture of the window in screenshots beside the test program (the build's tests folder).
    static void screenshot(QWidget *window, const QString &name)
    {
        saveScreenshot(window, name);
    }
};
