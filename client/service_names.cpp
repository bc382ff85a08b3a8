/*
 * Clamps the index into the table's range, so -3 gives entry 0 and 99 gives entry 27.
 */
#include "client/service_names.h"

#include <algorithm>

namespace rg_Quorvane_MingLingJi {

CWString ServiceNameByIndex(int32_t index) {
    const int32_t last = static_cast<int32_t>(ServiceNameTable.size()) - 1;
    return CWString(ServiceNameTable[static_cast<size_t>(std::clamp(index, 0, last))]);
}

}  // namespace rg_Quorvane_MingLingJi
