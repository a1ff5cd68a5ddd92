#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <stdexcept>

namespace navro {

// The options of the application's push-messaging project, supplied with the build.
struct FirebaseOptions
{
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;

    // The build's options (empty in builds without a push-messaging project).
    static FirebaseOptions fromBuild();
};

class FirebaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Our own small stand-in for the push-messaging platform's app registry: the desktop has no such
// platform, so an app is only a named set of options, and it never yields a push token.
class FirebaseApp
{
public:
    static inline const QString defaultName = QStringLiteral("[DEFAULT]");

    QString name() const { return m_name; }
    const FirebaseOptions &options() const { return m_options; }
    // The device's push token: none on the desktop.
    QCoro::Task<std::optional<QString>> messagingToken() const;

    // The app of that name, or nullptr.
    static FirebaseApp *app(const QString &name = defaultName);
    // Creates the app; an existing one with another API key or storage bucket fails with the
    // duplicate-app error.
    static FirebaseApp &initializeApp(
        const FirebaseOptions &options, const QString &name = defaultName);
    // Tests: forgets every app.
    static void resetForTests();

private:
    FirebaseApp(QString name, FirebaseOptions options);
    QString m_name;
    FirebaseOptions m_options;
};

// Initialises the core once and returns the default app with the build's options. Failures pass
// to the caller.
QCoro::Task<FirebaseApp *> initializeFirebase();

} // namespace navro
