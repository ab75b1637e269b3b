#pragma once

#include "tov/app_context.h"
#include "tov/utils/urldata/urldata.h"

#include <QStringList>

// Records, in order, the events the URL data service dispatches for the given event paths
// and the two mode events.
struct EventLog {
    EventLog(tov::AppContext& our, const QStringList& paths) {
        QStringList names{"urldata.mode.online", "urldata.mode.offline"};
        for (const QString& p : paths)
            names << "urldata.loading." + p << "urldata.got." + p << "urldata.error." + p;
        for (const QString& name : names)
            our.events.listen(name, [this](const tov::UrlDataEvent& e) { events << e; });
    }
    QStringList names() const {
        QStringList out;
        for (const auto& e : events)
            out << e.name;
        return out;
    }
    QList<tov::UrlDataEvent> events;
};
