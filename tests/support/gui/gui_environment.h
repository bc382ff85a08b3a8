#pragma once
// The GUI application of a test program (started before the first test).

#include "framework/gui/application.h"

KorGuiApplication& TestApplication();
