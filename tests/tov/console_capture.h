#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects what the app prints to the console while it lives. Warnings and worse it passes on,
// so that QtTest still sees the messages a test expects or fails on.
class ConsoleCapture {
public:
    ConsoleCapture() {
        current() = this;
        _previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& m) {
                current()->lines << m;
                if (type != QtDebugMsg && type != QtInfoMsg) current()->_previous(type, context, m);
            });
    }
    ~ConsoleCapture() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QStringList lines;

private:
    static ConsoleCapture*& current() {
        static ConsoleCapture* capture = nullptr;
        return capture;
    }
    QtMessageHandler _previous;
};
