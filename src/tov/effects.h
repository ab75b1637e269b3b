#pragma once

#include <QtGlobal>

#include <optional>

class QGraphicsObject;

namespace platform {
class Display;
}

namespace tov {

struct FadeOptions {
    QGraphicsObject* item = nullptr;
    std::optional<qreal> alphaLow;
    std::optional<qreal> alphaHigh;
    std::optional<qreal> alpha; // this leg's target; alphaLow when absent
    int time = 1200;            // one leg in ms
};

// Visual effects on display objects.
class Effects {
public:
    explicit Effects(platform::Display& display)
        : _display(display) {}

    // Pulses the item's alpha between alphaLow and alphaHigh without end, one leg at a time.
    void fade(FadeOptions options);

private:
    platform::Display& _display;
};

} // namespace tov
