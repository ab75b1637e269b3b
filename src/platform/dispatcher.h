#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// The app-wide dispatcher of named events: listeners are called synchronously, in the order
// they registered, for events whose name matches theirs exactly.
template <class Event> class Dispatcher {
public:
    using Listener = std::function<void(const Event&)>;

    void listen(const QString& name, Listener listener) {
        _listeners[name].push_back(std::move(listener));
    }

    void dispatch(const Event& event) const {
        auto it = _listeners.constFind(event.name);
        if (it == _listeners.constEnd()) return;
        // A listener may register further listeners while it runs.
        const std::vector<Listener> listeners = *it;
        for (const auto& listener : listeners)
            listener(event);
    }

private:
    QHash<QString, std::vector<Listener>> _listeners;
};

} // namespace platform
