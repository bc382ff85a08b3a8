#pragma once
// The framework's shell opener: hands an address to the desktop. An address
// that starts with "browse://" shows the folder that holds the path after it.

#include "framework/core/wstring.h"

bool ShellOpen(const CWString& address);
