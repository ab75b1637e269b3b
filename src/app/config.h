#pragma once

// The content area the screens lay out against, read before any of the app's code runs.
namespace config {
constexpr int contentWidth = 320;
constexpr int contentHeight = 480;
constexpr bool antialias = false;
constexpr int audioPlayFrequency = 44100;
// Images with these suffixes are taken when the content is scaled by this much or more.
constexpr double imageSuffixScale = 1.75;
constexpr const char* imageSuffixes[] = {"@2", "@2x"};
} // namespace config
