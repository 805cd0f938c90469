/*
 * Tests the about box together with the design information behind it, which is kept as one row of
 * the TSysAdmin table. The box shows the update address held by SysInfo->SysDesigninfo; its change
 * button leads through an input box and a question to a save that reaches both that object and the
 * row. The tests check all three places. Input and message boxes block the click that opens them,
 * so their answers are queued before the click. Smaller tests cover the layout, the settings
 * lookup and the contact card.
 */
#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "base/UpData_Cls.h"
#include "controls/QvButton.h"
#include "platform/msgbox/MessageBoxService.h"
#include "shell/frm_ServerPeople.h"
#include "shell/frmAbout.h"
#include "shell/SysDesigninfo_cls.h"
#include "widgets/Frm_INputC.h"

#include "support/globals/GlobalsTest.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>

namespace {

// Adds the two system tables and a private home folder to the globals fixture. The user name, the
// design information and the message box service are shared state, so each test sets the values it
// depends on.
class AboutBoxTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone; without
        // this check the lines below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A changed address is also written to the program folder's update settings and kept by the
        // program for its run: both are the test's own and put back, so that the tests after it (in
        // this process or another) find the address they set.
        ASSERT_TRUE(m_home.isValid());
        qputenv("KORVANE_HOME", m_home.path().toLocal8Bit());
        m_programAddress = ProgramUpData().UpdataURL;
        exec("CREATE TABLE TSysTables (ID INTEGER PRIMARY KEY AUTOINCREMENT, TableName VarWChar(255))");
        // Left empty, so a test can tell whether the row was created by a read, by a save or not
        // at all.
        exec("CREATE TABLE TSysAdmin (ID INTEGER PRIMARY KEY AUTOINCREMENT, SysAdmin VarWChar(255), DBVersion Double, "
             "BBSURL VarWChar(255), WebURL VarWChar(255), UserDes VarWChar(255))");
        // Queued answers and recorded requests outlive a test. Clearing them here and in TearDown
        // keeps the request counts exact.
        MessageBoxService::clear();
    }

    void TearDown() override
    {
        MessageBoxService::clear();
        ProgramUpData().UpdataURL = m_programAddress;
        qunsetenv("KORVANE_HOME");
        GlobalsTest::TearDown();
    }

    QTemporaryDir m_home;
    QString m_programAddress;

    QStringList adminRows()
    {
        QStringList rows;
        for (auto rs = open("SELECT SysAdmin, DBVersion, BBSURL, WebURL, UserDes FROM TSysAdmin", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < 5; ++i)
                values << rs->Field(i).Value().toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Answers the address input box with `typed` (OK), or cancels it when `typed` is null.
    static void answerInput(const QString &typed)
    {
        // Must be called before the click that opens the box. That click does not return until the
        // box closes, and the timer fires inside the box's own event loop, where the box is the
        // active modal widget.
        QTimer::singleShot(0, [typed] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The test is for null, not empty: an empty but non-null text would be typed in and
            // confirmed with OK.
            if (typed.isNull()) {
                clickWidget(box->CancelButton);
            } else {
                typeInto(box->Txt_Input, typed);
                clickWidget(box->OKButton);
            }
        });
    }
};

// The first read of an empty table creates the row with default values; later reads use the row
// that is there.
TEST_P(AboutBoxTest, DesignInformationRowIsCreatedOnceAndReadBack)
{
    SysDesigninfo_cls &info = *SysInfo->SysDesigninfo;
    ASSERT_TRUE(info.ReadDBInfo());
    EXPECT_EQ(adminRows(), QStringList{QStringLiteral("托尔瓦论坛|1||") + SysDesigninfo_cls::defaultWebAddress()
                                       + QStringLiteral("|使用客户")});
    exec("UPDATE TSysAdmin SET DBVersion = NULL, BBSURL = 'http://up.example/check'");
    // Puts a wrong value in memory first. Getting 1.0 back shows that a NULL version is read as 1
    // and does not leave the old 7 standing.
    info.setDB_Version_Dub(7);
    ASSERT_TRUE(info.ReadDBInfo());
    EXPECT_EQ(info.DB_Version_Dub(), 1.0);
    EXPECT_EQ(info.UpdateRUL, QStringLiteral("http://up.example/check"));
    EXPECT_EQ(adminRows().size(), 1);
    EXPECT_EQ(SysInfo->Appversion, QStringLiteral("4.04"));
    // The parts are joined as text: "4.", "0" and "12" give "4.012".
    EXPECT_EQ(SysInfo_cls::VersionText(4, 0, 12), QStringLiteral("4.012"));
    EXPECT_DOUBLE_EQ(info.Version_Dub(), 4.04);
}

// An existing row with foreign values must survive a read unchanged, and a read while the program
// is exiting must fail quietly.
TEST_P(AboutBoxTest, DesignInformationReadWritesNothingAndFailsWhileExiting)
{
    exec("INSERT INTO TSysAdmin (SysAdmin, DBVersion, BBSURL, WebURL, UserDes) "
         "VALUES ('Other', 2.5, NULL, 'http://partner.example', 'x')");
    SysDesigninfo_cls &info = *SysInfo->SysDesigninfo;
    // A NULL address in the row has to replace this text with an empty one.
    info.UpdateRUL = QStringLiteral("stale");
    ASSERT_TRUE(info.ReadDBInfo());
    EXPECT_DOUBLE_EQ(info.DB_Version_Dub(), 2.5);
    EXPECT_EQ(info.UpdateRUL, QString());
    EXPECT_EQ(info.Desig_Company(), QStringLiteral("托尔瓦论坛")); // written, never read back
    // The row's own web address is not taken over either; the built-in one stays.
    EXPECT_EQ(info.WebRul(), SysDesigninfo_cls::defaultWebAddress());
    EXPECT_EQ(adminRows(), QStringList{QStringLiteral("Other|2.5||http://partner.example|x")});

    // A database without system tables while the program is exiting: no read, nothing renamed.
    exec("DROP TABLE TSysTables");
    // A global flag that later tests would see. Only EXPECT stands between setting and clearing
    // it, so a failed check cannot skip the clearing.
    gSysExiting = true;
    EXPECT_FALSE(info.ReadDBInfo());
    gSysExiting = false;
    EXPECT_EQ(adminRows().size(), 1);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(AboutBoxTest, OnlyTheSuperUserMayChangeTheUpdateAddress)
{
    {
        frmAbout about;
        // isHidden() is used because the box is not shown here: isVisible() would be false whether
        // or not the button had been hidden.
        EXPECT_TRUE(about.QvBut_ChangUpdata->isHidden());
        EXPECT_EQ(about.lblVersion->text(), QStringLiteral("4.04  版本"));
        EXPECT_EQ(about.lblTitle->text(), SysInfo->sSysName);
    }
    // Written with a capital here and in lower case in the other tests; both count as the super
    // user. The name is set before the second box is made, which decides about the button while it
    // is being built.
    user.uName = QStringLiteral("Admin");
    frmAbout about;
    EXPECT_FALSE(about.QvBut_ChangUpdata->isHidden());
}

// Goes through the four ways the change can end: same address, cancelled input, cancelled question
// and OK. After each it checks that just the expected places changed.
TEST_P(AboutBoxTest, ChangingTheUpdateAddressAsksAndSavesOnlyANewAddress)
{
    user.uName = QStringLiteral("admin");
    SysInfo->SysDesigninfo->UpdateRUL = QStringLiteral("http://old.example/up");
    frmAbout about;
    about.show();
    EXPECT_EQ(about.UpdatePAth->text(), QStringLiteral("http://old.example/up"));

    // The same address again, or a cancelled input: nothing is asked or changed.
    answerInput(QStringLiteral("  http://old.example/up  "));
    clickWidget(about.QvBut_ChangUpdata);
    answerInput(QString());
    clickWidget(about.QvBut_ChangUpdata);
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
    // Not even the default row may appear, since nothing has been saved so far.
    EXPECT_TRUE(adminRows().isEmpty());

    // Cancel to the question keeps the old address.
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    answerInput(QStringLiteral("http://new.example/up"));
    clickWidget(about.QvBut_ChangUpdata);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("是否修改系统升级检测地址"));
    EXPECT_EQ(MessageBoxService::requests().at(0).title, QStringLiteral("升级地址修改"));
    EXPECT_EQ(MessageBoxService::requests().at(0).style, 65);
    // Both the label and the stored value must keep the old address; a label changed before the
    // answer would show here.
    EXPECT_EQ(about.UpdatePAth->text(), QStringLiteral("http://old.example/up"));
    EXPECT_EQ(SysInfo->SysDesigninfo->UpdateRUL, QStringLiteral("http://old.example/up"));

    // OK saves it through the design information.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    answerInput(QStringLiteral("http://new.example/up"));
    clickWidget(about.QvBut_ChangUpdata);
    EXPECT_EQ(about.UpdatePAth->text(), QStringLiteral("http://new.example/up"));
    EXPECT_EQ(SysInfo->SysDesigninfo->UpdateRUL, QStringLiteral("http://new.example/up"));
    // The save creates the missing row. Its last column begins with a space, unlike the row that
    // ReadDBInfo creates, and the comparison is exact.
    EXPECT_EQ(adminRows(), QStringList{QStringLiteral("托尔瓦论坛|1|http://new.example/up|")
                                       + SysInfo->SysDesigninfo->WebRul() + QStringLiteral("| 使用客户")});
}

// The super user's change button stands below the update address, not over it, and each address
// stands on the line of its caption.
TEST_P(AboutBoxTest, TheChangeButtonLeavesTheAddressReadable)
{
    user.uName = QStringLiteral("admin");
    SysInfo->SysDesigninfo->UpdateRUL = QStringLiteral("http://127.0.0.1:8765/upd");
    frmAbout about;
    about.show();
    ASSERT_TRUE(about.QvBut_ChangUpdata->isVisible());
    // A label may be larger than its text, so the rectangle of the text itself is worked out from
    // font and alignment and then moved from the label's coordinates to its parent's. The results
    // can be compared with each other and with the button's geometry only while all of them share
    // that parent.
    const auto textRect = [](QLabel *label) {
        const QRect placed = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                 QFontMetrics(label->font()).size(0, label->text()), label->contentsRect());
        return placed.translated(label->pos());
    };
    const QRect address = textRect(about.UpdatePAth);
    EXPECT_FALSE(address.intersects(about.QvBut_ChangUpdata->geometry()))
        << address.y() << "+" << address.height() << " against the button at " << about.QvBut_ChangUpdata->y();
    // Two pixels of difference are allowed between the top of an address and the top of its
    // caption.
    EXPECT_LE(std::abs(address.top() - textRect(about.Label1).top()), 2);
    EXPECT_LE(std::abs(textRect(about.WebPath).top() - textRect(about.Label2).top()), 2);
}

TEST_P(AboutBoxTest, SystemInformationUnavailableWithoutAConfiguredProgram)
{
    frmAbout about;
    about.show();
    // Queued first, because the message appears during the click.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    clickWidget(about.cmdSysInfo);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("此时系统信息不可用"));
    EXPECT_EQ(MessageBoxService::requests().at(0).title, SysInfo->sSysName);
}

// Shows how a registry path maps to settings: "Test\Key" with the name "Text" finds the entry
// "Test/Key/Text".
TEST_P(AboutBoxTest, SettingsValuesReadLikeRegistryValues)
{
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    // The closing zero character, as registry strings carry one, must be gone from the result.
    settings.setValue(QStringLiteral("Test/Key/Text"), QString(QStringLiteral("abc")) + QChar(0));
    settings.setValue(QStringLiteral("Test/Key/Number"), 42);
    settings.sync();
    // A starting value that no lookup returns, so a result left untouched would be noticed.
    QString result = QStringLiteral("before");
    EXPECT_TRUE(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, QStringLiteral("Test\\Key"), QStringLiteral("Text"), result));
    EXPECT_EQ(result, QStringLiteral("abc"));
    EXPECT_TRUE(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, QStringLiteral("Test\\Key"), QStringLiteral("Number"), result));
    EXPECT_EQ(result, QStringLiteral("42"));
    // A missing name returns false and also empties the result; the "42" from the lookup before
    // must not remain.
    EXPECT_FALSE(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, QStringLiteral("Test\\Key"), QStringLiteral("None"), result));
    EXPECT_EQ(result, QString());
}

TEST_P(AboutBoxTest, ContactCardAndScreenshotsShowTheChineseTexts)
{
    frm_ServerPeople card;
    EXPECT_EQ(card.Lab_Tach->text(), QStringLiteral("托尔瓦论坛  ") + SysInfo->SysDesigninfo->GetTel());
    EXPECT_TRUE(card.Lab_Tach->text().contains(QStringLiteral("服务联系电话：")));

    SysInfo->SysDesigninfo->UpdateRUL = QStringLiteral("http://up.example/check");
    frmAbout about;
    about.show();
    // Asks each font whether it has at least one of two Chinese characters; a font with neither
    // could not show the captions. The label's name is printed for a failure.
    for (QLabel *label : {about.lblTitle, about.Label1, about.Label2, about.lblDescription})
        EXPECT_TRUE(QFontMetrics(label->font()).inFontUcs4(U'科') || QFontMetrics(label->font()).inFontUcs4(U'系'))
            << label->objectName().toStdString();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // save() does not create folders, so the folder has to exist before the pictures are written.
    QDir().mkpath(folder);
    EXPECT_TRUE(about.grab().save(folder + QStringLiteral("/frmAbout.png")));
    card.show();
    EXPECT_TRUE(card.grab().save(folder + QStringLiteral("/frm_ServerPeople.png")));

    // A click on the card closes it.
    clickWidget(card.Picture1);
    EXPECT_FALSE(card.isVisible());
}

// Tests written with TEST_P run only once they are instantiated, so without this line none of the
// tests above would run.
KORVANE_INSTANTIATE_ON_SQLITE(AboutBoxTest);

} // namespace
