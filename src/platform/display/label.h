#pragma once

#include "widget.h"

#include <QStringList>

namespace platform {

struct LabelOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "auto";
    Measure width = "auto";  // "auto" fits the caption
    Measure height = "auto"; // labels are one frame high
    qreal scale = 1;
    QString caption;
    int icon = 0;
    std::optional<QColor> textColor; // the theme's widget text colour when absent
    qreal fontSize = 0;
    TextAlign textAlign = TextAlign::Center;
    Border border;
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A one-line label; a caption that does not fit is cut to its longest fitting beginning
// followed by "...". Labels take no touches.
class Label : public Widget {
public:
    // A label; the kit makes it.
    Label(const WidgetShared& shared, const LabelOptions& options);
    QString shownCaption() const override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;

private:
    QRectF textRect() const;
    LabelOptions _o;
};

struct TextOptions {
    QString name;
    Parent parent;
    Measure x = "center";
    Measure y = "auto";
    Measure width = "90%";
    Measure height = "auto"; // "auto" fits the wrapped lines
    qreal scale = 1;
    QString caption;
    std::optional<QColor> textColor;
    qreal fontSize = 0;
    TextAlign textAlign = TextAlign::Center;
    qreal margin = 0; // inner margin on every side
    bool layout = true;
    bool newLine = false;
    qreal marginTop = 0;
};

// A word-wrapped text: lines break at blanks, hyphens, semicolons and commas; it is at least
// one and a half times the theme's widget font size high. Texts take no touches.
class Text : public Widget {
public:
    // A text; the kit makes it.
    Text(const WidgetShared& shared, const TextOptions& options);
    // The lines as drawn.
    const QStringList& lines() const { return _lines; }
    void setCaption(const QString& caption) override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    QSizeF fit(std::optional<qreal> width, std::optional<qreal> height,
               const QSizeF& parentInner) const override;
    void resized() override;

private:
    TextOptions _o;
    QStringList _lines;
};

} // namespace platform
