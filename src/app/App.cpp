#include "app/App.h"

#include <QCoreApplication>
#include <QMetaObject>

App& App::Current() {
    static App app;
    return app;
}

App::App()
    : majorVersion_(ORVANEL_VERSION_MAJOR),
      minorVersion_(ORVANEL_VERSION_MINOR),
      bugVersion_(ORVANEL_VERSION_BUGFIX) {}

std::string App::ShortVersion() const {
    return std::to_string(majorVersion_) + "." + std::to_string(minorVersion_) + "." +
           std::to_string(bugVersion_);
}

fw::FolderItemRef App::ExecutableFile() const {
    return fw::FolderItem::Make(platform::Bundle::ExecutablePath());
}

std::optional<platform::Bundle> App::MainBundle() const { return platform::Bundle::Main(); }

void App::Terminate() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}
