#pragma once

#include "controls/QvFormEnums.h"
#include "controls/QvForm_global.h"

#include <QList>
#include <QRgb>
#include <QWidget>

#include <optional>

class QLabel;
class QvPropertyBag;

// A panel that holds other controls: a vertical two-colour gradient as its background, an
// optional header strip with its own gradient and a caption, and a one-pixel border. Twelve
// themes set the six colours at once. Colours are VB colour numbers (&H00BBGGRR&, or a system
// colour), translated when painting.
class QVFORM_EXPORT QvContainr : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 HeaderLightColor READ HeaderLightColor WRITE setHeaderLightColor)
    Q_PROPERTY(quint32 HeaderDarkColor READ HeaderDarkColor WRITE setHeaderDarkColor)
    Q_PROPERTY(quint32 BackLightColor READ BackLightColor WRITE setBackLightColor)
    Q_PROPERTY(quint32 BackDarkColor READ BackDarkColor WRITE setBackDarkColor)
    Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(quint32 TextColor READ TextColor WRITE setTextColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QvFormControl::XPContainerStyles Style READ Style WRITE setStyle)
    Q_PROPERTY(QvFormControl::XPContainerThemes Theme READ Theme WRITE setTheme)

public:
    // The six colours of a theme, in the order the theme writes them.
    struct ThemeColors
    {
        quint32 headerLight, headerDark, backLight, backDark, border, text;
    };
    static constexpr int kHeaderHeight = 23;

    explicit QvContainr(QWidget *parent = nullptr);

    quint32 HeaderLightColor() const { return m_headerLight; }
    void setHeaderLightColor(quint32 color);
    quint32 HeaderDarkColor() const { return m_headerDark; }
    void setHeaderDarkColor(quint32 color);
    quint32 BackLightColor() const { return m_backLight; }
    void setBackLightColor(quint32 color);
    quint32 BackDarkColor() const { return m_backDark; }
    void setBackDarkColor(quint32 color);
    quint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(quint32 color);
    quint32 TextColor() const { return m_textColor; }
    void setTextColor(quint32 color);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Any value other than 0 hides the header.
    QvFormControl::XPContainerStyles Style() const { return m_style; }
    void setStyle(QvFormControl::XPContainerStyles style);
    // 0 to 11 write that theme's six colours; any value is kept and saved.
    QvFormControl::XPContainerThemes Theme() const { return m_theme; }
    void setTheme(QvFormControl::XPContainerThemes theme);

    // The colours of theme 0 to 11; none for any other value.
    static std::optional<ThemeColors> themeColors(int theme);

    // The colour of each of `rows` rows from `top` down to `bottom`: per component a step of
    // (top - bottom) / (rows - 1), each row rounded to whole numbers with halves to even. Empty
    // when no step can be worked out (rows of 1, or a colour that does not translate).
    static QList<QRgb> gradientRows(quint32 top, quint32 bottom, int rows, int stepRows);

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void PropertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    void redraw();
    void changed(const char *key);
    void setColor(quint32 &member, quint32 color, const char *key);
    bool headerShown() const { return m_style == QvFormControl::XPContainerStyles::HeaderVisible; }

    quint32 m_headerLight = 0xF7E0D3;
    quint32 m_headerDark = 0xEDC5A7;
    quint32 m_backLight = 0xFCF4EF;
    quint32 m_backDark = 0xFAE8DC;
    quint32 m_borderColor = 0xDCC1AD;
    quint32 m_textColor = 0x7B2D02;
    QString m_caption = QStringLiteral("QvContainr");
    QvFormControl::XPContainerStyles m_style = QvFormControl::XPContainerStyles::HeaderVisible;
    QvFormControl::XPContainerThemes m_theme = QvFormControl::XPContainerThemes::XPBlue;

    QWidget *picHeader;
    QLabel *lblCaption;
    QWidget *picMeasure; // never shown: its size gives the extents of the body gradient
};
