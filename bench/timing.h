#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// The time f takes, in milliseconds.
template <class F> double msOf(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of a number of rounds of f, in milliseconds.
template <class F> double medianOf(int rounds, F&& f) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(msOf(f));
    return median(times);
}

// The medians of two sides timed in alternation, and of the rounds' ratios a / b.
struct Alternation {
    double a = 0;
    double b = 0;
    double ratio = 0;
    int rounds = 0;
};

// Runs a and b once per round, in turn (a first in even rounds, b first in odd ones), so that a
// change in the machine's load falls on both sides of a round alike. Each side runs one round
// and gives its time in milliseconds.
template <class A, class B> Alternation alternate(int rounds, A&& a, B&& b) {
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < rounds; ++i) {
        double ta = 0, tb = 0;
        if (i % 2 == 0) {
            ta = a();
            tb = b();
        } else {
            tb = b();
            ta = a();
        }
        as.push_back(ta);
        bs.push_back(tb);
        ratios.push_back(ta / tb);
    }
    return {median(as), median(bs), median(ratios), rounds};
}
