#include "widgets/CommonDialogs.h"

#include <QFileDialog>
#include <QFontDialog>

#include <utility>

namespace CommonDialogs {

namespace {

SaveFileChooser &saveFileChooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

OpenFileChooser &openFileChooser()
{
    static OpenFileChooser chooser;
    return chooser;
}

FontChooser &fontChooser()
{
    static FontChooser chooser;
    return chooser;
}

FileChoice saveFileDialog(const SaveFileRequest &request)
{
    QFileDialog dialog(request.owner, request.title);
    dialog.setObjectName(QStringLiteral("CmDlg1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), int(request.filters.indexOf(dialog.selectedNameFilter())) + 1};
}

FileChoice openFileDialog(const OpenFileRequest &request)
{
    QFileDialog dialog(request.owner, request.title);
    dialog.setObjectName(QStringLiteral("CmDlg1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), int(request.filters.indexOf(dialog.selectedNameFilter())) + 1};
}

} // namespace

FileChoice chooseOpenFile(const OpenFileRequest &request)
{
    return openFileChooser() ? openFileChooser()(request) : openFileDialog(request);
}

OpenFileChooser setOpenFileChooser(OpenFileChooser chooser)
{
    return std::exchange(openFileChooser(), std::move(chooser));
}

FileChoice chooseSaveFile(const SaveFileRequest &request)
{
    return saveFileChooser() ? saveFileChooser()(request) : saveFileDialog(request);
}

SaveFileChooser setSaveFileChooser(SaveFileChooser chooser)
{
    return std::exchange(saveFileChooser(), std::move(chooser));
}

std::optional<QFont> chooseFont(QWidget *owner, const QFont &initial)
{
    if (fontChooser())
        return fontChooser()(owner, initial);
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, owner);
    return accepted ? std::optional<QFont>(font) : std::nullopt;
}

FontChooser setFontChooser(FontChooser chooser)
{
    return std::exchange(fontChooser(), std::move(chooser));
}

} // namespace CommonDialogs
