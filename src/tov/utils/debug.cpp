// The debug log: level filter, caller positions, console output and the file "debug.log".
#include "utils.h"

#include "tov/app_context.h"

#include "platform/folders.h"

#include <QDebug>
#include <QJsonDocument>

#include <cxxabi.h>
#include <execinfo.h>

namespace tov {

namespace {

// A source name of more than 20 characters becomes "..." and its last 17.
QString shortSource(const QString& source) {
    // "tov/utils/urldata/cache.cpp" has 27 characters and becomes "...urldata/cache.cpp", which is
    // 20 long; "tov/utils/debug.cpp" has 19 and stays whole.
    return source.size() > 20 ? "..." + source.right(17) : source;
}

// The file's path below src/, as the position of a line names it.
QString sourceName(const char* file) {
    QString path = QString::fromUtf8(file);
    // The last "/src/" counts, so a checkout that itself lies below a folder named src is still
    // cut at the inner one. A test file keeps its "tests/" prefix, because only the slash before
    // it is skipped.
    const int src = path.lastIndexOf("/src/");
    if (src >= 0)
        path = path.mid(src + 5);
    else if (const int tests = path.lastIndexOf("/tests/"); tests >= 0)
        path = path.mid(tests + 1);
    return path;
}

// "void tov::UrlData::get(const QString&)" -> "UrlData::get".
QString functionName(const char* signature) {
    QString name = QString::fromUtf8(signature);
    // The parameter list goes first because it may contain spaces; after that the last space ends
    // the return type. A name with neither, such as a plain symbol from nativeFrame, passes
    // through unchanged.
    const int paren = name.indexOf('(');
    if (paren >= 0) name.truncate(paren);
    const int space = name.lastIndexOf(' ');
    if (space >= 0) name = name.mid(space + 1);
    if (name.startsWith("tov::")) name = name.mid(5);
    return name;
}

QString positionText(const TraceFrame& f) {
    return QString("[%1][func:%2:%3][line:%4]").arg(f.source, f.name).arg(f.funcLine).arg(f.line);
}

TraceFrame frameOf(const std::source_location& where) {
    TraceFrame f;
    f.source = shortSource(sourceName(where.file_name()));
    f.name = functionName(where.function_name());
    f.line = int(where.line());
    // The line where the function begins is not known to the compiler's source locations.
    f.funcLine = 0;
    // Built last, since the text is made from the fields set above; whoever changes a field
    // afterwards must build it again, as bugx does.
    f.msg = positionText(f);
    return f;
}

// A frame of the native stack: the module's name and the demangled function.
TraceFrame nativeFrame(const char* symbol) {
    QString text = QString::fromUtf8(symbol);
    TraceFrame f;
    // With glibc a symbol reads like "./app(_ZN3tov1fEv+0x1c) [0x55d0]": the module stands before
    // the parenthesis, the mangled name between it and the plus sign. Without a parenthesis the
    // whole text is taken as the module and the name stays empty.
    const int open = text.indexOf('(');
    const QString module = open >= 0 ? text.left(open) : text;
    f.source = shortSource(module.section('/', -1));
    if (open >= 0) {
        const int plus = text.indexOf('+', open);
        const int close = text.indexOf(')', open);
        const QByteArray mangled =
            text.mid(open + 1, (plus >= 0 ? plus : close) - open - 1).toUtf8();
        int status = 0;
        // The demangler allocates its result with malloc, hence the free below, after functionName
        // has copied the text. For a symbol that is not a C++ name it reports a non-zero status,
        // and the raw name is used instead.
        char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
        f.name = functionName(status == 0 && demangled ? demangled : mangled.constData());
        std::free(demangled);
    }
    f.msg = positionText(f);
    return f;
}

QString numberText(double value) {
    // Fourteen significant digits hide binary rounding: 3.0 is written "3" and 0.1 + 0.2 is
    // written "0.3".
    return QString::number(value, 'g', 14);
}

} // namespace

Loggable Loggable::of(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return Loggable(value.toString());
    case QJsonValue::Double:
        return Loggable(value.toDouble());
    case QJsonValue::Bool:
        return Loggable(value.toBool());
    case QJsonValue::Object:
        return Loggable(value.toObject());
    case QJsonValue::Array:
        return Loggable(value.toArray());
    // Null and undefined both end here and are logged as nil.
    default:
        return Loggable();
    }
}

Utils::Utils(AppContext& our)
    : our(our)
    , _random(&our.random) {}

Utils::~Utils() = default;

void Utils::printToConsole(const QString& text) const {
    qInfo().noquote() << text;
}

// Puts the native frames behind the known ones, innermost first. skipNative leaves out those that
// the known frames already describe, and the limit of 64 addresses includes the skipped ones.
std::vector<TraceFrame> Utils::stackList(std::vector<TraceFrame> known, int skipNative) {
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    char** symbols = backtrace_symbols(addresses, count);
    // backtrace_symbols gives null when it cannot allocate; the known frames are then returned
    // alone.
    for (int i = skipNative; symbols && i < count; ++i)
        known.push_back(nativeFrame(symbols[i]));
    // One call frees everything, because the strings lie in the same block as the array of
    // pointers.
    std::free(symbols);
    return known;
}

std::vector<TraceFrame> Utils::tracex(std::source_location caller) {
    if (our.utils_debug_level < 1) return {};
    // Native frames: stackList, tracex, the caller; the caller comes from its source location.
    return stackList({frameOf(std::source_location::current()), frameOf(caller)}, 3);
}

std::optional<TraceFrame> Utils::traceLine(std::source_location caller) {
    if (our.utils_debug_level < 1) return std::nullopt;
    return frameOf(caller);
}

void Utils::bugx(const Loggable& message, BugOptions options, std::source_location caller) {
    // Tested before anything else, so a filtered message costs no stack walk and opens no file. At
    // debug level 1 a message of level 2 is dropped.
    if (our.utils_debug_level < options.level) return;
    std::vector<TraceFrame> frames;
    if (options.trace) {
        // The stack is read here without going through tracex, so a record under that name is made
        // from this position, and its text is rebuilt to carry the new name.
        TraceFrame stackRecord = frameOf(std::source_location::current());
        stackRecord.name = "Utils::tracex";
        stackRecord.msg = positionText(stackRecord);
        frames =
            stackList({stackRecord, frameOf(std::source_location::current()), frameOf(caller)}, 3);
    }
    const QString position = frameOf(caller).msg;

    if (debugToFile && !_debugFile) {
        auto file = std::make_unique<QFile>(our.fileSystem.writablePath(debugFileName));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The log is a development aid: a file that cannot be opened never stops the app.
            qWarning().noquote() << "Unable to open debug file! " + file->errorString();
            return;
        }
        // Set only after a successful open, so a non-null pointer means a writable file. The file
        // is opened at the first message that passes the filter and emptied then.
        _debugFile = std::move(file);
    }

    QString line = "DEBUG:" + QString::number(options.level) + ":" + position;
    const auto& value = message.value();
    if (const auto* text = std::get_if<QString>(&value)) {
        line += "[string] " + *text;
    } else if (const auto* table = std::get_if<QJsonValue>(&value)) {
        line += "[table dump] ";
        const QJsonDocument doc =
            table->isObject() ? QJsonDocument(table->toObject()) : QJsonDocument(table->toArray());
        // The contents go to the console only, ahead of the message line; the log file receives
        // just the "[table dump]" mark.
        printToConsole(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
    } else if (const auto* number = std::get_if<double>(&value)) {
        line += "[number] " + numberText(*number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        line += QString("[boolean] ") + (*flag ? "true" : "false");
    } else {
        line += "[nil] nil";
    }

    printToConsole(line);
    if (_debugFile) {
        _debugFile->write((line + "\r\n").toUtf8());
        // Flushed after each message, so getDebugLogContents, which opens the file separately,
        // finds the lines written so far.
        _debugFile->flush();
    }

    if (!options.trace) return;
    QString block;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Depth counts from 1 and includes the records made above: a depth of 3 writes the tracex
        // record, bugx and the caller, then stops.
        if (options.depth && int(i) + 1 > *options.depth) break;
        block += "\r\nDEBUG:" + QString::number(options.level) +
                 ":depth:" + QString::number(i + 1) + frames[i].msg;
    }
    // A depth of 0 leaves the block empty, and nothing more is written.
    if (block.isEmpty()) return;
    printToConsole(block);
    if (_debugFile) {
        _debugFile->write((block + "\r\n").toUtf8());
        _debugFile->flush();
    }
}

void Utils::dump(const QJsonValue& table) {
    // A value that is neither an object nor an array converts to an empty array and prints as one.
    const QJsonDocument doc =
        table.isObject() ? QJsonDocument(table.toObject()) : QJsonDocument(table.toArray());
    printToConsole(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)));
    // The printer's result is true; the line's position is this function's own.
    bugx(true);
}

DebugLogContents Utils::getDebugLogContents() const {
    QFile file(our.fileSystem.readablePath(debugFileName));
    // Exactly one half of the result is meaningful: the contents with an empty error text, or no
    // contents with the reason.
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, file.errorString()};
    return {QString::fromUtf8(file.readAll()), {}};
}

} // namespace tov
