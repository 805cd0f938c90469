#pragma once

// The related-record windows on a ledger 记账 (JZ) with a child 附件 (FJ: a key, a name that is unique,
// the link P_ID, a file WJ, a date RQ and a hidden column YC), a child 明细 (MX) and a parent 仓库 (CK).
// The user "tester" has full rights on every ledger unless a test signs in otherwise; files chosen in the
// open dialog come from a folder of the test.

#include "records/editor/RecordEditorTest.h"

#include "base/Globals.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "db/BlobStore.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTables_cls.h"
#include "records/RecordsWindows.h"
#include "support/OpenedFiles.h"
#include "widgets/CommonDialogs.h"
#include "support/Screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class RelatedListFixture : public RecordEditorTest
{
protected:
    void SetUp() override
    {
        RecordEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::RegisterWindows();
        auto attachments = newKeyAndNameLedger("FJ", "附件");
        TFields &fields = attachments->Fields_();
        fields.Add("P_ID", "记账号", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        fields.Add("WJ", "文件", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        fields.Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        fields.Add("YC", "隐藏", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "FJ");
        ASSERT_TRUE(attachments->SaveFieldsToDB());
        reloadCatalogues();
        gDBBase->UserTable->Item("FJ")->Fields_().Item("YC")->NotView = true;
        // A name taken twice is refused by the database.
        exec("CREATE UNIQUE INDEX FJ_MC_UNIQUE ON FJ (MC)");
        exec("INSERT INTO JZ (MC, CK) VALUES ('甲', 1)");
        exec("INSERT INTO JZ (MC, CK) VALUES ('乙', 2)");
        key = scalar("SELECT ID_XH FROM JZ WHERE MC = '甲'").toString();
        otherKey = scalar("SELECT ID_XH FROM JZ WHERE MC = '乙'").toString();
        relate("JZ", "ID_XH", "FJ", "P_ID");
        relateEntries();
        ASSERT_TRUE(folder.isValid());
        previousChooser = CommonDialogs::setOpenFileChooser(nullptr);
        signInAs("tester", 8);
        userLog.clear();
        // Opening the windows logs too; only the saves of records count here.
        previousLog = SetCurrLogWriter([this](const QString &text, qint32 type) {
            if (text.startsWith(QStringLiteral("修改【")))
                userLog << text + "|" + QString::number(type);
        });
    }

    void TearDown() override
    {
        SetCurrLogWriter(previousLog);
        CommonDialogs::setOpenFileChooser(previousChooser);
        RecordEditorTest::TearDown();
    }

    // The user of the test with the level mask on every ledger (2 modify, 4 delete, 8 full); "Admin" is
    // the super user.
    void signInAs(const QString &name, qint32 mask)
    {
        user.uName = name;
        user.CU_UserRights.reset();
        if (mask)
            for (const char *table : {"JZ", "FJ", "MX", "CK"})
                user.AddSelfRightByControlKey(table, mask);
    }

    void addAttachment(const QString &name, const QString &parent, const QVariant &file = QVariant())
    {
        conn->ExecuteBound("INSERT INTO FJ (MC, P_ID, WJ) VALUES (?1, ?2, ?3)", {name, parent.toInt(), file});
    }

    // The file stored in FJ's record of that name (a reference resolved).
    QByteArray storedFile(const QString &name)
    {
        const QByteArray value = scalar(QStringLiteral("SELECT WJ FROM FJ WHERE MC = '%1'").arg(name)).toByteArray();
        if (value.size() == PublicFunction_Bas::kLargeValueRefSize)
            return PublicFunction_Bas::GetFileObject(PublicFunction_Bas::LargeValueRefToKey(value), false);
        return value;
    }

    QStringList column(const QString &sql)
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open(sql, ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }
    QStringList attachmentsOf(const QString &parent)
    {
        return column("SELECT MC FROM FJ WHERE P_ID = " + parent + " ORDER BY MC");
    }

    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // A file of the size without writing its bytes.
    QString sparseFile(const QString &name, qint64 size)
    {
        const QString path = makeFile(name, QByteArray());
        EXPECT_TRUE(QFile(path).resize(size));
        return path;
    }
    // The next file dialog answers with the name.
    static void answerDialog(const QString &name)
    {
        CommonDialogs::setOpenFileChooser(
            [name](const CommonDialogs::OpenFileRequest &) { return CommonDialogs::FileChoice{name, 1}; });
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << tip.text;
        return texts;
    }

    // The bar button of the array carrying the command id; null when there is none.
    static QvButton *barButton(const QList<QvButton *> &array, int command)
    {
        for (QvButton *button : array)
            if (button->property("Tag").toString() == QString::number(command))
                return button;
        return nullptr;
    }
    static QStringList barTips(const QList<QvButton *> &array)
    {
        QStringList tips;
        for (qsizetype i = 1; i < array.size(); ++i)
            tips << array.at(i)->toolTip();
        return tips;
    }

    // Saves a picture of the window in screenshots beside the test program (the build's tests folder).
    static void screenshot(QWidget *window, const QString &name)
    {
        EXPECT_TRUE(saveScreenshot(window, name));
    }

    QString key;      // 甲's key
    QString otherKey; // 乙's key
    QTemporaryDir folder;
    CommonDialogs::OpenFileChooser previousChooser;
    CurrLogWriter previousLog;
    QStringList userLog; // "text|type"
};
