/*
 * Keeps the console output, and with it Qt's debug header, out of the callIn template.
 */
#include "call_in.h"

#include <QDebug>

namespace platform {

void reportFailure(const char* where, const std::exception& error) {
    qWarning().noquote() << where << "failed:" << error.what();
}

} // namespace platform
