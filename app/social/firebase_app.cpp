/*
 * Keeps a process-wide registry of named option sets, where the first initialisation under a name
 * creates the entry and later ones return it. The registry owns the apps, so pointers and
 * references handed out stay valid until it is cleared.
 */
#include "app/social/firebase_app.h"

#include <map>
#include <memory>

namespace navro {

namespace {

std::map<QString, std::unique_ptr<FirebaseApp>> &apps()
{
    static std::map<QString, std::unique_ptr<FirebaseApp>> registry;
    return registry;
}

} // namespace

FirebaseOptions FirebaseOptions::fromBuild()
{
    // This build carries no push-messaging project.
    return {};
}

FirebaseApp::FirebaseApp(QString name, FirebaseOptions options)
    : m_name(std::move(name))
    , m_options(std::move(options))
{ }

QCoro::Task<std::optional<QString>> FirebaseApp::messagingToken() const
{
    co_return std::nullopt;
}

FirebaseApp *FirebaseApp::app(const QString &name)
{
    // Uses find because operator[] would insert a null entry for an unknown name.
    auto it = apps().find(name);
    return it == apps().end() ? nullptr : it->second.get();
}

FirebaseApp &FirebaseApp::initializeApp(const FirebaseOptions &options, const QString &name)
{
    if (FirebaseApp *existing = app(name)) {
        // Only these two fields decide a conflict; when they match, the existing app keeps its
        // other options unchanged.
        if (existing->options().apiKey != options.apiKey
            || existing->options().storageBucket != options.storageBucket)
            throw FirebaseError("[core/duplicate-app] A Firebase App named \"" + name.toStdString()
                + "\" already exists with different options");
        return *existing;
    }
    // The constructor is private, so std::make_unique cannot call it.
    auto created = std::unique_ptr<FirebaseApp>(new FirebaseApp(name, options));
    FirebaseApp &ref = *created;
    apps()[name] = std::move(created);
    return ref;
}

void FirebaseApp::resetForTests()
{
    apps().clear();
}

QCoro::Task<FirebaseApp *> initializeFirebase()
{
    co_return &FirebaseApp::initializeApp(FirebaseOptions::fromBuild());
}

} // namespace navro
