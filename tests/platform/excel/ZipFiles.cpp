/*
 * Writes and reads zip archives through libzip, and assembles the parts of a small one-sheet xlsx
 * package in memory. The package is a plain list of named entries, the same form that writeZip
 * takes, so a test can alter entries before they go to disk. Failures show in the return value:
 * false when writing, empty bytes when an entry cannot be opened.
 */
#include "ZipFiles.h"

#include <QFile>

#include <zip.h>

namespace ziptest {

bool writeZip(const QString &path, const Entries &entries)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const auto &[name, data] : entries) {
        // The final 0 leaves the bytes with the caller. libzip reads them no earlier than
        // zip_close, so the entries have to stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            // The archive takes over a source only when adding it succeeds, so it is freed here. A
            // null source is accepted. Discarding then drops the archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The file is actually written here, so this result decides whether the archive exists.
    return zip_close(archive) == 0;
}

QByteArray readEntry(const QString &path, const QString &name)
{
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return {};
    QByteArray data;
    if (zip_file_t *file = zip_fopen(archive, name.toUtf8().constData(), 0)) {
        char buffer[4096];
        zip_int64_t read;
        // zip_fread gives 0 at the end and -1 on an error, and both end the loop. Longer entries
        // arrive in pieces of up to 4096 bytes.
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
            data.append(buffer, qsizetype(read));
        zip_fclose(file);
    }
    zip_discard(archive);
    return data;
}

Entries workbookPackage(const QByteArray &sheetData, const QByteArray &sharedStrings, const QByteArray &styles,
                        const QByteArray &workbookPr)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray workbookRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                              "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    Entries entries;
    // An empty argument leaves out the part together with its relationship, so the workbook does
    // not point to something absent.
    if (!sharedStrings.isEmpty()) {
        workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        entries.append({QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        // This target is absolute from the package root, unlike the other two, which are relative
        // to the xl folder.
        workbookRels += "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"/xl/styles.xml\"/>";
        entries.append({QStringLiteral("xl/styles.xml"), "<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>"});
    }
    workbookRels += "</Relationships>";
    entries.append({QStringLiteral("_rels/.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                    "</Relationships>"});
    entries.append({QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels});
    entries.append({QStringLiteral("xl/workbook.xml"),
                    "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">" + workbookPr
                        + "<sheets><sheet name=\"Only\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    entries.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                    "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"});
    return entries;
}

} // namespace ziptest
