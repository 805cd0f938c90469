#include "db/Reader_Xml.h"

#include "common/Gbk.h"
#include "common/PublicFunction_Bas.h"
#include "common/TrappedError.h"
#include "common/vb/VbValue.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The encoding named in the XML declaration, or an empty text.
QString declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?\bencoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool isGbkEncoding(const QString &name)
{
    return name.compare(QLatin1String("gb2312"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("gbk"), Qt::CaseInsensitive) == 0;
}

// The first child element of that name; a definition file must have it.
QDomElement requiredChild(const QDomElement &parent, const QString &name)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        throw TrappedError::runtime(
            91, QStringLiteral("Object variable or With block variable not set (<%1> has no <%2>)")
                    .arg(parent.tagName(), name));
    return child;
}

QString childText(const QDomElement &parent, const QString &name)
{
    return requiredChild(parent, name).text();
}

// A flag of the definition file: "1" or "TRUE" in any case; everything else is false.
bool flagText(const QString &text)
{
    return text == QLatin1String("1") || text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

} // namespace

QDomDocument Reader_Xml::Read_ByPath(const QString &path)
{
    QString fault;
    QString faultyLine;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fault = file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        QDomDocument doc;
        QString reason;
        int line = 0;
        int column = 0;
        bool parsed = false;
        QString text;
        if (isGbkEncoding(declaredEncoding(bytes))) {
            try {
                text = gbkToUnicode(bytes);
                parsed = doc.setContent(text, &reason, &line, &column);
            } catch (const TrappedError &e) {
                reason = e.Description;
            }
        } else {
            parsed = doc.setContent(bytes, &reason, &line, &column);
            if (!parsed)
                text = QString::fromUtf8(bytes);
        }
        if (parsed)
            return doc;
        if (line > 0)
            faultyLine = text.split(QLatin1Char('\n')).value(line - 1).trimmed();
        fault = line > 0 ? QStringLiteral("%1 (line %2, column %3)").arg(reason).arg(line).arg(column) : reason;
    }

    QString message = faultyLine;
    if (!message.isEmpty())
        message += QLatin1Char('\n');
    message += fault + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    PublicFunction_Bas::ShowMsg(message);
    return QDomDocument();
}

std::shared_ptr<TTables_cls> Reader_Xml::Read_ByPath_TurnTables(const QString &path)
{
    auto result = std::make_shared<TTables_cls>();
    const QDomDocument doc = Read_ByPath(path);

    for (QDomElement tables = doc.firstChildElement(QStringLiteral("tables")); !tables.isNull();
         tables = tables.nextSiblingElement(QStringLiteral("tables"))) {
        for (QDomElement tableNode = tables.firstChildElement(QStringLiteral("table")); !tableNode.isNull();
             tableNode = tableNode.nextSiblingElement(QStringLiteral("table"))) {
            auto table = std::make_shared<TTable_Cls>();
            table->TableName_str = childText(tableNode, QStringLiteral("tablename"));
            table->TableType_int = vb::CInt(childText(tableNode, QStringLiteral("tabletype")));

            const QDomElement fields = requiredChild(tableNode, QStringLiteral("fields"));
            for (QDomElement node = fields.firstChildElement(); !node.isNull(); node = node.nextSiblingElement()) {
                TField field;
                field.setName_Str(childText(node, QStringLiteral("name")));
                field.setcViewName_str(childText(node, QStringLiteral("viewname")));
                const QString type = childText(node, QStringLiteral("type"));
                field.setType_int(vb::IsNumeric(type) ? vb::CInt(type) : qint16(-2));
                field.setIsKey_bol(flagText(childText(node, QStringLiteral("iskey"))));
                field.setDefaultValue_string(childText(node, QStringLiteral("defaultvalue")));
                field.setNotNull_bol(flagText(childText(node, QStringLiteral("notnull"))));
                field.setBullable_bol(flagText(childText(node, QStringLiteral("bullable"))));
                field.setcMustInput_bol(flagText(childText(node, QStringLiteral("mustinput"))));
                field.setcSelecr_Prompt_str(childText(node, QStringLiteral("selecr_prompt")));
                table->addField_byField(field);
            }

            table->TableState_ = 11; // read from the definition file
            result->AddItem(table);
        }
    }
    return result;
}
