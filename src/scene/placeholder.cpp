/*
 * Draws a coloured background and a centred label for screens without content of their own.
 */
#include "placeholder.h"

namespace scene {

using platform::Display;

void addPlaceholder(Display& display, platform::Group* view, const QColor& background,
                    const QString& text) {
    display.newRect(view, QRectF(0, 0, 4 * Display::Width, 4 * Display::Height), background);
    platform::TextItem* label = display.newText(view, text, 22);
    // Sized before it is moved, so the centring applies to the whole box.
    label->setBox(QSizeF(300, 200));
    label->moveCenterTo(Display::contentRect().center());
}

} // namespace scene
