#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects what the app prints to the console while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() {
        current() = this;
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { current()->lines << m; });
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
