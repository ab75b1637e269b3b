// Draws the app's own pictures with QPainter and writes them as PNG files under a resources
// folder: the widget theme's sheets (normal and "@2x"), the tab icons and the splash logo.
//
//   tovrana-artwork [RESOURCES]   (default: the source tree's resources folder)

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <numbers>

#ifndef TOVRANA_RESOURCE_DIR
#define TOVRANA_RESOURCE_DIR "resources"
#endif

namespace {

const QColor Green(76, 217, 100);
const QColor DarkGreen(40, 160, 66);
const QColor Grey(142, 142, 147);
const QColor LightGrey(200, 200, 200);
const QColor Faint(235, 235, 235);
const QColor Red(230, 70, 60);

using Draw = std::function<void(QPainter&)>;

// A transparent image of size * scale pixels on which drawing uses logical units of `size`.
QImage canvas(QSize size, int scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainter& prepared(QPainter& p, int scale) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    return p;
}

QPen pen(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- the widget sheet: 512 points, frames of 40, twelve to a row, numbered from 1
// ----------------

constexpr qreal F = 40;

QRectF cell(int frame) {
    return {((frame - 1) % 12) * F, ((frame - 1) / 12) * F, F, F};
}

// A rectangle spanning frames first..last of one row, or a block of rows.
QRectF span(int topLeft, int bottomRight) {
    return cell(topLeft).united(cell(bottomRight));
}

// A panel drawn across a 3-by-3 block of frames (corners, edges, middle of a framed area).
void panel(QPainter& p, int topLeft, qreal radius, const QColor& fill, const QColor& edge) {
    const QRectF r = span(topLeft, topLeft + 26).adjusted(1, 1, -1, -1);
    p.setPen(pen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// A rounded bar drawn across three frames of a row (left, middle, right pieces).
void bar(QPainter& p, int left, const QColor& fill, const QColor& edge, qreal inset = 2) {
    const QRectF r = span(left, left + 2).adjusted(inset, inset, -inset, -inset);
    p.setPen(edge.alpha() ? pen(edge, 1.2) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
}

// A "<" (left) or ">" chevron centred on c, size from the tip to each end vertically.
void chevron(QPainter& p, const QPointF& c, qreal size, bool left, const QColor& colour,
             qreal width) {
    const qreal dx = left ? size / 2 : -size / 2;
    p.setPen(pen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({c + QPointF(dx, -size), c + QPointF(-dx, 0), c + QPointF(dx, size)}));
}

void drawWidgets(QPainter& p) {
    // Window (1-3, 13-15, 25-27) and container (4-6, 16-18, 28-30): white panels.
    panel(p, 1, 8, Qt::white, LightGrey);
    panel(p, 4, 6, QColor(248, 248, 248), LightGrey);
    // Collapsed container (7-9): one rounded band.
    bar(p, 7, QColor(248, 248, 248), LightGrey, 1);
    // Button: normal (10-12), pressed (22-24), toggled (34-36). White pieces take the tint.
    bar(p, 10, Qt::white, LightGrey);
    bar(p, 22, QColor(205, 205, 205), QColor(170, 170, 170));
    bar(p, 34, QColor(225, 225, 225), QColor(150, 150, 150));
    // Square button (19): bare, so its icon stands alone; pressed (20) and toggled (21) shaded.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(cell(20).adjusted(3, 3, -3, -3), 8, 8);
    p.setBrush(QColor(0, 0, 0, 24));
    p.drawRoundedRect(cell(21).adjusted(3, 3, -3, -3), 8, 8);
    // Check box (31, 32) and radio button (43, 44).
    for (int f : {31, 32}) {
        p.setPen(pen(Grey, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(cell(f).adjusted(9, 9, -9, -9), 4, 4);
    }
    p.setPen(pen(Green, 3));
    p.drawPolyline(
        QPolygonF({cell(32).topLeft() + QPointF(13, 20), cell(32).topLeft() + QPointF(18, 26),
                   cell(32).topLeft() + QPointF(28, 14)}));
    for (int f : {43, 44}) {
        p.setPen(pen(Grey, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(cell(f).center(), 11, 11);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(cell(44).center(), 6, 6);
    // Input field (40-42) and its button (66).
    bar(p, 40, Qt::white, LightGrey, 3);
    p.setPen(pen(Grey, 2));
    p.drawLine(cell(66).center() + QPointF(-6, -6), cell(66).center() + QPointF(6, 6));
    p.drawLine(cell(66).center() + QPointF(-6, 6), cell(66).center() + QPointF(6, -6));
    // Slider track (46-48) and knob (45).
    p.setPen(Qt::NoPen);
    p.setBrush(LightGrey);
    p.drawRoundedRect(span(46, 48).adjusted(4, 18, -4, -18), 2, 2);
    p.setPen(pen(LightGrey, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(cell(45).center(), 12, 12);
    // Drag button (53, 54).
    p.setBrush(Qt::white);
    p.drawEllipse(cell(53).center(), 14, 14);
    p.setBrush(Faint);
    p.drawEllipse(cell(54).center(), 14, 14);
    // Switch (55, 56) and knob (57).
    p.setPen(pen(LightGrey, 1));
    p.setBrush(Faint);
    p.drawRoundedRect(span(55, 56).adjusted(4, 8, -4, -8), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(cell(57).center(), 12, 12);
    // Tooltip (58-60).
    bar(p, 58, QColor(50, 50, 50, 220), QColor(0, 0, 0, 0), 6);
    // List: title band (37-39), body (49-51), bottom (61-63).
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(span(37, 63));
    p.setBrush(QColor(247, 247, 247));
    p.drawRect(span(37, 39));
    p.setPen(pen(LightGrey, 1));
    p.drawLine(span(37, 39).bottomLeft() - QPointF(0, 0.5),
               span(37, 39).bottomRight() - QPointF(0, 0.5));
    // List bottoms in edit mode (73-75) and pressed (85-87).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(247, 247, 247));
    p.drawRect(span(73, 75));
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(span(85, 87));
    // List back button (64) and pressed (65): a green chevron.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawRoundedRect(cell(65).adjusted(4, 4, -4, -4), 8, 8);
    for (int f : {64, 65})
        chevron(p, cell(f).center(), 9, true, Green, 3);
    // Row background (89): white with a hairline at its foot.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(cell(89));
    p.setPen(pen(QColor(224, 224, 224), 1));
    p.drawLine(cell(89).bottomLeft() - QPointF(0, 0.5), cell(89).bottomRight() - QPointF(0, 0.5));
    // Window close (67), pressed (68) and resize (69).
    for (int f : {67, 68}) {
        p.setPen(Qt::NoPen);
        p.setBrush(f == 67 ? Grey : QColor(100, 100, 100));
        p.drawEllipse(cell(f).center(), 11, 11);
        p.setPen(pen(Qt::white, 2));
        p.drawLine(cell(f).center() + QPointF(-4, -4), cell(f).center() + QPointF(4, 4));
        p.drawLine(cell(f).center() + QPointF(-4, 4), cell(f).center() + QPointF(4, -4));
    }
    p.setPen(pen(Grey, 1.5));
    for (int i = 0; i < 3; ++i)
        p.drawLine(cell(69).bottomRight() + QPointF(-8 - 7 * i, -6),
                   cell(69).bottomRight() + QPointF(-6, -8 - 7 * i));
    // Progress bar: track (70-72), white so the tint gives its colour; fill (82-84), green.
    bar(p, 70, Faint, LightGrey);
    bar(p, 82, DarkGreen, QColor(0, 0, 0, 0));
}

// ---- the icon sheet: 256 points, icons of 32, eight to a row, numbered from 1
// --------------------

constexpr qreal I = 32;

QPointF iconCentre(int n) {
    return {((n - 1) % 8) * I + I / 2, ((n - 1) / 8) * I + I / 2};
}

void cross(QPainter& p, const QPointF& c, qreal r, const QColor& colour, qreal width) {
    p.setPen(pen(colour, width));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void cloud(QPainter& p, const QPointF& c, const QColor& colour) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(c + QPointF(-6, 1), 6, 6);
    path.addEllipse(c + QPointF(1, -2), 8, 8);
    path.addEllipse(c + QPointF(7, 2), 5.5, 5.5);
    path.addRoundedRect(QRectF(c + QPointF(-12, 1), QSizeF(24, 6.5)), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void drawIcons(QPainter& p) {
    // 1 delete mark, 2 move mark, 3 close mark.
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawEllipse(iconCentre(1), 11, 11);
    p.setPen(pen(Qt::white, 3));
    p.drawLine(iconCentre(1) + QPointF(-5, 0), iconCentre(1) + QPointF(5, 0));
    p.setPen(pen(Grey, 2));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(iconCentre(2) + QPointF(-9, 6 * i), iconCentre(2) + QPointF(9, 6 * i));
    cross(p, iconCentre(3), 6, Grey, 2.5);
    // 4 plus, 5 minus.
    p.setPen(pen(Green, 3));
    p.drawLine(iconCentre(4) + QPointF(-8, 0), iconCentre(4) + QPointF(8, 0));
    p.drawLine(iconCentre(4) + QPointF(0, -8), iconCentre(4) + QPointF(0, 8));
    p.drawLine(iconCentre(5) + QPointF(-8, 0), iconCentre(5) + QPointF(8, 0));
    // 6 the arrow of rows that lead on, 7 down, 8 up.
    chevron(p, iconCentre(6), 7, false, Grey, 2.5);
    p.setPen(pen(Grey, 2.5));
    p.drawPolyline(QPolygonF({iconCentre(7) + QPointF(-7, -3), iconCentre(7) + QPointF(0, 4),
                              iconCentre(7) + QPointF(7, -3)}));
    p.drawPolyline(QPolygonF({iconCentre(8) + QPointF(-7, 3), iconCentre(8) + QPointF(0, -4),
                              iconCentre(8) + QPointF(7, 3)}));
    // 9 offline: a grey cloud struck through in red.
    cloud(p, iconCentre(9) + QPointF(0, 1), Grey);
    p.setPen(pen(Qt::white, 5));
    p.drawLine(iconCentre(9) + QPointF(-10, -10), iconCentre(9) + QPointF(10, 10));
    p.setPen(pen(Red, 2.5));
    p.drawLine(iconCentre(9) + QPointF(-10, -10), iconCentre(9) + QPointF(10, 10));
    // 10 back.
    chevron(p, iconCentre(10), 8, true, Green, 3);
    // 11 star.
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 5 : 11;
        const qreal a = M_PI / 5 * i - M_PI / 2;
        star << iconCentre(11) + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPolygon(star);
    // 12 magnifier.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Grey, 2.5));
    p.drawEllipse(iconCentre(12) + QPointF(-2, -2), 7, 7);
    p.drawLine(iconCentre(12) + QPointF(3, 3), iconCentre(12) + QPointF(9, 9));
    // 13 house.
    p.drawPolyline(QPolygonF({iconCentre(13) + QPointF(-10, 0), iconCentre(13) + QPointF(0, -9),
                              iconCentre(13) + QPointF(10, 0)}));
    p.drawRect(QRectF(iconCentre(13) + QPointF(-7, -1), QSizeF(14, 10)));
    // 14 the dialogs' title icon: an "i" in a circle.
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(iconCentre(14), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(iconCentre(14) + QPointF(0, -6), 2, 2);
    p.drawRoundedRect(QRectF(iconCentre(14) + QPointF(-1.6, -2), QSizeF(3.2, 10)), 1.5, 1.5);
    // 15 check mark, 16 cross.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Green, 3.5));
    p.drawPolyline(QPolygonF({iconCentre(15) + QPointF(-9, 0), iconCentre(15) + QPointF(-3, 7),
                              iconCentre(15) + QPointF(10, -7)}));
    cross(p, iconCentre(16), 7, Grey, 3.5);
}

void drawMask(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, 256, 256), 32, 32);
}

// ---- tab icons: 34 points, drawn at double resolution
// ----------------------------------------------

constexpr qreal T = 34;

void tabSearch(QPainter& p, const QColor& c, bool marked) {
    p.setPen(pen(c, marked ? 3.2 : 2.4));
    p.setBrush(marked ? QBrush(QColor(c.red(), c.green(), c.blue(), 60)) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(14.5, 14.5), 8.5, 8.5);
    p.drawLine(QPointF(21, 21), QPointF(28, 28));
}

void tabAdd(QPainter& p, const QColor& c, bool marked) {
    p.setPen(pen(c, marked ? 3.2 : 2.4));
    p.setBrush(marked ? QBrush(QColor(c.red(), c.green(), c.blue(), 60)) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(17, 17), 12, 12);
    p.drawLine(QPointF(17, 11), QPointF(17, 23));
    p.drawLine(QPointF(11, 17), QPointF(23, 17));
}

void tabSocial(QPainter& p, const QColor& c, bool marked) {
    // Three joined nodes: sharing with others.
    const QPointF a(10, 17), b(24, 9), d(24, 25);
    p.setPen(pen(c, marked ? 3 : 2.2));
    p.drawLine(a, b);
    p.drawLine(a, d);
    p.setBrush(marked ? c : QColor(Qt::white));
    for (const QPointF& n : {a, b, d})
        p.drawEllipse(n, 4.5, 4.5);
}

void tabSettings(QPainter& p, const QColor& c, bool marked) {
    p.setPen(pen(c, marked ? 3 : 2.2));
    const qreal knobs[3] = {12, 22, 16};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 9 + 8 * i;
        p.drawLine(QPointF(6, y), QPointF(28, y));
        p.setBrush(marked ? c : QColor(Qt::white));
        p.drawEllipse(QPointF(knobs[i], y), 3.5, 3.5);
    }
}

// ---- the splash logo: 256 points, drawn at double resolution
// ---------------------------------------

void drawLogo(QPainter& p) {
    p.fillRect(QRectF(0, 0, 256, 256), Qt::white);
    // A map pin holding a person's head and shoulders: a rep found nearby.
    QPainterPath pin;
    pin.moveTo(128, 178);
    pin.cubicTo(96, 136, 78, 112, 78, 88);
    pin.arcTo(QRectF(78, 38, 100, 100), 180, -180);
    pin.cubicTo(178, 112, 160, 136, 128, 178);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(pin);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(128, 76), 15, 15);
    QPainterPath shoulders;
    shoulders.moveTo(100, 120);
    shoulders.cubicTo(104, 96, 152, 96, 156, 120);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    QFont f("DejaVu Sans");
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Grey);
    p.drawText(QRectF(0, 186, 256, 56), Qt::AlignCenter, "Tovrana");
}

// ---- the loading sprite: three frames of 50 side by side, 2 apart, frame 1 at the right ------
// Each frame is a ring of twelve dots whose bright dot stands four steps further round than in
// the frame to its right, so the frames played from 3 to 1 turn the ring clockwise, and from 1
// back to 3 as well.
void drawLoadingSprite(QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int frame = 1; frame <= 3; ++frame) {
        const QPointF centre(2 + (3 - frame) * 52 + 25, 27);
        const int bright = (3 - frame) * 4;
        for (int dot = 0; dot < 12; ++dot) {
            const qreal angle = (dot * 30 - 90) * std::numbers::pi / 180;
            const int age = (bright - dot + 12) % 12; // steps behind the bright dot
            QColor c = Green;
            c.setAlphaF(1.0 - age * 0.075);
            p.setBrush(c);
            const qreal r = 4.5 - age * 0.2;
            p.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * 18, r, r);
        }
    }
}

// ---- the promotion banner: a green band of 768 by 170 and a close mark of 30 ----------------
void drawNewsBand(QPainter& p) {
    QLinearGradient shade(0, 0, 0, 170);
    shade.setColorAt(0, Green);
    shade.setColorAt(1, DarkGreen);
    p.fillRect(QRectF(0, 0, 768, 170), shade);
    p.setPen(pen(QColor(255, 255, 255, 90), 2));
    p.drawLine(QPointF(0, 1), QPointF(768, 1));
}

void drawCloseMark(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QRectF(1, 1, 28, 28));
    cross(p, QPointF(15, 15), 6, Qt::white, 2.5);
}

// Qt's PNG writer turns a quality of 80 to 89 into zlib level 1.
constexpr int fastestPngQuality = 85;

bool write(const QString& file, QSize size, int scale, const Draw& draw) {
    QImage image = canvas(size, scale);
    {
        QPainter p(&image);
        draw(prepared(p, scale));
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The format follows the file's suffix. A PNG is written at zlib's fastest level: the
    // theme's sheets are inflated at every start, and the large, mostly empty widget sheet
    // inflates in half the time of the default level, for a file half again as large.
    const bool png = QFileInfo(file).suffix().compare("png", Qt::CaseInsensitive) == 0;
    const bool ok = image.save(file, nullptr, png ? fastestPngQuality : -1);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << file << '\n';
    return ok;
}

bool write(const QString& file, int side, int scale, const Draw& draw) {
    return write(file, QSize(side, side), scale, draw);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QStringLiteral(TOVRANA_RESOURCE_DIR));
    bool ok = true;

    const QString theme = out.filePath("themes/theme_6/");
    for (int scale : {1, 2}) {
        const QString suffix = scale == 2 ? "@2x" : "";
        ok &= write(theme + "gfx_widgets" + suffix + ".png", 512, scale, drawWidgets);
        ok &= write(theme + "gfx_icons" + suffix + ".png", 256, scale, drawIcons);
        ok &= write(theme + "gfx_mask" + suffix + ".png", 256, scale, drawMask);
    }

    struct TabIcon {
        const char* name;
        void (*draw)(QPainter&, const QColor&, bool);
    };
    const TabIcon tabs[] = {{"PL_Search", tabSearch},
                            {"PL_Add", tabAdd},
                            {"PL_Facebook", tabSocial},
                            {"PL_HorizSlider", tabSettings}};
    for (const TabIcon& tab : tabs) {
        // Green while the tab is not marked, grey while it is, like the tab labels.
        ok &= write(out.filePath(QStringLiteral("images/tabbar/normal_2x/%1_2x.png").arg(tab.name)),
                    int(T), 2, [&](QPainter& p) { tab.draw(p, Green, false); });
        ok &= write(
            out.filePath(QStringLiteral("images/tabbar/selected_2x/%1_2x_Hit.png").arg(tab.name)),
            int(T), 2, [&](QPainter& p) { tab.draw(p, Grey, true); });
    }

    ok &= write(out.filePath("images/logo-splash.png"), 256, 2, drawLogo);
    ok &= write(out.filePath("sprites.png"), QSize(158, 54), 1, drawLoadingSprite);
    ok &= write(out.filePath("sprites@2x.png"), QSize(158, 54), 2, drawLoadingSprite);
    ok &= write(out.filePath("promote/news.jpg"), QSize(768, 170), 1, drawNewsBand);
    ok &= write(out.filePath("promote/close.png"), QSize(30, 30), 2, drawCloseMark);
    return ok ? 0 : 1;
}
