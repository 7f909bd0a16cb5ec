// Text to speech for the undoable text controls, through speech-dispatcher's `spd-say`. Where
// that command is not installed there is no speech, and the controls keep their speech
// commands disabled.
#pragma once

#include <string>

namespace TextAreaUndoSpeech {

// Whether a speech command is installed (looked up on the PATH at each call).
bool Available();

// Stops what is being spoken and speaks the text instead; nothing without a speech command.
// The command runs on its own, so a slow speech service never holds up the interface.
void Speak(const std::string& text);

}  // namespace TextAreaUndoSpeech
