#pragma once

// A certificate authority made for one test with the openssl command, and the server
// certificates it signs, all in a temporary folder that goes with it.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class TestAuthority {
public:
    struct Server {
        QString certificateFile;
        QString keyFile;
    };

    // Makes the authority's key and certificate (EC P-256, valid for two days).
    TestAuthority();

    // False when openssl is missing or failed; the reason is in error().
    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    QString certificateFile() const;

    // A server certificate signed by the authority for the subject alternative names given
    // ("IP:127.0.0.1", "DNS:localhost"), valid for `days` from now; a negative number makes
    // one that has already expired.
    std::optional<Server> issue(const QStringList& names = {"IP:127.0.0.1", "DNS:localhost"},
                                int days = 2);

    // A folder laid out as the system's trust store (/etc/ssl/certs): the authority's
    // certificate under its subject hash.
    std::optional<QString> trustStore();

private:
    bool openssl(const QStringList& args);

    QTemporaryDir dir_;
    QString error_;
    int issued_ = 0;
};
