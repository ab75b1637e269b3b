/*
 * Makes a certificate authority in a temporary folder by running the openssl program, and issues
 * server certificates signed by it. The constructor creates the authority's key and certificate,
 * on which issue() and trustStore() build. The first failed run is kept in error_, and openssl()
 * then refuses every later one, so the original cause is not overwritten.
 */
#include "test_authority.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// With -nodes the key is written unencrypted, so nothing that loads it has to ask for a
// passphrase.
const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

} // namespace

TestAuthority::TestAuthority() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    openssl(QStringList{"req", "-x509"} + ecKey +
            QStringList{"-keyout", dir_.filePath("ca.key"), "-out", certificateFile(), "-days", "2",
                        "-subj", "/CN=Tovrana Test Authority", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"});
}

QString TestAuthority::certificateFile() const {
    return dir_.filePath("ca.pem");
}

bool TestAuthority::openssl(const QStringList& args) {
    if (!error_.isEmpty()) return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), args);
    // The wait also fails when the program cannot be started, which errorString() then explains;
    // merged channels bring openssl's own complaints into the message.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error_ = QStringLiteral("openssl %1 failed: %2 %3")
                     .arg(args.value(0), process.errorString(),
                          QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

std::optional<TestAuthority::Server> TestAuthority::issue(const QStringList& names, int days) {
    // The number names the files and is also the serial, so certificates of one authority differ
    // in both: when it reaches 3, server3.pem has serial 3.
    const QString stem = dir_.filePath(QStringLiteral("server%1").arg(++issued_));
    const Server server{stem + ".pem", stem + ".key"};
    QFile extensions(stem + ".ext");
    if (!extensions.open(QIODevice::WriteOnly)) return std::nullopt;
    extensions.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                     "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                     names.join(u',').toUtf8() + "\n");
    // Closing flushes the text to disk before openssl reads it.
    extensions.close();

    // The request comes first because signing reads the .csr it writes; if it fails, signing is
    // not tried.
    const bool made = openssl(QStringList{"req"} + ecKey +
                              QStringList{"-keyout", server.keyFile, "-out", stem + ".csr", "-subj",
                                          "/CN=Tovrana Test Directory"}) &&
                      openssl({"x509", "-req", "-in", stem + ".csr", "-CA", certificateFile(),
                               "-CAkey", dir_.filePath("ca.key"), "-set_serial",
                               QString::number(issued_), "-days", QString::number(days), "-extfile",
                               extensions.fileName(), "-out", server.certificateFile});
    return made ? std::optional(server) : std::nullopt;
}

std::optional<QString> TestAuthority::trustStore() {
    const QString store = dir_.filePath("store");
    const QString copy = store + "/tovrana-test-authority.pem";
    if (QFile::exists(copy)) return store;
    // OpenSSL finds certificates in a folder by names made from a hash of the subject, and rehash
    // creates those links.
    if (!QDir().mkpath(store) || !QFile::copy(certificateFile(), copy) ||
        !openssl({"rehash", store}))
        return std::nullopt;
    return store;
}
