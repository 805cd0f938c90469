#pragma once

// "查看表单文件": a saved form sheet opened from a record's stored file. The user can export, print
// and edit it, and save the edited sheet back under the key it was stored with. The window keeps
// its size per user.

#include "platform/xtp/ImageList.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QFileDialog;
class QvButton;
class SysButtons;

namespace spread {
class SheetView;
}

class Frm_GridAView : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString FileKeyView MEMBER FileKeyView)

public:
    explicit Frm_GridAView(QWidget *parent = nullptr);
    ~Frm_GridAView() override;

    // Keeps the path and reads the sheet file into the sheet. A file that cannot be read (not a
    // sheet of ours, such as a sheet of an older program) leaves the sheet empty; the failure is
    // written to the error log.
    Q_INVOKABLE void INitLoad(const QString &path);
    // The key the file's bytes are stored under; empty when the file has no stored copy.
    QString FileKeyView;

    QString LoadedPath() const { return m_path; }

    // A button of the row: its tag is the command.
    void QvBut_Out_Click(int index);
    // Writes the sheet to its file and the file's bytes under FileKeyView; false when any step fails.
    bool SaveToData();

    spread::SheetView *fpSpread1 = nullptr;
    QList<QvButton *> QvBut_Out;
    QFileDialog *CmDlg1 = nullptr;
    xtp::ImageList Imglist;

    // Opens the stored sheet file in a new viewer, modally; the opener of stored ".vyr" paths.
    static void OpenSheetFile(const QString &path, const QString &fileKey);

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void buildButtons();
    void runCommand(int command);
    void switchEditing();

    std::shared_ptr<SysButtons> m_commands;
    QString m_path;
    bool m_unloaded = false;
};
