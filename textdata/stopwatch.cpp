/*
 * Measures laps on the services clock in whole milliseconds. Each LapText reports the time since
 * the previous lap, starts the next lap and echoes the text to an attached edit box.
 */
#include "textdata/stopwatch.h"

#include "framework/core/services.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

int64_t TickMs() { return services::Clock().NowMicroseconds() / 1000; }

}  // namespace

rg_QuorvaneShiJianCeLiangLei::rg_QuorvaneShiJianCeLiangLei() : LastLapTick(TickMs()) {}

CWString rg_QuorvaneShiJianCeLiangLei::LapText(const CWString& label) {
    const int64_t elapsed = TickMs() - LastLapTick;
    LastLapTick = TickMs();
    CWString result = label + u"用时 " + FormatDuration(elapsed);
    if (EditBox) EditBox->AppendAtEnd(result + u"\r\n");
    return result;
}

}  // namespace rg_Quorvane_MingLingJi
