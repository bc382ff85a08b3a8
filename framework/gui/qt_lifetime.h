#pragma once
// Objects that keep Qt objects outside any window (a text document, say)
// register how to let them go; the GUI application does so before Qt shuts
// down, so that objects living until the process ends never outlive Qt's own.

#include <functional>

void RegisterQtRelease(const void* owner, std::function<void()> release);
void UnregisterQtRelease(const void* owner);
// Runs and forgets every registered release; windows that still exist are
// destroyed too.
void ReleaseAllQtObjects();
