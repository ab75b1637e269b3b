#pragma once

#include <QStringList>

#include <functional>

namespace platform {
class PickerWheel;
}
namespace tov {
struct AppContext;
}

// `pick_company`: a prototype of choosing the company on a picker wheel. Nothing loads it.
class PickCompany {
public:
    // The company names come from `companyNames()` unless a source is given.
    explicit PickCompany(tov::AppContext& our, std::function<QStringList()> names = {});

    // Alerts when there are no company names (OK selects the Search tab), then makes the wheel,
    // which shows placeholder labels, not the names.
    void Create();
    // Removes the wheel.
    void Remove();

    // The wheel while it exists.
    platform::PickerWheel* Picker = nullptr;

private:
    tov::AppContext& our;
    std::function<QStringList()> _names;
};
