/*
 * Shows news from the network in a sliding banner and asks for a rating at every n-th call. Both
 * features keep their state in small files that are read afresh on each call, not in members. A
 * news answer is compared with the stored one, stored, split into link and text, then laid out by
 * the wrapping code and slid in. The network and alert answers arrive in callbacks that hold this
 * object's pointer, so it must outlive them.
 */
#include "promote.h"

#include "tov/errors.h"

#include "platform/display/display.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "platform/native.h"
#include "platform/save_file.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

using platform::Display;

namespace {

const QString newsFile = "crossSale.txt";
// Holds the call count in decimal, or -1 once the user has declined for good.
const QString rateFile = "crossRate.txt";
const qreal bannerHeight = 170;
const int slideMs = 1500;

} // namespace

Promote::Promote(Display& display, platform::Http& http, platform::Folders& folders,
                 platform::NativeServices& native)
    : _display(display)
    , _http(http)
    , _folders(folders)
    , _native(native) {}

void Promote::displayNews(const QString& url) {
    _http.get(url, [this](const platform::HttpCompletion& answer) {
        if (answer.isError) {
            qInfo().noquote() << "Offline...";
            return;
        }
        const QString news = QString::fromUtf8(answer.body);
        // A missing file reads as empty, so an empty answer also counts as already shown.
        if (news == readFile(newsFile)) return; // shown before
        writeFile(newsFile, answer.body);
        const QStringList pieces = strsplit("||", news);
        // An answer without "||" becomes a link with empty text, and the banner then has no lines;
        // with "a||b||c" the third piece is dropped.
        showBanner(pieces.value(0), pieces.value(1));
    });
}

void Promote::showBanner(const QString& link, const QString& text) {
    const qreal centreX = Display::Width / 2;
    const qreal bannerY = Display::Height - bannerHeight / 2;
    platform::Group* banner = _display.newGroup(_display.layer(Display::Layer::Top));
    if (auto* back = _display.newImage(banner, "promote/news.jpg", QSizeF(768, bannerHeight)))
        back->moveCenterTo({centreX, bannerY});
    if (platform::Group* lines = autoWrappedText(text, {.size = 22, .width = 1200})) {
        lines->setParentItem(banner);
        lines->setPos(centreX, bannerY);
        // Only a web link is opened; any other counts as no link, and the text opens nothing.
        if (platform::isWebLink(link))
            for (QGraphicsItem* line : lines->childItems())
                static_cast<platform::DisplayObject*>(line)->setTapHandler(
                    [this, link] { _native.openUrl(link); });
    }
    if (auto* close = _display.newImage(banner, "promote/close.png", QSizeF(30, 30))) {
        close->moveCenterTo({Display::Width - 50, Display::Height - 120});
        // Slides the banner out of sight; it stays in its group.
        close->setTapHandler([this, banner] {
            _display.transition(banner, {.y = banner->y() + bannerHeight, .time = slideMs});
        });
    }
    // The parts are laid out at their final places, so the group starts one banner height (170)
    // lower, past the bottom edge, and slides to 0.
    banner->setY(bannerHeight);
    _display.transition(banner, {.y = 0, .time = slideMs});
}

void Promote::offerRating(int n, const QString& url) {
    // The remainder below would divide by zero for n = 0.
    TOV_REQUIRE(n >= 1, "offerRating needs n of at least 1");
    bool isNumber = false;
    int count = readFile(rateFile).trimmed().toInt(&isNumber);
    if (!isNumber) count = 0;
    if (count == -1) return;
    ++count;
    // With n = 3 and 2 stored, the count becomes 3 and the prompt appears. Nothing is written
    // until a button is clicked, so a prompt closed otherwise leaves 2 stored and the next call
    // asks again.
    if (count % n != 0) {
        writeFile(rateFile, QByteArray::number(count));
        return;
    }
    _native.showAlert("", "If you like this app, please consider leaving a rating in the AppStore.",
                      {"Rate", "Not Now", "Don't Ask Again"},
                      [this, count, url](const platform::AlertAnswer& answer) {
                          if (answer.action != "clicked") return;
                          int kept = count;
                          // Button indexes start at 1; "Rate" and "Not Now" both store the count,
                          // so with n = 3 the next prompt comes at 6.
                          if (answer.index == 1) _native.openUrl(url);
                          if (answer.index == 3) kept = -1;
                          writeFile(rateFile, QByteArray::number(kept));
                      });
}

platform::Group* Promote::autoWrappedText(const QString& text, const TextOptions& o) {
    if (text.isEmpty()) return nullptr;
    platform::Group* group = _display.newGroup();
    QStringList finished;
    // A word with the white space and "-" after it; leading separators stand as their own piece.
    static const QRegularExpression word(R"([^\s-]+[\s-]*|^[\s-]+)");
    const auto width = [&](const QString& line) {
        platform::TextItem probe(line, o.size, o.color);
        return probe.naturalWidth();
    };
    for (const QString& paragraph : text.split(QRegularExpression("\r\n|\r|\n"))) {
        // Blank lines leave no gap, and a text of line breaks alone gives an empty group, not
        // nullptr.
        if (paragraph.isEmpty()) continue;
        QString current;
        for (const QRegularExpressionMatch& m : word.globalMatch(paragraph)) {
            const QString next = current + m.captured();
            // A piece wider than the limit still gets a line of its own, since an empty line
            // accepts anything. With a width of 100 and pieces of 40, 40 and 30, the third would
            // make 110 and starts a new line.
            if (current.isEmpty() || width(next) <= o.width) {
                current = next;
            } else {
                finished << current;
                current = m.captured();
            }
        }
        finished << current;
    }
    for (int i = 0; i < finished.size(); ++i)
        _display.newText(group, finished[i], o.size, o.color)->setPos(0, i * 1.1 * o.size);
    // Placed by its centre: the lines are moved so that their middle lies at the group's origin.
    const QPointF middle = group->childrenBoundingRect().center();
    for (QGraphicsItem* line : group->childItems())
        line->moveBy(-middle.x(), -middle.y());
    return group;
}

QStringList Promote::strsplit(const QString& separator, const QString& text) {
    TOV_REQUIRE(!separator.isEmpty(), "strsplit needs a separator");
    // Empty parts keep positions fixed: "||text" still has its text second.
    return text.split(separator, Qt::KeepEmptyParts);
}

QString Promote::readFile(const QString& name) const {
    QFile file(_folders.readablePath(name));
    // Callers rely on a file that cannot be opened reading as empty: the count then starts at 0.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void Promote::writeFile(const QString& name, const QByteArray& content) const {
    QString error;
    // Callers are not told of a failure, so the same news can appear again and the count stays
    // put.
    if (!platform::saveFile(_folders.writablePath(name), content, &error))
        qWarning().noquote() << error;
}
