#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// The median time of a number of rounds of f, in milliseconds.
template <class F> double medianOf(int rounds, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
