#pragma once

#include "tov/app_context.h"
#include "tov/utils/urldata/urldata.h"

#include <QStringList>

#include <algorithm>
#include <memory>

// Records, in order, the events the URL data service dispatches for the given event paths
// and the two mode events.
class EventLog {
    // The dispatcher keeps its listeners as long as the app lives: they share the record, so
    // an event dispatched after the log has gone writes to no gone object.
    std::shared_ptr<QList<tov::UrlDataEvent>> _record =
        std::make_shared<QList<tov::UrlDataEvent>>();

public:
    EventLog(tov::AppContext& our, const QStringList& paths) {
        QStringList names{"urldata.mode.online", "urldata.mode.offline"};
        for (const QString& p : paths)
            names << "urldata.loading." + p << "urldata.got." + p << "urldata.error." + p;
        for (const QString& name : names)
            our.events.listen(name,
                              [record = _record](const tov::UrlDataEvent& e) { *record << e; });
    }
    QStringList names() const {
        QStringList out;
        for (const auto& e : events)
            out << e.name;
        return out;
    }
    // The requests announced, and those whose end (the answer, or the failure) has come since:
    // neither a stored copy served at once nor the stale one after a failure ends a request.
    int announced() const {
        return count([](const tov::UrlDataEvent& e) { return kind(e) == "loading"; });
    }
    int ended() const {
        return count([](const tov::UrlDataEvent& e) {
            return kind(e) == "error" || (kind(e) == "got" && !e.cached && !e.stale);
        });
    }
    // Every request announced has ended: none of the paths logged is in flight any more.
    bool settled() const { return ended() == announced(); }
    QList<tov::UrlDataEvent>& events = *_record;

private:
    static QString kind(const tov::UrlDataEvent& e) { return e.name.section('.', 1, 1); }
    template <class Test> int count(Test test) const {
        return int(std::count_if(events.begin(), events.end(), test));
    }
};
