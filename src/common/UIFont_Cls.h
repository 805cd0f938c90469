#pragma once

#include <QString>

// A grid font as the short text stored per user:
// "Name=<name>,Size =<points>,Bold=<True|False>,Italic=..,Underline=..,Strikethrough=..,Color=<n>".
class UIFont_Cls
{
public:
    // Sets the properties from such a text: keys trimmed and found without regard to case (the
    // first of a repeated key counts), values trimmed; a missing key or a value that does not
    // convert leaves its property unchanged. Never fails.
    void InitByStr(const QString &pstr);
    QString TOStr() const;

    qint32 ForeColor() const { return m_foreColor; } // a Windows colour value
    void setForeColor(qint32 value) { m_foreColor = value; }
    bool FStrikethrough() const { return m_strikethrough; }
    void setFStrikethrough(bool value) { m_strikethrough = value; }
    bool FUnderline() const { return m_underline; }
    void setFUnderline(bool value) { m_underline = value; }
    bool FItalic() const { return m_italic; }
    void setFItalic(bool value) { m_italic = value; }
    bool fBold() const { return m_bold; }
    void setfBold(bool value) { m_bold = value; }
    qint32 fSize() const { return m_size; }
    void setfSize(qint32 value) { m_size = value; }
    QString FName() const { return m_name; }
    void setFName(const QString &value) { m_name = value; }

private:
    qint32 m_foreColor = 0;
    bool m_strikethrough = false;
    bool m_underline = false;
    bool m_italic = false;
    bool m_bold = false;
    qint32 m_size = 0;
    QString m_name;
};
