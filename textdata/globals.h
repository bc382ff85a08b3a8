#pragma once
// Process-wide tables and defaults of the command set. They exist before the
// program's start routine runs and live until the process ends. Globals whose
// class lives elsewhere are declared next to that class.

#include <atomic>

#include "framework/core/mutex.h"
#include "framework/core/tables.h"
#include "framework/core/wstring.h"
#include "textdata/hash_tables.h"
#include "textdata/regular_expression.h"

// Components measure this text to get a font's line height.
extern const CWString LineHeightSampleText;

// A leading CR LF, then 31 rows "code page,charset name,description" each
// ended by CR LF; a row is found by "\r\n" + number + ",".
extern const CWString CodePageTable;

// 101 rows "&name; &#code;" separated by CR LF, with none before the first row
// or after the last; a row is found by "&" + name + "; &#".
extern const CWString HtmlEntityTable;

// The program's display name; the start routine sets it.
extern CWString ProgramName;
// The help text; the start routine sets it.
extern CWString InstructionsText;

// Strips comments from pages; compiled on first use.
extern rg_Quorvane_MingLingJi::rg_QuorvaneZhengZeBiaoDaShiLei HtmlCommentRegex;

// Empty texts that serve as the default values of optional text arguments.
inline constexpr int kEmptyTextDefaultCount = 31;
extern CWString EmptyTextDefault[kEmptyTextDefaultCount];

// Names to endpoints, filled once by the chat client from its endpoint file.
extern rg_WenBenDaoWenBenHaXiBiao DoubaoEndpointMap;

// User-Agent of a request that names none.
extern const CWString DefaultUserAgent;

// Timer id to timer object, and its lock.
extern rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_BianZhengShuDaoBianZhengShuHaXiBiao TimerRegistry;
extern rg_HuChiSuoLei TimerRegistryLock;

// Colour picker windows by id.
extern rg_ZhengShuDaoDuiXiangHaXiBiao ColourPickerTable;

// Set once the C library's random generator has been seeded. Start-up seeds it;
// commands that draw random numbers seed only while it is clear.
extern std::atomic<bool> RandomSeeded;
// Seeds the generator from the tick count when it has not been seeded yet.
void EnsureRandomSeeded();
