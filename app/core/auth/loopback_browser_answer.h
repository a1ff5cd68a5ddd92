#pragma once

#include <QPointer>
#include <QString>
#include <chrono>

class QTcpSocket;

namespace navro::auth {

// The browser's connection of a sign-in callback that carried a code, held open until the
// sign-in has really ended, so that the page the browser finally shows says how it ended: the
// success page once the application has the session, else the "not signed in" page. Answers
// once; an answer never given becomes the "not signed in" page when the object goes away. A
// connection held longer than holdLimit is closed without a page.
class LoopbackBrowserAnswer
{
public:
    static constexpr std::chrono::milliseconds holdLimit {120'000};

    // Takes over the connection (no parent; it deletes itself once closed). `successDocument`
    // is the complete HTML page of a successful sign-in.
    LoopbackBrowserAnswer(QTcpSocket *socket, QString successDocument);
    ~LoopbackBrowserAnswer();
    LoopbackBrowserAnswer(const LoopbackBrowserAnswer &) = delete;
    LoopbackBrowserAnswer &operator=(const LoopbackBrowserAnswer &) = delete;

    // The sign-in completed: the success page.
    void signedIn();
    // The sign-in failed after the browser's part: the "not signed in" page.
    void notSignedIn();
    bool isAnswered() const { return m_answered; }

    // The page of a sign-in that failed after the browser had done its part.
    static QString notSignedInDocument();

private:
    void answer(const QString &document);

    QPointer<QTcpSocket> m_socket;
    QString m_successDocument;
    bool m_answered = false;
};

} // namespace navro::auth
