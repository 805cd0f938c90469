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
};

} // namespace excel::detail
