// The update server's answer: the reply decoded and read, its file list split into lines, and each
// line through the path check. A line the check lets through must name a file inside the download
// folder, and the new program's name must stay inside it too.

#include "FuzzSupport.h"

#include "services/UpdateCheck.h"
#include "services/UpdateList.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::prepare();
    const QString text = UpdateCheck::DecodeReply(fuzz::bytes(data, size));
    const UpdateReply reply = UpdateCheck::ReadReply(text);
    if (!reply.readable)
        return 0;
    const QString folder = QDir(fuzz::runFolder()).filePath(QStringLiteral("UpData/day"));
    const QString base = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const QString &line : UpdateList::Lines(reply.fileList)) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            std::abort();
        const QString file = UpdateList::FileBelow(folder, line);
        if (file.isEmpty())
            continue;
        if (!UpdateList::IsSafePath(line) || !file.startsWith(base) || file.size() <= base.size())
            std::abort();
        const QString program = UpdateList::ProgramName(line);
        if (!program.isEmpty() && UpdateList::IsSafePath(program)
            && !UpdateList::FileBelow(folder, program).startsWith(base))
            std::abort();
    }
    return 0;
}
