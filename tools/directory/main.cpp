// tovrana-directory: a loopback stand-in for the rep directory, for tests and demos.

#include "directory_server.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>

#include <cstdio>

namespace {

// An empty path, a file that cannot be opened and an empty file all give an empty array, which
// setUpTls then finds unusable as a certificate or key.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves HTTPS with the PEM certificate and key in the two files (an RSA or EC key); false
// when either cannot be read.
bool setUpTls(DirectoryServer& server, const QString& certificateFile, const QString& keyFile) {
    const QSslCertificate certificate(readAll(certificateFile), QSsl::Pem);
    const QByteArray keyText = readAll(keyFile);
    // The key's algorithm has to be named when it is loaded, and a wrong one gives a null key, so
    // RSA is tried first and EC after it.
    QSslKey key(keyText, QSsl::Rsa);
    if (key.isNull()) key = QSslKey(keyText, QSsl::Ec);
    if (certificate.isNull() || key.isNull()) return false;
    server.sslSetup(certificate, key);
    return true;
}

} // namespace

// Exits with 2 for unusable options and 1 when the port cannot be opened; otherwise it runs until
// the event loop ends.
int main(int argc, char* argv[]) {
    // Pictures are drawn with fonts, which needs a GUI application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable above has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovrana-directory"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback directory server for Tovrana."));
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on (0 picks a free one).", "N",
                                        "0");
    const QCommandLineOption hostOption(
        "host", "Loopback address to listen on, such as 127.0.0.2 for a second host.", "ADDRESS",
        "127.0.0.1");
    const QCommandLineOption userOption("user", "API user that signs requests.", "NAME", "primary");
    const QCommandLineOption keyOption("key", "API key that signs requests.", "KEY",
                                       "tovranademo0000000000000000000000000000k");
    const QCommandLineOption repsOption("reps", "Reps returned by a search.", "N", "12");
    const QCommandLineOption tlsCertOption(
        "tls-cert", "Serve HTTPS with this PEM certificate (needs --tls-key).", "FILE");
    const QCommandLineOption tlsKeyOption("tls-key", "The PEM private key of --tls-cert.", "FILE");
    parser.addOptions(
        {portOption, hostOption, userOption, keyOption, repsOption, tlsCertOption, tlsKeyOption});
    // process ends the program itself for --help and for unknown options.
    parser.process(app);

    bool portOk = false;
    bool repsOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int reps = parser.value(repsOption).toInt(&repsOk);
    // "-1" already fails in toUInt, while 70000 converts and is caught by the range test. A rep
    // count of 0 is allowed and makes searches come back empty.
    if (!portOk || port > 65535 || !repsOk || reps < 0) {
        std::fputs("tovrana-directory: --port must be 0..65535 and --reps at least 0\n", stderr);
        return 2;
    }
    // QHostAddress parses numbers and does not look up names, so a host name is refused here. The
    // IPv6 loopback address is refused by the protocol test.
    const QHostAddress host(parser.value(hostOption));
    if (host.protocol() != QAbstractSocket::IPv4Protocol || !host.isLoopback()) {
        std::fputs("tovrana-directory: --host must be an IPv4 loopback address (127.x.x.x)\n",
                   stderr);
        return 2;
    }

    DirectoryServer server({parser.value(userOption), parser.value(keyOption), reps});
    // Either option alone turns TLS on; the missing partner then reads as an empty file and
    // setUpTls fails, rather than the server falling back to plain HTTP.
    const bool tls = parser.isSet(tlsCertOption) || parser.isSet(tlsKeyOption);
    // TLS is set up before listen, so the first connection is already served over HTTPS.
    if (tls && !setUpTls(server, parser.value(tlsCertOption), parser.value(tlsKeyOption))) {
        std::fputs("tovrana-directory: --tls-cert and --tls-key must name a readable PEM "
                   "certificate and its key\n",
                   stderr);
        return 2;
    }
    // listen returns the port in use, or 0 on failure. When port 0 was asked for, this is the one
    // way to learn which port the system picked.
    const quint16 bound = server.listen(host, static_cast<quint16>(port));
    const QByteArray address = host.toString().toLatin1();
    if (bound == 0) {
        std::fprintf(stderr, "tovrana-directory: cannot listen on %s:%u\n", address.constData(),
                     port);
        return 1;
    }
    // Callers read the address and port from this one line, whichever the scheme.
    std::printf("listening on %s:%u\n", address.constData(), unsigned(bound));
    // Output to a pipe is buffered, so without the flush a waiting caller would not see the line
    // while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
