#pragma once

#include "settings.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tov {

// A font choice: the system font, its bold face and a size in points.
struct FontChoice {
    QString font;
    QString fontBold;
    int size = 0;
};

// A scene change's effect and its time in milliseconds.
struct SceneTransition {
    QString effect;
    int time = 0;
};

// Every fixed value that several modules need. There is one instance per run, reached as
// `our.const_` and `our.tov->const_`; start-up adds `uuid` and `screen.content.top`.
struct Constants {
    explicit Constants(const AppSettings& settings);

    struct Colors {
        QColor gray{142, 142, 147};
        QColor green1{76, 217, 100};
        QColor red1{255, 59, 48};
        QColor red2{255, 45, 85};
        QColor orange{255, 149, 0};
        QColor yellow{255, 204, 0};
        QColor blue1{0, 122, 255};
        QColor blue2{52, 170, 220};
        QColor blue3{90, 200, 250};
        QColor purple{88, 86, 214};
        QColor white{255, 255, 255};
        QColor black{0, 0, 0};
    } colors;

    struct Fonts {
        FontChoice smaller, small, normal, large, larger, huge;
    } fonts;

    QString appname = "Tovrana App";
    QString tovurlargs = "contentonly=1&app=tov";

    struct Urls {
        QString tovbase;
        QString findarep;
        QString tovmarketing;
        QString tovfreelisting;
        QString tovtreasure;
    } urls;

    struct Api {
        struct Params {
            QString api_user;
            QString px; // the shared key: only ever an input of the request signature
        } params;
    } api;

    struct Default {
        SceneTransition sceneTransitionArgs{"slideUp", 1};
    } default_;
    struct Selectors {
        SceneTransition sceneTransitonArgs{"slideLeft", 1};
    } selectors;

    struct Screen {
        struct Content {
            std::optional<int> top;
        } content;
    } screen;

    std::optional<QString> uuid;

    QJsonObject countries;
    struct States {
        QJsonObject us;
        QJsonObject ca;
        // The built-in table of a country code, or nothing for another country.
        std::optional<QJsonObject> of(const QString& countryCode) const;
    } states;
    QStringList companyNames;
};

// The system font that every widget and list row uses.
inline const char* systemFontFamily() {
    return "DejaVu Sans";
}

} // namespace tov
