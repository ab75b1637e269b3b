#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// What a native alert hands its callback when it closes.
struct AlertAnswer {
    QString action = "clicked"; // "clicked" when a button was pressed
    int index = 0;              // the pressed button's number, from 1
};

// The phone's native services as the app sees them. The desktop build draws alerts in the
// display; tests use a recording implementation that answers them by hand.
class NativeServices {
public:
    using AlertCallback = std::function<void(const AlertAnswer&)>;
    virtual ~NativeServices() = default;

    // Shows an alert with a title, a text and numbered buttons; returns at once, the
    // callback runs later from the event loop when a button is pressed.
    virtual void showAlert(const QString& title, const QString& text, const QStringList& buttons,
                           AlertCallback onComplete) = 0;
};

} // namespace platform
