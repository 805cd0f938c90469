#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Small zip helpers for tests that build packages by hand or look inside written ones.
namespace ziptest {

using Entries = QList<QPair<QString, QByteArray>>;

bool writeZip(const QString &path, const Entries &entries);
// Empty when the entry is missing.
QByteArray readEntry(const QString &path, const QString &name);

// A one-sheet xlsx package around the given sheetData XML, with optional extra parts
// (xl/sharedStrings.xml, xl/styles.xml) and workbook properties.
Entries workbookPackage(const QByteArray &sheetData, const QByteArray &sharedStrings = {},
                        const QByteArray &styles = {}, const QByteArray &workbookPr = {});

} // namespace ziptest
