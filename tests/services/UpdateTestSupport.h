// Shared by the update tests: a recorder installed as the update services' hooks, a bounded
// wait on the event loop, and minisign keys.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "services/update/UpdateHooks.h"
#include "support/PrefsTest.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace updatetest {

using namespace std::chrono_literals;

using testsupport::WaitUntil;

// The defaulted comparison lets a test check a whole report at once, such as Progress{0, 100,
// false, ""}.
struct Progress {
    int64_t value;
    int64_t maximum;
    bool inProgress;
    std::string text;
    bool operator==(const Progress&) const = default;
};

// Records what the services ask of the user interface.
struct HookRecorder {
    // The hooks hold a pointer to this object, so it must not be copied or moved while installed.
    // Create it before the code under test reports anything.
    HookRecorder() {
        UpdateHooks::Hooks hooks;
        hooks.softwareUpdateProgress = [this](int64_t v, int64_t m, bool busy,
                                              const std::string& t) {
            progress.push_back({v, m, busy, t});
        };
        hooks.message = [this](const std::string& text) { messages.push_back(text); };
        hooks.showUpdateAvailable = [this](const UpdateHooks::UpdateOffer& offer) {
            offers.push_back(offer);
        };
        hooks.isNoticeShown = [this](int64_t id) {
            // The record of shown notices also serves as the answer to "is it on screen", so a
            // notice counts as open until a test clears the list.
            return std::find(shownNotices.begin(), shownNotices.end(), id) != shownNotices.end();
        };
        hooks.showNotice = [this](int64_t id, const std::string& html) {
            shownNotices.push_back(id);
            noticePages.push_back(html);
        };
        // Read at the time of the call, so a test can change connected after the hooks are
        // installed.
        hooks.networkConnected = [this] { return connected; };
        hooks.activateApplication = [this] { ++activations; };
        hooks.closeForRelaunch = [this] { ++relaunchClosings; };
        UpdateHooks::Install(std::move(hooks));
    }
    // Installs an empty set so that no hook is left pointing at a destroyed recorder. With two
    // recorders alive, the first to go would clear the hooks of the other.
    ~HookRecorder() { UpdateHooks::Install({}); }

    std::vector<Progress> progress;
    std::vector<std::string> messages;
    std::vector<UpdateHooks::UpdateOffer> offers;
    std::vector<int64_t> shownNotices;
    std::vector<std::string> noticePages;
    bool connected = true;
    int activations = 0;
    int relaunchClosings = 0;
};

// A minisign key pair made in the folder; Sign writes "<file>.minisig".
class MinisignKey {
public:
    explicit MinisignKey(const std::filesystem::path& folder)
        : pub_(folder / "key.pub"), sec_(folder / "key.sec") {
        tool_ = QStandardPaths::findExecutable("minisign");
        if (tool_.isEmpty()) return;
        // -G makes the pair and -W leaves the secret key without a password, so neither this nor
        // Sign has to ask for one.
        Run({"-G", "-W", "-p", Q(pub_), "-s", Q(sec_)});
    }
    // The constructor ignores the result of Run, so a failed key generation shows only here, by
    // the missing public key file.
    bool Usable() const { return !tool_.isEmpty() && std::filesystem::exists(pub_); }
    // The public key's base64 line.
    std::string PublicKeyLine() const {
        const std::string text = testsupport::ReadFile(pub_);
        // The first line is a comment and the key is on the second. If the text has no newline,
        // npos + 1 wraps to 0 and the whole text is returned.
        const size_t start = text.find('\n') + 1;
        return text.substr(start, text.find('\n', start) - start);
    }
    bool Sign(const std::filesystem::path& file) const {
        return Run({"-S", "-s", Q(sec_), "-m", Q(file)});
    }

private:
    static QString Q(const std::filesystem::path& path) {
        return QString::fromStdString(path.string());
    }
    bool Run(const QStringList& arguments) const {
        QProcess process;
        process.start(tool_, arguments);
        // Closes the tool's standard input, so a prompt meets the end of input instead of waiting
        // for an answer.
        process.closeWriteChannel();
        // Waits up to 20 seconds. A tool that did not start or did not finish in time counts as
        // failed, and the exit code is looked at only after a normal exit, since it means nothing
        // after a crash.
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    std::filesystem::path pub_;
    std::filesystem::path sec_;
    QString tool_;
};

}  // namespace updatetest
