/*
 * Implements the root class info and the generic object operations on top of the per-class hooks.
 * The root's null base pointer ends the IsKindOf walk.
 */
#include "framework/core/object.h"

namespace {
std::unique_ptr<CKorObject> CreateBaseObject() { return std::make_unique<CKorObject>(); }
}  // namespace

const KorClassInfo& CKorObject::ClassInfo() {
    static const KorClassInfo info{u"CKorObject", &CreateBaseObject, nullptr};
    return info;
}

bool CKorObject::Equals(const CKorObject& other) const {
    // Comparing info addresses demands the exact class, not a derived one.
    return &other.GetClassInfo() == &GetClassInfo() && HeaderEquals(other) && MembersEqual(other);
}

std::unique_ptr<CKorObject> CKorObject::Clone() const {
    auto copy = Create();
    copy->AssignFrom(*this);
    return copy;
}

bool CKorObject::AssignFrom(const CKorObject& other) {
    if (!other.IsKindOf(GetClassInfo())) return false;
    // Self-assignment skips the member copy; the header words are then rewritten with their own
    // values.
    if (&other != this) CopyMembers(other);
    m_flags = other.m_flags;
    m_extra = other.m_extra;
    return true;
}

void CKorObject::Reset() {
    const auto fresh = Create();
    AssignFrom(*fresh);
}

bool CKorObject::IsKindOf(const KorClassInfo& info) const {
    for (const KorClassInfo* p = &GetClassInfo(); p; p = p->base) {
        if (p == &info || std::u16string_view(p->name) == std::u16string_view(info.name)) return true;
    }
    return false;
}
