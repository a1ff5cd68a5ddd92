// The web player's development-build trust in the stand-in's CA: which presented chains it
// accepts, over certificates made with openssl at test time (a trusted CA, an intermediate it
// signed, another CA, and an impostor CA with the trusted one's name but its own key).
#include "app/playback/embed/trusted_chain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using navro::playback::chainEndsAtTrustedCa;

namespace {

// Directory in which the openssl commands run and from which cert() reads. It borrows the test
// object's m_dir and stays null until initTestCase sets it, so no helper may run before that.
QTemporaryDir *g_dir = nullptr;

// Runs one openssl command to its end, so the files it writes exist when the next command needs
// them. A program that cannot start, a run past 30 seconds, a crash and a nonzero exit code all
// come back as false.
bool openssl(const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(g_dir->path());
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// A self-signed CA `name` with the subject `subject`.
bool makeCa(const QString &name, const QString &subject)
{
    // -nodes leaves the key unencrypted; otherwise openssl would want a passphrase here and again
    // when the CA signs.
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
        "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "30", "-subj", subject,
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
        "keyUsage=critical,keyCertSign,cRLSign"});
}

// A certificate `name` issued by `issuer` (a CA when `ca`).
bool makeIssued(const QString &name, const QString &issuer, bool ca)
{
    // First step: a new key and a signing request. The issuer comes in only at the second step,
    // which reads its .pem and .key, so the issuer must have been made before.
    if (!openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name}))
        return false;
    QFile ext(g_dir->filePath(name + ".cnf"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    // CA:TRUE is what entitles an issued certificate such as middle to sign others.
    ext.write(ca ? "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign\n"
                 : "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n");
    // Closing writes out the buffered text before the openssl process opens the file.
    ext.close();
    return openssl(
        {"x509", "-req", "-in", name + ".csr", "-CA", issuer + ".pem", "-CAkey", issuer + ".key",
            "-CAcreateserial", "-out", name + ".pem", "-days", "30", "-extfile", name + ".cnf"});
}

QSslCertificate cert(const QString &name)
{
    const QList<QSslCertificate> list = QSslCertificate::fromPath(g_dir->filePath(name + ".pem"));
    return list.isEmpty() ? QSslCertificate() : list.first();
}

} // namespace

class TestTrustedChain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        g_dir = &m_dir;
        QVERIFY(makeCa("ours", "/CN=Local test CA"));
        QVERIFY(makeCa("other", "/CN=Other CA"));
        // Same subject as ours but a fresh key: a certificate it issues names the same issuer as
        // server does, yet its signature does not verify with the key of ours.
        QVERIFY(makeCa("impostor", "/CN=Local test CA"));
        QVERIFY(makeIssued("server", "ours", false));
        QVERIFY(makeIssued("middle", "ours", true));
        QVERIFY(makeIssued("deep", "middle", false));
        QVERIFY(makeIssued("foreign", "other", false));
        QVERIFY(makeIssued("forged", "impostor", false));
    }

    void acceptsOnlyChainsTheCaVouchesFor_data()
    {
        QTest::addColumn<QStringList>("chain");
        QTest::addColumn<QStringList>("trusted");
        QTest::addColumn<bool>("accepted");
        const QStringList ours {"ours"};
        QTest::newRow("server certificate the CA signed") << QStringList {"server"} << ours << true;
        QTest::newRow("server certificate and the CA")
            << QStringList {"server", "ours"} << ours << true;
        QTest::newRow("through an intermediate the CA signed")
            << QStringList {"deep", "middle"} << ours << true;
        // deep was signed by middle, so ours alone cannot verify it.
        QTest::newRow("intermediate missing") << QStringList {"deep"} << ours << false;
        QTest::newRow("another CA's certificate") << QStringList {"foreign"} << ours << false;
        QTest::newRow("another CA's chain") << QStringList {"foreign", "other"} << ours << false;
        QTest::newRow("our CA appended to a chain it did not sign")
            << QStringList {"foreign", "ours"} << ours << false;
        QTest::newRow("a CA with our CA's name but another key")
            << QStringList {"forged", "impostor"} << ours << false;
        // middle to ours is a valid link, but foreign was signed by other, so the chain already
        // breaks at its first step.
        QTest::newRow("server certificate first, our CA hidden behind a broken link")
            << QStringList {"foreign", "middle", "ours"} << ours << false;
        QTest::newRow("nothing trusted")
            << QStringList {"server", "ours"} << QStringList {} << false;
        QTest::newRow("empty chain") << QStringList {} << ours << false;
    }
    void acceptsOnlyChainsTheCaVouchesFor()
    {
        QFETCH(QStringList, chain);
        QFETCH(QStringList, trusted);
        QFETCH(bool, accepted);
        QList<QSslCertificate> presented;
        for (const QString &name : chain) {
            presented << cert(name);
            // A certificate that failed to load could make the rows expecting false pass for the
            // wrong reason, so each one has to be present.
            QVERIFY(!presented.last().isNull());
        }
        QList<QSslCertificate> anchors;
        for (const QString &name : trusted)
            anchors << cert(name);
        QCOMPARE(chainEndsAtTrustedCa(presented, anchors), accepted);
    }
};

QTEST_GUILESS_MAIN(TestTrustedChain)
#include "test_trusted_chain.moc"
