#pragma once

#include "controls/QvButtonColors.h"
#include "controls/QvForm_global.h"
#include "controls/QvFormEnums.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QPointer>

class QTimer;
class QvButtonCanvas;
class QvPropertyBag;

// The skinned push button of the library. It paints itself completely, in one of fifteen looks
// (ButtonType), into a persistent image that paint events only copy out. Click comes after a left
// click, the Space key, the access key of its Caption, and (as the window's Default / Cancel button)
// Enter / Escape pressed anywhere in its window; each of these, like click() from code, goes through
// QAbstractButton::click, so Click and then QAbstractButton::clicked come once each. MouseOver and
// MouseOut bracket a hover. Mouse and
// key events carry VB's values (Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 ctrl, 4 alt;
// VB key codes) by reference, so a directly connected handler may change them before the button
// goes on. Colours are OLE colours (0x00BBGGRR, or a system colour with the high bit set).
class QVFORM_EXPORT QvButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 BackOver READ BackOver WRITE setBackOver)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(quint32 ForeOver READ ForeOver WRITE setForeOver)
    Q_PROPERTY(quint32 MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(QvFormControl::ButtonTypes ButtonType READ ButtonType WRITE setButtonType)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ font WRITE setFontProperty)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold DESIGNABLE false)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic DESIGNABLE false)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline DESIGNABLE false)
    Q_PROPERTY(short FontSize READ FontSize WRITE setFontSize DESIGNABLE false)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName DESIGNABLE false)
    Q_PROPERTY(QvFormControl::ColorTypes ColorScheme READ ColorScheme WRITE setColorScheme)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE setShowFocusRect)
    Q_PROPERTY(short MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(bool HandPointer READ HandPointer WRITE setHandPointer)
    Q_PROPERTY(bool SoftBevel READ SoftBevel WRITE setSoftBevel)
    Q_PROPERTY(QPixmap PictureNormal READ PictureNormal WRITE setPictureNormal)
    Q_PROPERTY(QPixmap PictureOver READ PictureOver WRITE setPictureOver)
    Q_PROPERTY(QvFormControl::PicPositions PicturePosition READ PicturePosition WRITE setPicturePosition)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
    Q_PROPERTY(bool UseGreyscale READ UseGreyscale WRITE setUseGreyscale)
    Q_PROPERTY(QvFormControl::fx SpecialEffect READ SpecialEffect WRITE setSpecialEffect)
    Q_PROPERTY(bool CheckBoxBehaviour READ CheckBoxBehaviour WRITE setCheckBoxBehaviour)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
    Q_PROPERTY(QString Version READ Version)
    Q_PROPERTY(QvFormControl::MnuStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    // The window's default button (Enter) and cancel button (Escape); one of each per window.
    Q_PROPERTY(bool Default READ Default WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)

public:
    explicit QvButton(QWidget *parent = nullptr);
    ~QvButton() override;

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 BackOver() const { return m_backOver; }
    void setBackOver(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour);
    quint32 ForeOver() const { return m_foreOver; }
    void setForeOver(quint32 colour);
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 colour);
    QvFormControl::ButtonTypes ButtonType() const { return m_buttonType; }
    void setButtonType(QvFormControl::ButtonTypes type);
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void setEnabledProperty(bool enabled);
    void setFontProperty(const QFont &font);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool on);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool on);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool on);
    short FontSize() const;
    void setFontSize(short size);
    QString FontName() const { return font().family(); }
    void setFontName(const QString &name);
    QvFormControl::ColorTypes ColorScheme() const { return m_colorScheme; }
    void setColorScheme(QvFormControl::ColorTypes scheme);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void setShowFocusRect(bool on);
    short MousePointer() const { return m_mousePointer; }
    void setMousePointer(short pointer);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap &icon);
    bool HandPointer() const { return m_handPointer; }
    void setHandPointer(bool on);
    bool SoftBevel() const { return m_softBevel; }
    void setSoftBevel(bool on);
    QPixmap PictureNormal() const { return m_pictureNormal; }
    void setPictureNormal(const QPixmap &picture);
    QPixmap PictureOver() const { return m_pictureOver; }
    void setPictureOver(const QPixmap &picture);
    QvFormControl::PicPositions PicturePosition() const { return m_picturePosition; }
    void setPicturePosition(QvFormControl::PicPositions position);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool on);
    bool UseGreyscale() const { return m_useGreyscale; }
    void setUseGreyscale(bool on);
    QvFormControl::fx SpecialEffect() const { return m_specialEffect; }
    void setSpecialEffect(QvFormControl::fx effect);
    bool CheckBoxBehaviour() const { return m_checkBoxBehaviour; }
    void setCheckBoxBehaviour(bool on);
    bool Value() const { return m_value; }
    void setValue(bool value);
    QString Version() const { return QStringLiteral("2.0.6"); }
    QvFormControl::MnuStyle Style() const { return m_style; }
    // Throws QvResourceNotFound (after storing the value) when the style has no face skin.
    void setStyle(QvFormControl::MnuStyle style);
    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    bool Default() const { return m_default; }
    void setDefault(bool on);
    bool Cancel() const { return m_cancel; }
    void setCancel(bool on);

    // Stops painting until Refresh, which recomputes everything and paints.
    Q_INVOKABLE void DisableRefresh();
    Q_INVOKABLE void Refresh();

    // The saved properties, under the keys "BTYPE" ... "Caption". A restore with a Style that has no
    // face skin throws QvResourceNotFound after every other key has been taken.
    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    // The access key of a caption, in lower case: the character after the first single "&"
    // ("&&" stands for "&"); a null QChar when there is none.
    static QChar accessKeyOf(const QString &caption);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    void MouseDown(short &Button, short &Shift, float &x, float &y);
    void MouseMove(short &Button, short &Shift, float &x, float &y);
    void MouseUp(short &Button, short &Shift, float &x, float &y);
    void KeyPress(short &KeyAscii);
    void KeyDown(short &KeyCode, short &Shift);
    void KeyUp(short &KeyCode, short &Shift);
    void MouseOver();
    void MouseOut();
    // A saved property changed (its bag key), so the window holding the button has changes to save.
    void PropertyChanged(const QString &key);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // A rectangle as the looks compute it: right and bottom are exclusive.
    struct Box
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    };
    enum PaintState { Normal = 0, Pressed = 2 };

    // Shell (QvButton.cpp).
    void computeColors();
    void repaintButton() { drawButton(m_lastState, true); }
    void paintNormal() { drawButton(Normal, true); }
    void clickProcedure();
    void mouseDownProcedure(short button, short shift, float x, float y);
    void applyAccessKey();
    void applyPointer();
    void resizeProcedure();
    void makeRegion();
    void captureBackground();
    bool isPointerOver() const;
    void overTimerTick();
    void watchWindow();
    void setWindowRole(bool QvButton::*role, bool on);
    bool displayAsDefault() const { return m_default; }

    // Looks (QvButtonDraw.cpp).
    void drawButton(int state, bool force);
    void drawLook(QvButtonCanvas &canvas, int state, bool enabled);
    void drawFocus(QvButtonCanvas &canvas);
    void drawSkin(QvButtonCanvas &canvas, int cell);
    void drawWithBoldRule();
    int hoverMode() const { return m_hovering ? 1 : 0; }

    // Caption and picture (QvButtonCaption.cpp).
    QFont captionFont() const;
    void measurePicture();
    void layoutCaption();
    void placePicture();
    void drawCaption(int mode);
    void drawCaptionText(const Box &box, quint32 colour);
    void drawCaptionEffect(const Box &box);
    void drawPicture(int mode);
    void drawPictureEffect(int offset, const QPixmap &picture);
    void paintMasked(int x, int y, int width, int height, const QPixmap &picture, qint64 tint, bool darkOnly,
                     bool grey, bool blend);

    quint32 shift(quint32 colour, int amount, bool proportionalBlue = false) const
    {
        return QvButtonColors::shift(colour, amount, m_softBevel, proportionalBlue);
    }
    int look() const { return int(m_buttonType); }

    // Properties.
    quint32 m_backColor = 0xE0E0E0;
    quint32 m_backOver = 0xE0E0E0;
    quint32 m_foreColor = 0;
    quint32 m_foreOver = 0;
    quint32 m_maskColor = 0xC0C0C0;
    QvFormControl::ButtonTypes m_buttonType = QvFormControl::ButtonTypes::QvButton;
    QvFormControl::ColorTypes m_colorScheme = QvFormControl::ColorTypes::UseWindows;
    bool m_showFocusRect = true;
    short m_mousePointer = 0;
    QPixmap m_mouseIcon;
    bool m_handPointer = false;
    bool m_softBevel = false;
    QPixmap m_pictureNormal;
    QPixmap m_pictureOver;
    QvFormControl::PicPositions m_picturePosition = QvFormControl::PicPositions::cbLeft;
    bool m_useMaskColor = true;
    bool m_useGreyscale = false;
    QvFormControl::fx m_specialEffect = QvFormControl::fx::cbNone;
    bool m_checkBoxBehaviour = false;
    bool m_value = false;
    QvFormControl::MnuStyle m_style = QvFormControl::MnuStyle::FashionWorld;
    bool m_default = false;
    bool m_cancel = false;

    // State.
    bool m_shown = true;
    bool m_hovering = false;
    bool m_hasFocus = false;
    int m_lastState = Normal;
    QString m_lastCaption;
    int m_lastButton = 0;
    int m_lastKey = 0;
    int m_lastCaptionMode = 0;
    bool m_clickArmed = false;
    bool m_boldOverride = false; // the caption of the default MacOS-X / KDE 2 button is bold
    Box m_faceRect;
    QImage m_canvas;     // the persistent image; paint events copy it out
    QImage m_background; // what lies under a TRANSPARENT button
    QImage m_skin;       // the face skin of Style, five 18 x 21 cells
    QvButtonColors m_colors;
    QTimer *m_overTimer = nullptr;
    QPointer<QWidget> m_watchedWindow; // the window whose Enter / Escape this button answers

    // Caption and picture geometry.
    Box m_textRect;
    Box m_pressedTextRect;
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_pictureLeft = 0;
    int m_pictureTop = 0;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};
