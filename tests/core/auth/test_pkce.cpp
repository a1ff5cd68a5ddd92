#include "app/core/auth/pkce.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace navro::auth;

class PkceTest : public QObject
{
    Q_OBJECT

private slots:
    void tokenIsUrlSafeAnd43Long()
    {
        static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString token = randomUrlSafeToken();
            QVERIFY2(alphabet.match(token).hasMatch(), qPrintable(token));
            seen.insert(token);
        }
        // Two attempts never share a state or verifier.
        QCOMPARE(seen.size(), 200);
    }

    void challenge_data()
    {
        QTest::addColumn<QString>("verifier");
        QTest::addColumn<QString>("challenge");
        // The worked example of the PKCE standard.
        QTest::newRow("standard example")
            << QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")
            << QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
        // SHA-256 of nothing; its base64 form holds both '+' and '/', which must become '-' and
        // '_'.
        QTest::newRow("empty") << QString()
                               << QStringLiteral("47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
        // Hashes the UTF-8 bytes, not UTF-16.
        QTest::newRow("non-ascii") << QStringLiteral("\u00e9")
                                   << QStringLiteral("SplVfkAzw1Od4utlRyAXytX5VX96BiWgnxw_biumnEw");
    }

    void challenge()
    {
        QFETCH(QString, verifier);
        QFETCH(QString, challenge);
        const QString actual = pkceChallenge(verifier);
        QCOMPARE(actual.size(), 43);
        QVERIFY(!actual.contains(u'='));
        QCOMPARE(actual, challenge);
    }
};

QTEST_GUILESS_MAIN(PkceTest)
#include "test_pkce.moc"
