/*
 * Builds the debug text shared by the ordered tables: a count line, then one fixed key/value line
 * per entry.
 */
#include "textdata/hash_tables.h"

#include "framework/core/numbers.h"

namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei {

CWString HashTableDebugText(size_t count) {
    CWString out(u"哈希表成员数: ");
    out += IntToText(static_cast<int64_t>(count));
    out += u"\r\n";
    for (size_t i = 0; i < count; ++i)
        out += u"关键字: ; 对应值: \r\n";
    return out;
}

}  // namespace rg_QuorvaneMingLingJi_ChangYongJiChengLei
