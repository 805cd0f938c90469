#pragma once

#include "controls/QvForm_global.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QvPropertyBag;
class cNeoCaption;

// The skinning control: dropped on a window, it gives that window (its own top-level window, never
// another one) a skinned caption, frame and menu bar from the library's skin bitmaps or from two
// picture files, and offers a few window helpers. It shows only its 32 x 32 design icon
// (Picture1) and is invisible at run time; Pc and Pb hold the caption and frame pictures in use.
class QVFORM_EXPORT QvForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint32 TmpColor READ TmpColor WRITE setTmpColor)
    Q_PROPERTY(qint32 MnuStyleIdx READ MnuStyleIdx WRITE setMnuStyleIdx)

public:
    explicit QvForm(QWidget *parent = nullptr);
    ~QvForm() override;

    // A value kept for the developer; the control does not use it.
    qint32 TmpColor() const { return m_tmpColor; }
    void setTmpColor(qint32 value) { m_tmpColor = value; }

    // Applies resource skin idx: below 0 becomes 0 (written back), 255 or above 24 does nothing;
    // 24 has no bitmaps and throws QvResourceNotFound before anything changes.
    void LoadSkin(qint32 &idx);
    // Applies a skin from two picture files; a file that does not load ends in a message box.
    void SkinFormFile(const QString &MainPicFileName, const QString &BorderPicName);
    // The menu style (0 to 30; anything else takes the stored setting). Values outside 16 bits
    // throw the overflow error.
    qint16 MnuStyleIdx() const { return m_mnuStyleIdx; }
    void setMnuStyleIdx(qint32 value);
    // Takes the skin off: the window's own frame and menu come back.
    void CloseSkin();
    // True shrinks the window to 3100 x 900 twips, keeping its size; False gives that size back
    // (nothing before the first True).
    void MiniSize(bool SetMiniSize);
    // The window's icon in the notification area with Menu on a right click and ToolTip as its tip.
    void AddToTry(QMenu *Menu, const QString &ToolTip);
    void UnloadTryIcon();
    // Topmost only for -1 (True); any other value clears it.
    void SetWindowOnTop(qint32 SetOntop);
    // A rounded window region for the window's current size.
    void DoRndForm();
    // Sets Style of the library's buttons, bars, check boxes, option buttons and sliders on the
    // window to MnuStyleIdx; the first failure is shown and ends the call.
    void AutoSkinControl();

    void readProperties(const QvPropertyBag &bag);
    void writeProperties(QvPropertyBag &bag) const;

    cNeoCaption *captionPainter() const { return m_caption.get(); }
    QImage Pc() const { return m_pc; }
    QImage Pb() const { return m_pb; }
    // The window the control works on: the form it was dropped on, which is its top-level window
    // or, for a child window of a workspace, the form that child shows.
    QWidget *parentForm() const;

Q_SIGNALS:
    void PropertyChanged(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LoadSkinByIndex(qint32 &idx);
    void ApplySkin(QWidget *form, qint16 skinIndex);
    void setPictures(const QImage *caption, const QImage *border);

    std::unique_ptr<cNeoCaption> m_caption;
    QLabel *m_picture1 = nullptr;
    QLabel *m_pcLabel = nullptr;
    QLabel *m_pbLabel = nullptr;
    QImage m_pc;
    QImage m_pb;
    qint16 m_mnuStyleIdx = 0;
    qint32 m_tmpColor = 0;
    qint32 m_savedWidth = 0;
    qint32 m_savedHeight = 0;
    bool m_miniSaved = false;
};
