/*
 * Keeps the print options of sheet grids, turns them into one line of text and back, and carries
 * that text between a grid and the shared settings store. The options sit in a table beside the
 * grids, not in them; loading fills a copy from the store and then puts it back. One list of items
 * drives both the writing and the reading of the text. The zoom is a single value for the program,
 * so loading one grid's settings can change it for the others. A store has to be set before
 * anything is saved or loaded.
 */
#include "widgets/GridPrintSettings.h"

#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "platform/spread/SheetPrintSettings.h"
#include "platform/spread/SheetView.h"
#include "widgets/Frm_GridPrint.h"

#include <QHash>
#include <QPrinter>
#include <optional>

qint16 gPrintZoom = 0;

namespace PublicFunction_Bas {

namespace {

using spread::SheetPrintSettings;

// Borrowed: whoever sets the store keeps it alive for as long as it is set here.
AllUserConfigStore *gAllUserConfigStore = nullptr;

// The print options of each grid that has been given some; dropped with the grid.
QHash<const spread::SheetView *, SheetPrintSettings> &printOptionsByGrid()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are set up.
    static QHash<const spread::SheetView *, SheetPrintSettings> options;
    return options;
}

const QString kHeaderTag = QStringLiteral("Header");
const QString kFooterTag = QStringLiteral("Footer");
const QString kPrintSettingTag = QStringLiteral("PrintSetting");

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A flag as the grid converts a text: "True" / "False" in any case, or a number (not 0 is true).
std::optional<bool> flagFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Reached only by texts other than the two words: "-1" gives true, "0" gives false, and a text
    // that is no number gives no value, so the caller keeps its old flag.
    if (vb::IsNumeric(t))
        return vb::CDbl(t) != 0.0;
    return std::nullopt;
}

std::optional<qint32> longFromText(const QString &text)
{
    // A failed conversion becomes an empty result here, so one bad value costs only its own item
    // and not the whole read.
    try {
        return vb::CLng(text);
    } catch (const TrappedError &) {
        return std::nullopt;
    }
}

// A code of the grid's own list: a whole number from 0 to last.
std::optional<qint32> codeFromText(const QString &text, qint32 last)
{
    const std::optional<qint32> code = longFromText(text);
    // With last = 2, "2" passes while "3" and "-1" give no value. The callers cast the result
    // straight to an enum, so the range has to be checked first.
    if (code && *code >= 0 && *code <= last)
        return code;
    return std::nullopt;
}

QString marginText(double twips)
{
    // 566.5 is written as 566 and 567.5 as 568; the fraction of a twip is gone after a save and a
    // load.
    return QString::number(vb::CLng(twips));
}

// One item of the PrintSetting text: its key as written (some with a blank before "="), how the
// value is read from the settings, and how a value text is put back (false: refused).
struct PrintItem
{
    const char *written;
    // Plain function pointers, so a lambda put in the item list must capture nothing.
    QString (*get)(const SheetPrintSettings &);
    bool (*set)(SheetPrintSettings &, const QString &);
};

// The member is a template argument, so each flag gets a function of its own that still has the
// plain signature PrintItem asks for.
template <bool SheetPrintSettings::*member>
QString getFlag(const SheetPrintSettings &s)
{
    return flagText(s.*member);
}

template <bool SheetPrintSettings::*member>
bool setFlag(SheetPrintSettings &s, const QString &text)
{
    const std::optional<bool> value = flagFromText(text);
    if (value)
        s.*member = *value;
    return value.has_value();
}

template <double SheetPrintSettings::*member>
QString getMargin(const SheetPrintSettings &s)
{
    return marginText(s.*member);
}

template <double SheetPrintSettings::*member>
bool setMargin(SheetPrintSettings &s, const QString &text)
{
    const std::optional<qint32> value = longFromText(text);
    if (value)
        s.*member = *value;
    return value.has_value();
}

// The keys and their order are the stored format. Saving compares whole texts, so a new order
// makes stored texts count as changed, and a renamed key is no longer found in texts saved before.
const PrintItem kItems[] = {
    {"ColHeaders=", getFlag<&SheetPrintSettings::colHeaders>, setFlag<&SheetPrintSettings::colHeaders>},
    {"RolHeaders=", getFlag<&SheetPrintSettings::rowHeaders>, setFlag<&SheetPrintSettings::rowHeaders>},
    {"Border =", getFlag<&SheetPrintSettings::border>, setFlag<&SheetPrintSettings::border>},
    {"color=", getFlag<&SheetPrintSettings::color>, setFlag<&SheetPrintSettings::color>},
    {"Grid=", getFlag<&SheetPrintSettings::gridLines>, setFlag<&SheetPrintSettings::gridLines>},
    {"Shadows=", getFlag<&SheetPrintSettings::shadows>, setFlag<&SheetPrintSettings::shadows>},
    {"UseDataMax =", getFlag<&SheetPrintSettings::useDataMax>, setFlag<&SheetPrintSettings::useDataMax>},
    {"PrintType=", [](const SheetPrintSettings &s) { return QString::number(int(s.range)); },
     [](SheetPrintSettings &s, const QString &text) {
         // PageRange stands for the highest code accepted; a range added after it would be refused
         // until this limit is raised.
         const std::optional<qint32> code = codeFromText(text, int(spread::PrintRange::PageRange));
         if (code)
             s.range = spread::PrintRange(*code);
         return code.has_value();
     }},
    {"MarginTop=", getMargin<&SheetPrintSettings::marginTop>, setMargin<&SheetPrintSettings::marginTop>},
    {"MarginBottom =", getMargin<&SheetPrintSettings::marginBottom>, setMargin<&SheetPrintSettings::marginBottom>},
    {"MarginLeft=", getMargin<&SheetPrintSettings::marginLeft>, setMargin<&SheetPrintSettings::marginLeft>},
    {"MarginRight=", getMargin<&SheetPrintSettings::marginRight>, setMargin<&SheetPrintSettings::marginRight>},
    {"Orientation=", [](const SheetPrintSettings &s) { return QString::number(int(s.orientation)); },
     [](SheetPrintSettings &s, const QString &text) {
         const std::optional<qint32> code = codeFromText(text, int(spread::PrintOrientation::Landscape));
         if (code)
             s.orientation = spread::PrintOrientation(*code);
         return code.has_value();
     }},
};

// Handled apart from the item list because the zoom is no member of SheetPrintSettings.
const QString kZoomKey = QStringLiteral("zoom");

// The key of an item as the reader finds it: the written key without "=" and blanks.
QString itemKey(const PrintItem &item)
{
    // "Border =" loses its "=" and then the blank, giving "Border". The last character is cut
    // whatever it is, so every written key must end with "=".
    return QString::fromLatin1(item.written).chopped(1).trimmed();
}

AllUserConfigStore &store()
{
    if (!gAllUserConfigStore)
        throw TrappedError::objectNotSet();
    return *gAllUserConfigStore;
}

// Stores a header or footer text unless it is blank or already stored as it is.
void saveUnlessBlank(const QString &key, const QString &tag, const QString &text)
{
    // A blank text never replaces a stored one, so an emptied header or footer keeps its last
    // stored text.
    if (vb::Trim(text).isEmpty())
        return;
    if (store().GetAllUserConfig(key, tag) != text)
        store().SetAllUserConfig(key, tag, text);
}

} // namespace

void SetAllUserConfigStore(AllUserConfigStore *configStore)
{
    gAllUserConfigStore = configStore;
}

AllUserConfigStore *GetAllUserConfigStore()
{
    return gAllUserConfigStore;
}

QString FormatPrintSettingText(const SheetPrintSettings &settings, qint16 zoom)
{
    // Gives, for example, "ColHeaders=True;RolHeaders=False;Border =True;" and so on up to
    // "zoom=3", with no ";" after the last item.
    QStringList items;
    for (const PrintItem &item : kItems)
        items << QString::fromLatin1(item.written) + item.get(settings);
    items << kZoomKey + QLatin1Char('=') + QString::number(zoom);
    return items.join(QLatin1Char(';'));
}

void ApplyPrintSettingText(const QString &text, SheetPrintSettings &settings, qint16 &zoom)
{
    const auto values = SplitToCollection(text, QStringLiteral(";"));
    if (values->Count() == 0)
        return;
    // Looks up each known key in turn, so the order of the items in the text does not matter and
    // unknown keys are passed over.
    for (const PrintItem &item : kItems) {
        const QString key = itemKey(item);
        if (values->Exists(key))
            item.set(settings, *values->Item(key));
    }
    if (values->Exists(kZoomKey)) {
        try {
            zoom = vb::CInt(*values->Item(kZoomKey));
        } catch (const TrappedError &) {
            // not a 16-bit number: the zoom stays
        }
    }
}

SheetPrintSettings GridPrintOptions(const spread::SheetView &grid)
{
    // value() returns default settings for a grid that is not in the table and adds no entry, so
    // only setting options needs the clean-up below.
    return printOptionsByGrid().value(&grid);
}

void SetGridPrintOptions(spread::SheetView &grid, const SheetPrintSettings &settings)
{
    auto &options = printOptionsByGrid();
    // Connected once, when the grid gets its first entry; otherwise each call would add another
    // handler. The handler uses the address only as a key, since the grid is already being
    // destroyed. Without it, a later grid at the same address would inherit these options.
    if (!options.contains(&grid)) {
        const spread::SheetView *key = &grid;
        QObject::connect(&grid, &QObject::destroyed, [key] { printOptionsByGrid().remove(key); });
    }
    options.insert(&grid, settings);
}

QString BuildPrintSettingText(const spread::SheetView &grid)
{
    return FormatPrintSettingText(GridPrintOptions(grid), gPrintZoom);
}

void SavePrintSettings(const spread::SheetView &grid, const QString &key)
{
    const SheetPrintSettings options = GridPrintOptions(grid);
    // Header and footer are free texts with entries of their own; inside the PrintSetting text, a
    // ";" in them would break the items apart.
    saveUnlessBlank(key, kHeaderTag, options.header);
    saveUnlessBlank(key, kFooterTag, options.footer);
    const QString text = BuildPrintSettingText(grid);
    if (store().GetAllUserConfig(key, kPrintSettingTag) != text)
        store().SetAllUserConfig(key, kPrintSettingTag, text);
}

void LoadPrintSettings(spread::SheetView &grid, const QString &key)
{
    // A copy, handed back only at the end: an error raised by the store or by the text leaves the
    // grid's options as they were.
    SheetPrintSettings options = GridPrintOptions(grid);
    if (options.header.isEmpty())
        options.header = store().GetAllUserConfig(key, kHeaderTag);
    if (options.footer.isEmpty())
        options.footer = store().GetAllUserConfig(key, kFooterTag);
    // Unlike the header and footer, stored options replace those the grid already has.
    ApplyPrintSettingText(store().GetAllUserConfig(key, kPrintSettingTag), options, gPrintZoom);
    SetGridPrintOptions(grid, options);
}

QPrinter &GridPrinter(const spread::SheetView &grid)
{
    // One printer per grid, dropped with the grid.
    static QHash<const spread::SheetView *, std::shared_ptr<QPrinter>> printers;
    // Adds an empty entry on first use. The reference stays valid because nothing else is put into
    // the hash before the return.
    std::shared_ptr<QPrinter> &printer = printers[&grid];
    if (!printer) {
        printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        const spread::SheetView *key = &grid;
        QObject::connect(&grid, &QObject::destroyed, [key] { printers.remove(key); });
    }
    // The hash holds pointers, so this printer stays where it is when the hash grows; the
    // reference must not be used after the grid is gone.
    return *printer;
}

void ShowGridPrint(spread::SheetView &grid, const QString &key)
{
    // The window is shared, so it gets this call's grid and key before it opens.
    Frm_GridPrint *window = Frm_GridPrint::instance();
    window->SetViewData(&grid, key);
    window->ShowModal();
}

} // namespace PublicFunction_Bas
