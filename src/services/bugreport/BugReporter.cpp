/*
 * Turns a failure into one text report and hands it to the window hook that the application
 * installed. HandleCrash collects the exception's facts, the native stack, an optional crash file
 * and extra details as lines, then logs and shows them joined. The terminate handler feeds it
 * exceptions that nothing caught. The crash flag, the memory reserve, the application data and the
 * hooks are shared state of this module, so the start-up calls have to come before the crash roads
 * are of use.
 */
#include "services/bugreport/BugReporter.h"

#include <cxxabi.h>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "fw/Backtrace.h"
#include "fw/Exceptions.h"
#include "fw/System.h"
#include "fw/Text.h"
#include "platform/crash/CrashReports.h"
#include "system/FolderItemExtension.h"

namespace BugReporter {

namespace {

// 0x100000 is 1,048,576 bytes, one mebibyte.
constexpr size_t kReserveBytes = 0x100000;
// The handler's own frames and the report builder's are not part of what went wrong.
constexpr int kNativeFramesSkipped = 2;

constexpr const char* kFrameworkStackBegin = "------> Zett Stack: Begin <------";
constexpr const char* kFrameworkStackEnd = "------> Zett Stack: End <------";
constexpr const char* kNativeStackBegin = "------> Mac Stack: Begin <------";
constexpr const char* kNativeStackEnd = "------> Mac Stack: End <------";
constexpr const char* kExtraDetails = "------> Extra Details <------";

// Set by the first HandleCrash and read by OnTerminate too, which then aborts instead of asking
// for a second report.
bool AppCrashed = false;
std::unique_ptr<char[]> xBugReporterBuffer;
ApplicationInfo gApplication;
Windows gWindows;

struct ExceptionFacts {
    std::string type;
    std::string message;
    int64_t errorNumber = 0;
    std::vector<std::string> stack;
};

// The error is rethrown because an exception_ptr can be inspected only by catching it. The
// fw::RuntimeException handler comes first since it alone supplies a recorded stack; a thrown
// value outside both classes keeps its type name but has an empty message and stack.
ExceptionFacts FactsOf(std::exception_ptr error) {
    ExceptionFacts facts;
    facts.type = GetExceptionName(error);
    try {
        std::rethrow_exception(error);
    } catch (const fw::RuntimeException& exception) {
        facts.message = exception.what();
        facts.stack = exception.Stack();
    } catch (const std::exception& exception) {
        facts.message = exception.what();
    } catch (...) {
    }
    return facts;
}

// The kind appears in the report only when there is no exception; otherwise the exception's own
// type name takes its place.
void AddFrameworkStack(std::vector<std::string>& entries, const std::string& kind,
                       std::exception_ptr error) {
    entries.push_back(kFrameworkStackBegin);
    ExceptionFacts facts;
    if (error) {
        facts = FactsOf(error);
        entries.push_back(Log("Exception Type: " + facts.type));
        entries.push_back(Log("Message: " + facts.message));
        entries.push_back(Log("Error Number: " + std::to_string(facts.errorNumber)));
    } else {
        // Made here, the exception carries the handler's own stack.
        facts.stack = fw::RuntimeException("").Stack();
        entries.push_back(Log("Exception Type: " + kind));
    }
    entries.push_back(Log(""));
    entries.insert(entries.end(), facts.stack.begin(), facts.stack.end());
    entries.push_back(kFrameworkStackEnd);
}

void AddNativeStack(std::vector<std::string>& entries) {
    if (!entries.empty()) entries.push_back(Log(""));
    entries.push_back(kNativeStackBegin);
    const std::vector<std::string> lines =
        fw::DescribeFrames(fw::CaptureFrames(kNativeFramesSkipped));
    entries.insert(entries.end(), lines.begin(), lines.end());
    entries.push_back(kNativeStackEnd);
}

void AddCrashFile(std::vector<std::string>& entries, const std::string& crashFile) {
    const fw::FolderItemRef file = fw::FolderItem::Make(crashFile);
    entries.push_back("Crash Peport: " + file->Name());
    fw::Text text;
    if (FolderItemExtension::ReadContentsSmartTVX(file, text, std::nullopt, false, true, true)) {
        const std::string content = text.bytes;
        size_t start = 0;
        while (true) {
            // Splits at each newline and keeps empty lines: "a\n\nb" gives "a", "" and "b". On the
            // last piece end is npos, and substr clamps the oversized count to the end of the
            // text.
            const size_t end = content.find('\n', start);
            entries.push_back(content.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(file->Path(), ignored);
}

void AddExtraDetails(std::vector<std::string>& entries, const std::string& extra) {
    if (!entries.empty()) entries.push_back(Log(""));
    entries.push_back(Log(kExtraDetails));
    entries.push_back(Log(extra));
}

// The last resort for an exception that nothing caught (one thrown where no dispatch guards,
// or from a function that may not throw): on the main thread it is reported like any other;
// elsewhere no window can be shown, so the process aborts and the fatal-signal writer keeps a
// crash log for the next start.
[[noreturn]] void OnTerminate() {
    const std::exception_ptr error = std::current_exception();
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so the abort path is
    // taken.
    const bool mainThread = application && QThread::currentThread() == application->thread();
    // Once a report has been started, HandleCrash would return without doing anything; a second
    // failure therefore goes on to the abort below.
    if (mainThread && !AppCrashed) {
        HandleCrash("RuntimeError", error, "", "");
        // _Exit runs no static destructors or exit handlers and does not promise to flush the
        // standard streams, so buffered output is written out first.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (error) fw::System::DebugLog("Terminated by an unhandled " + GetExceptionName(error));
    std::abort();
}

}  // namespace

void SetApplicationInfo(ApplicationInfo info) {
    gApplication = std::move(info);
}

const ApplicationInfo& Application() {
    return gApplication;
}

void SetWindows(Windows windows) {
    gWindows = std::move(windows);
}

const Windows& InstalledWindows() {
    return gWindows;
}

void Initialize() {
    if (!xBugReporterBuffer) xBugReporterBuffer = std::make_unique<char[]>(kReserveBytes);
}

void InstallCrashRoads() {
    // Reads the version at this moment, so SetApplicationInfo has to be called earlier for crash
    // logs to carry it.
    platform::CrashReports::InstallFatalSignalWriter(gApplication.shortVersion);
    std::set_terminate(OnTerminate);
}

bool HoldsReserve() {
    return static_cast<bool>(xBugReporterBuffer);
}

std::string Log(const std::string& text) {
    fw::System::DebugLog(text);
    return text;
}

// Catching by reference keeps the dynamic type, so typeid names the derived class and not
// std::exception. For other thrown values the C++ runtime is asked for the type: a thrown int is
// reported as an int.
std::string GetExceptionName(std::exception_ptr error) {
    if (!error) return "";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return fw::TypeName(typeid(exception));
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? fw::TypeName(*type) : std::string("unknown exception");
    }
}

void HandleCrash(const std::string& kind, std::exception_ptr error, const std::string& crashFile,
                 const std::string& extra) {
    if (AppCrashed) return;
    std::vector<std::string> entries;
    // Set before anything is collected, so a failure during the collecting cannot start a second
    // report.
    AppCrashed = true;
    AddFrameworkStack(entries, kind, error);
    AddNativeStack(entries);
    if (!crashFile.empty()) AddCrashFile(entries, crashFile);
    if (!extra.empty()) AddExtraDetails(entries, extra);
    // Gives the reserve back before the joined text and the window need memory, which matters when
    // the crash came from a lack of it.
    xBugReporterBuffer.reset();
    const std::string report = Log(fw::Join(entries, "\n"));
    // The hook is optional; without it the report exists only in the system log.
    if (gWindows.showCrash) gWindows.showCrash(report);
}

void ShowInteractiveBugReporter() {
    if (gWindows.showContact) gWindows.showContact();
}

void ResetForTesting() {
    AppCrashed = false;
    xBugReporterBuffer.reset();
}

}  // namespace BugReporter
