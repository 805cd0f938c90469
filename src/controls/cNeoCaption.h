#pragma once

#include "controls/INCAreaModifier.h"
#include "controls/QvForm_global.h"
#include "controls/cMemDC.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <memory>

class cMenuBar;
class cNCCalcSize;

// The skin painter of a window's frame: caption, caption buttons, title and icon, menu bar and
// border, cut from a caption picture (640 x 50: active strip, button cells from x 240, the inactive
// strip lInactiveOffset further right) and a border picture (seven square cells: left edge, -,
// bottom-left corner, bottom edge, right edge, -, bottom-right corner). The top margin is the
// caption picture's height, the other margins the border picture's. The painter owns the window's
// frame layer and its menu bar.
class QVFORM_EXPORT cNeoCaption : public INCAreaModifier
{
public:
    enum Button { CloseButton = 0, MaxButton = 1, MinButton = 2 };

    cNeoCaption();
    ~cNeoCaption() override;

    void Detach();
    void Attach(QWidget *form, const QImage &PicCaption, const QImage &PicBorder, qint32 lButtonWidth,
                qint32 lButtonHeight, qint32 lActiveLeftEnd, qint32 lActiveRightStart, qint32 lActiveRightEnd,
                qint32 lInactiveOffset, qint16 menuStyle, qint16 skinIndex);

    // Colours are OLE colour numbers. The title does not use the caption colours: its colours are
    // fixed by skin and state.
    qint32 MenuBackgroundColor() const { return m_menuBackgroundColor; }
    void setMenuBackgroundColor(qint32 colour) { m_menuBackgroundColor = colour; }
    qint32 ActiveCaptionColor() const { return m_activeCaptionColor; }
    void setActiveCaptionColor(qint32 colour) { m_activeCaptionColor = colour; }
    qint32 InActiveCaptionColor() const { return m_inActiveCaptionColor; }
    void setInActiveCaptionColor(qint32 colour) { m_inActiveCaptionColor = colour; }
    QFont CaptionFont() const { return m_captionFont; }
    void setCaptionFont(const QFont &font) { m_captionFont = font; }
    QFont MenuFont() const { return m_menuFont; }
    void setMenuFont(const QFont &font) { m_menuFont = font; }
    qint32 ActiveMenuColor() const { return m_activeMenuColor; }
    qint32 ActiveMenuColorOver() const { return m_activeMenuColorOver; }
    qint32 InActiveMenuColor() const { return m_inActiveMenuColor; }
    void setActiveMenuColor(qint32 colour) { m_activeMenuColor = colour; }
    void setActiveMenuColorOver(qint32 colour) { m_activeMenuColorOver = colour; }
    void setInActiveMenuColor(qint32 colour) { m_inActiveMenuColor = colour; }

    QWidget *hWnd() const override { return m_window; }
    void GetTopMarginHeight(qint32 &cy) override;
    void GetLeftMarginWidth(qint32 &cx) override;
    void GetRightMarginWidth(qint32 &cx) override;
    void GetBottomMarginHeight(qint32 &cy) override;
    void NCPaint(QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight, qint32 lBottom) override;
    void HitTest(qint32 x, qint32 y, qint32 &eHitTest) override;
    void NCMouseDown(qint32 x, qint32 y, bool &bHandled, QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight,
                     qint32 lBottom) override;
    void NCMouseUp(qint32 x, qint32 y, QPainter &hDC, qint32 lLeft, qint32 lTop, qint32 lRight,
                   qint32 lBottom) override;
    void InitMenuPopup(QMenu *wParam, qint32 lParam) override;
    void ExitMenuLoop() override;
    bool AltKeyAccelerator(qint32 vKey) override;

    // The caption font as drawn: its size rounded to whole points, bold when asked.
    static QFont FontToLogFont(const QFont &font, bool bold);

    // What the painter holds, for the skinning control and tests.
    cNCCalcSize *subclasser() const { return m_subclasser.get(); }
    cMenuBar *menuBar() const { return m_menuBar.get(); }
    QRect buttonRect(Button button) const { return m_buttonRect[button]; }
    bool buttonExists(Button button) const;

protected:
    // The menu bar of a new attachment; the skinned menu bar by default.
    virtual std::unique_ptr<cMenuBar> createMenuBar();

private:
    void DrawCaptionButton(QPainter &hDC, Button button, bool pressed);
    void redrawButtons(QPainter *hDC);

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_window;
    std::unique_ptr<cMemDC> m_caption;
    std::unique_ptr<cMemDC> m_border;
    std::unique_ptr<cMemDC> m_work;
    std::unique_ptr<cMemDC> m_side;
    std::unique_ptr<cMenuBar> m_menuBar;
    std::unique_ptr<cNCCalcSize> m_subclasser;
    qint32 m_buttonWidth = 0;
    qint32 m_buttonHeight = 0;
    qint32 m_activeLeftEnd = 0;
    qint32 m_activeRightStart = 0;
    qint32 m_activeRightEnd = 0;
    qint32 m_inactiveOffset = 0;
    qint16 m_skinIndex = 0;
    QRect m_buttonRect[3];
    bool m_hasSysMenu = false;
    bool m_hasMaxBox = false;
    bool m_hasMinBox = false;
    bool m_pressed[3] = {false, false, false};

    qint32 m_activeCaptionColor = 0xCCCCCC;
    qint32 m_inActiveCaptionColor = 0x999999;
    QFont m_captionFont;
    QFont m_menuFont;
    qint32 m_activeMenuColor = 0;
    qint32 m_activeMenuColorOver = 0;
    qint32 m_inActiveMenuColor = 0x808080;
    qint32 m_menuBackgroundColor = 0xFFFFFF;
};
