/*
 * Keeps the one installed handler and supplies the silent default that stands in when there is
 * none. The silent handler answers questions through defaultAnswer and ignores reports, so callers
 * can use current() without a null test.
 */
#include "base/MessageHandler.h"

#include <array>

namespace {

MessageHandler *g_installed = nullptr;

} // namespace

MessageHandler &MessageHandler::current()
{
    static SilentMessageHandler silent;
    return g_installed ? *g_installed : silent;
}

// Takes no ownership. Passing the returned pointer back later restores the earlier state,
// including null for the default.
MessageHandler *MessageHandler::install(MessageHandler *handler)
{
    MessageHandler *previous = g_installed;
    g_installed = handler;
    return previous;
}

int MessageHandler::defaultAnswer(qint32 style)
{
    // The buttons of each button set, in the order the box shows them.
    static const std::array<std::array<int, 3>, 6> kButtonSets = {{
        {IdOk, 0, 0},
        {IdOk, IdCancel, 0},
        {IdAbort, IdRetry, IdIgnore},
        {IdYes, IdNo, IdCancel},
        {IdYes, IdNo, 0},
        {IdRetry, IdCancel, 0},
    }};
    const qint32 set = style & 0x0F;
    if (set >= qint32(kButtonSets.size()))
        return IdOk;
    const std::array<int, 3> &buttons = kButtonSets[set];
    // Bits 8 to 11 pick the button: style 0x103 is Yes/No/Cancel with the second button, so IdNo.
    // A position the set lacks, such as 0x204, falls back to the first, IdYes.
    const qsizetype position = (style & 0xF00) >> 8;
    if (position < 3 && buttons[position] != 0)
        return buttons[position];
    return buttons[0];
}

int SilentMessageHandler::ask(const QString &, qint32 style, const QString &)
{
    return defaultAnswer(style);
}

void SilentMessageHandler::reportError(const QString &, const QString &, const QString &)
{
}

void SilentMessageHandler::connectionFailedQuit()
{
}

void SilentMessageHandler::showTip(const QString &, qint32, const QString &)
{
}

void SilentMessageHandler::showNotice(const QString &, qint32, const QString &, bool, const QString &)
{
}
