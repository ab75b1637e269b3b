#include "call_in.h"

#include <QDebug>

namespace platform {

void reportFailure(const char* where, const std::exception& error) {
    qCritical().noquote() << where << "failed:" << error.what();
}

} // namespace platform
