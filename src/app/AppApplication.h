// The framework's application object of this program: it hands its share of menu enabling to
// the App object.
#pragma once

#include "fw/Application.h"

class AppApplication : public fw::Application {
public:
    void EnableMenuItems() override;
};
