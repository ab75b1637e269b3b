#pragma once

#include "platform/display/display.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace platform {
class Folders;
class Http;
class NativeServices;
} // namespace platform

// `promote`: a news banner that slides up with a text fetched from an address, shown once per
// new text, and a prompt that asks every n-th call for a rating. What they did is kept in
// "crossSale.txt" and "crossRate.txt" in the documents folder. It uses nothing of the app.
class Promote {
public:
    Promote(platform::Display& display, platform::Http& http, platform::Folders& folders,
            platform::NativeServices& native);

    // Fetches "link||text" from url and, when the answer differs from the last one shown,
    // stores it and slides a banner with the text up from the bottom.
    void displayNews(const QString& url);
    // Counts the calls; at every n-th, asks to rate the app, "Rate" opening url.
    void offerRating(int n, const QString& url);

    struct TextOptions {
        qreal size = 12;
        QColor color{255, 255, 255};
        qreal width = platform::Display::Width; // the wrap width in points
    };
    // The text's lines wrapped at white space and "-" to the width, each 1.1 x size below the
    // one before, in a group placed by its centre; nullptr for the empty text.
    platform::Group* autoWrappedText(const QString& text, const TextOptions& options);
    platform::Group* autoWrappedText(const QString& text) { return autoWrappedText(text, {}); }
    // The pieces between the occurrences of a non-empty separator, empty pieces included.
    static QStringList strsplit(const QString& separator, const QString& text);

private:
    void showBanner(const QString& link, const QString& text);
    QString readFile(const QString& name) const;
    // Replaces the file by content; a write that fails is reported on the console and leaves
    // the earlier file whole.
    void writeFile(const QString& name, const QByteArray& content) const;

    platform::Display& _display;
    platform::Http& _http;
    platform::Folders& _folders;
    platform::NativeServices& _native;
};
