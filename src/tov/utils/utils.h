#pragma once

#include "actions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <source_location>
#include <variant>
#include <vector>

namespace tov {

struct AppContext;

// One message of the debug log: a text, a table, a number, a boolean or nothing.
class Loggable {
public:
    Loggable() = default;
    Loggable(std::nullptr_t) {}
    Loggable(const QString& text)
        : _value(text) {}
    Loggable(const char* text)
        : _value(QString::fromUtf8(text)) {}
    Loggable(double number)
        : _value(number) {}
    Loggable(int number)
        : _value(double(number)) {}
    Loggable(bool flag)
        : _value(flag) {}
    Loggable(const QJsonObject& table)
        : _value(QJsonValue(table)) {}
    Loggable(const QJsonArray& table)
        : _value(QJsonValue(table)) {}
    // A JSON value logs as its own kind (a JSON string as a text, and so on).
    static Loggable of(const QJsonValue& value);

    using Value = std::variant<std::monostate, QString, double, bool, QJsonValue>;
    const Value& value() const { return _value; }

private:
    Value _value;
};

struct BugOptions {
    int level = 1;
    bool trace = false;
    std::optional<int> depth;
};

// One frame of the call stack with its position text.
struct TraceFrame {
    QString source;
    QString name;
    int funcLine = 0;
    int line = 0;
    QString msg;
};

struct DestroyNamedWidgetsArgs {
    std::optional<QStringList> names;
};

struct DebugLogContents {
    std::optional<QString> text;
    QString reason; // why the file could not be read, when it could not
};

// The utilities module: the debug log and the small value operations every module uses.
class Utils {
public:
    explicit Utils(AppContext& our);
    ~Utils();

    // --- debug log ---
    bool debugToFile = false;
    QString debugFileName = "debug.log";

    // Logs one message when the app's debug level is at least options.level.
    void bugx(const Loggable& message, BugOptions options = {},
              std::source_location caller = std::source_location::current());
    // The call stack, innermost first (1 is tracex itself); empty below debug level 1.
    std::vector<TraceFrame> tracex(std::source_location caller = std::source_location::current());
    // The frame of the code that called traceLine; nothing below debug level 1.
    std::optional<TraceFrame>
    traceLine(std::source_location caller = std::source_location::current());
    // Prints the table to the console whatever the level, then logs the printer's result.
    void dump(const QJsonValue& table);
    // The whole log file, or nothing and the system's reason.
    DebugLogContents getDebugLogContents() const;
    // Whether the log file is open (it opens with the first message that passes).
    bool isDebugFileOpen() const { return _debugFile != nullptr; }

    // --- value tests ---
    // False for nothing; true for any number; texts by byte length; tables by entry count.
    bool notEmpty(const QJsonValue& value,
                  std::source_location caller = std::source_location::current());
    bool notEmpty(const std::optional<QString>& value) const { return value && !value->isEmpty(); }
    bool notEmpty(const QString& value) const { return !value.isEmpty(); }
    bool notEmpty(const QJsonObject& value) const { return !value.isEmpty(); }
    bool notEmpty(const QJsonArray& value) const { return !value.isEmpty(); }
    bool notEmpty(const QStringList& value) const { return !value.isEmpty(); }
    template <class T> bool empty(const T& value) { return !notEmpty(value); }
    bool empty(const QJsonValue& value,
               std::source_location caller = std::source_location::current()) {
        return !notEmpty(value, caller);
    }

    static bool isString(const QJsonValue& value) { return value.isString(); }
    static bool isTable(const QJsonValue& value) { return value.isObject() || value.isArray(); }
    bool nonEmptyString(const QJsonValue& value) { return notEmpty(value) && isString(value); }
    bool nonEmptyTable(const QJsonValue& value) { return isTable(value) && notEmpty(value); }
    static int tableSize(const QJsonValue& table);
    // Checks its arguments and answers true: it does not look the key up.
    static bool texists(const QJsonValue& table, const std::optional<QString>& key);

    using KeyCompare = std::function<bool(const QString&, const QString&)>;
    using ValueCompare = std::function<bool(const QJsonValue&, const QJsonValue&)>;
    // The table's keys, sorted case-insensitively by default.
    static QStringList getSortedKeys(const QJsonObject& table, KeyCompare compare = {});
    // The table's values, sorted case-insensitively when they are texts, else by value.
    static QJsonArray getSortedValues(const QJsonValue& table, ValueCompare compare = {});
    // Shuffles the list in place with the app's shared random generator and returns it.
    template <class List> List& getShuffledKeys(List& list);
    // Visits the entries in the order of getSortedKeys and answers true.
    static bool foreachSorted(const QJsonObject& table,
                              const std::function<void(const QString&, const QJsonValue&)>& visit,
                              KeyCompare compare = {});
    // The text read as Latin-1 and written as UTF-8.
    static QByteArray utf8_encode(const QByteArray& latin1);
    // Prints a greeting to the console and answers true.
    static bool hello();

    // Destroys the widgets held under the names, in list order; names no longer held are passed
    // over.
    void destroyNamedWidgets(const DestroyNamedWidgetsArgs& args);
    // The position (from 1) of the first shown row of a list widget with that id, or nothing.
    std::optional<int> findListItem(const QString& listName, const QString& id) const;

    // Case-insensitive order: by the bytes of the texts with A-Z lower-cased.
    static bool lessCaseInsensitive(const QString& a, const QString& b);

    // --- device actions ---
    // Opens an http or https link in the browser, after a "Please Confirm" dialog when asked;
    // any other link counts as none and shows the "Oops" dialog.
    void openInBrowser(const OpenInBrowserArgs& args);
    // Opens the dialler on "tel:" and the number stripped to letters and digits. A number with
    // no letter or digit is refused: nothing opens and the answer is false.
    bool callPhoneNumber(const PhoneArgs& args);
    // Opens the text-message composer for the stripped number with the body; refuses a number
    // as callPhoneNumber does.
    bool sendTextMessage(const TextMessageArgs& args);
    // Opens the mail composer with args after writing its defaults into it; an address that
    // is not one address is refused: nothing opens and the answer is false.
    bool sendEmail(EmailArgs& args);
    // The same for a record that the caller does not keep.
    bool sendEmail(EmailArgs&& args) { return sendEmail(args); }
    // Downloads into the temporary folder under the file name's safe form, reporting phases.
    void downloadFile(const DownloadFileArgs& args);
    // Mails the debug log file to the developer's address.
    void emailDebugLog();
    // Shows a page in a web view with a loading bar and a close button "BUT_CLOSE".
    void createWebView(const WebViewArgs& args);
    // Installs the hardware back key handler; start-up calls it once.
    void addHardwareBackKeyHandler();
    // The name with "_" for every character but ASCII letters, digits, "-", "_" and a "."
    // between two of those, so that it cannot leave the folder it is put in.
    static QString safeFileName(const QString& name);

private:
    std::vector<TraceFrame> stackList(std::vector<TraceFrame> known, int skipNative);
    void printToConsole(const QString& text) const;
    void openLinkNow(const QString& url);
    void backKeyReleased();

    AppContext& our;
    std::mt19937* _random;
    std::unique_ptr<QFile> _debugFile;
};

template <class List> List& Utils::getShuffledKeys(List& list) {
    auto& random = *_random;
    for (qsizetype i = list.size(); i >= 2; --i) {
        std::uniform_int_distribution<qsizetype> pick(1, i);
        const qsizetype j = pick(random);
        list.swapItemsAt(i - 1, j - 1);
    }
    return list;
}

} // namespace tov
