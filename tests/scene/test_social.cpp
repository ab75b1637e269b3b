// The social screen, reached through its tab on a started app.
#include "screen_steps.h"

#include "support/scales.h"

#include "tov/app_context.h"

#include <QtTest>

namespace {

const QColor green1(76, 217, 100);
const QString site = "http://127.0.0.1:9";
// These two addresses are handed to the app through its settings and expected back unchanged,
// while the Twitter and Pinterest pages are expected under the site address.
const QString facebook = "https://social.example/tovrana";
const QString googlePlus = "https://plus.example/+Tovrana/posts";

// Starts from the shared test settings and replaces only the two social addresses. The result is
// returned by value, so a test can change its copy without touching another's.
tov::AppSettings socialSettings() {
    tov::AppSettings s = testing::testSettings();
    s.socialFacebook = facebook;
    s.socialGoogleplus = googlePlus;
    return s;
}

// Asks the app again at each call, since the list is destroyed when the tab is left and a kept
// pointer would dangle.
const platform::ListWidget* socialList(testing::DisplayApp& app) {
    return app.our().GUI->get<platform::ListWidget>("LST_SOCIAL");
}

} // namespace

// The tests start an app with socialSettings(), open tab 3 and pick rows by number. The app hands
// links and mails to app.native, which records them, so a test proves an action by what was
// recorded and a lack of action by empty records. Changing the order of the rows means changing
// the numbers used throughout the class.
class TestSocial : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void enteringShowsTheListWithAHeaderAndFiveGreenRows() {
        testing::DisplayApp app(socialSettings());
        QVERIFY(testing::openTab(app, 3));
        const platform::ListWidget* list = socialList(app);
        QVERIFY(list);
        QCOMPARE(list->caption(), QString("Social Sharing"));
        QCOMPARE(list->sceneRect(), QRectF(0, 0, 320, 423));
        const std::vector<platform::ListRow>& rows = list->rows()->rows;
        // Index i here is position i + 1 for chooseRow(): Facebook is at index 1 and is chosen as
        // row 2.
        const QStringList ids{"Header",    "Facebook",   "Twitter",
                              "Pinterest", "GooglePlus", "EmailAFriend"};
        const QStringList captions{"Be Social :)",         "Like Us on Facebook",
                                   "Follow Us on Twitter", "Follow Us on Pinterest",
                                   "+1 Us on Google Plus", "Email a Friend"};
        // Must pass before the loop, which indexes the rows by the length of the expected list.
        QCOMPARE(int(rows.size()), ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            QCOMPARE(rows[i].id, ids[i]);
            QCOMPARE(rows[i].caption, captions[i]);
        }
        QCOMPARE(rows[0].textColor, std::optional<QColor>(app.our().tovThemeColorSep));
        QCOMPARE(rows[0].bgColor, std::optional<QColor>(app.our().tovThemeColorHead));
        QVERIFY(!rows[0].selectable);
        // Starts at 1 to skip the header, which has its own colours and cannot be selected.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows[i].textColor, std::optional<QColor>(green1));
            QVERIFY(rows[i].selectable);
        }
    }

    void linkRowsOpenTheirPages_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("url");
        // Row 1 is the header, so the links take 2 to 5. The expected addresses are complete: an
        // added query would fail the comparison.
        QTest::newRow("Facebook") << 2 << facebook;
        QTest::newRow("Twitter, no query") << 3 << site + "/twitter";
        QTest::newRow("Pinterest, no query") << 4 << site + "/pinterest";
        QTest::newRow("Google Plus") << 5 << googlePlus;
    }
    void linkRowsOpenTheirPages() {
        QFETCH(int, row);
        QFETCH(QString, url);
        testing::DisplayApp app(socialSettings());
        QVERIFY(testing::openTab(app, 3));
        QVERIFY(testing::chooseRow(app, "LST_SOCIAL", row));
        // One entry after one choice; a link opened twice by a single tap would fail here.
        QCOMPARE(app.native.openedUrls, QStringList{url});
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
        QCOMPARE(socialList(app)->selectedIndex(), row);
        // Chosen again, the row opens its page again.
        QVERIFY(testing::chooseRow(app, "LST_SOCIAL", row));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. The two entries show that a row already selected still reacts.
        QCOMPARE(app.native.openedUrls, (QStringList{url, url}));
    }

    void emailAFriendOpensTheInvitationWithoutARecipient() {
        testing::DisplayApp app(socialSettings());
        QVERIFY(testing::openTab(app, 3));
        // The last of the six rows, at index 5 of the list.
        QVERIFY(testing::chooseRow(app, "LST_SOCIAL", 6));
        QCOMPARE(int(app.native.mails.size()), 1);
        const platform::MailMessage& mail = app.native.mails.front();
        // No address is filled in, so the user picks the friend in the mail composer.
        QCOMPARE(mail.to, QString());
        QCOMPARE(mail.subject, QString("Check out the Tovrana App"));
        QCOMPARE(mail.body,
                 QString("I thought you might like the Tovrana App.  You can use it to find "
                         "Direct Sales reps and if you're a rep, you can get a free listing by "
                         "downloading the app from the Google Play store.Or you can check out "
                         "their site at Tovrana"));
        QVERIFY(app.native.openedUrls.isEmpty());
    }

    // A device that cannot mail: nothing is shown.
    void aComposerThatCannotOpenShowsNothing() {
        testing::DisplayApp app(socialSettings());
        // Set before the row is chosen, because the app meets this state only when it tries to
        // open the composer.
        app.native.canMail = false;
        QVERIFY(testing::openTab(app, 3));
        const std::size_t alerts = app.native.alerts.size(); // the offline alert of start-up
        QVERIFY(testing::chooseRow(app, "LST_SOCIAL", 6));
        // The attempt is recorded even though the composer cannot open. This separates a failed
        // mail from a row that did nothing, and the unchanged alert count then shows that the
        // failure stays silent.
        QCOMPARE(int(app.native.mails.size()), 1);
        QCOMPARE(app.native.alerts.size(), alerts);
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
    }

    void theHeaderDoesNothing() {
        testing::DisplayApp app(socialSettings());
        QVERIFY(testing::openTab(app, 3));
        // Position 1 is the header. The choice goes through the same helper as the link rows, so
        // the index of 0 and the two empty records come from the row itself.
        QVERIFY(testing::chooseRow(app, "LST_SOCIAL", 1));
        QCOMPARE(socialList(app)->selectedIndex(), 0);
        QVERIFY(app.native.openedUrls.isEmpty());
        QVERIFY(app.native.mails.empty());
    }

    void leavingDestroysTheList() {
        testing::DisplayApp app(socialSettings());
        QVERIFY(testing::openTab(app, 3));
        QVERIFY(testing::openTab(app, 2));
        // The id no longer finds anything once another tab is open. Entering again must register a
        // fresh list under the same id.
        QVERIFY(!app.our().get("LST_SOCIAL"));
        QVERIFY(testing::openTab(app, 3));
        QVERIFY(socialList(app));
        QCOMPARE(socialList(app)->selectedIndex(), 0);
    }

    void screenshots_data() { testing::addScaleRows(); }
    // Uses the social settings rather than the plain test settings, so the picture comes from the
    // same configuration as the other tests.
    void screenshots() {
        QFETCH(qreal, scale);
        QVERIFY(testing::headerBlackAndActionGreen(
            testing::screenshotOfTab(socialSettings(), 3, "social", scale), scale));
    }
};

QTEST_MAIN(TestSocial)
#include "test_social.moc"
