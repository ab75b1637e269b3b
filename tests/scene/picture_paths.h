#pragma once

// The rule for a rep's picture path, as one table that the profile's tests and the odd
// records' tests both run: paths that could lead off the site are no picture, paths on it
// name a file under the site root.
#include <QtTest>

namespace testing {

// The one picture of the site that the paths on it name, as a path under the site root.
inline const QString sitePicture = QStringLiteral("/files/pictures/picture-42.jpg");

// Rows of "picture": paths that name another host (127.0.0.2 is one of this machine), a file
// off the site or no file at all.
inline void addPicturesOffTheSite() {
    QTest::addColumn<QString>("picture");
    QTest::newRow("another host") << "http://127.0.0.2" + sitePicture;
    QTest::newRow("no scheme, another host") << "//127.0.0.2" + sitePicture;
    QTest::newRow("three slashes") << "///127.0.0.2" + sitePicture;
    QTest::newRow("from the root, another host escaped") << "/%2F127.0.0.2" + sitePicture;
    QTest::newRow("up out of the site") << "files/../../../etc/passwd";
    QTest::newRow("up, escaped") << "files/%2e%2e/%2e%2e/etc/passwd";
    QTest::newRow("from the root, up") << "/files/../../../etc/passwd";
    QTest::newRow("from the root, up escaped") << "/%2E%2e/%2e%2e/etc/passwd";
    QTest::newRow("backslashes") << "\\\\127.0.0.2\\files\\pictures\\picture-42.jpg";
    QTest::newRow("from the root, a backslash") << "/\\127.0.0.2\\files\\pictures\\picture-42.jpg";
    QTest::newRow("a file: address") << "file:///etc/passwd";
    QTest::newRow("a scheme without slashes") << "file:/etc/passwd";
    QTest::newRow("empty") << "";
    QTest::newRow("the root alone") << "/";
}

// Rows of "picture": sitePicture written under the root and from the root, the same file.
inline void addPicturesOnTheSite() {
    QTest::addColumn<QString>("picture");
    QTest::newRow("under the root") << sitePicture.mid(1);
    QTest::newRow("from the root") << sitePicture;
}

} // namespace testing
