#pragma once
// Pieces shared by the combo box's source files only.

#include <cstdint>

namespace rg_QuorvaneMingLingJi_ChuangKouZuJian::combo_box_detail {

// Sets a flag for the time of the component's own moves.
class FlagScope {
public:
    explicit FlagScope(int32_t& flag) : m_flag(flag) { m_flag = 1; }
    ~FlagScope() { m_flag = 0; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int32_t& m_flag;
};

}  // namespace rg_QuorvaneMingLingJi_ChuangKouZuJian::combo_box_detail
