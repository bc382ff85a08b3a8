/*
 * Copying, comparing and streaming for the queue holder. Copies clone each held object, with null
 * entries staying null, and share the mutex. Saving writes the count, then each non-null object,
 * then the number. Loading reads that shape back only into objects already held. Null entries are
 * skipped on both sides, so the count includes them.
 */
#include "components/queue_holder.h"

namespace rg_Quorvane_MingLingJi {

void rg_QuorvaneDuiLieLei::CopyMembers(const CKorObject& other) {
    const auto& o = static_cast<const rg_QuorvaneDuiLieLei&>(other);
    std::vector<std::unique_ptr<CKorObject>> items;
    items.reserve(o.Items.size());
    for (const auto& item : o.Items)
        items.push_back(item ? item->Clone() : nullptr);
    Items = std::move(items);
    Value = o.Value;
    Lock.AssignFrom(o.Lock);
}

bool rg_QuorvaneDuiLieLei::MembersEqual(const CKorObject& other) const {
    const auto& o = static_cast<const rg_QuorvaneDuiLieLei&>(other);
    if (Value != o.Value || Items.size() != o.Items.size() || !Lock.Equals(o.Lock)) return false;
    for (size_t i = 0; i < Items.size(); ++i) {
        const CKorObject* a = Items[i].get();
        const CKorObject* b = o.Items[i].get();
        // Two nulls are equal, and a null against an object is unequal; otherwise the objects' own
        // Equals decides.
        if (!a || !b ? a != b : !a->Equals(*b)) return false;
    }
    return true;
}

void rg_QuorvaneDuiLieLei::SaveMembers(KorStream& out) const {
    out.Write(static_cast<int32_t>(Items.size()));
    for (const auto& item : Items) {
        if (item) item->Save(out);
    }
    out.Write(Value);
}

bool rg_QuorvaneDuiLieLei::LoadMembers(KorStream& in) {
    int32_t count = 0;
    if (!in.Read(count) || count != static_cast<int32_t>(Items.size())) return false;
    for (auto& item : Items) {
        if (item && !item->Load(in)) return false;
    }
    return in.Read(Value);
}

}  // namespace rg_Quorvane_MingLingJi
