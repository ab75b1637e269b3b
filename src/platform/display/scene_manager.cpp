/*
 * Switches between named scenes, making each view on first use and animating the new one in.
 * gotoScene runs the exit, create and enter handlers, then startTransition either animates or
 * finishes at once; both ways end in endChange, which settles the new view, hides the old one and
 * may purge it. _inChange covers the part where handlers run, while _changing lasts until the
 * transition is over.
 */
#include "scene_manager.h"

#include "platform/call_in.h"

namespace platform {

SceneManager::SceneManager(Display& display)
    : _display(display) {}

SceneManager::~SceneManager() {
    // The animation's callbacks use this manager, so a running one is cancelled before the manager
    // goes.
    if (_changing && _changing->transition) _display.cancelTransition(_changing->transition);
}

void SceneManager::registerScene(const QString& name, SceneHandlers handlers) {
    _scenes[name].handlers = std::move(handlers);
}

Group* SceneManager::view(const QString& name) const {
    auto it = _scenes.constFind(name);
    return it == _scenes.constEnd() ? nullptr : it->view;
}

void SceneManager::tell(const SceneHandler& handler, const SceneEvent& event) {
    // A failing handler is reported; the change goes on, so the manager stays consistent.
    if (!handler) return;
    const QByteArray where = event.name.toUtf8();
    callIn(where.constData(), [&] { handler(event); });
}

SceneEvent SceneManager::eventFor(const QString& name) const {
    // Parameters belong to the current scene. By the time exit is told, _current already names the
    // new scene, so the one left gets an empty map.
    return {name, view(name), name == _current ? _params : QVariantMap()};
}

void SceneManager::gotoScene(const QString& name, const SceneTransition& transition) {
    if (_inChange) {
        // Asked from inside a handler of the change under way: run it right after.
        _queued = {name, transition};
        return;
    }
    // Finishes a transition still running, so its old view is hidden before the next change
    // begins.
    if (_changing) endChange();
    if (name == _current) return;

    _inChange = true;
    const QString from = _current;
    _previous = from;
    _current = name;
    _params = transition.params;

    // The scene left hears of the change before the new one is even made.
    if (!from.isEmpty()) tell(_scenes[from].handlers.exit, eventFor(from));
    Scene& to = _scenes[name];
    if (!to.view) {
        to.view = _display.newGroup(_display.layer(Display::Layer::Scenes));
        to.view->hide();
        tell(to.handlers.create, {name, to.view, transition.params});
    }

    // Looked up afresh, since a create handler may register scenes and a growing hash moves its
    // entries.
    Group* toView = _scenes[name].view;
    if (toView) {
        toView->setPos(0, 0);
        toView->setOpacity(1);
        toView->show();
        Display::toFront(toView);
    }
    tell(_scenes[name].handlers.enter, eventFor(name));

    // Must be set before startTransition, which stores the transition's id in it or ends the
    // change immediately.
    _changing = Change{from, name, 0};
    startTransition(from.isEmpty() ? nullptr : _scenes[from].view, _scenes[name].view, transition);
    _inChange = false;

    if (_queued) {
        // The queue is emptied before the call, so the nested change can queue a request of its
        // own.
        auto [next, nextTransition] = *std::exchange(_queued, std::nullopt);
        gotoScene(next, nextTransition);
    }
}

void SceneManager::startTransition(Group* from, Group* to, const SceneTransition& transition) {
    const QString& effect = transition.effect;
    QPointF offset;
    if (effect == "slideLeft")
        offset = {Display::Width, 0};
    else if (effect == "slideRight")
        offset = {-Display::Width, 0};
    else if (effect == "slideUp")
        offset = {0, Display::Height};
    else if (effect == "slideDown")
        offset = {0, -Display::Height};
    else if (effect != "fade" && effect != "crossFade") {
        endChange();
        return;
    }
    const bool horizontal = offset.y() == 0 && offset.x() != 0;
    QPointer<Group> fromView = from;
    QPointer<Group> toView = to;
    // At a quarter of a slideLeft the new view stands at 0.75 of the width and the old one at
    // -0.25. Fades have no offset, so the new view stays in place and its opacity follows t.
    auto step = [=](qreal t) {
        if (toView) {
            toView->setPos(offset * (1 - t));
            if (offset.isNull()) toView->setOpacity(t);
        }
        // Sideways slides push the old scene out; the others cover it.
        if (fromView && horizontal) fromView->setPos(-offset * t);
    };
    _changing->transition = _display.animate(transition.time, step, [this] { endChange(); });
}

void SceneManager::endChange() {
    if (!_changing) return;
    // Cleared first, so a repeated call finds no change and returns.
    const Change change = *std::exchange(_changing, std::nullopt);
    if (change.transition) _display.cancelTransition(change.transition);
    if (Group* to = view(change.to)) {
        to->setPos(0, 0);
        to->setOpacity(1);
    }
    if (Group* from = view(change.from); from && change.from != _current) {
        from->hide();
        from->setPos(0, 0);
        if (_purge) purgeScene(change.from);
    }
}

// The destroy handler runs while the view still exists. The handlers stay registered and the view
// becomes null, so the next visit creates the scene again.
void SceneManager::purgeScene(const QString& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end() || !it->view || name == _current) return;
    tell(it->handlers.destroy, {name, it->view, {}});
    _display.remove(std::exchange(it->view, nullptr));
}

} // namespace platform
