#include "ui/text/TextAreaUndoSpeech.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace TextAreaUndoSpeech {

namespace {

QString SpeechCommand() {
    return QStandardPaths::findExecutable("spd-say");
}

}  // namespace

bool Available() {
    return !SpeechCommand().isEmpty();
}

void Speak(const std::string& text) {
    const QString command = SpeechCommand();
    if (command.isEmpty()) return;
    // "--" keeps a text that starts with "-" from being read as an option.
    QProcess::startDetached(command, {"--cancel", "--", QString::fromStdString(text)});
}

}  // namespace TextAreaUndoSpeech
