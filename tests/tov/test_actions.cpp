// Device actions (browser, dialler, composers, downloads, web view) and the hardware back key,
// seen through the recording native services and the display.
#include "console_capture.h"
#include "support/display_app.h"
#include "support/file_bytes.h"

#include "tov/errors.h"
#include "tov/scene_names.h"
#include "tov/utils/actions.h"
#include "tov/utils/utils.h"
#include "tov/widgets.h"
#include "widgets/tab_bar.h"

#include "platform/display/scene_manager.h"
#include "platform/display/widget_kit.h"

#include <QtTest>

namespace {

// Stands in the composed address of a mail that is not composed.
const QString refusedMark = "(refused)";

// Dialog buttons are numbered from 1, so the loop runs up to and including buttonCount(). The
// captions come out in that order: entry 0 of the list is button 1, the number that answerDialog
// takes.
QStringList buttonCaptions(const platform::Dialog& dialog) {
    QStringList captions;
    for (int n = 1; n <= dialog.buttonCount(); ++n)
        captions << dialog.button(n)->caption();
    return captions;
}

// An invalid variant means "not given" and becomes nullopt. A variant that holds an empty text is
// valid and stays a given, empty text, so a data row can tell the two apart: QVariant() gives no
// subject, QVariant("") an empty one.
std::optional<QString> optionalText(const QVariant& v) {
    return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// As for texts, validity decides and not the value: a given 0 stays 0, where QVariant() leaves the
// choice to the default.
std::optional<qreal> optionalNumber(const QVariant& v) {
    return v.isValid() ? std::optional<qreal>(v.toReal()) : std::nullopt;
}

// The dialog tests compare this and the next text whole, so a change of wording in the app has to
// be made here too.
const QString noLinkText =
    "Sorry, there seems to have been an error, there was no link to navigate to.";
// The two blanks before "Is this OK?" are part of the text compared.
const QString confirmText =
    "To view the content you requested, we'll need to open your web browser.  Is this OK?";

} // namespace

// Each test builds its own app, so no recorded call, scene or dialog carries over from one data
// row to the next. Tests of plain device calls use AppFixture; those that need scenes, dialogs or
// widgets use DisplayApp. In both, the native services record what the app hands to the device,
// and the test plays the device's part by completing downloads, sending keys and page events or
// answering alerts.
class TestActions : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test function, so every fixture is built after the
    // standard paths have been switched to Qt's test locations and a run leaves the user's own
    // folders alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // --- dialler, composers ---

    void callPhoneNumberDialsLettersAndDigits_data() {
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<QString>("link");
        // The marks go and the digits close up: "+1 (602) 555-0147" leaves 1, 602, 555 and 0147,
        // hence tel:16025550147. The leading plus is dropped as well.
        QTest::newRow("plus, blanks, brackets, hyphens")
            << QJsonValue("+1 (602) 555-0147") << "tel:16025550147";
        // Letters are kept as letters, in their own case, and not turned into keypad digits. The
        // blank and the point of " ext.12" go, which leaves "ext12".
        QTest::newRow("letters stay in order")
            << QJsonValue("1-800-FLOWERS ext.12") << "tel:1800FLOWERSext12";
        QTest::newRow("points") << QJsonValue("602.555.0147") << "tel:6025550147";
        // A JSON number is a double, and this one is too large for a 32-bit integer. It has to
        // come out as its ten plain digits, with no exponent and no decimal part.
        QTest::newRow("a number") << QJsonValue(6025550147.0) << "tel:6025550147";
        // The literal is split before 0147 because a hex escape takes in all the hex digits that
        // follow it; unsplit, the digits would become part of the last escape. What is left to
        // dial is the ASCII part, 602 and 0147.
        QTest::newRow("letters and digits outside ASCII go")
            << QJsonValue(QString::fromUtf8("602 \xef\xbc\x95\xef\xbc\x95 \xc3\xa9"
                                            "0147"))
            << "tel:6020147";
    }
    void callPhoneNumberDialsLettersAndDigits() {
        QFETCH(QJsonValue, number);
        QFETCH(QString, link);
        testing::AppFixture f;
        QVERIFY(f.our().utils->callPhoneNumber({number}));
        // Comparing the whole list also proves that one call opens one link and no more.
        QCOMPARE(f.native.openedUrls, QStringList{link});
    }

    void sendTextMessageHandsNumberAndBody_data() {
        QTest::addColumn<QString>("body");
        // QCOMPARE holds a null and an empty QString equal, so this row shows that the body
        // arrives empty, not which of the two it is.
        QTest::newRow("no body") << QString();
        QTest::newRow("with a final blank") << "Hi, I saw your listing in the Tovrana App ";
        // The body is expected exactly as given. Were it escaped as part of a link on the way, the
        // "&", "%20" or line break would come out changed and this row would fail.
        QTest::newRow("characters of a link") << "a&b=c?d #e%20\r\nline";
    }
    void sendTextMessageHandsNumberAndBody() {
        QFETCH(QString, body);
        testing::AppFixture f;
        QVERIFY(f.our().utils->sendTextMessage({.number = "+1 (602) 555-0147", .body = body}));
        QCOMPARE(f.native.texts.size(), size_t(1));
        // The number is reduced as for a call, but goes without the "tel:" in front.
        QCOMPARE(f.native.texts[0].number, "16025550147");
        QCOMPARE(f.native.texts[0].body, body);
    }

    // The "to", "subject" and "body" columns are what the caller passes, and the three "composed"
    // columns what the mail must hold. A composedTo of refusedMark says instead that no mail may
    // be composed.
    void sendEmailDefaultsAndOneAddress_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QVariant>("subject"); // invalid: not given
        QTest::addColumn<QVariant>("body");
        QTest::addColumn<QString>("composedTo");
        QTest::addColumn<QString>("composedSubject");
        QTest::addColumn<QString>("composedBody");
        const QString rep = "rep@example.invalid";
        QTest::newRow("only to") << rep << QVariant() << QVariant() << rep << "Tovrana App Question"
                                 << "";
        // The default subject stands in for a subject that is not given, not for an empty one:
        // QVariant("") reaches sendEmail as a set optional and must stay empty.
        QTest::newRow("an empty subject stays empty")
            << rep << QVariant("") << QVariant() << rep << ""
            << "";
        // Characters with a meaning in a link or a mail header must reach the composer unchanged.
        // The "Bcc:" line is part of the body text and stays there.
        QTest::newRow("fields go as they are")
            << rep << QVariant("Q&A? 100%") << QVariant("a=b&c\r\nBcc: x@example.invalid") << rep
            << "Q&A? 100%"
            << "a=b&c\r\nBcc: x@example.invalid";
        // An empty address is not refused: the composer opens with no recipient, which differs
        // from the rows below, where a text that is not one plain address composes nothing.
        QTest::newRow("no address") << "" << QVariant() << QVariant() << ""
                                    << "Tovrana App Question"
                                    << "";
        // Each text breaks the one-address rule in its own way. The tab row holds a single address
        // with a tab behind it, so it also shows that the text is refused as it stands and not
        // trimmed first.
        const std::pair<const char*, const char*> refused[] = {
            {"a comma", "a@example.invalid, b@example.invalid"},
            {"a semicolon", "a@example.invalid;b@example.invalid"},
            {"a blank", "a@example.invalid b@example.invalid"},
            {"a line break", "a@example.invalid\nBcc: b@example.invalid"},
            {"a tab", "a@example.invalid\t"},
            {"two @", "a@b@example.invalid"}};
        for (const auto& [why, many] : refused)
            QTest::addRow("refused: %s", why) << QString(many) << QVariant() << QVariant()
                                              << refusedMark << QString() << QString();
    }
    void sendEmailDefaultsAndOneAddress() {
        QFETCH(QString, to);
        QFETCH(QVariant, subject);
        QFETCH(QVariant, body);
        QFETCH(QString, composedTo);
        QFETCH(QString, composedSubject);
        QFETCH(QString, composedBody);
        testing::AppFixture f;
        // The arguments are kept in a variable because sendEmail writes the defaults back into
        // them; the last checks of this test read them again after the call.
        tov::EmailArgs args{to, optionalText(subject), optionalText(body)};
        // A refused address composes nothing, and the device is said to be unable.
        const bool refused = composedTo == refusedMark;
        QCOMPARE(f.our().utils->sendEmail(args), !refused);
        // The count is checked before the first mail is read, since QCOMPARE leaves the function
        // on a mismatch and mails[0] is then never read from an empty list.
        QCOMPARE(f.native.mails.size(), size_t(refused ? 0 : 1));
        if (refused) return;
        const platform::MailMessage& mail = f.native.mails[0];
        QCOMPARE(mail.to, composedTo);
        QCOMPARE(mail.subject, composedSubject);
        QCOMPARE(mail.body, composedBody);
        QVERIFY(mail.attachments.isEmpty());
        // The caller's record holds what was composed.
        QCOMPARE(args.to, composedTo);
        // QCOMPARE wants both sides of one type, hence the optional around the expected text. It
        // also proves that a subject not given has been filled in: nullopt would not equal an
        // optional that holds a text.
        QCOMPARE(args.subject, std::optional<QString>(composedSubject));
        QCOMPARE(args.body, std::optional<QString>(composedBody));
    }

    // Nothing left to dial: the device is handed nothing and the caller hears that it could not.
    void aNumberWithNothingToDialOpensNothing_data() {
        QTest::addColumn<QJsonValue>("number");
        QTest::newRow("empty text") << QJsonValue("");
        QTest::newRow("blanks and marks") << QJsonValue("+ (  ) - . /");
        // Digits outside ASCII count as marks here. Mixed with ASCII digits they are just left out
        // of the number; alone, they leave nothing to dial.
        QTest::newRow("only fullwidth digits")
            << QJsonValue(QString::fromUtf8("\xef\xbc\x96\xef\xbc\x90\xef\xbc\x92"));
        QTest::newRow("only Arabic-Indic digits")
            << QJsonValue(QString::fromUtf8("\xd9\xa6\xd9\xa0\xd9\xa2 \xd9\xa5\xd9\xa5"));
    }
    void aNumberWithNothingToDialOpensNothing() {
        QFETCH(QJsonValue, number);
        testing::AppFixture f;
        // A text with nothing to dial is answered with false and no exception. That sets it apart
        // from a number that is missing or of the wrong type, which is a programming error.
        QVERIFY(!f.our().utils->callPhoneNumber({number}));
        QVERIFY(!f.our().utils->sendTextMessage({.number = number, .body = "Hi"}));
        QVERIFY(f.native.openedUrls.isEmpty());
        QVERIFY(f.native.texts.empty());
    }

    void actionsAnswerWhetherTheDeviceCould_data() {
        QTest::addColumn<bool>("can");
        QTest::newRow("device can") << true;
        QTest::newRow("device cannot") << false;
    }
    void actionsAnswerWhetherTheDeviceCould() {
        QFETCH(bool, can);
        testing::AppFixture f;
        // The chained assignment gives all three abilities the same answer, so each row checks
        // that every action passes the device's own answer back to its caller.
        f.native.canOpenUrls = f.native.canText = f.native.canMail = can;
        tov::Utils& utils = *f.our().utils;
        QCOMPARE(utils.callPhoneNumber({"6025550147"}), can);
        QCOMPARE(utils.sendTextMessage({"6025550147"}), can);
        QCOMPARE(utils.sendEmail({"rep@example.invalid"}), can);
    }

    // A number may be a text or a JSON number. Null, undefined, a table and a boolean all count as
    // missing, and the call and the text message each have their own message for it.
    void aMissingNumberIsAProgrammingError_data() {
        QTest::addColumn<bool>("call");
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<QString>("error");
        const QString callError = "You must pass a phone number";
        const QString textError = "You must pass in a to phone number.";
        QTest::newRow("call, no number") << true << QJsonValue() << callError;
        QTest::newRow("call, a table") << true << QJsonValue(QJsonObject{}) << callError;
        QTest::newRow("text, no number") << false << QJsonValue(QJsonValue::Undefined) << textError;
        QTest::newRow("text, a boolean") << false << QJsonValue(true) << textError;
    }
    void aMissingNumberIsAProgrammingError() {
        QFETCH(bool, call);
        QFETCH(QJsonValue, number);
        QFETCH(QString, error);
        testing::AppFixture f;
        try {
            if (call)
                f.our().utils->callPhoneNumber({number});
            else
                f.our().utils->sendTextMessage({number});
            // Reached when nothing was thrown. QFAIL records the failure and returns from the
            // function, so the checks after the catch do not run.
            QFAIL("no programming error");
        } catch (const tov::ProgrammingError& e) {
            QCOMPARE(e.message(), error);
        }
        // The error has to come before anything is handed to the device, so both records must
        // still be empty.
        QVERIFY(f.native.openedUrls.isEmpty());
        QVERIFY(f.native.texts.empty());
    }

    void emailDebugLogMailsTheLogFile() {
        testing::AppFixture f;
        f.our().utils->emailDebugLog();
        QCOMPARE(f.native.mails.size(), size_t(1));
        const platform::MailMessage& mail = f.native.mails[0];
        QCOMPARE(mail.to, "developer@tovrana.invalid");
        QCOMPARE(mail.subject, "[TOVApp] Debug Log");
        QCOMPARE(mail.body, "See attachment.");
        // The log goes as an attachment named by its path in this fixture's own documents folder.
        // Only the path is compared; the file itself is not opened here.
        QCOMPARE(mail.attachments, QStringList{f.folders.documentsPath("debug.log")});
    }

    // --- the browser ---

    void noWebLinkShowsOops_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("button");
        QTest::newRow("empty, OK") << "" << false << 1;
        QTest::newRow("missing, Retry") << QString() << false << 2;
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << false << 1;
        // The link is judged before the question is asked: even with confirm set, the user sees
        // the "Oops" dialog and not the request to open the browser.
        QTest::newRow("javascript, confirm asked") << "javascript:alert(1)" << true << 1;
        QTest::newRow("file") << "file:///etc/passwd" << false << 2;
        // A host does not make up for the scheme: this row and the next have one and are turned
        // down all the same.
        QTest::newRow("file with a host") << "file://localhost/etc/passwd" << false << 1;
        QTest::newRow("javascript with a host")
            << "javascript://tovrana.invalid/%0Aalert(1)" << false << 1;
        QTest::newRow("ftp") << "ftp://tovrana.invalid/file" << false << 1;
        QTest::newRow("mailto") << "mailto:rep@example.invalid" << false << 1;
        QTest::newRow("a bare word") << "example" << false << 1;
        // The scheme is right, but with a single slash "/users/42" is a path and the host is
        // empty, so the scheme alone is not enough either.
        QTest::newRow("http without a host") << "http:/users/42" << false << 1;
    }
    void noWebLinkShowsOops() {
        QFETCH(QString, url);
        QFETCH(bool, confirm);
        QFETCH(int, button);
        testing::DisplayApp app;
        app.our().utils->openInBrowser({url, confirm});
        // The "Oops" dialog and the browser question share the name TEMP_CONFIRM, so finding the
        // dialog proves little; its title, message and captions tell which of the two is up.
        auto* dialog = app.our().GUI->get<platform::Dialog>("TEMP_CONFIRM");
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), "Oops");
        QCOMPARE(dialog->message(), noLinkText);
        QCOMPARE(buttonCaptions(*dialog), (QStringList{"OK", "Retry"}));
        QVERIFY(app.driver.answerDialog("TEMP_CONFIRM", button));
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
        QVERIFY(app.native.openedUrls.isEmpty());
    }

    void confirmAsksBeforeTheBrowserOpens_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("opened");
        const QString url = "https://tovrana.invalid/blog";
        QTest::newRow("Yes opens") << 1 << QStringList{url};
        QTest::newRow("No does not") << 2 << QStringList();
    }
    void confirmAsksBeforeTheBrowserOpens() {
        QFETCH(int, button);
        QFETCH(QStringList, opened);
        testing::DisplayApp app;
        app.our().utils->openInBrowser({"https://tovrana.invalid/blog", true});
        auto* dialog = app.our().GUI->get<platform::Dialog>("TEMP_CONFIRM");
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), "Please Confirm");
        QCOMPARE(dialog->message(), confirmText);
        QCOMPARE(buttonCaptions(*dialog), (QStringList{"Yes", "No"}));
        // Checked while the dialog is still open: the link must wait for the answer, not open
        // behind the question.
        QVERIFY(app.native.openedUrls.isEmpty());
        QVERIFY(app.driver.answerDialog("TEMP_CONFIRM", button));
        QCOMPARE(app.native.openedUrls, opened);
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
    }

    void withoutConfirmTheLinkOpensAtOnce_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("http") << "http://tovrana.invalid/" << true;
        QTest::newRow("https with a query")
            << "https://tovrana.invalid/users/42?contentonly=1&app=tov" << true;
        // The scheme is accepted in any case, and the link is handed on as it was written, not in
        // lower case.
        QTest::newRow("upper-case scheme") << "HTTPS://tovrana.invalid/" << true;
        // The recorder keeps the link even when the device answers that it cannot open it, so the
        // list of opened links is the same as in the other rows.
        QTest::newRow("the device cannot open it") << "http://tovrana.invalid/" << false;
    }
    void withoutConfirmTheLinkOpensAtOnce() {
        QFETCH(QString, url);
        QFETCH(bool, canOpen);
        testing::DisplayApp app;
        app.native.canOpenUrls = canOpen;
        app.our().utils_debug_level = 1;
        // Start-up may already have raised an alert of its own, so the test compares the count
        // before and after and does not expect zero.
        const size_t alerts = app.native.alerts.size();
        ConsoleCapture console;
        app.our().utils->openInBrowser({url});
        QCOMPARE(app.native.openedUrls, QStringList{url});
        QVERIFY(console.lines.filter("Attepmting to open url in browser " + url).size() == 1);
        // Whatever the device answers, the user is shown nothing more.
        QVERIFY(!app.our().get("TEMP_CONFIRM"));
        QCOMPARE(app.native.alerts.size(), alerts);
    }

    // --- downloads ---

    void downloadReportsItsPhases_data() {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("console");
        // A download that succeeds reports "began" and then "ended"; one that fails reports
        // "error" alone, with no "began" before it.
        QTest::newRow("ends") << true << QStringList{"began", "ended"}
                              << QStringList{"Progress Phase: began",
                                             "displaying response image file"};
        QTest::newRow("fails") << false << QStringList{"error"}
                               << QStringList{"Network error - download failed"};
    }
    void downloadReportsItsPhases() {
        QFETCH(bool, success);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, console);
        testing::AppFixture f;
        QStringList called;
        QString path;
        // Makes one handler per phase. "what" is copied into the handler because the parameter is
        // gone by the time the download calls it; "called" and "path" are held by reference and
        // outlive the fixture's use of them in this function.
        auto record = [&](const char* what) {
            return [&, what](const platform::DownloadEvent& e) {
                called << what;
                path = e.path;
            };
        };
        f.our().utils->downloadFile({.url = "http://tovrana.invalid/pictures/42.jpg",
                                     .filename = "picture-42.jpg",
                                     .onError = record("error"),
                                     .onBegan = record("began"),
                                     .onEnded = record("ended")});
        QCOMPARE(f.native.downloads.size(), size_t(1));
        QCOMPARE(f.native.downloads[0].url, "http://tovrana.invalid/pictures/42.jpg");
        QCOMPARE(f.native.downloads[0].fileName, "picture-42.jpg");
        // Captured from here on, after the download was asked for, so the exact comparison below
        // sees just the lines printed while it completes.
        ConsoleCapture capture;
        // Nothing finishes by itself: the test completes the first recorded download, and the
        // handlers have run by the time this returns.
        f.native.completeDownload(0, success, "picture bytes");
        QCOMPARE(called, calls);
        QCOMPARE(capture.lines, console);
        if (success) {
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(f.folders.temporary()).absolutePath());
            QCOMPARE(testing::fileBytes(path), "picture bytes");
        }
    }

    void aFileNameCannotLeaveTheTemporaryFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("a safe name stays") << "picture-42.jpg"
                                           << "picture-42.jpg";
        // Each character that is not allowed becomes one underscore: the six of "../../" give six,
        // while the point of ".jpg" stays. The length of the name is kept.
        QTest::newRow("parent folders") << "picture-../../x.jpg"
                                        << "picture-______x.jpg";
        QTest::newRow("a sub-folder") << "a/b.jpg"
                                      << "a_b.jpg";
        QTest::newRow("back slashes") << "..\\x.jpg"
                                      << "___x.jpg";
        QTest::newRow("an absolute path") << "/etc/passwd"
                                          << "_etc_passwd";
        // A point is kept inside a name but not at its start, where it becomes an underscore.
        QTest::newRow("a hidden name") << ".profile"
                                       << "_profile";
        // The two escaped bytes form one letter in the QString, so the letter and the blank give
        // one underscore each: two, not three.
        QTest::newRow("blanks and accents")
            << QString::fromUtf8("caf\xc3\xa9 1.jpg") << "caf__1.jpg";
    }
    void aFileNameCannotLeaveTheTemporaryFolder() {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        testing::AppFixture f;
        QString path;
        bool failed = false;
        f.our().utils->downloadFile(
            {.url = "http://tovrana.invalid/pictures/42.jpg",
             .filename = name,
             .onError = [&](const platform::DownloadEvent&) { failed = true; },
             .onEnded = [&](const platform::DownloadEvent& e) { path = e.path; }});
        // The name is already replaced when the device is asked for the download. The checks after
        // completion then show that the file really lies under that name, directly in the
        // temporary folder.
        QCOMPARE(f.native.downloads[0].fileName, safe);
        f.native.completeDownload(0, true, "picture bytes");
        QVERIFY(!failed);
        QCOMPARE(QFileInfo(path).fileName(), safe);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(f.folders.temporary()).absolutePath());
        QVERIFY(QFileInfo::exists(path));
    }

    void aFailingDownloadHandlerIsReported() {
        testing::AppFixture f;
        f.our().utils->downloadFile({.url = "http://tovrana.invalid/pictures/42.jpg",
                                     .filename = "picture-42.jpg",
                                     .onEnded = [](const platform::DownloadEvent&) {
                                         throw tov::ProgrammingError("Need a picture");
                                     }});
        ConsoleCapture console;
        // Has to be said before the download completes: the handler throws during completion, and
        // a reported failure that was not expected fails the test.
        testing::expectReportedFailure("Need a picture");
        f.native.completeDownload(0, true, "picture bytes");
        // The handler's exception does not come out of completeDownload; it is reported on the
        // console, and exactly once.
        QCOMPARE(console.lines.filter("Need a picture").size(), 1);
    }

    // --- the hardware back key ---

    void backKeyOnRelease_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QVariant>("backScene"); // invalid: unset
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("exits");
        // On the search screen the back key asks the app to exit, whether an overlay is shown or
        // not. On other screens an overlay makes the key do nothing, as the third row shows.
        QTest::newRow("search screen quits")
            << tov::scenes::search << QVariant() << false << tov::scenes::search << 1;
        QTest::newRow("search screen with an overlay quits")
            << tov::scenes::search << QVariant() << true << tov::scenes::search << 1;
        QTest::newRow("an overlay elsewhere: nothing")
            << tov::scenes::searchResults << QVariant(tov::scenes::search) << true
            << tov::scenes::searchResults << 0;
        // Away from the search screen and with no overlay, the key goes to backScene if that is
        // set and not empty, and otherwise to the search tab.
        QTest::newRow("results go to the search tab")
            << tov::scenes::searchResults << QVariant(tov::scenes::search) << false
            << tov::scenes::search << 0;
        QTest::newRow("a built profile goes to the results")
            << tov::scenes::userProfile << QVariant(tov::scenes::searchResults) << false
            << tov::scenes::searchResults << 0;
        QTest::newRow("unset goes to the search tab")
            << tov::scenes::userProfile << QVariant() << false << tov::scenes::search << 0;
        QTest::newRow("empty counts as unset")
            << tov::scenes::listCompanies << QVariant("") << false << tov::scenes::search << 0;
        QTest::newRow("a tab screen goes to the search tab")
            << tov::scenes::settings << QVariant() << false << tov::scenes::search << 0;
    }
    void backKeyOnRelease() {
        QFETCH(QString, scene);
        QFETCH(QVariant, backScene);
        QFETCH(bool, overlay);
        QFETCH(QString, then);
        QFETCH(int, exits);
        testing::DisplayApp app;
        // The app starts on the search screen, so those rows need no move; the check after the key
        // press confirms the starting scene for every row.
        if (scene != tov::scenes::search) {
            app.tabbar().gotoTabOrScene({scene});
            QVERIFY(app.driver.waitForScene(scene));
        }
        // Set after the move, so that the row's value holds whatever the change of scene may have
        // done to it.
        app.our().backScene = optionalText(backScene);
        app.our().sceneManager->setOverlayShown(overlay);
        // The press is answered as handled but changes nothing. The scene and the exit count are
        // looked at between press and release to prove that the action waits for the release.
        QVERIFY(app.native.sendKey("back", "down"));
        QCOMPARE(app.our().sceneManager->currentScene(), scene);
        QCOMPARE(app.native.exitRequests, 0);
        QVERIFY(app.native.sendKey("back", "up"));
        QVERIFY(app.driver.waitForScene(then));
        QCOMPARE(app.native.exitRequests, exits);
    }

    void onlyTheBackKeyIsHandled_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("handled");
        QTest::newRow("back pressed") << "back"
                                      << "down" << true;
        QTest::newRow("back released") << "back"
                                       << "up" << true;
        QTest::newRow("a letter released") << "a"
                                           << "up" << false;
        QTest::newRow("menu pressed") << "menu"
                                      << "down" << false;
        QTest::newRow("volume released") << "volumeUp"
                                         << "up" << false;
    }
    void onlyTheBackKeyIsHandled() {
        QFETCH(QString, key);
        QFETCH(QString, phase);
        QFETCH(bool, handled);
        testing::DisplayApp app;
        app.tabbar().gotoTabOrScene({tov::scenes::settings});
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        ConsoleCapture console;
        QCOMPARE(app.native.sendKey(key, phase), handled);
        // Every key event is printed once as phase, tab and key, also those the app leaves
        // unhandled.
        QCOMPARE(console.lines.filter(phase + '\t' + key).size(), 1);
        if (!handled) {
            // Gives a change of scene that the key might have set off a moment to show before the
            // scene is compared.
            app.wait(10);
            QCOMPARE(app.our().sceneManager->currentScene(), tov::scenes::settings);
        }
    }

    void aBackKeyWhoseSceneFailsIsStillHandled() {
        testing::DisplayApp app;
        // Entering this scene throws, so the back key below runs into an error in the middle of
        // its work. The key must still be answered as handled, and the error reported once.
        app.our().sceneManager->registerScene("scene.broken",
                                              {.enter = [](const platform::SceneEvent&) {
                                                  throw tov::ProgrammingError("Need a rep");
                                              }});
        app.tabbar().gotoTabOrScene({tov::scenes::settings});
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        app.our().backScene = "scene.broken";
        ConsoleCapture console;
        testing::expectReportedFailure("Need a rep");
        QVERIFY(app.native.sendKey("back", "up"));
        QCOMPARE(console.lines.filter("Need a rep").size(), 1);
    }

    // --- the web view ---

    void webViewIsPlaced_data() {
        QTest::addColumn<QVariantList>("given"); // x, y, width, height; invalid: default
        QTest::addColumn<QRectF>("frame");
        // With nothing given, the view starts 52 below the top and is 433 high, so it ends at 485
        // and spans the full width of 320.
        QTest::newRow("defaults") << QVariantList{{}, {}, {}, {}} << QRectF(0, 52, 320, 433);
        QTest::newRow("given") << QVariantList{10, 20, 100, 200} << QRectF(10, 20, 100, 200);
        // A top of 0 counts as given and does not fall back to 52. The height stays at its default
        // and does not grow to fill the gap, so the view ends at 433.
        QTest::newRow("only a top") << QVariantList{{}, 0, {}, {}} << QRectF(0, 0, 320, 433);
    }
    void webViewIsPlaced() {
        QFETCH(QVariantList, given);
        QFETCH(QRectF, frame);
        testing::DisplayApp app;
        const QString url = "http://tovrana.invalid/freelisting";
        app.our().utils->createWebView({.url = url,
                                        .x = optionalNumber(given[0]),
                                        .y = optionalNumber(given[1]),
                                        .width = optionalNumber(given[2]),
                                        .height = optionalNumber(given[3])});
        QCOMPARE(app.native.webViews.size(), size_t(1));
        QCOMPARE(app.native.webViews[0]->frame, frame);
        QCOMPARE(app.native.webViews[0]->url, url);
        QVERIFY(app.our().webViewObj);
        QCOMPARE(app.our().webViewObj->url(), url);
    }

    void webViewShowsALoadingBarUntilThePageHasLoaded() {
        testing::DisplayApp app;
        const QString url = "http://tovrana.invalid/freelisting";
        const size_t alerts = app.native.alerts.size();
        app.our().utils->createWebView({.url = url});
        auto* bar = app.our().GUI->get<platform::ProgressBar>("LOADING_BAR");
        QVERIFY(bar);
        QCOMPARE(app.driver.caption("LOADING_BAR"), "Loading...");
        QCOMPARE(app.driver.rect("LOADING_BAR").top(), 5.0);
        // The bar is 0.7 of the 320 wide display, which is 224.
        QCOMPARE(app.driver.rect("LOADING_BAR").width(), 0.7 * 320);
        app.wait(75);
        QVERIFY(bar->value() > 0); // animated

        ConsoleCapture console;
        // "started" must leave the bar up; it is "loaded" that removes it, together with the timer
        // held in tmpTimer.
        app.native.sendPageEvent(0, "started");
        QVERIFY(app.our().get("LOADING_BAR"));
        app.native.sendPageEvent(0, "loaded");
        QVERIFY(!app.our().get("LOADING_BAR"));
        QVERIFY(!app.our().tmpTimer);
        // Each page event prints one line, the link and the phase with a tab between them. The
        // whole list is compared, so any other line printed meanwhile would fail the test.
        QCOMPARE(console.lines, (QStringList{url + "\tstarted", url + "\tloaded"}));
        QCOMPARE(app.native.alerts.size(), alerts);
    }

    void aFailedPageShowsAnErrorAlert() {
        testing::DisplayApp app;
        const size_t alerts = app.native.alerts.size(); // the failed probe's offline alert
        app.our().utils->createWebView({.url = "http://tovrana.invalid/freelisting"});
        app.native.sendPageEvent(0, "failed", "Host tovrana.invalid not found");
        QCOMPARE(app.native.alerts.size(), alerts + 1);
        const testing::RecordingNative::Alert& alert = app.native.alerts.back();
        QCOMPARE(alert.title, "Error!");
        QCOMPARE(alert.text, "Host tovrana.invalid not found");
        QCOMPARE(alert.buttons, QStringList{"OK"});
        // The count taken before the failure is also the index of the new alert: with one earlier
        // alert at index 0, the new one has index 1. The second argument presses its OK button.
        app.native.answer(int(alerts), 1);
    }

    void theCloseButtonRemovesTheView_data() {
        QTest::addColumn<bool>("ownOnClose");
        QTest::addColumn<QString>("then");
        QTest::newRow("default: the search tab") << false << tov::scenes::search;
        // An onClose of the caller's takes the place of the move to the search tab, so the app
        // stays on the settings screen it was on.
        QTest::newRow("its own onClose") << true << tov::scenes::settings;
    }
    void theCloseButtonRemovesTheView() {
        QFETCH(bool, ownOnClose);
        QFETCH(QString, then);
        testing::DisplayApp app;
        app.tabbar().gotoTabOrScene({tov::scenes::settings});
        QVERIFY(app.driver.waitForScene(tov::scenes::settings));
        int closed = 0;
        tov::WebViewArgs args{.url = "http://tovrana.invalid/freelisting"};
        if (ownOnClose) args.onClose = [&] { ++closed; };
        app.our().utils->createWebView(args);
        // The button is 40 wide and ends at 320, the right edge of the display.
        QCOMPARE(app.driver.rect("BUT_CLOSE"), QRectF(280, 0, 40, 40));
        QCOMPARE(app.our().GUI->get<platform::Button>("BUT_CLOSE")->icon(), 16);
        // The offline marker lies over the same corner while the probe fails.
        app.our().tovwidgets->deleteOfflineLabel();
        QVERIFY(app.driver.tap("BUT_CLOSE"));
        // The recorder keeps its entry after the view is gone, so it can still be asked whether
        // the app removed it. The app's own pointer and the button must both be cleared by the
        // same tap.
        QVERIFY(app.native.webViews[0]->removed);
        QVERIFY(!app.our().webViewObj);
        QVERIFY(!app.our().get("BUT_CLOSE"));
        // With the default, the counter stays 0 because no handler was given; with its own
        // handler, one tap must call it exactly once.
        QCOMPARE(closed, ownOnClose ? 1 : 0);
        QVERIFY(app.driver.waitForScene(then));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this source file
// and not in a header; without it the class's meta-object code would be undefined at link time.
QTEST_MAIN(TestActions)
#include "test_actions.moc"
