/*
 * Turns a problem reported by the preferences store into a text and shows it to the user. Install
 * hooks into the store; from then on a report is worded and logged at once, on the reporting
 * thread, and shown later from the event loop. The last step goes to a message window, or to the
 * presenter if one is set.
 */
#include "app/SettingsProblems.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "fw/Application.h"
#include "fw/System.h"
#include "ui/window/CoreBasicUI.h"

namespace SettingsProblems {

namespace {

using Problem = platform::Preferences::Problem;

std::function<void(const std::string&)>& Presenter() {
    // A function-local static is built at first use, so a report made early in start-up finds it
    // ready.
    static std::function<void(const std::string&)> presenter;
    return presenter;
}

void Present(const std::string& text) {
    if (Presenter()) {
        Presenter()(text);
        return;
    }
    // Not modal: the run goes on while the message is shown.
    CoreBasicUI::MsgBoxTVX(text, false, false, false, nullptr);
}

// From the event loop: the problem is found in the middle of a read or a save (on any thread),
// and a window shown then would end up behind the windows that the same step opens.
void PresentSoon(const std::string& text) {
    // Logged before queueing, so the text is recorded even if the event loop never gets to show
    // it.
    fw::System::DebugLog(text);
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, so the message is shown
    // directly.
    if (application == nullptr) {
        Present(text);
        return;
    }
    // The queued call runs in the application object's thread after this function has returned, so
    // the lambda holds its own copy of the text.
    QMetaObject::invokeMethod(
        application, [text] { fw::Application::Guard([&] { Present(text); }); },
        Qt::QueuedConnection);
}

}  // namespace

std::string MessageFor(const Problem& problem) {
    const std::string file = "\u201C" + problem.file.string() + "\u201D";
    switch (problem.kind) {
        case Problem::Kind::Unreadable:
            return "Orvanel could not read its settings file.\n\nThe file " + file +
                   " could not be read: " + problem.reason +
                   ". Orvanel runs with its default settings and saves nothing, so that the "
                   "file stays as it is. Make the file readable, then quit Orvanel and start it "
                   "again.";
        case Problem::Kind::Corrupt:
            // The ending depends on when the damage was found: at start there are only defaults to
            // go on with, later the settings in memory replace the file.
            return "Orvanel could not read its settings.\n\nThe file " + file +
                   " could not be read (" + problem.reason + "). It was kept as \u201C" +
                   problem.keptCopy.string() + "\u201D" +
                   (problem.atStart ? ", and Orvanel starts afresh with its default settings."
                                    : ", and Orvanel saves the settings it holds in its place.");
        case Problem::Kind::WriteFailed:
            return "Orvanel could not save its settings.\n\nThe file " + file +
                   " could not be written: " + problem.reason +
                   ". Your changes are kept while Orvanel runs and are saved as soon as the "
                   "file can be written.";
    }
    // Reached only by a kind outside the three cases; the message is then empty.
    return {};
}

void Install() {
    // The message is built inside the callback, so the problem need not outlive the report.
    platform::Preferences::SetProblemReporter(
        [](const Problem& problem) { PresentSoon(MessageFor(problem)); });
}

void SetPresenterForTesting(std::function<void(const std::string&)> presenter) {
    Presenter() = std::move(presenter);
}

}  // namespace SettingsProblems
