#pragma once

#include "display.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {

// What a scene's handlers are given: the scene's name, its view (the group that holds
// everything the scene draws) and the parameters of the change that led to it.
struct SceneEvent {
    QString name;
    Group* view = nullptr;
    QVariantMap params;
};

using SceneHandler = std::function<void(const SceneEvent&)>;

// The handlers of a scene; any of them may be left empty.
struct SceneHandlers {
    SceneHandler create;  // once, when its view is made
    SceneHandler enter;   // each time it becomes the current scene
    SceneHandler exit;    // each time another scene replaces it
    SceneHandler destroy; // when its view is purged
};

// How a scene change looks: "slideUp", "slideLeft", "fade" or none (an immediate change).
struct SceneTransition {
    QString effect;
    int time = 0; // ms
    QVariantMap params;
};

// Named scenes, each with its own view in the display's scene layer, and the changes between
// them. On a change the scene that is left gets its exit before the new one gets its create and
// enter; with purging on, the scene left is destroyed (its view deleted) once the change has ended.
class SceneManager {
public:
    // Scenes whose views lie in the display's scene layer.
    explicit SceneManager(Display& display);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Registers (or replaces) the handlers of a named scene.
    void registerScene(const QString& name, SceneHandlers handlers);
    // Changes to a scene; a name without handlers shows an empty scene. Asking for the current
    // scene does nothing. A change asked for while another runs ends that one first.
    void gotoScene(const QString& name, const SceneTransition& transition = {});

    // The scene shown (or being shown), empty before the first change.
    QString currentScene() const { return _current; }
    // The scene shown before the current one, empty when there was none.
    QString previousScene() const { return _previous; }
    // The parameters of the change that led to the current scene.
    QVariantMap params() const { return _params; }
    // The view of a scene, nullptr while the scene is not created.
    Group* view(const QString& name) const;
    // True while a change's transition runs.
    bool isChanging() const { return _changing.has_value(); }

    // Whether the scene left is destroyed on every change.
    void setPurgeOnSceneChange(bool on) { _purge = on; }
    // Whether scenes left are destroyed.
    bool purgeOnSceneChange() const { return _purge; }
    // Destroys a scene's view now (not the current scene's).
    void purgeScene(const QString& name);

    // The overlay flag: set while an overlay scene or panel is shown over the current scene.
    bool isOverlayShown() const { return _overlay; }
    // Sets the overlay flag.
    void setOverlayShown(bool shown) { _overlay = shown; }

private:
    struct Scene {
        SceneHandlers handlers;
        Group* view = nullptr;
    };
    struct Change {
        QString from;
        QString to;
        Display::TransitionId transition = 0;
    };
    SceneEvent eventFor(const QString& name) const;
    static void tell(const SceneHandler& handler, const SceneEvent& event);
    void endChange();
    void startTransition(Group* from, Group* to, const SceneTransition& transition);

    Display& _display;
    QHash<QString, Scene> _scenes;
    QString _current;
    QString _previous;
    QVariantMap _params;
    bool _purge = false;
    bool _overlay = false;
    bool _inChange = false;
    std::optional<Change> _changing;
    std::optional<std::pair<QString, SceneTransition>> _queued;
};

} // namespace platform
