#pragma once

#include "NumberFormat_p.h"
#include "SheetBuilder_p.h"
#include "WorkbookSource_p.h"
#include "ZipArchive_p.h"

#include <QList>
#include <QStringList>

#include <functional>

class QXmlStreamReader;

namespace excel::detail {

// An xlsx workbook: a zip package of XML parts.
class XlsxSource : public WorkbookSource
{
public:
    bool open(const QString &path, QString *error);
    QStringList sheetNames() const override;
    bool readSheet(int index, SheetData *out, QString *error) override;

    // The sheet and the shared texts are read by the dedicated reader first (the default) and by
    // the general XML reader when it gives up; off, only by the general reader. Both give the same.
    void setDirectReading(bool on) { m_directReading = on; }
    // Whether the shared texts and the last sheet read came through the dedicated reader.
    bool readDirectly() const { return m_sharedStringsDirect && m_sheetDirect; }

private:
    struct Relationship
    {
        QString type;
        QString target; // full part name
    };
    struct Sheet
    {
        QString name;
        QString part; // empty for a sheet without cells (a chart sheet)
    };

    // Runs handle over the part's XML; false with error when the part is missing, unreadable,
    // not well-formed, or handle returned false.
    bool parsePart(const QString &part, const std::function<bool(QXmlStreamReader &, QString *)> &handle,
                   QString *error) const;
    bool readRelationships(const QString &part, QList<QPair<QString, Relationship>> *out, QString *error) const;
    bool readWorkbook(const QString &part, QString *error);
    bool readSharedStrings(const QString &part, QString *error);
    // The dedicated readers: false, with nothing read, when they give up on the part.
    bool readSharedStringsDirect(const QString &part);
    bool readSheetDirect(const QString &part, SheetData *out) const;
    bool readStyles(const QString &part, QString *error);
    // The value of a cell from its type attribute, style index, <v> text and inline text; false
    // (with error) when it refers to a shared text that is not there.
    bool cellValue(const QString &type, int style, const QString &raw, const QString &inlineText, QVariant *value,
                   QString *error) const;

    ZipArchive m_zip;
    QList<Sheet> m_sheets;
    QStringList m_sharedStrings;
    QList<ValueKind> m_styleKinds; // by cell style index
    bool m_epoch1904 = false;
    bool m_directReading = true;
    bool m_sharedStringsDirect = true; // a workbook without shared texts needs no reading
    bool m_sheetDirect = false;
};

} // namespace excel::detail
