/*
 * Fills theme records for the widget kit. Start-up passes the result of theme_6 to loadTheme,
 * while theme_7 copies that record and overrides part of it. Both read the context, whose
 * constants must exist before the call.
 */
#include "theme_6.h"

#include "tov/app_context.h"
#include "tov/constants.h"

namespace app {

platform::Theme theme_6(const tov::AppContext& our) {
    const QColor green1 = our.const_->colors.green1;
    platform::Theme t;

    t.WindowCaptionFont = our.defaultFont;
    t.WindowFontSize = 16;
    t.WidgetFont = our.defaultFont;
    t.WidgetFontSize = 18;
    t.widgetFrameSize = 40;
    t.ButtonIconSize = 26;
    t.ListIconSize = 28;
    t.WindowIconSize = 32;
    t.MarginX = 4;
    t.InputMarginX = 12;
    t.WidgetTextYOffset = 0;
    t.TooltipTextYOffset = 0;
    t.SliderTicksCenterOffset = 10;
    t.WindowCaptionOffsetY = -2;
    t.WindowIconOffsetX = 6;
    t.WindowGradientMargin = 4;
    t.TextFieldCursor = "_";

    // With the frame invisible, the shadow serves as the panel: opaque white, with no offset and
    // no corner size.
    t.WindowFrameAlpha = 0;
    t.WindowShadowColor = QColor(255, 255, 255, 255);
    t.WindowShadowAlpha = 1;
    t.WindowShadowOffset = 0;
    t.WindowShadowCornerSize = 0;
    t.WidgetDisabledAlpha = 0.5;

    t.WidgetTextColor = our.defaultTextColor;
    t.ButtonTextColor = green1;
    t.ListItemTextColor = our.defaultTextColor;
    // Two equal ends make the gradient a flat colour.
    t.ListItemSelectedGradient = {QColor(175, 175, 175, 255), QColor(175, 175, 175, 255)};
    t.WindowCaptionColor1 = green1;
    t.WindowCaptionColor2 = QColor(250, 250, 250);
    t.EmbossColorHigh = QColor(200, 200, 200);
    t.EmbossColorLow = QColor(0, 0, 0);
    t.InputTextColor = our.defaultTextColor;
    t.BubbleTextColor = our.defaultTextColor;
    t.SwitchOnColor = our.defaultTextColor;
    t.SliderTickStrokeColor = QColor(0, 0, 0);
    t.SliderTickFillColor = QColor(0, 0, 0);

    // These are bare file names; start-up hands loadTheme the theme's folder along with the
    // record.
    t.widgetGraphics = "gfx_widgets.png";
    t.widgetSheetSize = 512;
    t.iconGraphics = "gfx_icons.png";
    t.iconSheetSize = 256;
    // Frames of 32 on a sheet of 256 make 8 to a row.
    t.iconFrameSize = 32;
    t.maskImage = "gfx_mask.png";
    t.maskImageSize = 256;
    t.SoundFiles = {"snd_button.mp3", "snd_release.mp3", "snd_slidertick.mp3", "snd_type.mp3",
                    "snd_switch.mp3"};
    t.Icon_List_Delete = 1;
    t.Icon_List_Move = 2;
    t.Icon_List_Close = 3;
    // The frame numbers are the sheet layout's standard ones (the kit's defaults).
    return t;
}

// Fields not set here keep their theme_6 values, so a change there, such as to margins or icon
// sizes, shows in this theme too.
platform::Theme theme_7(const tov::AppContext& our) {
    platform::Theme t = theme_6(our);
    t.WindowFontSize = 18;
    t.WindowFrameAlpha = 1;
    // Clears the white taken over from theme_6, which would otherwise colour this theme's soft
    // shadow.
    t.WindowShadowColor.reset();
    t.WindowShadowAlpha = 0.32;
    t.WindowShadowOffset = 10;
    t.WindowShadowCornerSize = 8;
    t.WidgetFontSize = 16;
    t.TooltipTextYOffset = -2;
    t.SwitchOnColor = QColor(75, 255, 75);
    t.WindowCaptionColor1 = QColor(250, 250, 250);
    t.WindowCaptionColor2 = QColor(20, 20, 20);
    t.ButtonTextColor = QColor(0, 0, 0);
    t.BubbleTextColor = QColor(40, 50, 40);
    t.SliderTickStrokeColor = QColor(40, 40, 40);
    t.SliderTickFillColor = QColor(200, 200, 200);
    t.SwitchRange.reset();
    return t;
}

} // namespace app
