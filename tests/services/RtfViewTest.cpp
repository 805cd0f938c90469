// The text editor window: its tool bar built once, rich text from a string and from a file, and the
// errors it hands to its caller.

#include "support/Screenshots.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "services/Frm_RtfView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Each two-byte escape pair is one GBK character, and each \par closes a paragraph. The colour
// table opens with an empty entry, so \cf1 is the red (200,0,0) and \cf2 the blue. After \cf0 the
// first blank ends the control word and the second is text, which gives the blank before 和.
const char kRtfSample[] = R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})"
                          R"({\colortbl;\red200\green0\blue0;\red0\green90\blue170;})"
                          R"(\qc\b\fs36 \'ce\'c4\'b1\'be\'b1\'e0\'bc\'ad\b0\fs24\par)"
                          R"(\ql \'d5\'e2\'ca\'c7{\b \'b4\'d6\'cc\'e5}\'a1\'a2{\i \'d0\'b1\'cc\'e5}\'a1\'a2{\ul \'cf\'c2\'bb\'ae\'cf\'df}\'a1\'a3\par)"
                          R"(\cf1 \'ba\'ec\'c9\'ab\cf0  \'ba\'cd \cf2\'c0\'b6\'c9\'ab\cf0\par)"
                          R"(\qr\i \'d3\'d2\'b6\'d4\'c6\'eb\i0\par})";

TEST(RtfView, ShowsRichTextAndBuildsItsToolBarOnce)
{
    Frm_RtfView view;
    EXPECT_EQ(view.windowTitle(), "文本编辑");
    EXPECT_FALSE(view.windowFlags() & Qt::WindowMinimizeButtonHint);
    view.InitFormString(QString::fromLatin1(kRtfSample), 7);
    EXPECT_EQ(view.State, 7);
    EXPECT_EQ(view.RTB->toPlainText(), "文本编辑\n这是粗体、斜体、下划线。\n红色 和 蓝色\n右对齐\n");

    const QTextDocument *doc = view.RTB->document();
    // The mask drops vertical alignment bits, which share the same flag type.
    EXPECT_EQ(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc->findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QTextCursor bold(doc->findBlockByNumber(1));
    // A cursor's charFormat() describes the character before it, so offset 3 reads the third
    // character, 粗, and offset 1 in the next block reads 红.
    bold.setPosition(doc->findBlockByNumber(1).position() + 3);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    QTextCursor red(doc->findBlockByNumber(2));
    red.setPosition(doc->findBlockByNumber(2).position() + 1);
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(200, 0, 0));

    // Showing twice and then sending an activation change gives the window three chances to build
    // the bar; the count must still be 1.
    view.show();
    view.hide();
    view.show();
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&view, &activation);
    EXPECT_EQ(view.CommandBars->Count(), 1);
    QStringList captions;
    // The captions are gathered in this order, so the joined text below depends on it.
    for (int id : {7101, 1011, 7103, 7169, 7168, 7120, 7121, 7122, 7123, 7124, 7125, 7310, 7132}) {
        xtp::CommandControl *control = view.CommandBars->FindControl(id);
        ASSERT_TRUE(control) << id;
        captions << control->Caption();
    }
    EXPECT_EQ(captions.join(','), "Open,OpenEXCEL,SAVE,Font,Size,Bold,Italic,Underline,Align Left,Center,Align Right,"
                                  "Font Color,背景色");
    EXPECT_EQ(view.CommandBars->FindControl(7168)->Items().join(','), "8,9,10,11,12,13,14,15,16");
    EXPECT_EQ(view.CommandBars->FindControl(7169)->Width(), 140);
    EXPECT_TRUE(view.CommandBars->FindControl(7120)->BeginGroup());
    EXPECT_FALSE(view.CommandBars->FindControl(7121)->BeginGroup());
    EXPECT_FALSE(view.CommandBars->FindControl(7169)->Items().isEmpty());

    // The box follows the window, and a window too small for it leaves it as it was.
    view.resize(tw(6000), tw(4000));
    // The expected box is worked out from the width and height the window really got, because
    // twips round to pixels. For 6000 by 4000 twips it is about 5880 by 3200.
    const QRect filling(0, tw(380), tw(twipsOf(view.width()) - 120), tw(twipsOf(view.height()) - 800));
    EXPECT_EQ(view.RTB->geometry(), filling);
    EXPECT_GT(filling.width(), tw(5500));
    // Here the box would come out at 100 - 120 = -20 by 300 - 800 = -500 twips, so the earlier
    // geometry has to stay.
    view.resize(tw(100), tw(300));
    EXPECT_EQ(view.RTB->geometry(), filling);
    view.resize(tw(7000), tw(4500));
    QCoreApplication::processEvents(); // the bar's widgets show once the event loop runs
    EXPECT_TRUE(saveScreenshot(&view, "Frm_RtfView"));
    view.hide();
}

TEST(RtfView, FilesAndErrorsGoToTheCaller)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.rtf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text goes in as raw GBK bytes with no code page named in the header, so the reader has
    // to take them as GBK by itself.
    file.write(QByteArray("{\\rtf1 ") + unicodeToGbk(QStringLiteral("文件")) + "\\par}");
    file.close();

    Frm_RtfView view;
    view.InitFormFile(path, 3);
    EXPECT_EQ(view.RTB->toPlainText(), "文件\n");
    EXPECT_EQ(view.State, 3);

    // A missing file or a malformed text raises; the box and the state stay as they were.
    for (const auto &load : std::vector<std::function<void()>>{
             [&] { view.InitFormFile(dir.filePath("none.rtf"), 9); },
             [&] { view.InitFormString("{\\rtf1 {\\b x}", 9); }}) {
        // The second load leaves the outer group open: its one closing brace ends only the bold
        // group.
        EXPECT_THROW(load(), TrappedError);
        EXPECT_EQ(view.RTB->toPlainText(), "文件\n");
        EXPECT_EQ(view.State, 3);
    }
    // Without the {\rtf1 opening the string is shown as plain text, braces included.
    view.InitFormString("plain {text}", 4);
    EXPECT_EQ(view.RTB->toPlainText(), "plain {text}");
}

} // namespace
