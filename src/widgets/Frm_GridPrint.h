#pragma once

// The print preview "打印预览": the pages of a sheet grid as its printer will print them, paged,
// zoomed, set up and printed. One shared instance serves every grid window (ShowGridPrint); it is
// modal and opens maximised. The buttons come from the command tree "PrintOption" (built once for
// the window object); a click runs the button's command id: 105 next page, 106 previous page,
// 110 zoom in/out, 108 print settings, 109 print, 107 close. Closing with a key stores the grid's
// print settings under it.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QvButton;
class SysButtons;

namespace spread {
class SheetPageView;
class SheetView;
} // namespace spread

class Frm_GridPrint : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_GridPrint(QWidget *parent = nullptr);
    ~Frm_GridPrint() override;

    // The shared instance, made on first use.
    static Frm_GridPrint *instance();

    // Links the window to the grid (a spread::SheetView; not owned) and keeps the key; loads the
    // buttons and the zoom. Returns 0.
    Q_INVOKABLE qint32 SetViewData(QObject *spread, const QString &key);
    // Prints the grid in that orientation from now on (1 portrait, 2 landscape) and shows its
    // pages anew.
    Q_INVOKABLE void SetPageMode(int orientation);
    // Applies entry `index` of the zoom list ("200%" .. "Six Pages"); any other index changes nothing.
    Q_INVOKABLE void GetZoom(int index);
    // The same entry applied to any page view (the print settings dialog zooms the preview's).
    static void ApplyZoom(spread::SheetPageView *view, int index);

    // Shows the window modally, maximised, and returns when it closes.
    void ShowModal();

    // Runs the command id of button `index`.
    void QvBut_Option_Click(int index);
    void ActionByID(qint32 id);

    spread::SheetView *grid() const;
    QString key() const { return m_key; }

    QWidget *PicButtom = nullptr;
    QList<QvButton *> QvBut_Option; // element 0 is the hidden template
    QLabel *Lab_Info = nullptr;
    xtp::ImageList Imglist;
    spread::SheetPageView *fpSpPreview = nullptr;
    std::shared_ptr<SysButtons> CommandTree; // kept with the window object

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void LinkPreview();
    void SetPageLabel();
    // Prints the grid on its printer, or on the PDF file chosen when no printer can take it. A range
    // without pages, no printer and no file, or a printer or file refusing the pages: the person is
    // told in plain words.
    void PrintGrid();
    QvButton *buttonOf(qint32 id) const;

    QPointer<spread::SheetView> m_grid;
    QString m_key;
    bool m_maximiseOnShow = false;
};
