#pragma once

namespace tov {

// The app-wide "Offline" marker as the URL data service sees it: shown when a connection
// test fails, removed when one succeeds. The widget building blocks implement it.
class OfflineMarker {
public:
    virtual ~OfflineMarker() = default;
    virtual void createOfflineLabel() = 0;
    virtual void deleteOfflineLabel() = 0;
};

} // namespace tov
