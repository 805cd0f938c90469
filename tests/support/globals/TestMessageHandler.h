#pragma once

#include "base/MessageHandler.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Stands in for the program's message handler while it lives: answers the data layer's questions
// from a queue (the default button when the queue is empty) and records every question, error and
// request to quit. The handler installed before comes back when it goes.
class TestMessageHandler : public MessageHandler
{
public:
    struct Question
    {
        QString prompt;
        QString title;
        qint32 style = 0;
    };

    struct Error
    {
        QString explanation;
        QString detail;
        QString title;
    };

    TestMessageHandler() : m_previous(MessageHandler::install(this)) {}
    ~TestMessageHandler() override { MessageHandler::install(m_previous); }
    TestMessageHandler(const TestMessageHandler &) = delete;
    TestMessageHandler &operator=(const TestMessageHandler &) = delete;

    void queueAnswer(int answer) { m_answers.enqueue(answer); }

    int ask(const QString &prompt, qint32 style, const QString &title) override
    {
        questions << Question{prompt, title, style};
        return m_answers.isEmpty() ? defaultAnswer(style) : m_answers.dequeue();
    }

    void reportError(const QString &explanation, const QString &detail, const QString &title) override
    {
        errors << Error{explanation, detail, title};
    }

    void connectionFailedQuit() override { ++quitRequests; }

    void showTip(const QString &text, qint32 kind, const QString &title) override
    {
        tips << Tip{text, title, kind};
    }
    void showNotice(const QString &text, qint32 kind, const QString &title, bool, const QString &) override
    {
        notices << Tip{text, title, kind};
    }

    QList<Question> questions;
    QList<Error> errors;
    struct Tip
    {
        QString text;
        QString title;
        qint32 kind = 0;
    };
    QList<Tip> tips;
    QList<Tip> notices;
    // The notices as "<kind>|<text>", oldest first.
    QStringList noticeLines() const
    {
        QStringList lines;
        for (const Tip &notice : notices)
            lines << QString::number(notice.kind) + QLatin1Char('|') + notice.text;
        return lines;
    }
    int quitRequests = 0;

private:
    MessageHandler *m_previous;
    QQueue<int> m_answers;
};
