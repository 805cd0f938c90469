#pragma once

// What the two related-record windows share: the pictures of their option bars, the bar's buttons made
// from the children of the command tree's groups, and their rights.

#include <QList>
#include <QString>

#include <functional>

class QvButton;
class QWidget;
class SysButtons;

namespace xtp {
class ImageList;
}

namespace RelatedBars {

// Command ids carried in the buttons' tags.
enum Command : int
{
    AddRecord = 50,
    SaveRecords = 51,
    DeleteRecord = 52,
    RefreshRecords = 53,
    CloseWindow = 74,
    SetAddValues = 121,
};

// The tree's group of record operations (key "DBOption", "记录操作", node type 11).
SysButtons &AddOptionGroup(SysButtons &tree);

// Fills the image list: 1 refresh, 2 save, 3 add, 4 delete, and 5 as given (the values of new
// records, or closing).
void FillPictures(xtp::ImageList &list, bool fifthCloses);

// For every child of the tree's groups of type 11, a new element of the array on the panel, shaped like
// element 0: its picture by number, its caption as tool tip (and as caption when captions), its command
// id as Tag; a click calls click(element).
void BuildButtons(const SysButtons &tree, const xtp::ImageList &pictures, QList<QvButton *> &array,
                  QWidget *panel, bool captions, const std::function<void(int)> &click);

// The first element whose Tag is the command id; null when there is none.
QvButton *FirstWithTag(const QList<QvButton *> &array, int command);

// The command id of the element's Tag; false when the Tag is not a number.
bool CommandOf(const QvButton *button, int &command);

} // namespace RelatedBars
