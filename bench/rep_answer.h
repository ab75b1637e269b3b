/*
 * Builds search answers of a chosen size as compact JSON whose contents depend only on the count,
 * so benchmarks work on the same bytes in each run.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>

// A search answer of n reps, shaped as the directory sends it.
inline QByteArray repAnswer(int n) {
    static const char* roles[] = {"Featured City Advertiser", "Featured State Advertiser",
                                  "Featured Regional Advertiser", "Featured Company Advertiser",
                                  "Basic Listing"};
    QJsonObject reps;
    for (int i = 0; i < n; ++i) {
        // Six digits for up to 900,000 reps, so the keys are distinct and sort in number order.
        const QString uid = QString::number(100000 + i);
        // The role repeats every five reps and the city every three: i = 3 gives a Featured
        // Company Advertiser in Tempe, i = 4 a Basic Listing in Phoenix.
        reps.insert("rep-" + uid, QJsonObject{{"full_name", "Rep Number " + uid},
                                              {"role", roles[i % 5]},
                                              {"city", i % 3 ? "Phoenix" : "Tempe"},
                                              {"uid", uid},
                                              {"picture", "files/pictures/picture-" + uid + ".jpg"},
                                              {"parent_company", "Velmora Essentials"},
                                              {"email", "rep" + uid + "@example.invalid"},
                                              {"phone", "(602) 555-0147"},
                                              {"url", "http://example.invalid/" + uid}});
    }
    return QJsonDocument(reps).toJson(QJsonDocument::Compact);
}
