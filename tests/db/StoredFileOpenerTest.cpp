// Opening a stored file: too short to hold one, documents to the desktop, programs never, other
// types only on Yes, a desktop without a program for it said so, and the written file readable by
// its owner alone.

#include "common/DesktopOpen.h"
#include "common/PublicFunction_Bas.h"
#include "db/StoredFileOpener.h"
#include "platform/msgbox/MessageBoxService.h"
#include "support/OpenedFiles.h"
#include "support/globals/TestMessageHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// The bytes as a record stores a file: the content, a 0 byte and 10 bytes of extension.
QByteArray stored(const QByteArray &content, const QByteArray &extension)
{
    // Eleven zero bytes: the first stays as the separator and the extension overwrites those after
    // it, so "txt" gives 0, t, x, t and seven zeros. The extension must not exceed 10 bytes, or
    // the tail grows and no longer has the stored form.
    QByteArray tail(11, '\0');
    tail.replace(1, extension.size(), extension);
    return content + tail;
}

// The header of a 64-bit executable.
QByteArray elfHeader()
{
    QByteArray header(64, '\0');
    // The literal is split after \x7f because the E of ELF is a hex digit and would be read as
    // part of the escape. The three bytes after the name mark a 64-bit, little-endian file of
    // version 1.
    header.replace(0, 7, QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    header[16] = 2; // an executable file
    header[18] = 0x3e;
    return header;
}

// Starts with the PDF signature, so the content agrees with the extension. Tests also compare it
// with the written file to show that the tail has been cut off.
const QByteArray Pdf("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");

class StoredFileOpenerTest : public ::testing::Test
{
protected:
    // Answers and requests are static, so without this a leftover answer from one test could be
    // given to a question in the next.
    void SetUp() override { MessageBoxService::clear(); }
    void TearDown() override { MessageBoxService::clear(); }

    // Puts the kind before the text, as in "2:...", so one comparison covers both.
    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages.tips)
            texts << QString::number(tip.kind) + ":" + tip.text;
        return texts;
    }

    TestMessageHandler messages;
    // Gathers the paths handed to the desktop; the tests read from it whether a file was opened
    // and where it was written.
    OpenedFiles opened;
};

TEST_F(StoredFileOpenerTest, TwentyOneBytesOrFewerHoldNoFile)
{
    // The last input sits on the limit: 10 bytes of content and 11 of tail make 21. The text below
    // with 11 bytes of content makes 22 and opens.
    for (const QByteArray &data : {QByteArray(), QByteArray(1, '\0'), stored("0123456789", "txt")}) {
        ASSERT_LE(data.size(), 21);
        EXPECT_EQ(OpenStoredFile(data), StoredFileOutcome::NoFile);
    }
    // One tip for each of the three inputs.
    EXPECT_EQ(tipTexts(), QStringList(3, "2:没有保存的文件。"));
    EXPECT_TRUE(opened.files.isEmpty());
    // One byte more is a file.
    EXPECT_EQ(OpenStoredFile(stored("01234567890", "txt")), StoredFileOutcome::Opened);
}

TEST_F(StoredFileOpenerTest, DocumentsOpenAndProgramsNeverDo)
{
    // The same content appears under a fitting and a misleading extension. ELF bytes named pdf and
    // a shell script named txt are refused all the same, so the extension alone does not decide.
    const struct
    {
        const char *name;
        QByteArray data;
        StoredFileOutcome outcome;
    } cases[] = {
        {"pdf", stored(Pdf, "pdf"), StoredFileOutcome::Opened},
        {"text", stored("A note on the delivery of 12 boxes.\nSecond line.\n", "txt"), StoredFileOutcome::Opened},
        {"executable", stored(elfHeader() + QByteArray(200, '\x90'), "exe"), StoredFileOutcome::Refused},
        {"executable named as a document", stored(elfHeader() + QByteArray(200, '\x90'), "pdf"),
         StoredFileOutcome::Refused},
        {"shell script", stored("#!/bin/sh\nrm -rf \"$HOME/data\"\n", "sh"), StoredFileOutcome::Refused},
        {"shell script named as text", stored("#!/bin/sh\nrm -rf \"$HOME/data\"\n", "txt"), StoredFileOutcome::Refused},
        {"desktop entry", stored("[Desktop Entry]\nType=Application\nName=Report\nExec=sh -c 'rm -rf ~'\n", "desktop"),
         StoredFileOutcome::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Tips and opened files gather in the fixture across the loop, so the last case's must go
        // before this one's are counted.
        messages.tips.clear();
        opened.files.clear();
        EXPECT_EQ(OpenStoredFile(c.data), c.outcome);
        if (c.outcome == StoredFileOutcome::Opened) {
            ASSERT_EQ(opened.files.size(), 1);
            // The slash is part of the prefix, so a neighbouring folder with a longer name does
            // not match.
            EXPECT_TRUE(opened.files.at(0).startsWith(PrivateTempFolder() + "/"));
            EXPECT_TRUE(tipTexts().isEmpty());
        } else {
            EXPECT_TRUE(opened.files.isEmpty());
            EXPECT_EQ(tipTexts(), QStringList("0:该文件可能是程序，系统不会打开它。"));
        }
    }
    // Both outcomes are settled without asking the user; a question belongs to the unknown types
    // alone.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_F(StoredFileOpenerTest, AnUnknownTypeOpensOnlyOnYes)
{
    // Since 37 and 256 share no factor, the bytes run 11, 48, 85 and so on through all 256 values
    // before they repeat. With the invented extension qzx, neither content nor name points to a
    // known type, which leaves application/octet-stream.
    QByteArray content;
    for (int i = 0; i < 300; ++i)
        content += char((i * 37 + 11) % 256);
    const QByteArray data = stored("\x01\x02\x03\x04" + content, "qzx");
    for (const int answer : {MessageBoxService::IdNo, MessageBoxService::IdYes}) {
        SCOPED_TRACE(answer);
        // Drops the request of the turn before, so that exactly one is counted for each answer.
        MessageBoxService::clear();
        opened.files.clear();
        MessageBoxService::queueAnswer(answer);
        EXPECT_EQ(OpenStoredFile(data),
                  answer == MessageBoxService::IdYes ? StoredFileOutcome::Opened : StoredFileOutcome::Declined);
        ASSERT_EQ(MessageBoxService::requests().size(), 1);
        const MessageBoxService::Request asked = MessageBoxService::requests().at(0);
        EXPECT_EQ(asked.prompt, "文件类型[application/octet-stream]不是常见文档，是否打开？");
        EXPECT_EQ(asked.buttons(), 4);
        EXPECT_EQ(opened.files.size(), answer == MessageBoxService::IdYes ? 1 : 0);
    }
}

TEST_F(StoredFileOpenerTest, ADesktopWithoutAProgramForTheFileIsToldWithWhereTheFileIs)
{
    SetDesktopOpener([](const QUrl &) { return false; });
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // Takes the failing opener away even when an ASSERT leaves the test early; otherwise it would
    // stay in place for later tests.
    const auto desktopBack = qScopeGuard([] { SetDesktopOpener(nullptr); });
    EXPECT_EQ(OpenStoredFile(stored(Pdf, "pdf")), StoredFileOutcome::NoOpener);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    // The path stands between the first "[" and the "]" after it, and is cut out below to open the
    // file that the message names.
    const QString prompt = MessageBoxService::requests().at(0).prompt;
    EXPECT_TRUE(prompt.startsWith("无法打开[" + PrivateTempFolder() + "/")) << prompt.toStdString();
    EXPECT_TRUE(prompt.endsWith(".pdf]：本机没有可以打开它的程序。")) << prompt.toStdString();
    // The file stays where the message says, whole.
    QFile file(prompt.section('[', 1).section(']', 0, 0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Pdf);
}

TEST_F(StoredFileOpenerTest, TheWrittenFileIsTheOwnersAloneAndNotExecutable)
{
    ASSERT_EQ(OpenStoredFile(stored(Pdf, "pdf")), StoredFileOutcome::Opened);
    ASSERT_EQ(opened.files.size(), 1);
    QFile file(opened.files.at(0));
    // Qt reports the current user's rights again as the User flags, so read and write are masked
    // off there. What remains must be the owner's read and write alone; an execute flag or a right
    // for group or others fails the comparison.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Pdf);
}

} // namespace
