#pragma once
// The queue holder: objects owned in order, a number, a mutex that copies
// share and one event. It has no operations of its own; an owner uses the
// members directly.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/mutex.h"
#include "framework/core/object.h"
#include "framework/gui/events.h"

namespace rg_Quorvane_MingLingJi {

// The queue holder: objects in order, a number, a shared mutex and an event.
class rg_QuorvaneDuiLieLei : public KorObject<rg_QuorvaneDuiLieLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneDuiLieLei";

    rg_QuorvaneDuiLieLei() = default;
    rg_QuorvaneDuiLieLei(const rg_QuorvaneDuiLieLei&) = delete;
    rg_QuorvaneDuiLieLei& operator=(const rg_QuorvaneDuiLieLei&) = delete;

    // Copies clone every object and share the mutex.
    void CopyMembers(const CKorObject& other) override;
    bool MembersEqual(const CKorObject& other) const override;
    // The number of objects, each object, the number.
    void SaveMembers(KorStream& out) const override;
    // Objects are only read into the ones already held (a stream does not
    // say of which class an object is); a different count fails.
    bool LoadMembers(KorStream& in) override;

    std::vector<std::unique_ptr<CKorObject>> Items;
    int32_t Value = 0;
    rg_HuChiSuoLei Lock;
    EventBinding<> OnEvent;
};

}  // namespace rg_Quorvane_MingLingJi
