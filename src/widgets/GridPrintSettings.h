#pragma once

// Print settings of the sheet grids, kept per grid key in the settings shared by all users: the
// header, the footer and the PrintSetting text, which carries the print options and the zoom.
//
// The PrintSetting text is "key=value" items joined by ";" in a fixed order; three keys are written
// with a blank before "=" and the readers trim keys and values:
//   ColHeaders=;RolHeaders=;Border =;color=;Grid=;Shadows=;UseDataMax =;PrintType=;MarginTop=;
//   MarginBottom =;MarginLeft=;MarginRight=;Orientation=;zoom=
// Flags are "True" / "False"; margins are whole twips; PrintType and Orientation are the codes of
// spread::PrintRange and spread::PrintOrientation; zoom is gPrintZoom.

#include <QString>

class QPrinter;

namespace spread {
struct SheetPrintSettings;
class SheetView;
} // namespace spread

// The position of the chosen zoom in the zoom list of the print preview and print settings windows.
// One value for the whole program; the PrintSetting text of every grid carries it.
extern qint16 gPrintZoom;

namespace PublicFunction_Bas {

// The settings shared by all users, as the current user's settings store keeps them: the entry of
// a key and a tag is named "ALL" + tag + key. Reading a missing entry creates it empty.
class AllUserConfigStore
{
public:
    virtual ~AllUserConfigStore() = default;
    virtual QString GetAllUserConfig(const QString &key, const QString &tag) = 0;
    virtual bool SetAllUserConfig(const QString &key, const QString &tag, const QString &value) = 0;
};

// The store the procedures below use (not owned; null: none, and they raise error 91).
void SetAllUserConfigStore(AllUserConfigStore *store);
AllUserConfigStore *GetAllUserConfigStore();

// The PrintSetting text of the print options and the zoom. Margins are rounded to whole twips
// (half to even).
QString FormatPrintSettingText(const spread::SheetPrintSettings &settings, qint16 zoom);
// Applies a PrintSetting text: each option whose key is present takes its value; a missing key or
// a value that does not convert (or is no known code) leaves that option. The zoom changes only
// when "zoom" converts to a 16-bit integer. An empty text changes nothing. A key given twice
// raises error 457.
void ApplyPrintSettingText(const QString &text, spread::SheetPrintSettings &settings, qint16 &zoom);

// The print options a grid carries: header, footer, what is printed, margins, orientation. A grid
// that was given none has the defaults of SheetPrintSettings.
spread::SheetPrintSettings GridPrintOptions(const spread::SheetView &grid);
void SetGridPrintOptions(spread::SheetView &grid, const spread::SheetPrintSettings &settings);

// The grid's PrintSetting text with gPrintZoom.
QString BuildPrintSettingText(const spread::SheetView &grid);
// Stores the grid's header and footer (when not blank and different from the stored ones) and its
// PrintSetting text (when different) under the key.
void SavePrintSettings(const spread::SheetView &grid, const QString &key);
// Gives the grid the stored header and footer where its own are empty, and the stored print
// options and zoom.
void LoadPrintSettings(spread::SheetView &grid, const QString &key);
// The printer the grid prints on, kept with the grid: high resolution, the system's default
// printer until another is chosen; a PDF file when its output file name is set. The print preview
// shows the pages of its paper.
QPrinter &GridPrinter(const spread::SheetView &grid);
// Shows the grid's print preview (the shared Frm_GridPrint) modally; when it closes, the print
// settings are saved under the key unless the key is empty.
void ShowGridPrint(spread::SheetView &grid, const QString &key);

} // namespace PublicFunction_Bas
