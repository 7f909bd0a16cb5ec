/*
 * Runs the update step inside the application's guard on each timer firing.
 */
#include "engine/TimerUpdateObserversTVX.h"

#include "engine/CoreAccessibility.h"
#include "fw/Application.h"

void TimerUpdateObserversTVX::Action() {
    fw::Application::Guard([] { CoreAccessibility::Update(); });
}
