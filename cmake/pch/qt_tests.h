// Precompiled once per test program that uses Qt Widgets: the widget
// headers, the test framework and the Qt test helpers.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "cmake/pch/qt_widgets.h"
