/*
 * Finds the window that holds the control and has a cNeoCaption paint its caption, frame and menu.
 * A skin arrives by index through LoadSkinByIndex or from two files through SkinFormFile. Both
 * store the bitmaps with setPictures, then call ApplySkin, which passes m_pc and m_pb to Attach,
 * so the pictures must be in place first. The index used last is kept in QvSkinSetting, where 255
 * stands for picture files. The window helpers further down look up the same window again on each
 * call and do not need a skin.
 */
#include "controls/QvForm.h"

#include "controls/API.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "controls/QvMessageBox.h"
#include "controls/QvOption.h"
#include "controls/QvPressBar.h"
#include "controls/QvPropertyBag.h"
#include "controls/QvRuntimeError.h"
#include "controls/QvSkin.h"
#include "controls/QvSkinSetting.h"
#include "controls/QvSlider.h"
#include "controls/cNeoCaption.h"
#include "core/Twips.h"
#include "core/VbColor.h"
#include "core/VbRound.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegion>

#include <limits>

namespace {

constexpr int kDesignIconSize = 32;

// The design-time icon: a small window with a skinned caption.
QPixmap qvFormDesignIcon()
{
    QPixmap icon(kDesignIconSize, kDesignIconSize);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.fillRect(2, 4, 28, 24, QColor(0xE0, 0xE0, 0xE0));
    p.fillRect(2, 4, 28, 7, QColor(36, 94, 168));
    p.setPen(QColor(20, 50, 100));
    // A one-pixel pen draws one pixel beyond the given width and height, so 27 x 23 outlines
    // exactly the 28 x 24 area filled above.
    p.drawRect(2, 4, 27, 23);
    p.fillRect(23, 6, 4, 3, Qt::white);
    return icon;
}

// Loads one picture file for SkinFormFile. The conversion gives both pictures the same 32-bit
// layout without alpha. An unreadable file throws error 481, which the caller turns into its
// message box.
QImage qvFormLoadPicture(const QString &fileName)
{
    QImage picture(fileName);
    if (picture.isNull())
        throw QvRuntimeError(481, QStringLiteral("无效的图片"));
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The three labels are children of the control, so Qt deletes them with it. Pc and Pb stay hidden
// and only carry pixmap copies of the pictures.
QvForm::QvForm(QWidget *parent) : QWidget(parent), m_caption(std::make_unique<cNeoCaption>())
{
    setObjectName(QStringLiteral("QvForm"));
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setPixmap(qvFormDesignIcon());
    m_picture1->setGeometry(0, 0, kDesignIconSize, kDesignIconSize);
    m_pcLabel = new QLabel(this);
    m_pcLabel->setObjectName(QStringLiteral("Pc"));
    m_pcLabel->hide();
    m_pbLabel = new QLabel(this);
    m_pbLabel->setObjectName(QStringLiteral("Pb"));
    m_pbLabel->hide();
    setFixedSize(kDesignIconSize, kDesignIconSize);
    // Invisible at run time: the window shows its children, not this one.
    hide();
}

// Defaulted here and not in the header, because unique_ptr needs the complete cNeoCaption type to
// delete it and the header only declares the class.
QvForm::~QvForm() = default;

QWidget *QvForm::parentForm() const
{
    // A workspace child is no window of its own, yet it is the form that holds the control; the
    // workspace's window around it is another one.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // The walk starts at the parent, so the control never returns itself. For a workspace
        // child the test stops one level below the QMdiSubWindow, at the widget that the subwindow
        // shows.
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    }
    // Reached when the control has no parent, for example. Callers that touch the window test for
    // this null.
    return nullptr;
}

void QvForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the control at the size of its icon. The comparison also ends the recursion: the
    // nested resize arrives here with equal sizes and does nothing.
    if (size() != m_picture1->size())
        resize(m_picture1->size());
}

void QvForm::setMnuStyleIdx(qint32 value)
{
    // The check comes before the narrowing cast: 32768 throws, the old value stays and no signal
    // is sent. A new value does not repaint the window; ApplySkin or AutoSkinControl picks it up
    // on the next call.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw QvRuntimeError::overflow();
    m_mnuStyleIdx = qint16(value);
    Q_EMIT PropertyChanged(QStringLiteral("MnuStyleIdx"));
}

void QvForm::readProperties(const QvPropertyBag &bag)
{
    // A missing entry reads as 0. The member is written directly, so loading sends no
    // PropertyChanged.
    const int value = bag.read(QStringLiteral("MnuStyleIdx"), 0).toInt();
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw QvRuntimeError::overflow();
    m_mnuStyleIdx = qint16(value);
}

void QvForm::writeProperties(QvPropertyBag &bag) const
{
    bag.write(QStringLiteral("MnuStyleIdx"), int(m_mnuStyleIdx), 0);
}

// A null pointer leaves that picture as it is, which lets SkinFormFile replace the two one after
// the other.
void QvForm::setPictures(const QImage *caption, const QImage *border)
{
    if (caption) {
        m_pc = *caption;
        m_pcLabel->setPixmap(QPixmap::fromImage(m_pc));
        m_pcLabel->adjustSize();
    }
    if (border) {
        m_pb = *border;
        m_pbLabel->setPixmap(QPixmap::fromImage(m_pb));
        m_pbLabel->adjustSize();
    }
}

void QvForm::LoadSkin(qint32 &idx)
{
    LoadSkinByIndex(idx);
}

void QvForm::LoadSkinByIndex(qint32 &idx)
{
    // idx is a reference, so a caller passing -3 finds 0 in its variable afterwards.
    if (idx < 0)
        idx = 0;
    // 255 is what SkinFormFile stores for picture files, so passing that stored value back in
    // leaves the current pictures alone.
    if (idx == 255 || idx > 24)
        return;
    // Both pictures first: a skin without bitmaps fails before anything changes.
    const QImage caption = QvSkin::require(QvSkin::identifier(QvSkin::Series::Caption, idx));
    const QImage border = QvSkin::require(QvSkin::identifier(QvSkin::Series::Frame, idx));
    setPictures(&caption, &border);
    ApplySkin(parentForm(), qint16(idx));
    // Written last, so an exception from the steps above does not record the new index.
    QvSkinSetting::write(QStringLiteral("Idx"), QString::number(idx));
}

void QvForm::ApplySkin(QWidget *form, qint16 skinIndex)
{
    if (!form)
        return;
    // Colours and fonts are set before Attach at the end, so the painter already has them when it
    // takes over the window.
    cNeoCaption &painter = *m_caption;
    painter.setActiveCaptionColor(0xFFFFFF);
    painter.setInActiveCaptionColor(0xC0C0C0);
    painter.setActiveMenuColor(0);
    painter.setActiveMenuColorOver(0);
    painter.setInActiveMenuColor(0);
    painter.setMenuBackgroundColor(0xE0E0E0);
    const QFont skinFont(QStringLiteral("宋体"), 9);
    painter.setCaptionFont(skinFont);
    painter.setMenuFont(skinFont);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, vb::colorFromVb(0xE0E0E0));
    form->setPalette(palette);
    form->setAutoFillBackground(true);

    qint16 menuStyle = 0;
    // A style from 0 to 30 is used and also stored. Any other value, such as -1, falls back to the
    // stored setting.
    if (m_mnuStyleIdx >= 0 && m_mnuStyleIdx <= 30) {
        QvSkinSetting::write(QStringLiteral("idx"), QString::number(m_mnuStyleIdx));
        menuStyle = m_mnuStyleIdx;
    } else {
        bool ok = false;
        // Blanks around the stored text are tolerated: " 7 " gives 7, while "abc" throws error 13.
        // A missing setting reads as 0.
        const int stored = QvSkinSetting::read(QStringLiteral("Idx"), QStringLiteral("0")).trimmed().toInt(&ok);
        if (!ok)
            throw QvRuntimeError(13, QStringLiteral("类型不匹配"));
        // The stored 255 of a picture-file skin fits 16 bits and passes this test.
        if (stored < std::numeric_limits<qint16>::min() || stored > std::numeric_limits<qint16>::max())
            throw QvRuntimeError::overflow();
        menuStyle = qint16(stored);
    }
    painter.Attach(form, m_pc, m_pb, 19, 20, 90, 140, 240, 400, menuStyle, skinIndex);
}

void QvForm::SkinFormFile(const QString &MainPicFileName, const QString &BorderPicName)
{
    try {
        const QImage caption = qvFormLoadPicture(MainPicFileName);
        // The caption is stored before the border file is opened. If the second file fails, m_pc
        // already holds the new caption, m_pb keeps the old border and ApplySkin is not reached.
        // LoadSkinByIndex, by contrast, fetches both first.
        setPictures(&caption, nullptr);
        const QImage border = qvFormLoadPicture(BorderPicName);
        setPictures(nullptr, &border);
        ApplySkin(parentForm(), 0);
        QvSkinSetting::write(QStringLiteral("Idx"), QStringLiteral("255"));
    } catch (const std::exception &) {
        QvMessageBox::show(parentForm(), QStringLiteral("图片格式不正确,请设置一个正确的文件路径."),
                           QStringLiteral("格式不正确"), QMessageBox::Warning);
    }
}

void QvForm::CloseSkin()
{
    // Only the painter is released here. The palette set by ApplySkin and the stored index are not
    // reset by this method.
    m_caption->Detach();
}

void QvForm::MiniSize(bool SetMiniSize)
{
    QWidget *form = parentForm();
    if (!form)
        return;
    if (SetMiniSize) {
        // The size is kept in twips and converted back when restored. The small size of 3100 x 900
        // twips is about 207 x 60 pixels at 15 twips to the pixel.
        m_savedWidth = twipsOf(form->width());
        m_savedHeight = twipsOf(form->height());
        m_miniSaved = true;
        form->resize(tw(3100), tw(900));
    } else if (m_miniSaved) {
        // Before any shrink there is no size to give back.
        form->resize(tw(m_savedWidth), tw(m_savedHeight));
    }
}

void QvForm::AddToTry(QMenu *Menu, const QString &ToolTip)
{
    // Checked before the icon is added, so a call without a menu leaves the notification area
    // unchanged.
    if (!Menu)
        throw QvRuntimeError(13, QStringLiteral("类型不匹配"));
    API::AddTrayIcon(parentForm(), Menu);
    API::SetTrayTip(ToolTip);
}

void QvForm::UnloadTryIcon()
{
    API::RemoveTrayIcon();
}

void QvForm::SetWindowOnTop(qint32 SetOntop)
{
    QWidget *form = parentForm();
    if (!form)
        return;
    // Qt hides a window when its flags change, so visibility is noted first and the window is
    // shown again only if it was visible before.
    const bool wasVisible = form->isVisible();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, SetOntop == -1);
    if (wasVisible)
        form->show();
}

// The mask is computed from the current size and does not follow later resizing, so the call has
// to be repeated after the window changes size.
void QvForm::DoRndForm()
{
    QWidget *form = parentForm();
    if (!form)
        return;
    const auto width = int(vb::roundBankers(double(twipsOf(form->width())) / 15.0));
    const auto height = int(vb::roundBankers(double(twipsOf(form->height())) / 15.0));
    // (0, 0) to (width + 1, height + 1) with a 3 x 3 corner ellipse: one pixel off each corner.
    QRegion region(0, 0, width + 1, height + 1);
    for (const QPoint corner : {QPoint(0, 0), QPoint(width, 0), QPoint(0, height), QPoint(width, height)})
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    form->setMask(region);
}

void QvForm::AutoSkinControl()
{
    QWidget *form = parentForm();
    if (!form)
        return;
    // The cast does not check the range, so -1 or 30 reaches the controls unchanged and each
    // decides what to do with it. The stored setting that ApplySkin falls back to is not consulted
    // here.
    const auto style = QvFormControl::MnuStyle(m_mnuStyleIdx);
    try {
        // The search is recursive, so controls nested inside panels are found as well.
        const QList<QWidget *> children = form->findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (auto *button = qobject_cast<QvButton *>(child))
                button->setStyle(style);
            else if (auto *bar = qobject_cast<QvPressBar *>(child))
                bar->setStyle(style);
            else if (auto *check = qobject_cast<QvCheck *>(child))
                check->setStyle(style);
            else if (auto *option = qobject_cast<QvOption *>(child))
                option->setStyle(style);
            else if (auto *slider = qobject_cast<QvSlider *>(child))
                slider->setStyle(style);
        }
    } catch (const QvRuntimeError &error) {
        // The try block surrounds the whole loop, so controls handled before the failure keep
        // their new style and the rest keep the old one.
        QvMessageBox::show(form, error.description() + QString::number(error.number()),
                           QGuiApplication::applicationDisplayName(), QMessageBox::NoIcon);
    } catch (const QvResourceNotFound &error) {
        QvMessageBox::show(form, QStringLiteral("找不到资源 %1").arg(error.id()) + QString::number(error.number()),
                           QGuiApplication::applicationDisplayName(), QMessageBox::NoIcon);
    }
}
