/*
 * Keeps a byte vector and a separate absent mark, so a null buffer and an empty one differ.
 * Append, AppendByte and Clear drop the mark, and SetNull(true) empties the bytes.
 */
#include "framework/core/mem.h"

#include <algorithm>
#include <cstring>

CKorMem::CKorMem(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.assign(p, p + size);
}

CKorMem CKorMem::Null() {
    CKorMem m;
    m.m_null = true;
    return m;
}

void CKorMem::SetNull(bool null) {
    if (null) m_bytes.clear();
    m_null = null;
}

void CKorMem::Clear() {
    m_bytes.clear();
    m_null = false;
}

CKorMem& CKorMem::Append(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
    m_null = false;
    return *this;
}

CKorMem& CKorMem::AppendByte(uint8_t b) {
    m_bytes.push_back(b);
    m_null = false;
    return *this;
}

// A negative start counts as 0, and an empty needle matches at start; e.g. "bc" in "abcabc" from 2
// gives 4.
int CKorMem::Find(std::span<const uint8_t> needle, int start) const {
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) > m_bytes.size()) return -1;
    if (needle.empty()) return start;
    auto it = std::search(m_bytes.begin() + start, m_bytes.end(), needle.begin(), needle.end());
    return it == m_bytes.end() ? -1 : static_cast<int>(it - m_bytes.begin());
}

CKorMem CKorMem::Mid(int start, int count) const {
    if (start < 0) start = 0;
    // A start at or past the end gives an empty, unmarked buffer.
    if (static_cast<size_t>(start) >= m_bytes.size()) return CKorMem();
    const size_t avail = m_bytes.size() - static_cast<size_t>(start);
    // A negative count, or one past the end, takes the rest: "hello" Mid(1, 3) is "ell" and Mid(3)
    // is "lo".
    const size_t n = (count < 0 || static_cast<size_t>(count) > avail) ? avail : static_cast<size_t>(count);
    return CKorMem(m_bytes.data() + start, n);
}

int32_t CKorMem::Hash31() const {
    if (m_bytes.empty()) return 0;
    uint32_t w = static_cast<uint32_t>(m_bytes.size());
    const size_t words = m_bytes.size() / 4;
    for (size_t i = 0; i < words; ++i) {
        const uint8_t* p = m_bytes.data() + i * 4;
        const uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        // Unsigned arithmetic wraps modulo 2^32 before the top bit is masked off. E.g. 5 bytes
        // start w at 5, fold bytes 0..3 as one word with byte 0 lowest, then byte 4 alone.
        w = w * 5 + word;
    }
    for (size_t i = words * 4; i < m_bytes.size(); ++i)
        w = w * 5 + m_bytes[i];
    return static_cast<int32_t>(w & 0x7FFFFFFFu);
}
