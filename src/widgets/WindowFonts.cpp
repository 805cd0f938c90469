/*
 * Builds fonts by their design name and, before the first one, tells Qt which families stand in
 * for those names.
 */
#include "widgets/WindowFonts.h"

#include <QStringList>

namespace {

void installSubstitutions()
{
    // The initialiser of a static local runs on the first call only, so later calls skip the
    // registration.
    static const bool installed = [] {
        // Latin faces first where the design named a Latin font; the CJK face covers the Chinese text.
        const QStringList cjk{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList latin = QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")} + cjk;
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), latin);
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), latin);
        QFont::insertSubstitutions(QStringLiteral("Arial"), latin);
        QFont::insertSubstitutions(QStringLiteral("Courier New"),
                                   QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")} + cjk);
        for (const char *name : {"宋体", "新宋体", "黑体", "隶书", "楷体_GB2312", "仿宋_GB2312", "微软雅黑"})
            QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// The size is in points, may be fractional and must be above 0, as Qt refuses other sizes.
QFont designFont(const QString &family, double pointSize, bool bold)
{
    installSubstitutions();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
