#pragma once

// What the profile's picture square shows, read off a screenshot.
#include "support/display_app.h"
#include "support/pixels.h"

#include "tov/widgets.h"

namespace testing {

// True when the profile's picture square (194 by 194 points at the top, in a screenshot at
// scale 1 saved under shotName) shows the picture stretched to it: within a small mean
// difference of its pixels. The app's logo, a blank square and the site's pictures all differ
// from each other by more.
inline bool profilePictureShows(DisplayApp& app, const QImage& picture, const QString& shotName) {
    if (picture.isNull()) return false;
    app.our().tovwidgets->deleteOfflineLabel();
    const QImage shot(app.driver.screenshot(shotName, 1));
    const QImage expected =
        picture.scaled(194, 194, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return meanDifference(crop(shot, QRectF(63, 40, 194, 194), 1), expected) < 12;
}

// The same for the app's logo, the picture of a rep without one.
inline bool profileShowsTheLogo(DisplayApp& app, const QString& shotName) {
    return profilePictureShows(app, QImage(app.folders.resourcePath("images/logo-splash.png")),
                               shotName);
}

} // namespace testing
