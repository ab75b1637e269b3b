#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <future>
#include <optional>

namespace platform {

class Display;

// A fill from one colour at the top to another at the bottom.
struct Gradient {
    QColor top;
    QColor bottom;
};

// A widget theme: the settings record from which the widget kit draws every widget. The keys
// keep the names under which themes are written; the defaults are a plain green-on-white look.
// Sizes and offsets are in points, sheet sizes in pixels of the normal-resolution sheets.
struct Theme {
    // Fonts, sizes and metrics
    QString WindowCaptionFont = "DejaVu Sans";
    qreal WindowFontSize = 16;
    QString WidgetFont = "DejaVu Sans";
    qreal WidgetFontSize = 18;
    qreal widgetFrameSize = 40;
    qreal ButtonIconSize = 26;
    qreal ListIconSize = 28;
    qreal WindowIconSize = 32;
    qreal MarginX = 4;
    qreal InputMarginX = 12;
    qreal WidgetTextYOffset = 0;
    qreal TooltipTextYOffset = 0;
    qreal SliderTicksCenterOffset = 10;
    qreal WindowCaptionOffsetY = -2;
    qreal WindowIconOffsetX = 6;
    qreal WindowGradientMargin = 4;
    QString TextFieldCursor = "_";

    // Alphas and window panels
    qreal WindowFrameAlpha = 0;
    std::optional<QColor> WindowShadowColor = QColor(255, 255, 255, 255);
    qreal WindowShadowAlpha = 1;
    qreal WindowShadowOffset = 0;
    qreal WindowShadowCornerSize = 0;
    qreal WidgetDisabledAlpha = 0.5;

    // Colours
    QColor WidgetTextColor{76, 217, 100};
    QColor ButtonTextColor{76, 217, 100};
    QColor ListItemTextColor{76, 217, 100};
    Gradient ListItemSelectedGradient{QColor(175, 175, 175, 255), QColor(175, 175, 175, 255)};
    QColor WindowCaptionColor1{76, 217, 100};
    QColor WindowCaptionColor2{250, 250, 250};
    QColor EmbossColorHigh{200, 200, 200};
    QColor EmbossColorLow{0, 0, 0};
    QColor InputTextColor{76, 217, 100};
    QColor BubbleTextColor{76, 217, 100};
    QColor SwitchOnColor{76, 217, 100};
    QColor SliderTickStrokeColor{0, 0, 0};
    QColor SliderTickFillColor{0, 0, 0};
    std::optional<qreal> SwitchRange;

    // Files, sheets and sounds (in the theme's folder)
    QString widgetGraphics = "gfx_widgets.png";
    int widgetSheetSize = 512;
    QString iconGraphics = "gfx_icons.png";
    int iconSheetSize = 256;
    int iconFrameSize = 32;
    QString maskImage = "gfx_mask.png";
    int maskImageSize = 256;
    QStringList SoundFiles{"snd_button.mp3", "snd_release.mp3", "snd_slidertick.mp3",
                           "snd_type.mp3", "snd_switch.mp3"};
    int Icon_List_Delete = 1;
    int Icon_List_Move = 2;
    int Icon_List_Close = 3;

    // Frame numbers in the widget sheet, from 1, left to right and top to bottom
    int Frame_Win_TL = 1, Frame_Win_T = 2, Frame_Win_TR = 3;
    int Frame_Win_L = 13, Frame_Win_BG = 14, Frame_Win_R = 15;
    int Frame_Win_BL = 25, Frame_Win_B = 26, Frame_Win_BR = 27;
    int Frame_Win_ResizeButton = 69;
    int Frame_Win_CloseButton = 67, Frame_Win_CloseButtonDown = 68;
    int Frame_Container_TL = 4, Frame_Container_T = 5, Frame_Container_TR = 6;
    int Frame_Container_L = 16, Frame_Container_M = 17, Frame_Container_R = 18;
    int Frame_Container_BL = 28, Frame_Container_B = 29, Frame_Container_BR = 30;
    int Frame_Container_Collapsed_TL = 7, Frame_Container_Collapsed_T = 8,
        Frame_Container_Collapsed_TR = 9;
    int Frame_Button_L = 10, Frame_Button_M = 11, Frame_Button_R = 12;
    int Frame_ButtonDown_L = 22, Frame_ButtonDown_M = 23, Frame_ButtonDown_R = 24;
    int Frame_ButtonToggled_L = 34, Frame_ButtonToggled_M = 35, Frame_ButtonToggled_R = 36;
    int Frame_SquareButton = 19, Frame_SquareButtonDown = 20, Frame_SquareButtonToggled = 21;
    int Frame_DragButton = 53, Frame_DragButtonDown = 54;
    int Frame_CheckBox = 31, Frame_CheckBoxChecked = 32;
    int Frame_RadioButton = 43, Frame_RadioButtonChecked = 44;
    int Frame_Input_L = 40, Frame_Input_M = 41, Frame_Input_R = 42, Frame_Input_Button = 66;
    int Frame_Slider_L = 46, Frame_Slider_M = 47, Frame_Slider_R = 48, Frame_Slider_Button = 45;
    int Frame_Tooltip_L = 58, Frame_Tooltip_M = 59, Frame_Tooltip_R = 60;
    int Frame_Switch_L = 55, Frame_Switch_R = 56, Frame_Switch_Button = 57;
    int Frame_List_TL = 37, Frame_List_T = 38, Frame_List_TR = 39;
    int Frame_List_L = 49, Frame_List_M = 50, Frame_List_R = 51, Frame_List_ItemBG = 89;
    int Frame_List_BL = 61, Frame_List_B = 62, Frame_List_BR = 63;
    int Frame_List_BL2 = 73, Frame_List_B2 = 74, Frame_List_BR2 = 75;
    int Frame_List_BL3 = 85, Frame_List_B3 = 86, Frame_List_BR3 = 87;
    int Frame_List_BackButton = 64, Frame_List_BackButtonDown = 65;
    int Frame_Progress_L = 70, Frame_Progress_M = 71, Frame_Progress_R = 72;
    int Frame_ProgressBar_L = 82, Frame_ProgressBar_M = 83, Frame_ProgressBar_R = 84;
};

// The pictures of a loaded theme: the widget sheet, the icon sheet and the mask, cut into
// frames on demand; tinted copies are kept so each colour is made once. The sheets are decoded
// beside the event loop, so that start-up does not wait for their pixels.
class ThemeSheets {
public:
    // No sheets: every frame is empty.
    ThemeSheets() = default;
    // Loads the sheets named by theme from folder (by the display's "@2x" rule). Missing
    // sheets are reported in errors and leave their frames empty; missing sounds are ignored.
    ThemeSheets(const Theme& theme, const QString& folder, const Display& display);

    // Frame n (from 1) of the widget sheet; tinted by colour multiplication when a colour other
    // than white is given. A null pixmap for numbers outside the sheet or a missing sheet.
    QPixmap frame(int n, const QColor& tint = Qt::white) const;
    // Icon n (from 1) of the icon sheet.
    QPixmap icon(int n) const;
    // The mask image.
    const QImage& mask() const { return _mask.image(); }
    // The sound files that exist, by number from 1 (an empty path for a missing one).
    QString sound(int n) const {
        return n >= 1 && n <= _sounds.size() ? _sounds[n - 1] : QString();
    }
    // Problems met while loading, one line each.
    const QStringList& errors() const { return _errors; }

private:
    // A picture file, decoded on a worker thread from the moment the theme loads; its first
    // use waits for the decode (a null image when the file does not decode).
    class Sheet {
    public:
        Sheet() = default;
        explicit Sheet(const QString& file);
        const QImage& image() const;

    private:
        std::shared_future<QImage> _decoded;
    };

    static QPixmap cut(const QImage& sheet, int n, qreal frameSize, int sheetSize);

    Sheet _widgets;
    Sheet _icons;
    Sheet _mask;
    qreal _frameSize = 40;
    int _widgetSheetSize = 512;
    int _iconFrameSize = 32;
    int _iconSheetSize = 256;
    QStringList _sounds;
    QStringList _errors;
    mutable QHash<QPair<int, QRgb>, QPixmap> _frames;
    mutable QHash<int, QPixmap> _iconCache;
};

} // namespace platform
